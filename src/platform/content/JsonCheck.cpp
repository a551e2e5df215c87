/*
 * Walks JSON text once, tracking bracket depth and the last key, and stops at the first fault.
 * Strings are stepped over whole, so brackets and digits inside them do not count.
 */
#include "platform/content/JsonCheck.h"

#include <cmath>
#include <cstdlib>

namespace JsonCheck {

std::optional<Trouble> scan(std::string_view text, int maxDepth) {
    int depth = 0;
    std::string lastKey;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        char c = text[i];
        if (c == '"') {
            ++i;
            std::string value;
            while (i < n && text[i] != '"') {
                // Steps past the backslash so that an escaped quote does not end the string.
                if (text[i] == '\\' && i + 1 < n) ++i;
                value += text[i++];
            }
            if (i >= n) return std::nullopt;  // unterminated: the parser says so
            ++i;
            std::size_t next = text.find_first_not_of(" \t\r\n", i);
            // Only a string followed by a colon is a key; string values leave lastKey alone.
            if (next != std::string_view::npos && text[next] == ':') lastKey = std::move(value);
        } else if (c == '{' || c == '[') {
            // With maxDepth 2, "[[[" is reported at byte 2.
            if (++depth > maxDepth)
                return Trouble{i, lastKey, "nested deeper than " + std::to_string(maxDepth) + " levels"};
            ++i;
        } else if (c == '}' || c == ']') {
            --depth;
            ++i;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t start = i;
            while (i < n && (std::string_view("+-.eE").find(text[i]) != std::string_view::npos || (text[i] >= '0' && text[i] <= '9')))
                ++i;
            std::string token(text.substr(start, i - start));
            // strtod gives infinity for 1e400, while 1e-400 underflows towards 0 and passes.
            if (std::isinf(std::strtod(token.c_str(), nullptr)))
                return Trouble{start, lastKey, "the number " + token + " is out of range"};
        } else {
            ++i;
        }
    }
    return std::nullopt;
}

}  // namespace JsonCheck
