#!/usr/bin/env python3
"""Writes the seed corpus of the fuzzing harnesses into corpus/ (run from anywhere).

Settings files of every shape the reader meets, and BMP files of every header, depth
and compression the reader accepts, with hostile sizes and short files among them.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(harness, name, data):
    folder = os.path.join(HERE, "corpus", harness)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def lines(values, end=b"\r\n"):
    return b"".join(str(v).encode() + end for v in values)


FIRST_RUN = [0, -600, 0, 0, 3, 2, 0, 0, 0, 0, 255, 0, 0, 1, 0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0]
ALL_SET = [100, -200, 300, 400, 9, 3, 55, 1, 1, 1, 128, 1, 1, 42, 1, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1]

settings = {
    "empty": b"",
    "first_run": lines(FIRST_RUN),
    "all_set": lines(ALL_SET),
    "fifty_lines": lines([7] * 25) + lines(ALL_SET),
    "five_lines": lines([10, 20, 30, 40, 7]),
    "lf_only": lines(ALL_SET, b"\n"),
    "cr_only": lines(ALL_SET, b"\r"),
    "commas_and_spaces": b"1,2, 3\r\n  4\r\n5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25\r\n",
    "limits": lines([2147483647, -2147483648, 0, 0, 0, 0, 0, 32767, -32768] + [0] * 16),
    "long_too_wide": b"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n2147483648\r\n1\r\n",
    "integer_too_wide": lines([0] * 7 + [40000]),
    "word_in_line_3": b"5\r\n6\r\nseven\r\n8\r\n",
    "blank_line": b"5\r\n6\r\n\r\n8\r\n",
    "sixty_four_bits": b"-9223372036854775808\r\n9223372036854775807\r\n18446744073709551616\r\n",
    "leading_zeros_and_signs": b"007\r\n-0\r\n+5\r\n- 5\r\n5 5\r\n 5 \r\n\t5\r\n",
    "no_final_line_end": b"1\r\n2\r\n3",
}
for name, data in settings.items():
    write("settings_reader", name, data)


def le16(v):
    return struct.pack("<H", v & 0xFFFF)


def le32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def bmp(width, height, depth, pixels, compression=0, header=40, palette=(), masks=(),
        colours_used=0):
    if header == 12:
        info = le32(12) + le16(width) + le16(height) + le16(1) + le16(depth)
        entry = 3
    else:
        info = (le32(header) + le32(width) + le32(height) + le16(1) + le16(depth)
                + le32(compression) + le32(len(pixels)) + le32(2835) + le32(2835)
                + le32(colours_used) + le32(0))
        entry = 4
    after = b""
    mask_bytes = b"".join(le32(m) for m in masks)
    if header == 40:
        after += mask_bytes
    elif header > 40:
        info += mask_bytes
        info += b"\0" * (header - len(info))
    for r, g, b in palette:
        after += bytes([b, g, r]) + (b"\0" if entry == 4 else b"")
    offset = 14 + len(info) + len(after)
    return b"BM" + le32(offset + len(pixels)) + le32(0) + le32(offset) + info + after + pixels


GREY4 = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255)]
SIXTEEN = [(i * 16, 255 - i * 16, i * 8) for i in range(16)]
TWO = [(0, 0, 0), (255, 255, 255)]
FULL = [(i, i, i) for i in range(256)]

pictures = {
    "depth1": bmp(10, 2, 1, bytes([0b10110000, 0b01000000, 0, 0, 0xff, 0xc0, 0, 0]), palette=TWO),
    "depth4": bmp(3, 2, 4, bytes([0x51, 0x30, 0, 0, 0xfe, 0xd0, 0, 0]), palette=SIXTEEN),
    "depth8": bmp(3, 2, 8, bytes([0, 1, 2, 0, 3, 0, 1, 0]), palette=GREY4),
    "depth8_full_palette_top_down": bmp(2, -2, 8, bytes([0, 255, 0, 0, 128, 7, 0, 0]), palette=FULL),
    "depth16_555": bmp(3, 1, 16, bytes([0x00, 0x7c, 0xe0, 0x03, 0x10, 0x42, 0, 0])),
    "depth16_565_bitfields": bmp(3, 1, 16, bytes([0x00, 0xf8, 0xe0, 0x07, 0x41, 0x08, 0, 0]),
                                 compression=3, masks=(0xF800, 0x07E0, 0x001F)),
    "depth24": bmp(2, 2, 24, bytes(range(1, 7)) + b"\0\0" + bytes(range(7, 13)) + b"\0\0"),
    "depth24_no_last_padding": bmp(1, 2, 24, bytes([1, 2, 3, 0, 4, 5, 6])),
    "depth32": bmp(1, 1, 32, bytes([0x10, 0x20, 0x30, 0x99])),
    "depth32_bitfields_124": bmp(1, 1, 32, bytes([0, 0, 0xf8, 0x3f]), compression=3, header=124,
                                 masks=(0x3FF00000, 0x000FFC00, 0x000003FF, 0)),
    "depth32_alpha_bitfields_56": bmp(1, 1, 32, bytes([1, 2, 3, 4]), compression=6, header=56,
                                      masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
    "depth24_108": bmp(1, 1, 24, bytes([1, 2, 3, 0]), header=108),
    "depth24_52": bmp(1, 1, 24, bytes([1, 2, 3, 0]), header=52, masks=(0xFF0000, 0xFF00, 0xFF)),
    "core24": bmp(1, 2, 24, bytes([1, 2, 3, 0, 4, 5, 6, 0]), header=12),
    "core8": bmp(2, 1, 8, bytes([1, 0, 0, 0]), header=12, palette=[(0, 255, 0), (0, 0, 255)]),
    "core1": bmp(8, 1, 1, bytes([0xAA, 0, 0, 0]), header=12, palette=TWO),
    "rle8_runs_literal": bmp(4, 2, 8, bytes([4, 1, 0, 0, 0, 3, 2, 3, 0, 0, 0, 1]), compression=1,
                             palette=GREY4),
    "rle8_jump": bmp(3, 2, 8, bytes([1, 1, 0, 2, 1, 1, 1, 2, 0, 1]), compression=1, palette=GREY4),
    "rle8_clipped": bmp(2, 1, 8, bytes([5, 3, 0, 1]), compression=1, palette=GREY4),
    "rle8_no_end_mark": bmp(2, 1, 8, bytes([2, 3]), compression=1, palette=GREY4),
    "rle4_runs_literal": bmp(5, 2, 4, bytes([5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1]),
                             compression=2, palette=SIXTEEN[:6]),
    "rle4_literal_odd": bmp(7, 1, 4, bytes([0, 7, 0x12, 0x34, 0x56, 0x70, 0, 1]), compression=2,
                            palette=SIXTEEN),
    # Hostile sizes: each declares far more than its data holds.
    "huge_rle8": bmp(16384, 4096, 8, bytes([0, 2, 255, 255]) * 255 + bytes([0, 1]),
                     compression=1, palette=GREY4),
    "huge_rle4": bmp(4096, 16384, 4, bytes([0, 1]) * 512, compression=2, palette=SIXTEEN),
    "huge_24": bmp(16384, 16384, 24, bytes(64)),
    "wide_top_down": bmp(16385, -1, 24, bytes(64)),
    "negative_height_min": bmp(1, -2147483648, 24, bytes(4)),
    "offset_past_end": bmp(2, 2, 24, bytes(16))[:10] + le32(0xFFFFFFFF) + bmp(2, 2, 24, bytes(16))[14:],
    "header_size_huge": bmp(1, 1, 24, bytes(4))[:14] + le32(0x7FFFFFFF) + bmp(1, 1, 24, bytes(4))[18:],
    "short_file": bmp(4, 4, 24, bytes(48))[:40],
    "signature_only": b"BM",
    "colours_used_300": bmp(2, 1, 8, bytes([1, 0, 0, 0]), palette=GREY4, colours_used=300),
}
for name, data in pictures.items():
    write("bmp", name, data)
