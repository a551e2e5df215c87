/*
 * Works on whole buffers: makes hit envelopes, adds reverb and echo to a Canvas in place, rounds
 * off its peaks and packs it into a 16-bit clip. Reverb and echo keep their delay lines only for
 * the length of a call and can fill them first from the canvas's end, so that a loop closes
 * smoothly. finish() has to come last, because it overwrites and releases the canvas's memory.
 */
#include "platform/audio/detail/Dsp.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace dsp {

// r and f are the two exponentials, multiplied on by a constant factor per frame, which spares an
// exp() for each one. A negative n gives an empty envelope.
std::vector<float> hitEnvelope(int n, float rise, float fall) {
    std::vector<float> env(static_cast<size_t>(std::max(0, n)));
    const float riseK = std::exp(-1.0f / (rise * kAudioRate)), fallK = std::exp(-1.0f / (fall * kAudioRate));
    float r = 1, f = 1;
    for (float& e : env) {
        e = (1 - r) * f;
        r *= riseK;
        f *= fallK;
    }
    const int tail = std::min(n, kAudioRate / 100);
    // i counts back from the end: the last frame is multiplied by 0, the one before it by 1/tail,
    // and so on up to nearly 1.
    for (int i = 0; i < tail; ++i) env[size_t(n - 1 - i)] *= static_cast<float>(i) / static_cast<float>(tail);
    return env;
}

namespace {
// A delay line fed back through a low pass. The old value is read before the new one replaces it,
// so the delay is buf.size() frames, and buf must not be empty. With damp 0 the echo returns
// unchanged; a higher damp takes more treble from each round.
struct Comb {
    std::vector<float> buf;
    size_t at = 0;
    float store = 0;
    float run(float x, float feedback, float damp) {
        float out = buf[at];
        store = out * (1 - damp) + store * damp;
        buf[at] = x + store * feedback;
        if (++at == buf.size()) at = 0;
        return out;
    }
};
struct AllPass {
    std::vector<float> buf;
    size_t at = 0;
    float run(float x) {
        float b = buf[at];
        buf[at] = x + b * 0.5f;
        if (++at == buf.size()) at = 0;
        return b - x;
    }
};

// Delay lengths tuned for 44.1 kHz rooms, rescaled; mutually prime-ish so the echoes do not stack.
constexpr std::array<int, 6> kCombs = {1116, 1188, 1277, 1356, 1422, 1557};
constexpr std::array<int, 3> kAllPasses = {556, 441, 341};
// Added to the right room's delays only, so the two sides ring differently and the reverb sounds
// wide.
constexpr int kSpread = 23;

// The division cuts off the fraction: at a rate of 48000, 1116 becomes 1214.
int scaled(int n) { return n * kAudioRate / 44100; }

struct Room {
    std::array<Comb, kCombs.size()> combs;
    std::array<AllPass, kAllPasses.size()> passes;
    Room(int spread, float size, int decimate) {
        for (size_t i = 0; i < combs.size(); ++i) {
            // `size` shortens the combs but not the all-passes. Dividing by `decimate` keeps the
            // delay the same in seconds, as the room then runs that many times less often.
            int n = scaled(static_cast<int>(static_cast<float>(kCombs[i]) * size) + spread) / decimate;
            combs[i].buf.assign(size_t(std::max(1, n)), 0.0f);
        }
        for (size_t i = 0; i < passes.size(); ++i)
            passes[i].buf.assign(size_t(std::max(1, scaled(kAllPasses[i] + spread) / decimate)), 0.0f);
    }
    float run(float x, float feedback, float damp) {
        float sum = 0;
        for (Comb& c : combs) sum += c.run(x, feedback, damp);
        for (AllPass& a : passes) sum = a.run(sum);
        return sum;
    }
};
}  // namespace

void reverb(Canvas& c, float roomSize, float damping, float wet, float width, int prime, int decimate) {
    // At a decimation of D the room runs once per D frames on their average, and its output is
    // interpolated back: a darker room for a fraction of the work, fine under a long loop.
    const int d = std::max(1, decimate);
    Room left(0, 0.7f + 0.3f * roomSize, d), right(kSpread, 0.7f + 0.3f * roomSize, d);
    // The feedback must stay below 1 for the sound to die away: a roomSize of 1 gives 0.98, and 1
    // is reached at about 1.07.
    const float feedback = 0.7f + 0.28f * roomSize;
    const float inGain = 0.015f / static_cast<float>(d);
    // At width 1 each side hears only its own room; at width 0 both get the same half-and-half
    // mix.
    const float wet1 = wet * (0.5f + width * 0.5f), wet2 = wet * (0.5f - width * 0.5f);
    auto input = [&](int at) {
        float sum = 0;
        for (int k = 0; k < d && at + k < c.frames; ++k) sum += c.left[size_t(at + k)] + c.right[size_t(at + k)];
        return sum * inGain;
    };
    // Rounded down to whole steps of d: 1003 frames with d = 4 become 1000.
    prime = std::min(prime, c.frames) / d * d;
    float prevL = 0, prevR = 0;
    for (int i = c.frames - prime; i < c.frames; i += d) {
        float in = input(i);
        float l = left.run(in, feedback, damping), r = right.run(in, feedback, damping);
        // Nothing is added to the canvas here, but the last level is kept so that the first block
        // below starts from the tail and not from silence.
        prevL = l * wet1 + r * wet2;
        prevR = r * wet1 + l * wet2;
    }
    for (int i = 0; i < c.frames; i += d) {
        // Read before this block gets its reverb, so the room is fed the dry sound only.
        float in = input(i);
        float l = left.run(in, feedback, damping), r = right.run(in, feedback, damping);
        float outL = l * wet1 + r * wet2, outR = r * wet1 + l * wet2;
        for (int k = 0; k < d && i + k < c.frames; ++k) {
            // With d = 4, t is 0.25, 0.5, 0.75 and 1, so each block ends exactly on the new
            // output; with d = 1 it is just 1.
            float t = static_cast<float>(k + 1) / static_cast<float>(d);
            c.left[size_t(i + k)] += prevL + (outL - prevL) * t;
            c.right[size_t(i + k)] += prevR + (outR - prevR) * t;
        }
        prevL = outL;
        prevR = outR;
    }
}

