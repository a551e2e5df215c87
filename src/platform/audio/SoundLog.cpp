/*
 * Holds one process-wide list of started sounds, behind its own mutex, which players append to and
 * readers copy or empty. Past 1024 entries the oldest is dropped, so a run that never drains it
 * stays bounded.
 */
#include "platform/audio/SoundLog.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace {
constexpr size_t kKept = 1024;

struct State {
    std::mutex mutex;
    std::deque<SoundLogEntry> entries;
};
// Built on first use, so recording works even during static initialisation.
State& state() {
    static State s;
    return s;
}
}  // namespace

namespace SoundLog {

void record(SoundLogEntry entry) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.entries.push_back(std::move(entry));
    if (s.entries.size() > kKept) s.entries.pop_front();
}

std::vector<SoundLogEntry> drain() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Moves the strings out, then clears the emptied entries under the same lock, so no start is
    // lost in between.
    std::vector<SoundLogEntry> out(std::make_move_iterator(s.entries.begin()), std::make_move_iterator(s.entries.end()));
    s.entries.clear();
    return out;
}

std::vector<SoundLogEntry> peek() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return {s.entries.begin(), s.entries.end()};
}

void clear() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.entries.clear();
}

// For example "click from Door at 0.50 (one-shot)".
std::string format(const SoundLogEntry& e) {
    char volume[32];
    std::snprintf(volume, sizeof volume, "%.2f", static_cast<double>(e.volume));
    std::string line = e.clip + " from " + (e.source.empty() ? std::string("(unnamed)") : e.source) + " at " + volume;
    if (e.oneShot) line += " (one-shot)";
    if (e.muted) line += " (muted)";
    return line;
}

}  // namespace SoundLog
