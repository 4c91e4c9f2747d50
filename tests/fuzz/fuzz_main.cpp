// The libFuzzer entry, compiled once per target with MINIPT_FUZZ_TARGET naming it.
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzz::MINIPT_FUZZ_TARGET(data, size);
}
