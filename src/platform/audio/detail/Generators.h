/*
 * Lists the functions that each render one kind of sound into an AudioClip. Pitch, seed, length
 * and similar arguments let one function serve several clips, while those taking only a name have
 * a fixed recipe.
 */
#pragma once
// The clip renderers behind Synth::make(). Used only inside src/platform/audio.

#include <cstdint>

#include "platform/audio/AudioClip.h"

namespace gen {
AudioClip click(const char* name);
AudioClip whoosh(const char* name, float peakTime, float brightness, uint32_t seed);
AudioClip glass(const char* name, float pitch, bool doubleHit, uint32_t seed);
AudioClip wood(const char* name);
AudioClip pin(const char* name);
AudioClip bucket(const char* name, float pitch, uint32_t seed);
AudioClip thud(const char* name);
AudioClip applause(const char* name, int clappers, float seconds, uint32_t seed);
AudioClip jingle(const char* name);
AudioClip music(const char* name);
}  // namespace gen
