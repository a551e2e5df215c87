// The background loop: 16 bars at 100 beats a minute (38.4 s) of a soft pad, a round bass, a mallet
// melody with an echo, and brushed drums. Everything is drawn onto a circular canvas and the room is
// primed with the loop's own end, so the last sample flows into the first.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/audio/detail/Dsp.h"
#include "platform/audio/detail/Generators.h"

using namespace dsp;

namespace {

constexpr int kBeat = kAudioRate * 60 / 100;  // 28800 frames: a whole number, so bars never drift
constexpr int kBars = 16;
constexpr int kLoop = kBars * 4 * kBeat;

int beatFrame(int bar, float beat) { return bar * 4 * kBeat + static_cast<int>(beat * kBeat); }

/// Runs `add(left, right, offset, run)` over the stretches of the canvas that a block of `n` frames at
/// `start` covers: one, or two where it wraps past the loop's end.
template <class Add>
void wrapped(Canvas& c, int start, int n, Add add) {
    int j = c.index(start);
    for (int done = 0; done < n; j = 0) {
        int run = std::min(n - done, c.frames - j);
        add(c.left.data() + j, c.right.data() + j, done, run);
        done += run;
    }
}

void addStereo(Canvas& c, int start, const float* l, const float* r, int n) {
    wrapped(c, start, n, [&](float* dl, float* dr, int at, int run) {
        for (int i = 0; i < run; ++i) {
            dl[i] += l[at + i];
            dr[i] += r[at + i];
        }
    });
}

/// Adds a mono block at two gains.
void addPanned(Canvas& c, int start, const float* src, int n, float gl, float gr) {
    wrapped(c, start, n, [&](float* dl, float* dr, int at, int run) {
        for (int i = 0; i < run; ++i) {
            dl[i] += src[at + i] * gl;
            dr[i] += src[at + i] * gr;
        }
    });
}

struct Chord {
    int bass;                // root, MIDI
    std::array<int, 4> pad;  // voicing, MIDI
};
// Cmaj7 Am7 Dm7 G | Cmaj7 Am7 Fmaj7 G | Fmaj7 Em7 Dm7 Cmaj7 | Fmaj7 Em7 Dm7 G7
constexpr Chord kC{48, {60, 64, 67, 71}}, kAm{45, {60, 64, 67, 69}}, kDm{50, {60, 62, 65, 69}},
    kG{43, {59, 62, 67, 69}}, kF{41, {60, 64, 65, 69}}, kEm{40, {59, 62, 64, 67}}, kG7{43, {59, 62, 65, 67}};
constexpr std::array<const Chord*, kBars> kSong = {&kC, &kAm, &kDm, &kG, &kC, &kAm, &kF, &kG,
                                                   &kF, &kEm, &kDm, &kC, &kF, &kEm, &kDm, &kG7};

struct Note {
    int bar;
    float beat;
    int midi;
};
constexpr Note kMelody[] = {
    {0, 0, 76},  {0, 1, 79},  {0, 2, 81},  {0, 2.5f, 79}, {0, 3, 76},  {1, 0, 72},   {1, 1.5f, 76}, {1, 2, 74},
    {1, 3, 72},  {2, 0, 74},  {2, 1, 77},  {2, 2, 81},    {2, 3, 79},  {3, 0, 74},   {3, 1, 67},    {3, 2, 71},
    {3, 3, 74},  {4, 0, 76},  {4, 1, 79},  {4, 2, 84},    {4, 3, 83},  {5, 0, 81},   {5, 1, 79},    {5, 1.5f, 76},
    {5, 2, 72},  {5, 3, 76},  {6, 0, 77},  {6, 1, 81},    {6, 2, 84},  {6, 2.5f, 81}, {6, 3, 79},   {7, 0, 74},
    {7, 1, 76},  {7, 2, 74},  {7, 3.5f, 67}, {8, 0, 81},  {8, 0.5f, 79}, {8, 1, 77}, {8, 2, 76},    {8, 3, 72},
    {9, 0, 71},  {9, 1, 74},  {9, 2, 76},  {9, 3, 79},    {10, 0, 77}, {10, 1, 76},  {10, 1.5f, 74}, {10, 2, 69},
    {10, 3, 72}, {11, 0, 76}, {11, 1, 74}, {11, 2, 72},   {12, 0, 81}, {12, 1, 84},  {12, 2, 81},   {12, 2.5f, 79},
    {12, 3, 77}, {13, 0, 79}, {13, 1, 76}, {13, 2, 71},   {13, 3, 74}, {14, 0, 77},  {14, 0.5f, 76}, {14, 1, 74},
    {14, 2, 72}, {14, 3, 69}, {15, 0, 71}, {15, 1, 74},   {15, 2, 79}, {15, 3, 77},
};

/// One bar of a chord on the pad: two detuned voices per note, one on each side, swelling in and
/// fading into the next bar. The block rings past the bar by its release.
void padBar(const Chord& chord, const Wavetable& wave, const std::vector<float>& env, std::vector<float>& l,
            std::vector<float>& r) {
    const int n = static_cast<int>(env.size());
    l.assign(size_t(n), 0.0f);
    r.assign(size_t(n), 0.0f);
    for (int note : chord.pad) {
        for (int side = 0; side < 2; ++side) {
            float cents = side ? 6.0f : -6.0f;
            uint32_t inc = Wavetable::increment(midiHz(static_cast<float>(note) + cents / 100));
            uint32_t phase = static_cast<uint32_t>(note) * 0x1234567u + static_cast<uint32_t>(side) * 0x40000000u;
            float* out = side ? r.data() : l.data();
            for (int i = 0; i < n; ++i) {
                out[i] += wave.nearest(phase);
                phase += inc;
            }
        }
    }
    // The opposite voice bleeds a little into each side so the pad is wide, not split.
    for (int i = 0; i < n; ++i) {
        float a = l[size_t(i)], b = r[size_t(i)];
        l[size_t(i)] = (a + 0.3f * b) * env[size_t(i)];
        r[size_t(i)] = (b + 0.3f * a) * env[size_t(i)];
    }
}

void renderPad(Canvas& c) {
    // A warm wave: the first eight harmonics, rolled off steeply.
    const Wavetable wave({1.0f, 0.31f, 0.15f, 0.09f, 0.065f, 0.048f, 0.037f, 0.029f});
    // Shared by every bar: a slow cosine swell, the bar held, then a release into the next bar.
    const int attack = frameOf(0.35f), hold = 4 * kBeat, n = hold + frameOf(0.9f);
    std::vector<float> env(static_cast<size_t>(n));
    const float releaseK = std::exp(-1.0f / (0.25f * kAudioRate));
    float fade = 1;
    for (int i = 0; i < n; ++i) {
        float rise = i < attack ? 0.5f - 0.5f * std::cos(3.14159265f * static_cast<float>(i) / static_cast<float>(attack)) : 1.0f;
        if (i >= hold) fade *= releaseK;
        float end = std::min(1.0f, static_cast<float>(n - 1 - i) / (0.1f * kAudioRate));
        env[size_t(i)] = rise * fade * end * 0.08f;
    }
    // Bars with the same chord sound the same: each chord is rendered once, into every bar that
    // plays it, and its block reused for the next chord (one pair of blocks, not one per chord).
    std::vector<float> blockL, blockR;
    for (int first = 0; first < kBars; ++first) {
        const Chord* chord = kSong[size_t(first)];
        if (std::find(kSong.begin(), kSong.begin() + first, chord) != kSong.begin() + first) continue;
        padBar(*chord, wave, env, blockL, blockR);
        for (int bar = first; bar < kBars; ++bar)
            if (kSong[size_t(bar)] == chord) addStereo(c, beatFrame(bar, 0), blockL.data(), blockR.data(), n);
    }
}

void renderBass(Canvas& c) {
    // Round and plucked, with enough overtones to be heard on small speakers.
    const Wavetable wave({1.0f, 0.35f, 0.12f});
    struct Hit {
        float beat, length;
        int offset;
    };
    constexpr Hit kPattern[] = {{0, 1.4f, 0}, {1.5f, 0.4f, 0}, {2, 0.9f, 7}, {3, 0.45f, 0}, {3.5f, 0.45f, 12}};
    const std::vector<float> pluck = hitEnvelope(static_cast<int>(1.4f * kBeat), 0.004f, 0.9f);
    const float releaseK = std::exp(-1.0f / (0.012f * kAudioRate));
    std::vector<float> block;
    for (int bar = 0; bar < kBars; ++bar) {
        for (const Hit& h : kPattern) {
            int hold = static_cast<int>(h.length * kBeat), n = hold + frameOf(0.06f);
            block.assign(size_t(n), 0.0f);
            uint32_t phase = 0, inc = Wavetable::increment(midiHz(static_cast<float>(kSong[size_t(bar)]->bass + h.offset)));
            float env = 0;
            for (int i = 0; i < n; ++i) {
                env = i < hold ? pluck[size_t(i)] : env * releaseK;
                block[size_t(i)] = wave(phase) * env * 0.42f;
                phase += inc;
            }
            addPanned(c, beatFrame(bar, h.beat), block.data(), n, 1, 1);
        }
    }
}

void renderMelody(Canvas& c, Rng& rng) {
    // A soft mallet: the bar's fundamental, its tuned overtone near 4x and a faint 2x for warmth.
    // Its echo is drawn as darker copies of each note that cross sides a dotted eighth apart.
    const int n = frameOf(0.9f), echoN = frameOf(0.6f), fadeN = frameOf(0.01f);
    const int delay = kBeat * 3 / 4;
    constexpr int kRepeats = 3;
    std::vector<float> dry(static_cast<size_t>(n)), dark(static_cast<size_t>(n));
    float centreL, centreR;
    panGains(-0.15f, centreL, centreR);
    for (const Note& note : kMelody) {
        float f = midiHz(static_cast<float>(note.midi));
        float vel = (note.beat == 0 ? 1.0f : 0.8f) * rng.range(0.93f, 1.0f);
        Resonator modes[3];
        modes[0].set(f, 1.0f, vel);
        modes[1].set(f * 3.93f, 0.14f, vel * 0.2f);
        modes[2].set(f * 2.0f, 0.35f, vel * 0.08f);
        const int attack = frameOf(0.002f);
        OnePole tone;
        tone.tune(3000);
        for (int i = 0; i < n; ++i) {
            float a = i < attack ? static_cast<float>(i) / static_cast<float>(attack) : 1.0f;
            float v = (modes[0].run() + modes[1].run() + modes[2].run()) * a * 0.3f;
            dry[size_t(i)] = v;
            dark[size_t(i)] = tone.run(v);
        }
        // The blocks are cut where the note is long quiet; a few milliseconds of fade hide the cut.
        for (int i = 0; i < fadeN; ++i) {
            float g = static_cast<float>(i) / static_cast<float>(fadeN);
            dry[size_t(n - 1 - i)] *= g;
            dark[size_t(echoN - 1 - i)] *= g;
        }
        const int at = beatFrame(note.bar, note.beat) + static_cast<int>(rng.range(-120, 120));
        addPanned(c, at, dry.data(), n, centreL, centreR);
        for (int k = 1; k <= kRepeats; ++k) {
            float gain = 0.3f * std::pow(0.38f, static_cast<float>(k - 1)), gl, gr;
            panGains(k % 2 ? 0.7f : -0.7f, gl, gr);
            addPanned(c, at + k * delay, dark.data(), echoN, gl * gain, gr * gain);
        }
    }
}

/// Brush on two and four: band-passed noise with a little drum body, sent to the room.
void renderBrush(Canvas& wet, Rng& rng) {
    const int n = frameOf(0.3f);
    const std::vector<float> env = hitEnvelope(n, 0.003f, 0.06f);
    std::vector<float> block(static_cast<size_t>(n));
    for (int bar = 0; bar < kBars; ++bar) {
        for (float beat : {1.0f, 3.0f}) {
            Svf f;
            f.tune(1900, 0.8f);
            Resonator body;
            body.set(190, 0.09f, 0.25f);
            for (int i = 0; i < n; ++i) block[size_t(i)] = (f.run(rng.bipolar()).band * env[size_t(i)] + body.run()) * 0.16f;
            addPanned(wet, beatFrame(bar, beat), block.data(), n, 1.0f, 0.9f);
        }
    }
}

/// Kick and shaker stay dry and close; they are drawn after the room.
void renderKickAndShaker(Canvas& dry, Rng& rng) {
    // Kick: a round low sweep on one and three; the second half adds a push on three-and.
    const int kickN = frameOf(0.35f);
    std::vector<float> kick(static_cast<size_t>(kickN));
    const std::vector<float> kickEnv = hitEnvelope(kickN, 0.001f, 0.11f);
    double phase = 0;
    for (int i = 0; i < kickN; ++i) {
        float t = static_cast<float>(i) / kAudioRate;
        phase += kTwoPi * (48 + 70 * std::exp(-t / 0.025f)) / kAudioRate;
        kick[size_t(i)] = static_cast<float>(std::sin(phase)) * kickEnv[size_t(i)] * 0.5f;
    }
    for (int bar = 0; bar < kBars; ++bar) {
        addPanned(dry, beatFrame(bar, 0), kick.data(), kickN, 1, 1);
        addPanned(dry, beatFrame(bar, 2), kick.data(), kickN, 1, 1);
        if (bar >= 8) addPanned(dry, beatFrame(bar, 2.5f), kick.data(), kickN, 0.6f, 0.6f);
    }
    // Shaker on the eighths, off-beats leaning forward, slightly to the right.
    const int shakeN = frameOf(0.09f);
    const std::vector<float> shakeEnv = hitEnvelope(shakeN, 0.006f, 0.022f);
    std::vector<float> shake(static_cast<size_t>(shakeN));
    float gl, gr;
    panGains(0.35f, gl, gr);
    for (int bar = 0; bar < kBars; ++bar) {
        for (int e = 0; e < 8; ++e) {
            Svf f;
            f.tune(7500, 0.9f);
            float amp = (e % 2 ? 0.06f : 0.035f) * rng.range(0.85f, 1.0f);
            for (int i = 0; i < shakeN; ++i) shake[size_t(i)] = f.run(rng.bipolar()).high * shakeEnv[size_t(i)] * amp;
            addPanned(dry, beatFrame(bar, 0.5f * static_cast<float>(e)), shake.data(), shakeN, gl, gr);
        }
    }
}

}  // namespace

namespace gen {

AudioClip music(const char* name) {
    Rng rng(0x5eed5);
    Canvas c(kLoop, true);
    // Melody, pad and brush share the room; kick, shaker and bass are added after it, dry.
    renderMelody(c, rng);
    renderPad(c);
    renderBrush(c, rng);
    reverb(c, 0.65f, 0.45f, 0.9f, 1.0f, frameOf(3.0f), 4);
    renderKickAndShaker(c, rng);
    renderBass(c);
    return finish(c, name, 2, 0.6f, 0);
}

}  // namespace gen
