#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "platform/core/Log.h"

ClipStats measure(const AudioClip& clip) {
    ClipStats s;
    const int ch = clip.channels;
    const int n = clip.frames();
    if (n == 0 || ch <= 0) return s;
    double sum = 0;
    for (float x : clip.samples) {
        if (!std::isfinite(x)) {
            s.finite = false;
            continue;
        }
        s.peak = std::max(s.peak, std::fabs(x));
        sum += static_cast<double>(x) * x;
    }
    s.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(clip.samples.size())));
    for (int c = 0; c < ch; ++c) {
        for (int i = 1; i < n; ++i) {
            float step = std::fabs(clip.samples[size_t(i) * ch + c] - clip.samples[size_t(i - 1) * ch + c]);
            if (std::isfinite(step)) s.largestStep = std::max(s.largestStep, step);
        }
        float jump = std::fabs(clip.samples[c] - clip.samples[size_t(n - 1) * ch + c]);
        if (std::isfinite(jump)) s.loopJump = std::max(s.loopJump, jump);
    }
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
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * sizeof(float));
    const uint16_t ch = static_cast<uint16_t>(clip.channels);
    f.write("RIFF", 4);
    put32(f, 36 + dataBytes);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 3);  // IEEE float
    put16(f, ch);
    put32(f, static_cast<uint32_t>(clip.sampleRate));
    put32(f, static_cast<uint32_t>(clip.sampleRate) * ch * 4);
    put16(f, static_cast<uint16_t>(ch * 4));
    put16(f, 32);
    f.write("data", 4);
    put32(f, dataBytes);
    for (float x : clip.samples) {
        uint32_t bits;
        std::memcpy(&bits, &x, 4);
        put32(f, bits);
    }
    if (!f) {
        Log::line("audio: " + path + ": write failed; clip \"" + clip.name + "\" not saved");
        return false;
    }
    return true;
}
