// libFuzzer entry: the settings target of Targets.h.
#include "fuzz/Targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzTargets::settings(data, size);
    return 0;
}
