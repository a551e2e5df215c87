#pragma once
// Everything about a toy is found by its index 0..10 (toys A to K): the tag of its trigger object,
// which is also its key in the progress store.

#include <array>
#include <string_view>

namespace Toys {
inline constexpr int kCount = 11;
inline constexpr std::array<std::string_view, kCount> kKeys{"toyA", "toyB", "toyC", "toyD", "toyE", "toyF",
                                                            "toyG", "toyH", "toyI", "toyJ", "toyK"};
/// The toy whose tag is `tag`, or -1 for any other tag.
inline int indexOfTag(std::string_view tag) {
    for (int n = 0; n < kCount; ++n)
        if (kKeys[static_cast<size_t>(n)] == tag) return n;
    return -1;
}
}  // namespace Toys
