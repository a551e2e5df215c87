/*
 * Writes log lines to stderr and keeps the latest in a capped in-memory tail that can be copied or
 * searched. The tail, the once-set and the echo flag share one mutex, taken by each function that
 * touches them.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <set>
#include <string>

namespace {
constexpr size_t kTailLines = 512;

struct LogState {
    std::mutex mutex;
    std::deque<std::string> lines;
    std::set<std::string, std::less<>> onceSeen;
    bool echo = true;
};

// Built on first use, so logging also works from static initialisers in other files.
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

namespace Log {
std::string clipped(std::string_view text) {
    if (text.size() <= kLongestLine) return std::string(text);
    // Comes to 260 bytes per end, leaving 80 for the note: a 1000-byte text keeps 520 and reports
    // 480 left out.
    constexpr size_t kKeep = kLongestLine / 2 - 40;
    std::string out(text.substr(0, kKeep));
    out += " … (";
    out += std::to_string(text.size() - 2 * kKeep);
    out += " characters left out) … ";
    out += text.substr(text.size() - kKeep);
    return out;
}

void line(std::string_view raw) {
    const std::string text = clipped(raw);
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.echo) std::fprintf(stderr, "%s\n", text.c_str());
    s.lines.emplace_back(text);
    if (s.lines.size() > kTailLines) s.lines.pop_front();
}

void assertFailed(const char* file, int lineNumber, const char* what, const char* message) {
    line(std::string(file) + ":" + std::to_string(lineNumber) + ": check `" + what + "` failed: " + message);
    std::fflush(stderr);
    std::abort();
}

void once(std::string_view text) {
    {
        // This block must end before line() is called: line() takes the same mutex, which is not
        // recursive, so still holding it would deadlock.
        LogState& s = state();
        std::lock_guard lock(s.mutex);
        if (s.onceSeen.contains(text)) return;
        s.onceSeen.emplace(text);
    }
    line(text);
}

std::vector<std::string> tail() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return {s.lines.begin(), s.lines.end()};
}

void clear() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
    s.onceSeen.clear();
}

void setEcho(bool echo) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

bool contains(std::string_view needle) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    for (const auto& l : s.lines)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}
}  // namespace Log
