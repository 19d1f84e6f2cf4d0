#pragma once
// The fuzzing harnesses of the readers of outside bytes: the settings file's value
// reader and the BMP reader. Each takes one input, checks what the reader made of it
// and aborts on anything wrong; libFuzzer drives them (the *_fuzzer.cpp programs), and
// the replay test feeds them the corpus and every input that ever failed.

#include <cstddef>
#include <cstdint>

namespace fuzz {

int settingsReader(const uint8_t *data, size_t size);
int bmpReader(const uint8_t *data, size_t size);

}  // namespace fuzz
