#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/Synth.h"
#include "platform/core/Log.h"

namespace {
struct Expected {
    const char* name;
    float minSeconds, maxSeconds;
};
// The sounds the game's scenes name, with the length each should have.
constexpr Expected kNeeded[] = {
    {"click", 0.05f, 0.2f},   {"whoosh", 0.3f, 0.8f}, {"glass", 0.5f, 2.0f},    {"wood", 0.1f, 0.6f},
    {"pin", 0.2f, 1.0f},      {"bucket", 0.5f, 2.5f}, {"thud", 0.1f, 0.6f},     {"applause", 1.5f, 3.0f},
    {"jingle", 0.8f, 2.5f},   {"music", 20.0f, 40.0f},
};

float rmsOver(const AudioClip& c, int fromFrame, int frames) {
    double sum = 0;
    for (int i = fromFrame; i < fromFrame + frames; ++i)
        for (int ch = 0; ch < c.channels; ++ch) {
            float x = toLevel(c.samples[size_t(i) * size_t(c.channels) + size_t(ch)]);
            sum += double(x) * x;
        }
    return static_cast<float>(std::sqrt(sum / (double(frames) * c.channels)));
}
}  // namespace

TEST(Synth, EveryNeededSoundExistsAndIsSane) {
    for (const Expected& e : kNeeded) {
        SCOPED_TRACE(e.name);
        EXPECT_NE(std::find(Synth::names().begin(), Synth::names().end(), e.name), Synth::names().end());
        auto clip = Synth::clip(e.name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name, e.name);
        EXPECT_TRUE(clip->playable());
        EXPECT_GE(clip->seconds(), e.minSeconds);
        EXPECT_LE(clip->seconds(), e.maxSeconds);
        ClipStats s = measure(*clip);
        EXPECT_LE(s.peak, 1.0f);
        EXPECT_GT(s.peak, 0.3f);   // not a whisper
        EXPECT_GT(s.rms, 0.02f);   // not a single click in silence
        // Ends in silence, so a one-shot never stops with a click (the music loops instead).
        if (std::string_view(e.name) != "music") {
            EXPECT_LT(rmsOver(*clip, clip->frames() - 48, 48), 1e-3f);
        }
    }
}

TEST(Synth, VariantsAreSaneToo) {
    for (const std::string& name : Synth::names()) {
        SCOPED_TRACE(name);
        auto clip = Synth::clip(name);
        ASSERT_TRUE(clip);
        ClipStats s = measure(*clip);
        EXPECT_LE(s.peak, 1.0f);
        EXPECT_GT(s.rms, 0.02f);
    }
}

TEST(Synth, RendersRepeatExactly) {
    for (const std::string& name : Synth::names()) {
        SCOPED_TRACE(name);
        auto a = Synth::make(name), b = Synth::clip(name);
        ASSERT_TRUE(a && b);
        EXPECT_NE(a, b);  // make() renders afresh
        EXPECT_EQ(a->channels, b->channels);
        EXPECT_TRUE(a->samples == b->samples);
    }
}

TEST(Synth, MusicLoopsWithoutASeam) {
    auto music = Synth::clip("music");
    ASSERT_TRUE(music);
    const int n = music->frames(), ch = music->channels;
    // The step from the last frame to the first is no bigger than the steps just before it.
    float recentStep = 0;
    for (int i = n - 480; i < n - 1; ++i)
        for (int c = 0; c < ch; ++c)
            recentStep = std::max(recentStep, std::fabs(toLevel(music->samples[size_t((i + 1) * ch + c)]) -
                                                        toLevel(music->samples[size_t(i * ch + c)])));
    EXPECT_LE(measure(*music).loopJump, 2 * recentStep);
    // And the level carries on across the seam: no fade-out at the end, no fade-in at the start.
    const int quarter = kAudioRate / 4;
    float end = rmsOver(*music, n - quarter, quarter), start = rmsOver(*music, 0, quarter);
    EXPECT_GT(end, 0.05f);
    EXPECT_GT(start, 0.05f);
    EXPECT_LT(std::fabs(20 * std::log10(end / start)), 6.0f);
}

TEST(Synth, SharedClipsAreRenderedOnce) {
    Synth::preload();
    EXPECT_EQ(Synth::clip("glass"), Synth::clip("glass"));
    auto music = Synth::clip("music");  // waits for the background render if it is still running
    ASSERT_TRUE(music);
    EXPECT_EQ(music, Synth::clip("music"));
}

TEST(Synth, LengthOnlyClipsTakeTheTimeOfTheRenders) {
    for (const std::string& name : Synth::names()) {
        SCOPED_TRACE(name);
        auto made = Synth::make(name);
        auto timed = Synth::lengthOnly(name);
        ASSERT_TRUE(made && timed);
        EXPECT_FALSE(timed->hasSamples());
        EXPECT_TRUE(timed->playable());
        EXPECT_EQ(timed->frames(), made->frames());
        EXPECT_EQ(timed->channels, made->channels);
        EXPECT_EQ(timed->name, made->name);
    }
    EXPECT_FALSE(Synth::lengthOnly("trumpet"));
}

TEST(Synth, AnUnknownNameGivesNothingAndOneLine) {
    Log::clear();
    EXPECT_FALSE(Synth::make("trumpet"));
    EXPECT_FALSE(Synth::clip("trumpet"));
    ASSERT_EQ(Log::tail().size(), 1u);
    EXPECT_TRUE(Log::contains("audio: no sound named \"trumpet\"; known sounds: click, whoosh"));
}
