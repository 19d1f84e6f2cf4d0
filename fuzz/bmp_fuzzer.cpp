// libFuzzer's entry point for the bmp harness (see harnesses.h).

#include "harnesses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzz::bmpReader(data, size);
}
