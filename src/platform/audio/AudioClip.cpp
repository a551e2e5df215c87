/*
 * Measures a clip's levels and saves clips as WAV files. Both functions only read the clip and
 * work on its interleaved 16-bit samples: `measure` scans them and scales the results to levels,
 * while `writeWav` builds the whole file in memory and writes it in one go.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/core/ByteOrder.h"
#include "platform/core/Log.h"

ClipStats measure(const AudioClip& clip) {
    ClipStats s;
    const int ch = clip.channels;
    const int n = clip.frames();
    // A length-only clip has frames but no samples to index, so it gets all-zero figures.
    if (n == 0 || ch <= 0 || !clip.hasSamples()) return s;
    int peak = 0;
    double sum = 0;
    for (int16_t x : clip.samples) {
        // Widened to int first, so even -32768 has a valid absolute value.
        peak = std::max(peak, std::abs(int(x)));
        sum += double(x) * x;
    }
    s.peak = static_cast<float>(peak) / kSampleFullScale;
    s.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(clip.samples.size())) / kSampleFullScale);
    int step = 0, jump = 0;
    // Neighbours are compared within one channel, `ch` samples apart; comparing adjacent samples
    // would mix left with right. A one-frame clip gives 0 for both figures.
    for (int c = 0; c < ch; ++c) {
        for (int i = 1; i < n; ++i)
            step = std::max(step, std::abs(clip.samples[size_t(i) * ch + c] - clip.samples[size_t(i - 1) * ch + c]));
        jump = std::max(jump, std::abs(clip.samples[size_t(c)] - clip.samples[size_t(n - 1) * ch + c]));
    }
    s.largestStep = static_cast<float>(step) / kSampleFullScale;
    s.loopJump = static_cast<float>(jump) / kSampleFullScale;
    return s;
}

bool writeWav(const AudioClip& clip, const std::string& path) {
    std::ofstream f(path, std::ios::binary);
    if (!f) {
        Log::line("audio: " + path + ": cannot open for writing; clip \"" + clip.name + "\" not saved");
        return false;
    }
    using ByteOrder::put16, ByteOrder::put32;
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * sizeof(int16_t));
    const uint16_t ch = static_cast<uint16_t>(clip.channels);
    std::vector<unsigned char> out(44 + dataBytes);
    unsigned char* h = out.data();
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
    put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // integer PCM
    put16(h + 22, ch);
    put32(h + 24, static_cast<uint32_t>(clip.sampleRate));
    // Bytes per second: 48000 stereo frames of 4 bytes make 192000.
    put32(h + 28, static_cast<uint32_t>(clip.sampleRate) * ch * 2);
    put16(h + 32, static_cast<uint16_t>(ch * 2));
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
    for (size_t i = 0; i < clip.samples.size(); ++i) put16(h + 44 + 2 * i, static_cast<uint16_t>(clip.samples[i]));
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!f) {
        Log::line("audio: " + path + ": write failed; clip \"" + clip.name + "\" not saved");
        return false;
    }
    return true;
}
