#pragma once
// The game's sounds, made by code at start: no sound files. Every render is deterministic.
//
//   "click"     UI button                     "thud"      thud on a wooden floor or the ground
//   "whoosh"    the ring thrown               "applause"  a short crowd applause (about 2 s)
//   "glass"     glass bottles clinking        "jingle"    a short happy jingle (unlocks, catches)
//   "wood"      a wooden knock                "music"     the background loop (38.4 s, seamless)
//   "pin"       a bowling pin knocked
//   "bucket"    a metal bucket hit
//
// Variants for the game's random choices: "whoosh2", "glass2", "glass3", "bucket2", "applause2".

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace Synth {
/// Every name make() knows, effects first, "music" last.
const std::vector<std::string>& names();
/// Renders a fresh clip; nullptr (and one log line naming it) for an unknown name.
std::shared_ptr<const AudioClip> make(std::string_view name);
/// The shared copy of a named clip, rendered on first request and kept for the run; thread-safe.
/// nullptr for an unknown name.
std::shared_ptr<const AudioClip> clip(std::string_view name);
/// Renders every effect into the shared set now (about 35 ms) and starts the music on a background
/// thread, so neither the first play nor the start of the game waits for it. A clip("music") made
/// before it is done waits for that render instead of starting another.
void preload();
}  // namespace Synth
