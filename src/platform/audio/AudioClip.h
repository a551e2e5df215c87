#pragma once
// A sound held in memory: 16-bit PCM at the engine's one sample rate, mono or stereo. Half the size of
// float samples, and exactly what the sound card is fed in the end; the mixer turns it into floats.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// The only rate the mixer and the device run at; every clip is made at it.
constexpr int kAudioRate = 48000;

/// A stored sample of this value is full scale (1.0); the scale is symmetric, so -32768 is never stored.
constexpr float kSampleFullScale = 32767.0f;

/// A level in [-1, 1] as a stored sample: rounded to the nearest step, held within full scale; NaN is 0.
inline int16_t toSample(float level) {
    float x = level * kSampleFullScale;
    if (!(x > -kSampleFullScale)) return x != x ? int16_t(0) : int16_t(-32767);
    if (!(x < kSampleFullScale)) return int16_t(32767);
    return static_cast<int16_t>(std::lrint(x));
}

/// A stored sample as a level in [-1, 1].
inline float toLevel(int16_t sample) { return static_cast<float>(sample) * (1.0f / kSampleFullScale); }

struct AudioClip {
    std::string name;
    int channels = 1;              ///< 1 (mono) or 2 (stereo, interleaved left, right)
    int sampleRate = kAudioRate;
    std::vector<int16_t> samples;  ///< frames() * channels values; kSampleFullScale is a level of 1
    /// Frames of a clip held without its samples: where nothing can be heard a sound only has to
    /// take its time, and making or reading its samples would be work for no one. Read only while
    /// `samples` is empty.
    int lengthOnly = 0;

    int frames() const {
        if (samples.empty()) return lengthOnly > 0 ? lengthOnly : 0;
        return channels > 0 ? static_cast<int>(samples.size() / static_cast<size_t>(channels)) : 0;
    }
    /// True for a clip that has its samples (not a length-only one).
    bool hasSamples() const { return !samples.empty(); }
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
    /// The mixer plays only clips for which this holds (rate, channel count, at least one frame).
    bool playable() const { return sampleRate == kAudioRate && (channels == 1 || channels == 2) && frames() > 0; }
};

/// Level figures of a clip, over all channels, as levels (full scale = 1).
struct ClipStats {
    float peak = 0;          ///< largest absolute sample
    float rms = 0;           ///< root mean square
    float loopJump = 0;      ///< largest change from the last frame to the first, over the channels
    float largestStep = 0;   ///< largest change between two neighbouring frames inside the clip
};

ClipStats measure(const AudioClip& clip);

/// Writes the clip as a 16-bit PCM WAV file; false (and one log line) when the file cannot be written.
bool writeWav(const AudioClip& clip, const std::string& path);
