/*
 * Clips hold interleaved 16-bit samples, and these tests check the three things done with them:
 * converting to and from float levels, measuring a clip, and writing it as a WAV file. The file is
 * read back byte by byte, so the header and the byte order are checked independently of the
 * writer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "AudioTestSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

TEST(AudioClip, LevelsAreStoredRoundedAndHeldWithinFullScale) {
    constexpr float kStep = 1.0f / 32767.0f, kInf = std::numeric_limits<float>::infinity();
    struct Case {
        float level;
        int sample;
    };
    // Full scale is 32767 both ways, so -1 gives -32767 and not -32768. Levels round to the
    // nearest sample, infinities stop at full scale and NaN becomes silence.
    for (auto [level, sample] : {Case{0, 0}, {1, 32767}, {-1, -32767}, {0.4f * kStep, 0}, {0.6f * kStep, 1},
                                 {-0.6f * kStep, -1}, {1000.4f * kStep, 1000}, {1.5f, 32767}, {-1.5f, -32767},
                                 {kInf, 32767}, {-kInf, -32767}, {std::numeric_limits<float>::quiet_NaN(), 0}}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(toSample(level), sample);
    }
    // Every sample survives the trip to a level and back, so the mixer hears what was stored.
    for (int s = -32767; s <= 32767; ++s) ASSERT_EQ(toSample(toLevel(int16_t(s))), s);
}

TEST(AudioClip, MeasureReportsLevels) {
    AudioClip c;
    c.channels = 2;
    c.samples = {32767, 0, -16384, 8192, 0, 8192, 16384, -8192};  // four stereo frames
    ClipStats s = measure(c);
    EXPECT_FLOAT_EQ(s.peak, 1.0f);
    // The squares add up to about 1.6875; over 8 samples the root is about 0.46.
    EXPECT_NEAR(s.rms, std::sqrt((1.0 + 0.25 + 3 * 0.0625 + 0.25) / 8), 1e-4);
    // Steps are taken within a channel, not between neighbouring samples: left falls from 32767 to
    // -16384, about 1.5 of full scale.
    EXPECT_NEAR(s.largestStep, (32767 + 16384) / 32767.0f, 1e-6f);   // left, frame 0 to 1
    EXPECT_NEAR(s.loopJump, 16383 / 32767.0f, 1e-6f);                // left, last frame to first
}

TEST(AudioClip, WavHoldsTheSamplesAs16BitPcm) {
    TempDir tmp;
    AudioClip c;
    c.name = "pair";
    c.channels = 2;
    c.samples = {1, -1, 32767, -32767, 258, -258};
    ASSERT_TRUE(writeWav(c, tmp / "pair.wav"));
    std::ifstream f(tmp / "pair.wav", std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // A 44-byte header and six samples of two bytes each.
    ASSERT_EQ(b.size(), 44u + 12u);
    auto u16 = [&](size_t at) { return unsigned(b[at] | b[at + 1] << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out the first 8 bytes: 44 - 8 + 12 = 48.
    EXPECT_EQ(u32(4), 36u + 12u);
    EXPECT_EQ(u16(20), 1u);       // integer PCM
    EXPECT_EQ(u16(22), 2u);       // channels
    EXPECT_EQ(u32(24), 48000u);
    EXPECT_EQ(u32(28), 48000u * 4);
    EXPECT_EQ(u16(32), 4u);       // bytes a frame
    EXPECT_EQ(u16(34), 16u);      // bits a sample
    EXPECT_EQ(u32(40), 12u);
    // 258 is 1 * 256 + 2, so swapped bytes would read as 513.
    for (size_t i = 0; i < c.samples.size(); ++i) EXPECT_EQ(int16_t(u16(44 + 2 * i)), c.samples[i]);

    Log::clear();
    // The writer does not create the folder; it returns false and names the clip in the log.
    EXPECT_FALSE(writeWav(c, tmp / "missing/pair.wav"));
    EXPECT_TRUE(Log::contains("missing/pair.wav: cannot open for writing; clip \"pair\" not saved"));
}
