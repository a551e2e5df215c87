#pragma once
// A pass over JSON text before it is parsed. The parser recurses once per nesting level and aborts
// on a number beyond the range of a double, so both are found here first, with the place and the
// field to name in the refusal.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace JsonCheck {

/// Deeper than any scene or settings file needs, shallow enough for the builder's recursion.
inline constexpr int kMaxDepth = 200;

struct Trouble {
    std::size_t byte = 0;  // 0-based offset of the offending token
    std::string field;     // the last object key before it; empty at the top level
    std::string problem;   // plain words, e.g. "the number 1e400 is out of range"
};

/// The first number out of range or nesting deeper than `maxDepth`; nothing for text that has
/// neither (syntax errors are left for the parser to report).
std::optional<Trouble> scan(std::string_view text, int maxDepth = kMaxDepth);

}  // namespace JsonCheck
