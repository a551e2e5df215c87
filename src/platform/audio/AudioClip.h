#pragma once
// A sound held in memory: 32-bit float PCM at the engine's one sample rate, mono or stereo.

#include <cstddef>
#include <string>
#include <vector>

/// The only rate the mixer and the device run at; every clip is made at it.
constexpr int kAudioRate = 48000;

struct AudioClip {
    std::string name;
    int channels = 1;            ///< 1 (mono) or 2 (stereo, interleaved left, right)
    int sampleRate = kAudioRate;
    std::vector<float> samples;  ///< frames() * channels values, nominally within [-1, 1]

    int frames() const { return channels > 0 ? static_cast<int>(samples.size() / static_cast<size_t>(channels)) : 0; }
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
    /// The mixer plays only clips for which this holds (rate, channel count, at least one frame).
    bool playable() const { return sampleRate == kAudioRate && (channels == 1 || channels == 2) && frames() > 0; }
};

/// Level figures of a clip, over all channels.
struct ClipStats {
    float peak = 0;          ///< largest absolute sample
    float rms = 0;           ///< root mean square
    bool finite = true;      ///< no NaN or infinity anywhere
    float loopJump = 0;      ///< largest change from the last frame to the first, over the channels
    float largestStep = 0;   ///< largest change between two neighbouring frames inside the clip
};

ClipStats measure(const AudioClip& clip);

/// Writes the clip as a 32-bit float WAV file; false (and one log line) when the file cannot be written.
bool writeWav(const AudioClip& clip, const std::string& path);
