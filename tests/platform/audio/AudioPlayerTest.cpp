/*
 * Checks that an AudioPlayer turns its clip, volume, mute and loop settings into mixer voices, and
 * that it reports starts and refusals. Sounds move only when a test mixes frames, so levels and
 * endings can be checked to the exact frame without a device or a clock. Mixed output is
 * interleaved stereo: frame i has its left sample at 2 * i. Stopped voices fade out and need some
 * more mixing before they leave the mixer.
 */
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/SoundLog.h"
#include "platform/core/Log.h"

class AudioPlayerTest : public ::testing::Test {
protected:
    // Both logs are static and outlive a test, so entries from an earlier one would upset the
    // exact counts below.
    void SetUp() override {
        SoundLog::clear();
        Log::clear();
    }
    Mixer mixer;
};

TEST_F(AudioPlayerTest, PlayRestartsItsOwnVoiceWhileOneShotsOverlap) {
    AudioPlayer p(mixer, "Speaker");
    p.setClip(constantClip(0.1f, 2000, 1, "hum"));
    p.play();
    mixFrames(mixer, 500);
    p.playOneShot(constantClip(0.1f, 2000, 1, "knock"));
    p.playOneShot(constantClip(0.1f, 2000, 1, "knock"));
    p.play();  // back to the start; the one-shots are not touched
    EXPECT_EQ(mixer.activeVoices(), 4);  // the old voice fades out on its own
    auto out = mixFrames(mixer, 1000);
    EXPECT_FLOAT_EQ(out[2 * 999], 3 * stored(0.1f));  // hum + two knocks
    EXPECT_TRUE(p.isPlaying());

    p.stop();
    EXPECT_FALSE(p.isPlaying());
    // The knocks are only at frame 1500 of 2000 after this mix, so a count of zero shows that
    // stop() ended them too.
    mixFrames(mixer, 500);
    EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST_F(AudioPlayerTest, AOneShotEndsAndALoopPlaysUntilStopped) {
    AudioPlayer shot(mixer, "Shot"), loop(mixer, "Loop");
    shot.playOneShot(constantClip(0.1f, 1000));
    loop.setClip(constantClip(0.1f, 1000));
    loop.setLoop(true);
    loop.play();
    mixFrames(mixer, 999);
    EXPECT_TRUE(shot.isPlaying());
    mixFrames(mixer, 1);
    EXPECT_FALSE(shot.isPlaying());
    mixFrames(mixer, 10000);
    EXPECT_TRUE(loop.isPlaying());
    loop.stop();
    EXPECT_FALSE(loop.isPlaying());
}

TEST_F(AudioPlayerTest, OneShotVolumeIsSourceVolumeTimesScale) {
    struct Case {
        float volume, scale, expected;  // expected: of the clip's level
    };
    for (auto [volume, scale, expected] : {Case{1, 1, 1}, {1, 0.7f, 0.7f}, {0.5f, 0.7f, 0.35f}, {0.8f, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << volume << " x " << scale);
        // Each case has a mixer of its own, as voices left from the case before would add to the
        // level.
        Mixer m;
        AudioPlayer p(m, "Box");
        p.setVolume(volume);
        p.playOneShot(constantClip(0.5f, 300, 1, "clap"), scale);
        auto out = mixFrames(m, 10);
        EXPECT_FLOAT_EQ(out[0], expected * stored(0.5f));
        EXPECT_FLOAT_EQ(out[1], expected * stored(0.5f));
    }
}

TEST_F(AudioPlayerTest, VolumeAndMuteReachSoundsAlreadyPlaying) {
    AudioPlayer p(mixer, "Box");
    p.setClip(constantClip(0.2f, 10000));
    p.play();
    p.playOneShot(constantClip(0.2f, 10000), 0.5f);
    // The clip gives 1 and the one-shot 0.5; at source volume 0.5 they give 0.5 + 0.25 = 0.75. The
    // last sample is read because a change glides in over the first part of a mix.
    EXPECT_FLOAT_EQ(mixFrames(mixer, 300).back(), 1.5f * stored(0.2f));
    p.setVolume(0.5f);
    EXPECT_FLOAT_EQ(mixFrames(mixer, 300).back(), 0.75f * stored(0.2f));
    p.setMute(true);
    EXPECT_FLOAT_EQ(mixFrames(mixer, 300).back(), 0.0f);
    EXPECT_TRUE(p.isPlaying());  // muted sounds keep their time
    p.setMute(false);
    EXPECT_FLOAT_EQ(mixFrames(mixer, 300).back(), 0.75f * stored(0.2f));
}

TEST_F(AudioPlayerTest, EveryStartIsLoggedUnderTheSourceName) {
    AudioPlayer applause(mixer, "GoodSoundEffect"), music(mixer, "BackgroundMusic");
    applause.setVolume(0.8f);
    applause.playOneShot(constantClip(0.1f, 10, 1, "applause"), 0.5f);
    music.setClip(constantClip(0.1f, 10, 2, "music"));
    music.setMute(true);
    music.play();

    auto entries = SoundLog::drain();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].clip, "applause");
    EXPECT_EQ(entries[0].source, "GoodSoundEffect");
    EXPECT_FLOAT_EQ(entries[0].volume, 0.4f);
    EXPECT_TRUE(entries[0].oneShot);
    EXPECT_EQ(SoundLog::format(entries[0]), "applause from GoodSoundEffect at 0.40 (one-shot)");
    EXPECT_EQ(SoundLog::format(entries[1]), "music from BackgroundMusic at 1.00 (muted)");
    EXPECT_TRUE(SoundLog::drain().empty());
}

TEST_F(AudioPlayerTest, PlayingWithoutAClipDoesNothingAndSaysSoOnce) {
    AudioPlayer p(mixer, "Empty");
    p.play();
    p.play();
    p.playOneShot(nullptr);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_TRUE(SoundLog::peek().empty());
    EXPECT_TRUE(Log::contains("audio: Empty: play() without a clip; nothing played"));
    EXPECT_TRUE(Log::contains("audio: Empty: playOneShot() without a clip; nothing played"));
    // The repeated play() adds no line, while playOneShot() has a warning of its own.
    EXPECT_EQ(Log::tail().size(), 2u);
}

TEST_F(AudioPlayerTest, DestroyingAPlayerStopsItsSounds) {
    {
        AudioPlayer p(mixer, "Gone");
        p.setClip(constantClip(0.1f, 100, 1));
        p.setLoop(true);
        p.play();
        p.playOneShot(constantClip(0.1f, 100000));
    }
    // Neither sound could end by itself within 500 frames: one loops and the other has 100000, so
    // the destructor must have stopped them.
    mixFrames(mixer, 500);
    EXPECT_EQ(mixer.activeVoices(), 0);
}
