#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "AudioTestSupport.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"

TEST(Mixer, OverlappingOneShotsAddUpWhileQuiet) {
    Mixer m;
    m.play(constantClip(0.2f, 1000), voice(1.0f));
    auto early = mixFrames(m, 100);
    m.play(constantClip(0.1f, 1000, 2), voice(0.5f, 1.0f));  // stereo, panned right
    auto both = mixFrames(m, 100);

    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(early[size_t(2 * i)], stored(0.2f));
        EXPECT_FLOAT_EQ(early[size_t(2 * i + 1)], stored(0.2f));
        EXPECT_FLOAT_EQ(both[size_t(2 * i)], stored(0.2f));    // hard right: nothing more on the left
        EXPECT_FLOAT_EQ(both[size_t(2 * i + 1)], stored(0.2f) + 0.5f * stored(0.1f));
    }
}

TEST(Mixer, ManyLoudOneShotsNeverPassFullScale) {
    Mixer m;
    for (int i = 0; i < Mixer::kVoices; ++i)
        m.play(sineClip(220.0f + 7.0f * static_cast<float>(i), 0.95f, kAudioRate / 2), voice(1.5f));
    auto out = mixFrames(m, kAudioRate / 2);
    for (float x : out) ASSERT_TRUE(std::isfinite(x));
    EXPECT_LE(peakOf(out), 1.0f);
    EXPECT_GT(peakOf(out), 0.8f);  // limited, not silenced
    EXPECT_LT(m.limiterGain(), 0.5f);
}

TEST(Mixer, LimiterLetsGoAfterABurst) {
    Mixer m;
    m.play(constantClip(1.0f, 2000), voice(4.0f));
    mixFrames(m, 2000);
    ASSERT_LT(m.limiterGain(), 0.3f);
    m.play(constantClip(0.25f, kAudioRate * 2));
    auto later = mixFrames(m, kAudioRate * 2);
    EXPECT_FLOAT_EQ(later.back(), stored(0.25f));
    EXPECT_FLOAT_EQ(m.limiterGain(), 1.0f);
}

TEST(Mixer, MasterVolumeScalesTheMix) {
    Mixer m;
    m.setMasterVolume(0.5f);
    m.play(constantClip(0.4f, 1000));
    auto out = mixFrames(m, 600);
    EXPECT_FLOAT_EQ(out.back(), 0.5f * stored(0.4f));  // after the block that glides the master to its new value
}

TEST(Mixer, OneShotEndsAndLoopGoesOnUntilStopped) {
    Mixer m;
    VoiceId shot = m.play(constantClip(0.1f, 300));
    VoiceId loop = m.play(constantClip(0.2f, 300), voice(1, 0, true));
    auto out = mixFrames(m, 1000);
    EXPECT_FALSE(m.isPlaying(shot));
    EXPECT_TRUE(m.isPlaying(loop));
    EXPECT_FLOAT_EQ(out[2 * 299], stored(0.1f) + stored(0.2f));
    EXPECT_FLOAT_EQ(out[2 * 300], stored(0.2f));  // the one-shot's last frame was 299
    EXPECT_FLOAT_EQ(out[2 * 999], stored(0.2f));  // the loop came round three times
    EXPECT_EQ(m.position(loop), 1000 % 300);

    m.stop(loop);
    EXPECT_FALSE(m.isPlaying(loop));
    auto tail = mixFrames(m, 400);
    // Faded, not cut: it starts where it was and reaches silence within a few milliseconds.
    EXPECT_GT(tail[0], 0.15f);
    EXPECT_LT(tail[2 * 100], tail[0]);
    EXPECT_FLOAT_EQ(tail[2 * 399], 0.0f);
    EXPECT_EQ(m.activeVoices(), 0);
}

