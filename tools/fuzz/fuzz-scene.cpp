// libFuzzer entry: the scene target of Targets.h.
#include "fuzz/Targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzTargets::scene(data, size);
    return 0;
}
