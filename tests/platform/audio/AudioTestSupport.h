#pragma once
// Small clips and a mixing helper shared by the audio tests.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "support/Scratch.h"

/// The level a clip actually holds for `level`, after rounding to a 16-bit step.
inline float stored(float level) { return toLevel(toSample(level)); }

/// A clip holding `frames` frames of the same level on every channel.
inline std::shared_ptr<const AudioClip> constantClip(float level, int frames, int channels = 1,
                                                     std::string name = "constant") {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->channels = channels;
    c->samples.assign(size_t(frames) * size_t(channels), toSample(level));
    return c;
}

/// A full-scale-ish sine clip (mono).
inline std::shared_ptr<const AudioClip> sineClip(float hz, float amp, int frames, std::string name = "sine") {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->samples.resize(size_t(frames));
    for (int i = 0; i < frames; ++i) c->samples[size_t(i)] = toSample(amp * std::sin(6.2831853f * hz * static_cast<float>(i) / kAudioRate));
    return c;
}

inline VoiceDesc voice(float volume = 1, float pan = 0, bool loop = false) {
    VoiceDesc d;
    d.volume = volume;
    d.pan = pan;
    d.loop = loop;
    return d;
}

/// Mixes `frames` frames and returns the interleaved stereo result.
inline std::vector<float> mixFrames(Mixer& m, int frames) {
    std::vector<float> out(size_t(frames) * 2, -99.0f);
    m.mix(out.data(), frames);
    return out;
}

inline float peakOf(const std::vector<float>& v) {
    float p = 0;
    for (float x : v) p = std::max(p, std::fabs(x));
    return p;
}

