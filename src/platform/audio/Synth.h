#pragma once
// The game's sounds, made by code: no sound files ship with the game. Every render is deterministic,
// so a clip made once can be kept on disk (the cache folder) and read back by later starts of the
// same build instead of being made again.
//
//   "click"     UI button                     "thud"      thud on a wooden floor or the ground
//   "whoosh"    the ring thrown               "applause"  a short crowd applause (about 2 s)
//   "glass"     glass bottles clinking        "jingle"    a short happy jingle (unlocks, catches)
//   "wood"      a wooden knock                "music"     the background loop (38.4 s, seamless)
//   "pin"       a bowling pin knocked
//   "bucket"    a metal bucket hit
//
// Variants for the game's random choices: "whoosh2", "glass2", "glass3", "bucket2", "applause2".
//
// Start-up: preload() hands the whole set to a background thread and returns at once. A clip asked
// for before that thread reached it is made on the asking thread (and only there); one the thread
// is making is waited for, alone. Clips are 16-bit: the effects take 3.4 MB, the music 7.4 MB. A clip
// with a good cache file is not read at start but when first asked for (an effect in 0.3 ms or less,
// the music in about 5 ms), so a scene holds only the sounds it plays.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace Synth {
/// Every name make() knows, effects first, "music" last.
const std::vector<std::string>& names();
/// Renders a fresh clip (never from the cache); nullptr (and one log line naming it) for an unknown name.
std::shared_ptr<const AudioClip> make(std::string_view name);
/// The shared copy of a named clip, made on first request (read from the cache folder when it holds
/// a good copy) and kept for the run; thread-safe. nullptr for an unknown name.
std::shared_ptr<const AudioClip> clip(std::string_view name);
/// The named clip's length and channels without its samples (AudioClip::lengthOnly), for a run in
/// which nothing can be heard: nothing is made or read. nullptr for an unknown name (logged once).
std::shared_ptr<const AudioClip> lengthOnly(std::string_view name);
/// Clips the shared set has synthesised and read from the cache folder so far in this run.
struct Counts {
    int rendered = 0, read = 0;
};
Counts counts();
/// Starts making every clip on a background thread, the play scene's effects first and the music
/// last, and returns at once; clips the cache folder holds good copies of are left there until asked
/// for. The thread stops between two clips when the process exits.
void preload();

/// Where made clips are kept between runs; "" = nowhere, every start makes them anew (the default).
/// Applies to clips not yet in memory, so set it before preload(). Tests point it at a temporary
/// folder or at "" and must never leave it on the user's cache.
void setCacheDir(std::string dir);
/// As setCacheDir(), unless that was already called in this run: how the game's windowed start
/// chooses the user's cache folder without overriding a test's choice.
void setDefaultCacheDir(std::string dir);
/// The cache folder in use; "" when there is none.
std::string cacheDir();
}  // namespace Synth
