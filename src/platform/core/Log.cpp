#include "platform/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <set>

namespace {
constexpr size_t kTailLines = 512;

struct LogState {
    std::mutex mutex;
    std::deque<std::string> lines;
    std::set<std::string, std::less<>> onceSeen;
    bool echo = true;
};

LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

namespace Log {
void line(std::string_view text) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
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
