// One libFuzzer program per target; HAULWAY_FUZZ_TARGET names which (see FuzzTargets.h).

#include <cstdio>
#include <cstdlib>

#include "FuzzTargets.h"

namespace {
const hw::fuzz::Target* target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // libFuzzer calls this once before the first input, so the lookup is not repeated per input.
    target = hw::fuzz::findTarget(HAULWAY_FUZZ_TARGET);
    if (!target) {
        std::fprintf(stderr, "fuzz: no target named %s\n", HAULWAY_FUZZ_TARGET);
        // Going on would call through a null target below.
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    target->run(data, size);
    return 0;
}
