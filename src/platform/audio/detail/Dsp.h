#pragma once
// Building blocks of the clip synthesiser. Used only inside src/platform/audio.

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace dsp {

constexpr float kTwoPi = 6.28318530717958647692f;

/// Small deterministic generator (xorshift32); every clip seeds its own so renders repeat exactly.
struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    /// [0, 1)
    float uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    /// [-1, 1)
    float bipolar() { return uniform() * 2.0f - 1.0f; }
    float range(float a, float b) { return a + (b - a) * uniform(); }
};

/// Topology-preserving state-variable filter; cheap to retune every sample.
struct Svf {
    float ic1 = 0, ic2 = 0, g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0;
    void tune(float hz, float q) {
        float f = std::fmin(hz, kAudioRate * 0.45f);
        g = std::tan(3.14159265f * f / kAudioRate);
        k = 1.0f / q;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    struct Out {
        float low, band, high;
    };
    Out run(float x) {
        float v3 = x - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return {v2, v1, x - k * v1 - v2};
    }
};

/// One-pole low pass.
struct OnePole {
    float y = 0, a = 0;
    void tune(float hz) { a = 1.0f - std::exp(-kTwoPi * hz / kAudioRate); }
    float run(float x) { return y += a * (x - y); }
};

/// A decaying sinusoid: one mode of a struck body. Costs two multiplies per sample.
struct Resonator {
    float y1 = 0, y2 = 0, c = 0, r2 = 0;
    /// `decay` is the time in seconds to fall by 60 dB; the first sample out is amp * sin(phase).
    void set(float hz, float decay, float amp, float phase = 0) {
        float w = kTwoPi * hz / kAudioRate;
        float r = std::pow(0.001f, 1.0f / (decay * kAudioRate));
        c = 2 * r * std::cos(w);
        r2 = r * r;
        y1 = amp / r * std::sin(phase - w);
        y2 = amp / r2 * std::sin(phase - 2 * w);
    }
    float run() {
        float y = c * y1 - r2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

/// One cycle of a wave made of harmonics, read with linear interpolation; the phase is a 32-bit turn.
struct Wavetable {
    static constexpr int kBits = 13;
    static constexpr int kSize = 1 << kBits;
    std::vector<float> table;
    /// `harmonics[k]` is the amplitude of harmonic k + 1.
    explicit Wavetable(std::initializer_list<float> harmonics) : table(kSize + 1, 0.0f) {
        for (int i = 0; i <= kSize; ++i) {
            float x = kTwoPi * static_cast<float>(i) / kSize, h = 1;
            for (float a : harmonics) table[size_t(i)] += a * std::sin(x * h++);
        }
    }
    float operator()(uint32_t phase) const {
        uint32_t i = phase >> (32 - kBits);
        float frac = static_cast<float>(phase & ((1u << (32 - kBits)) - 1)) * (1.0f / (1u << (32 - kBits)));
        return table[i] + (table[i + 1] - table[i]) * frac;
    }
    /// Nearest point, no interpolation: about 60 dB below the wave, for quiet dense parts.
    float nearest(uint32_t phase) const { return table[phase >> (32 - kBits)]; }
    static uint32_t increment(float hz) { return static_cast<uint32_t>(static_cast<double>(hz) / kAudioRate * 4294967296.0); }
};

/// Rise-then-fall amplitude of a hit: (1 - e^(-t/rise)) e^(-t/fall), `n` frames, by recurrence. The
/// last 10 ms fall linearly to zero, so a block cut there ends without a click.
std::vector<float> hitEnvelope(int n, float rise, float fall);

/// A stereo buffer being drawn into; `wrap` makes writes past the end land at the start (loops).
struct Canvas {
    int frames = 0;
    bool wrap = false;
    std::vector<float> left, right;
    Canvas(int n, bool wrapAround) : frames(n), wrap(wrapAround), left(size_t(n), 0.0f), right(size_t(n), 0.0f) {}
    int index(int i) const {
        if (!wrap) return i;
        i %= frames;
        return i < 0 ? i + frames : i;
    }
    void add(int i, float l, float r) {
        i = index(i);
        if (i < 0 || i >= frames) return;
        left[size_t(i)] += l;
        right[size_t(i)] += r;
    }
};

/// Equal-power gains for pan in [-1, 1], 1 at the centre.
inline void panGains(float pan, float& l, float& r) {
    float a = (pan + 1) * 0.25f * 3.14159265f;
    l = std::cos(a) * 1.41421356f;
    r = std::sin(a) * 1.41421356f;
}

/// A small stereo room (parallel damped combs into series all-passes), added to the dry sound.
/// `prime` frames from the end of the canvas are run first without output, so a looping canvas's
/// tail rings into its start. `decimate` > 1 runs the room at a fraction of the rate (cheaper, darker).
void reverb(Canvas& c, float roomSize, float damping, float wet, float width, int prime = 0, int decimate = 1);

/// A feedback echo (left and right taps cross over); same priming rule as reverb().
void echo(Canvas& c, int delayFrames, float feedback, float mix, float tone, int prime = 0);

/// Scales so the peak is `peak`, fades the last `fadeFrames` to silence (not for loops) and
/// packs the canvas into a clip of 16-bit samples (mono takes the left side). Uses the canvas up:
/// it is empty afterwards.
AudioClip finish(Canvas& c, const char* name, int channels, float peak, int fadeFrames);

/// Rounds off the few peaks that stand far out of a dense sound (a soft clip `headroom` times above
/// its RMS), so that normalising to a peak does not leave the body of the sound quiet.
void tame(Canvas& c, float headroom);

inline float dbToGain(float db) { return std::pow(10.0f, db / 20.0f); }
inline float midiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }
inline int frameOf(float seconds) { return static_cast<int>(std::lround(seconds * kAudioRate)); }

}  // namespace dsp
