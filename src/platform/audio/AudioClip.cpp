#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "platform/core/Log.h"

ClipStats measure(const AudioClip& clip) {
    ClipStats s;
    const int ch = clip.channels;
    const int n = clip.frames();
    if (n == 0 || ch <= 0) return s;
    int peak = 0;
    double sum = 0;
    for (int16_t x : clip.samples) {
        peak = std::max(peak, std::abs(int(x)));
        sum += double(x) * x;
    }
    s.peak = static_cast<float>(peak) / kSampleFullScale;
    s.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(clip.samples.size())) / kSampleFullScale);
    int step = 0, jump = 0;
    for (int c = 0; c < ch; ++c) {
        for (int i = 1; i < n; ++i)
            step = std::max(step, std::abs(clip.samples[size_t(i) * ch + c] - clip.samples[size_t(i - 1) * ch + c]));
        jump = std::max(jump, std::abs(clip.samples[size_t(c)] - clip.samples[size_t(n - 1) * ch + c]));
    }
    s.largestStep = static_cast<float>(step) / kSampleFullScale;
    s.loopJump = static_cast<float>(jump) / kSampleFullScale;
    return s;
}

namespace {
void put32(std::ofstream& f, uint32_t v) {
    unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    f.write(reinterpret_cast<const char*>(b), 4);
}
void put16(std::ofstream& f, uint16_t v) {
    unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
    f.write(reinterpret_cast<const char*>(b), 2);
}
}  // namespace

bool writeWav(const AudioClip& clip, const std::string& path) {
    std::ofstream f(path, std::ios::binary);
    if (!f) {
        Log::line("audio: " + path + ": cannot open for writing; clip \"" + clip.name + "\" not saved");
        return false;
    }
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * sizeof(int16_t));
    const uint16_t ch = static_cast<uint16_t>(clip.channels);
    f.write("RIFF", 4);
    put32(f, 36 + dataBytes);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1);  // integer PCM
    put16(f, ch);
    put32(f, static_cast<uint32_t>(clip.sampleRate));
    put32(f, static_cast<uint32_t>(clip.sampleRate) * ch * 2);
    put16(f, static_cast<uint16_t>(ch * 2));
    put16(f, 16);
    f.write("data", 4);
    put32(f, dataBytes);
    for (int16_t x : clip.samples) put16(f, static_cast<uint16_t>(x));
    if (!f) {
        Log::line("audio: " + path + ": write failed; clip \"" + clip.name + "\" not saved");
        return false;
    }
    return true;
}
