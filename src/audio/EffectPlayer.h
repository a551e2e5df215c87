#pragma once
// What every sound-effect player shares: one source, and "play a clip once" on it.

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"

namespace EffectPlayer {
/// Stops what `source` plays and plays `clip` once at `volumeScale`. The caller has passed the effects gate.
/// A missing source or clip is skipped with one log line naming `who`.
void playOnce(const Ref<AudioSource>& source, const std::string& clip, float volumeScale, const char* who);
/// A random entry of `clips` (integer draw 0 up to the length), or "" for an empty list (logged once).
std::string pick(const std::vector<std::string>& clips, const char* who);
/// Entry 0 of `clips`, or "" for an empty list (logged once).
std::string first(const std::vector<std::string>& clips, const char* who);
}  // namespace EffectPlayer
