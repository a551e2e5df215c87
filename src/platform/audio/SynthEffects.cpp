// The short effects: struck bodies by modal synthesis (a handful of decaying partials each), air and
// hands by filtered noise, the jingle by little bells.

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/audio/detail/Dsp.h"
#include "platform/audio/detail/Generators.h"

using namespace dsp;

namespace {

struct Mode {
    float hz, decay, amp;
};

/// Strikes a body: every mode rings from `start`, softened by an attack of `attack` seconds so the
/// onset is a knock and not a digital click. `beat` adds a twin partial that far off in Hz (shimmer).
void ring(Canvas& c, int start, std::initializer_list<Mode> modes, float pan, float attack, float beat = 0) {
    float gl, gr;
    panGains(pan, gl, gr);
    const float attackFrames = std::max(1.0f, attack * kAudioRate);
    for (const Mode& m : modes) {
        int length = std::min(c.frames - start, frameOf(m.decay * 1.1f));
        for (int twin = 0; twin < (beat > 0 ? 2 : 1); ++twin) {
            Resonator r;
            float hz = m.hz + (twin ? beat : 0.0f);
            r.set(hz, m.decay, twin ? m.amp * 0.6f : m.amp);
            // Twins sit slightly to the sides so the beating moves in space.
            float tl = gl * (twin ? 0.8f : 1.0f), tr = gr * (twin ? 1.0f : 0.8f);
            for (int i = 0; i < length; ++i) {
                const float at = static_cast<float>(i);
                float env = at < attackFrames ? at / attackFrames : 1.0f;
                float v = r.run() * env;
                c.left[size_t(start + i)] += v * tl;
                c.right[size_t(start + i)] += v * tr;
            }
        }
    }
}

/// A burst of filtered noise: the contact itself (low pass for soft bodies, band pass for hard ones).
void noiseBurst(Canvas& c, int start, float decay, float hz, float q, float amp, float pan, Rng& rng, bool lowPass) {
    float gl, gr;
    panGains(pan, gl, gr);
    Svf f;
    f.tune(hz, q);
    int length = std::min(c.frames - start, frameOf(decay * 7));
    const float k = std::exp(-1.0f / (decay * kAudioRate));
    float env = amp;
    for (int i = 0; i < length; ++i) {
        auto o = f.run(rng.bipolar());
        float v = (lowPass ? o.low : o.band) * env;
        float a = i < 24 ? static_cast<float>(i) / 24.0f : 1.0f;
        c.left[size_t(start + i)] += v * gl * a;
        c.right[size_t(start + i)] += v * gr * a;
        env *= k;
    }
}

}  // namespace

