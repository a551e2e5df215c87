#pragma once
// Every sound started since the log was last drained: which clip, from which source, how loud. The
// script console prints it ("sound log"), and tests read it to see what the game asked to hear.

#include <string>
#include <string_view>
#include <vector>

struct SoundLogEntry {
    std::string clip;    ///< the clip's name
    std::string source;  ///< the player's name (its object's, for scene sources)
    float volume = 1;    ///< source volume times the one-shot's volume scale
    bool oneShot = false;
    bool muted = false;  ///< started on a muted source (it plays on silently)
};

namespace SoundLog {
/// Called by the players; keeps the latest 1024 entries.
void record(SoundLogEntry entry);
/// The entries since the last drain, oldest first; the log is empty afterwards.
std::vector<SoundLogEntry> drain();
/// The entries without draining them.
std::vector<SoundLogEntry> peek();
void clear();
/// One console line: `applause from GoodSoundEffect at 0.70 (one-shot)`.
std::string format(const SoundLogEntry& e);
}  // namespace SoundLog