TEST(Mixer, WhatNobodyHearsIsNotMixedButItsTimePasses) {
    // A one-shot of 300 frames and a loop of 300, run on for 1000 frames and then stopped, end
    // exactly as they do in OneShotEndsAndLoopGoesOnUntilStopped, whatever keeps them from being heard.
    auto lengthOnly = [](int frames) {
        auto c = std::make_shared<AudioClip>();
        c->name = "timed";
        c->lengthOnly = frames;
        return std::shared_ptr<const AudioClip>(c);
    };
    struct Case {
        const char* what;
        bool lengthOnlyClips, masterOff, muted, advanceOnly;
    };
    const Case cases[] = {
        {"master volume at 0", false, true, false, false},
        {"every voice muted", false, false, true, false},
        {"length-only clips", true, false, false, false},
        {"advanced, not mixed", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mixer m;
        if (c.masterOff) {
            m.setMasterVolume(0);
            mixFrames(m, 1);  // the master glides down over one block, and is at 0 from then on
        }
        VoiceDesc loopDesc = voice(1, 0, true);
        VoiceDesc shotDesc = voice();
        shotDesc.muted = loopDesc.muted = c.muted;
        VoiceId shot = m.play(c.lengthOnlyClips ? lengthOnly(300) : constantClip(0.1f, 300), shotDesc);
        VoiceId loop = m.play(c.lengthOnlyClips ? lengthOnly(300) : constantClip(0.2f, 300), loopDesc);
        std::vector<float> out;
        if (c.advanceOnly) {
            m.advance(299);
            EXPECT_TRUE(m.isPlaying(shot));
            m.advance(701);
        } else {
            out = mixFrames(m, 1000);
            EXPECT_EQ(peakOf(out), 0.0f);
        }
        EXPECT_FALSE(m.isPlaying(shot));
        EXPECT_TRUE(m.isPlaying(loop));
        EXPECT_EQ(m.position(loop), 1000 % 300);
        m.stop(loop);
        if (c.advanceOnly)
            m.advance(400);
        else
            EXPECT_EQ(peakOf(mixFrames(m, 400)), 0.0f);
        EXPECT_EQ(m.activeVoices(), 0);
        EXPECT_FLOAT_EQ(m.limiterGain(), 1.0f);
    }
}

TEST(Mixer, ASoundMutedAndHeardAgainComesBackAtItsPlace) {
    Mixer m;
    VoiceDesc d = voice(1, 0, true);
    d.muted = true;
    VoiceId id = m.play(constantClip(0.3f, 1000), d);
    EXPECT_EQ(peakOf(mixFrames(m, 700)), 0.0f);
    EXPECT_EQ(m.position(id), 700);
    m.setMuted(id, false);
    auto out = mixFrames(m, 600);
    EXPECT_FLOAT_EQ(out[2 * 599], stored(0.3f));  // after the glide back up
    EXPECT_EQ(m.position(id), 300);
}

TEST(Mixer, StealsTheOldestOneShotAndSparesLoops) {
    Mixer m;
    VoiceId music = m.play(constantClip(0.01f, 100), voice(1, 0, true));
    std::vector<VoiceId> shots;
    for (int i = 1; i < Mixer::kVoices; ++i) shots.push_back(m.play(constantClip(0.01f, 100000)));
    ASSERT_EQ(m.activeVoices(), Mixer::kVoices);
    EXPECT_EQ(m.stolenVoices(), 0u);

    VoiceId extra = m.play(constantClip(0.01f, 100000));
    EXPECT_TRUE(m.isPlaying(extra));
    EXPECT_TRUE(m.isPlaying(music));
    EXPECT_FALSE(m.isPlaying(shots.front()));  // the oldest one-shot made room
    EXPECT_TRUE(m.isPlaying(shots[1]));
    EXPECT_EQ(m.stolenVoices(), 1u);
    // The stale id of the stolen voice no longer reaches the voice now in its slot.
    m.stop(shots.front());
    EXPECT_TRUE(m.isPlaying(extra));
}

TEST(Mixer, RefusesUnplayableClipsWithOneLine) {
    Log::clear();
    Mixer m;
    auto wrongRate = std::make_shared<AudioClip>(*constantClip(0.1f, 10));
    wrongRate->name = "slow";
    wrongRate->sampleRate = 22050;
    auto empty = constantClip(0.1f, 0, 1, "empty");
    auto threeChannels = std::make_shared<AudioClip>(*constantClip(0.1f, 10, 3, "surround"));
    for (std::shared_ptr<const AudioClip> clip : {std::shared_ptr<const AudioClip>{}, std::shared_ptr<const AudioClip>(wrongRate),
                                                  empty, std::shared_ptr<const AudioClip>(threeChannels)}) {
        EXPECT_FALSE(m.play(clip));
        EXPECT_FALSE(m.play(clip));
    }
    EXPECT_TRUE(Log::contains("audio: clip \"slow\" cannot be played"));
    EXPECT_TRUE(Log::contains("audio: clip \"empty\" cannot be played"));
    EXPECT_TRUE(Log::contains("audio: asked to play no clip"));
    EXPECT_EQ(Log::tail().size(), 4u);  // one line each, not one per attempt
    EXPECT_EQ(m.activeVoices(), 0);
}

TEST(Mixer, NonsenseVolumeOrPanDoesNotSilenceTheRest) {
    // A clip can hold no broken sample any more, but a voice's volume and pan come from game code.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN(), kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float volume, pan;
        float left, right;  // what the odd voice adds on each side: nonsense volume plays at 1
    };
    for (const Case& c : {Case{"NaN volume", kNaN, 0, 1, 1}, Case{"infinite volume", kInf, 0, 1, 1},
                          Case{"minus infinite volume", -kInf, 0, 1, 1}, Case{"NaN pan", 1, kNaN, 1, 1},
                          Case{"infinite pan", 1, kInf, 0, 1}}) {
        SCOPED_TRACE(c.what);
        Mixer m;
        m.play(constantClip(0.3f, 5000));
        m.play(constantClip(0.1f, 5000, 1, "odd"), voice(c.volume, c.pan));
        VoiceId later = m.play(constantClip(0.1f, 5000, 1, "set later"));
        m.setVolume(later, c.volume);
        m.setPan(later, c.pan);
        auto out = mixFrames(m, 4000);
        for (float x : out) ASSERT_TRUE(std::isfinite(x));
        EXPECT_FLOAT_EQ(out[2 * 3999], stored(0.3f) + 2 * c.left * stored(0.1f));
        EXPECT_FLOAT_EQ(out[2 * 3999 + 1], stored(0.3f) + 2 * c.right * stored(0.1f));
    }
}

TEST(Mixer, GameThreadAndAudioThreadShareIt) {
    Mixer m;
    auto clip = constantClip(0.05f, 64);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        float buf[2 * 128];
        while (!done) {
            m.mix(buf, 128);
            // A real device waits for its buffer to drain; a thread that only yielded would take the
            // lock straight back and starve the game thread for seconds.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    for (int i = 0; i < 5000; ++i) {
        VoiceId id = m.play(clip, voice(1, 0, i % 3 == 0));
        m.setVolume(id, 0.5f);
        if (i % 2) m.stop(id);
        (void)m.isPlaying(id);
    }
    done = true;
    audio.join();
    m.stopAll();
    mixFrames(m, 1000);
    EXPECT_EQ(m.activeVoices(), 0);
}
