#pragma once
// The engine's log: plain text lines to stderr and an in-memory tail that tests and the script console read.

#include <string>
#include <string_view>
#include <vector>

namespace Log {
/// The longest line written as it is; a longer one keeps its start and end around a note of what was cut.
inline constexpr size_t kLongestLine = 600;
/// `text` as a line a person can read: past kLongestLine the middle (usually hostile text quoted back
/// from a file) gives way to "… (N characters left out) …".
std::string clipped(std::string_view text);
/// Writes one line (no trailing newline needed) to stderr and the tail, clipped as above.
void line(std::string_view text);
/// Writes a line only the first time this exact text is logged in the run.
void once(std::string_view text);
/// The last lines logged, oldest first (at most a few hundred are kept).
std::vector<std::string> tail();
/// Forgets the tail and the once-set; tests call this between cases.
void clear();
/// Silences stderr (the tail still records); for benchmarks and noisy tests.
void setEcho(bool echo);
/// True when a line containing `needle` is in the tail.
bool contains(std::string_view needle);
/// Logs "file:line: check `what` failed: message" and aborts; MRT_ASSERT's back end.
[[noreturn]] void assertFailed(const char* file, int line, const char* what, const char* message);
}  // namespace Log

/// A programmer error, not bad content: logs file, line and `message` and aborts, in every build type.
#define MRT_ASSERT(cond, message) ((cond) ? void(0) : Log::assertFailed(__FILE__, __LINE__, #cond, message))