void echo(Canvas& c, int delayFrames, float feedback, float mix, float tone, int prime) {
    if (delayFrames <= 0) return;
    std::vector<float> dl(size_t(delayFrames), 0.0f), dr(size_t(delayFrames), 0.0f);
    size_t at = 0;
    OnePole toneL, toneR;
    toneL.tune(tone);
    toneR.tune(tone);
    auto step = [&](float inL, float inR, float& outL, float& outR) {
        outL = dl[at];
        outR = dr[at];
        // Ping-pong: the mono input enters on the left, each repeat crosses to the other side.
        dl[at] = toneL.run((inL + inR) * 0.5f + outR * feedback);
        // With a delay of 100 and feedback 0.5, a click at 0 comes out left at 100, right at 200
        // at half level and left at 300 at a quarter, duller each time through the tone filter.
        dr[at] = toneR.run(outL * feedback);
        if (++at == dl.size()) at = 0;
    };
    prime = std::min(prime, c.frames);
    float l, r;
    for (int i = c.frames - prime; i < c.frames; ++i) step(c.left[size_t(i)], c.right[size_t(i)], l, r);
    for (int i = 0; i < c.frames; ++i) {
        step(c.left[size_t(i)], c.right[size_t(i)], l, r);
        c.left[size_t(i)] += l * mix;
        c.right[size_t(i)] += r * mix;
    }
}

void tame(Canvas& c, float headroom) {
    double sum = 0;
    for (int i = 0; i < c.frames; ++i) sum += double(c.left[size_t(i)]) * c.left[size_t(i)] + double(c.right[size_t(i)]) * c.right[size_t(i)];
    const float knee = headroom * static_cast<float>(std::sqrt(sum / (2.0 * std::max(1, c.frames))));
    // A silent canvas has a knee of 0, which would be divided by below; written this way the test
    // stops a NaN too.
    if (!(knee > 0)) return;
    // Levels far below the knee pass almost unchanged, one at the knee comes out at 0.76 of it,
    // and none exceeds it.
    for (float* side : {c.left.data(), c.right.data()})
        for (int i = 0; i < c.frames; ++i) side[i] = knee * std::tanh(side[i] / knee);
}

AudioClip finish(Canvas& c, const char* name, int channels, float peak, int fadeFrames) {
    float top = 0;
    for (int i = 0; i < c.frames; ++i) {
        top = std::max(top, std::fabs(c.left[size_t(i)]));
        if (channels == 2) top = std::max(top, std::fabs(c.right[size_t(i)]));
    }
    const float gain = top > 0 ? peak / top : 0.0f;
    fadeFrames = std::min(fadeFrames, c.frames);
    // The samples are packed into the left side's own memory (a float holds a whole stereo frame of
    // them, behind the reading position) and the right side let go before the clip is allocated, so
    // the 38 s music never holds its whole canvas and its clip at once.
    auto* packed = reinterpret_cast<unsigned char*>(c.left.data());
    auto put = [packed](size_t at, float level) {
        const int16_t s = toSample(level);
        std::memcpy(packed + at * sizeof s, &s, sizeof s);
    };
    const int body = c.frames - fadeFrames;
    for (int i = 0; i < c.frames; ++i) {
        float g = gain;
        if (i >= body) {
            // For a fade of 4 frames, t is 0.75, 0.5, 0.25 and 0, and is squared for the gain.
            // With no fade this branch is not reached, so there is no division by 0.
            float t = static_cast<float>(c.frames - 1 - i) / static_cast<float>(fadeFrames);
            g = gain * t * t;
        }
        // Must be read before put(): a stereo frame's two samples fill exactly the four bytes of
        // this float.
        const float l = c.left[size_t(i)];
        if (channels == 2) {
            const float r = c.right[size_t(i)];
            put(2 * size_t(i), l * g);
            put(2 * size_t(i) + 1, r * g);
        } else {
            put(size_t(i), l * g);
        }
    }
    // Swapping with an empty vector gives the memory back, whereas clear() would keep it.
    std::vector<float>().swap(c.right);
    AudioClip clip;
    clip.name = name;
    clip.channels = channels;
    clip.samples.resize(size_t(c.frames) * size_t(channels));
    std::memcpy(clip.samples.data(), packed, clip.samples.size() * sizeof(int16_t));
    std::vector<float>().swap(c.left);
    c.frames = 0;
    return clip;
}

}  // namespace dsp