namespace gen {

AudioClip click(const char* name) {
    // A soft bubble pop with a faint tick: friendly under a finger, never harsh.
    Canvas c(frameOf(0.11f), false);
    double phase = 0;
    for (int i = 0; i < c.frames; ++i) {
        float t = static_cast<float>(i) / kAudioRate;
        float hz = 620 + 880 * (1 - std::exp(-t / 0.007f));
        phase += kTwoPi * hz / kAudioRate;
        float env = (1 - std::exp(-t / 0.0006f)) * std::exp(-t / 0.022f);
        c.left[size_t(i)] += static_cast<float>(std::sin(phase)) * env;
    }
    ring(c, 0, {{3100, 0.03f, 0.12f}, {4650, 0.02f, 0.05f}}, 0, 0.0004f);
    return finish(c, name, 1, 0.8f, frameOf(0.01f));
}

AudioClip whoosh(const char* name, float peakTime, float brightness, uint32_t seed) {
    // Air past the ring: noise through a band pass that sweeps up as it passes and down as it leaves.
    Rng rng(seed);
    const float length = peakTime * 3.2f;
    Canvas c(frameOf(length), false);
    Svf bandL, bandR, bodyL, bodyR;
    bodyL.tune(380, 0.7f);
    bodyR.tune(380, 0.7f);
    const float shape = 2.2f;
    for (int i = 0; i < c.frames; ++i) {
        float t = static_cast<float>(i) / kAudioRate;
        float u = t / peakTime;
        float env = std::pow(u, shape) * std::exp(shape * (1 - u));
        if ((i & 15) == 0) {
            float sweep = u < 1 ? u : std::exp(-(u - 1) * 1.6f);
            float hz = (320 + 1500 * sweep) * brightness;
            bandL.tune(hz, 1.4f);
            bandR.tune(hz * 1.06f, 1.4f);
        }
        float common = rng.bipolar(), nl = rng.bipolar(), nr = rng.bipolar();
        float inL = common * 0.7f + nl * 0.3f, inR = common * 0.7f + nr * 0.3f;
        // The ring leaves the player: a slow drift from left of centre to right of it.
        float pan = -0.25f + 0.5f * std::min(1.0f, t / length * 1.4f);
        float gl, gr;
        panGains(pan, gl, gr);
        float l = bandL.run(inL).band + 0.35f * bodyL.run(inL).band;
        float r = bandR.run(inR).band + 0.35f * bodyR.run(inR).band;
        c.left[size_t(i)] = l * env * gl;
        c.right[size_t(i)] = r * env * gr;
    }
    return finish(c, name, 2, 0.7f, frameOf(0.05f));
}

AudioClip glass(const char* name, float pitch, bool doubleHit, uint32_t seed) {
    // Bottles ring like free bars: partials at 1, 2.76, 5.40 times the lowest. A second bottle a
    // little higher answers a few milliseconds later when two touch.
    Rng rng(seed);
    Canvas c(frameOf(1.5f), false);
    auto bottle = [&](int at, float f, float amp, float pan) {
        ring(c, at,
             {{f, 1.1f, amp}, {f * 2.76f, 0.42f, amp * 0.45f}, {f * 5.40f, 0.18f, amp * 0.22f},
              {f * 0.43f, 0.09f, amp * 0.18f}},
             pan, 0.0003f, 0.9f + rng.uniform());
        noiseBurst(c, at, 0.0009f, 6000, 0.8f, amp * 1.4f, pan, rng, false);
    };
    bottle(0, pitch, 1.0f, -0.15f);
    if (doubleHit) bottle(frameOf(0.006f + 0.004f * rng.uniform()), pitch * 1.13f, 0.55f, 0.2f);
    reverb(c, 0.55f, 0.35f, 1.0f, 0.9f, 0, 2);
    return finish(c, name, 2, 0.75f, frameOf(0.2f));
}

AudioClip wood(const char* name) {
    // A hollow wooden knock: low, quickly damped partials and the knuckle's soft contact noise.
    Rng rng(0x600d);
    Canvas c(frameOf(0.42f), false);
    ring(c, 0, {{610, 0.10f, 1.0f}, {1570, 0.06f, 0.45f}, {2500, 0.035f, 0.22f}, {3600, 0.02f, 0.1f}, {185, 0.07f, 0.5f}},
         0, 0.0008f);
    noiseBurst(c, 0, 0.004f, 2400, 0.7f, 2.0f, 0, rng, true);
    reverb(c, 0.2f, 0.6f, 0.5f, 0.5f);
    return finish(c, name, 1, 0.85f, frameOf(0.08f));
}

AudioClip pin(const char* name) {
    // A maple pin: a "tock" that rings a little, then the pin rocks and knocks once more, softer.
    Rng rng(0x9155);
    Canvas c(frameOf(0.75f), false);
    auto knock = [&](int at, float amp, float detune) {
        float f = 410 * detune;
        ring(c, at,
             {{f, 0.26f, amp}, {f * 1.58f, 0.16f, amp * 0.6f}, {f * 2.61f, 0.09f, amp * 0.38f},
              {f * 3.95f, 0.05f, amp * 0.2f}, {120, 0.09f, amp * 0.5f}},
             0, 0.0007f);
        noiseBurst(c, at, 0.005f, 3000, 0.7f, amp * 2.2f, 0, rng, true);
    };
    knock(0, 1.0f, 1.0f);
    knock(frameOf(0.095f), 0.35f, 1.015f);
    reverb(c, 0.3f, 0.5f, 0.6f, 0.5f);
    return finish(c, name, 1, 0.85f, frameOf(0.12f));
}

AudioClip bucket(const char* name, float pitch, uint32_t seed) {
    // A thin steel shell: many close, inharmonic partials that beat against each other and ring long.
    Rng rng(seed);
    Canvas c(frameOf(2.0f), false);
    const float ratios[] = {1.0f, 1.52f, 2.03f, 2.61f, 3.24f, 3.93f, 4.71f, 5.52f, 6.43f, 7.4f};
    for (int k = 0; k < 10; ++k) {
        float f = pitch * ratios[k] * (1 + 0.015f * rng.bipolar());
        float decay = 1.6f / (1 + 0.35f * static_cast<float>(k));
        float amp = rng.range(0.6f, 1.0f) / (1 + 0.45f * static_cast<float>(k));
        ring(c, 0, {{f, decay, amp}}, 0.4f * rng.bipolar(), 0.0005f, rng.range(0.4f, 2.2f));
    }
    noiseBurst(c, 0, 0.003f, 3200, 1.2f, 3.0f, 0, rng, false);
    ring(c, 0, {{pitch * 0.5f, 0.12f, 0.5f}}, 0, 0.002f);  // the bottom's dull thump
    reverb(c, 0.6f, 0.3f, 1.0f, 0.9f, 0, 2);
    return finish(c, name, 2, 0.75f, frameOf(0.3f));
}

AudioClip thud(const char* name) {
    // A weight landing on boards: a falling low tone, the boards' short knock and a muffled slap.
    Rng rng(0x7bd);
    Canvas c(frameOf(0.45f), false);
    double phase = 0;
    for (int i = 0; i < c.frames; ++i) {
        float t = static_cast<float>(i) / kAudioRate;
        float hz = 55 + 45 * std::exp(-t / 0.03f);
        phase += kTwoPi * hz / kAudioRate;
        float env = (1 - std::exp(-t / 0.0015f)) * std::exp(-t / 0.075f);
        c.left[size_t(i)] += static_cast<float>(std::sin(phase)) * env;
    }
    ring(c, 0, {{240, 0.08f, 0.35f}, {530, 0.045f, 0.15f}, {910, 0.025f, 0.06f}}, 0, 0.001f);
    noiseBurst(c, 0, 0.012f, 800, 0.6f, 1.6f, 0, rng, true);
    return finish(c, name, 1, 0.9f, frameOf(0.1f));
}

AudioClip applause(const char* name, int clappers, float seconds, uint32_t seed) {
    // A small crowd: each clapper claps at their own pace and pitch, from their own seat, starts a
    // little late and tires at their own time.
    Rng rng(seed);
    Canvas c(frameOf(seconds + 0.4f), false);
    const int clapFrames = frameOf(0.045f);
    for (int p = 0; p < clappers; ++p) {
        const float rate = rng.range(3.6f, 5.6f);
        const float centre = rng.range(850, 2300), q = rng.range(1.3f, 2.8f);
        const float decay = rng.range(0.004f, 0.009f);
        const float loud = rng.range(0.45f, 1.0f), pan = rng.range(-0.85f, 0.85f);
        const float stop = seconds * rng.range(0.55f, 0.95f);
        float gl, gr;
        panGains(pan, gl, gr);
        for (float t = rng.range(0.0f, 0.25f); t < stop; t += (1.0f / rate) * rng.range(0.88f, 1.12f)) {
            // Louder at the swell, softer as the clapper tires.
            float life = std::min(1.0f, t / 0.35f) * std::min(1.0f, (stop - t) / 0.5f + 0.25f);
            Svf f;
            f.tune(centre * rng.range(0.9f, 1.1f), q);
            const int start = frameOf(t);
            const int n = std::min(clapFrames, c.frames - start);
            const float k = std::exp(-1.0f / (decay * kAudioRate));
            float env = loud * life;
            for (int i = 0; i < n; ++i) {
                auto o = f.run(rng.bipolar());
                float a = i < 30 ? static_cast<float>(i) / 30.0f : 1.0f;
                float v = (o.band + 0.3f * o.low) * env * a;
                c.left[size_t(start + i)] += v * gl;
                c.right[size_t(start + i)] += v * gr;
                env *= k;
            }
        }
    }
    tame(c, 3.0f);
    reverb(c, 0.7f, 0.4f, 1.6f, 1.0f, 0, 2);
    return finish(c, name, 2, 0.7f, frameOf(0.4f));
}

AudioClip jingle(const char* name) {
    // Four rising bell notes and a ringing chord: C major, bright but soft.
    Canvas c(frameOf(1.9f), false);
    auto bell = [&](float t, float note, float amp, float pan, float decay) {
        float f = midiHz(note);
        ring(c, frameOf(t),
             {{f, decay, amp}, {f * 2, decay * 0.45f, amp * 0.35f}, {f * 3, decay * 0.25f, amp * 0.12f},
              {f * 4.1f, decay * 0.12f, amp * 0.06f}},
             pan, 0.002f, 0.7f);
    };
    const float notes[] = {79, 84, 88, 91};
    for (int i = 0; i < 4; ++i) bell(0.09f * static_cast<float>(i), notes[i], 0.8f, i % 2 ? 0.3f : -0.3f, 0.6f);
    for (float note : {84.0f, 88.0f, 91.0f, 96.0f}) bell(0.42f, note, 0.5f, (note - 90) / 14, 1.1f);
    echo(c, frameOf(0.15f), 0.3f, 0.25f, 4000);
    reverb(c, 0.5f, 0.4f, 0.8f, 1.0f, 0, 2);
    return finish(c, name, 2, 0.75f, frameOf(0.3f));
}

}  // namespace gen
