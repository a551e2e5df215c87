/*
 * Checks AudioSource components as a scene uses them: loaded from scene text, started on awake or
 * by a call, and kept in step with their fields while the world runs. The fixtures give the world
 * an AudioSystem with a silent device, so stepping the world's frames moves sounds towards their
 * end. Results are judged by the sound log, isPlaying() and the voice count; the mixed fixture
 * keeps samples so that real levels can be read. The last test uses a world without an audio
 * system, where starts are still logged.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundLog.h"
#include "platform/audio/Synth.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Object.h"
#include "support/TestWorld.h"

namespace {
/// A world with a silent audio output, as a headless run has.
class SceneAudio : public WorldTest {
protected:
    // The system must be in the world before a scene is loaded, since a source can start on awake
    // during the load. keepSamples() reaches a derived override because SetUp() runs after
    // construction.
    void SetUp() override {
        WorldTest::SetUp();
        SoundLog::clear();
        AudioDeviceDesc d;
        d.silent = true;
        d.keepSamples = keepSamples();
        audio = world->ownSystem(std::make_unique<AudioSystem>(d));
    }
    virtual bool keepSamples() const { return false; }
    // Has no null check: use it only with paths of objects that exist.
    AudioSource* source(const char* path) { return world->find(path)->get<AudioSource>(); }
    AudioSystem* audio = nullptr;
};

/// As SceneAudio, with the sources' samples kept so that the test can mix and read the sound.
class SceneAudioMixed : public SceneAudio {
protected:
    bool keepSamples() const override { return true; }
};

// Each load of this scene starts the looping click at once, so tests that count log entries or
// voices must allow for one more.
constexpr const char* kScene = R"({"objects": [
    {"name": "Music", "components": [{"type": "AudioSource", "clip": "click", "loop": true, "volume": 0.5,
                                      "playOnAwake": true}]},
    {"name": "Box", "components": [{"type": "AudioSource", "clip": "wood"}]}
]})";
}  // namespace

TEST_F(SceneAudio, ASourceFromASceneFilePlaysOnAwakeAndLoops) {
    loadText(kScene);
    auto log = SoundLog::drain();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(SoundLog::format(log[0]), "click from Music at 0.50");
    frames(120);  // two seconds of a 0.11 s clip
    EXPECT_TRUE(source("Music")->isPlaying());
    EXPECT_FALSE(source("Box")->isPlaying());
    source("Music")->stop();
    EXPECT_FALSE(source("Music")->isPlaying());
}

TEST_F(SceneAudio, OneShotsEndWithTheFramesEvenWhileTimeStands) {
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        loadText(kScene);
        world->setTimeScale(timeScale);
        AudioSource* box = source("Box");
        box->playOneShot("glass", 0.7f);  // 1.5 s
        EXPECT_EQ(SoundLog::format(SoundLog::drain().back()), "glass from Box at 0.70 (one-shot)");
        // 80 frames are 1.33 s, short of the clip's 1.5 s; 20 more make 1.67 s, past its end. A
        // time scale of 0 must change neither result.
        frames(80);
        EXPECT_TRUE(box->isPlaying());
        frames(20);
        EXPECT_FALSE(box->isPlaying());
    }
}

TEST_F(SceneAudio, ASilentRunMakesNoSoundButLogsAndTimesEveryOne) {
    // The counts are static, so only their change tells anything. They are taken before the load
    // because the load already starts the click.
    Synth::Counts before = Synth::counts();
    loadText(kScene);
    AudioSource* box = source("Box");
    for (const std::string& name : Synth::names()) box->playOneShot(name);
    EXPECT_EQ(SoundLog::drain().size(), 1 + Synth::names().size());  // the click on awake, then each one-shot
    frames(60);
    EXPECT_TRUE(box->isPlaying());  // the music (38 s) and the applause go on
    EXPECT_EQ(audio->mixer().activeVoices(), 10);  // the click's loop and the nine sounds longer than a second
    Synth::Counts after = Synth::counts();
    EXPECT_EQ(after.rendered, before.rendered);
    EXPECT_EQ(after.read, before.read);
}

TEST_F(SceneAudio, StopThenPlayOnceCutsTheSoundBefore) {
    loadText(kScene);
    AudioSource* box = source("Box");
    box->playOneShot("applause", 0.7f);
    frames(10);
    box->stop();
    box->playOneShot("applause2", 0.7f);
    frames(2);  // the cut applause fades out within a frame
    EXPECT_EQ(audio->mixer().activeVoices(), 2);  // the looping click and the second applause
    EXPECT_TRUE(box->isPlaying());
}

TEST_F(SceneAudio, HiddenSourcesFallSilentAndRefuseToPlay) {
    loadText(kScene);
    Object* music = world->find("Music");
    music->setActive(false);
    EXPECT_FALSE(source("Music")->isPlaying());
    source("Music")->play();
    source("Music")->play();
    EXPECT_FALSE(source("Music")->isPlaying());
    EXPECT_TRUE(Log::contains("audio: Music#AudioSource: play() on an inactive source; not played"));
    music->setActive(true);  // plays on awake again
    EXPECT_TRUE(source("Music")->isPlaying());
}

TEST_F(SceneAudioMixed, FieldChangesReachAPlayingSoundByTheNextFrame) {
    loadText(kScene);
    AudioSource* music = source("Music");
    std::vector<float> out(2 * 512);
    auto level = [&] {
        audio->mixer().mix(out.data(), 512);
        float peak = 0;
        // Index 512 is frame 256 in interleaved stereo, so only the second half of the block is
        // measured. Each call also moves the sounds on by 512 frames.
        for (size_t i = 512; i < out.size(); ++i) peak = std::max(peak, std::fabs(out[i]));  // after the glide
        return peak;
    };
    EXPECT_GT(level(), 0.01f);
    // Writing a field does not touch the voice by itself; the change arrives when the world next
    // runs, hence the single frame before each reading.
    music->mute = true;
    frames(1);
    EXPECT_EQ(level(), 0.0f);
    EXPECT_TRUE(music->isPlaying());
    music->mute = false;
    music->loop = false;
    frames(1);
    EXPECT_GT(level(), 0.01f);
    // Ten frames are 0.167 s, longer than the whole 0.11 s clip, so the current round is over by
    // then wherever it stood.
    frames(10);
    EXPECT_FALSE(music->isPlaying());  // no longer looping, so it ended
}

TEST_F(SceneAudio, UnknownSoundNamesAreReportedWithTheirPlace) {
    std::string error;
    EXPECT_FALSE(SceneLoader::loadText(*world, "bad.json",
                                       R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "clip": "trumpet"}]}]})",
                                       error));
    EXPECT_NE(error.find("scene: bad.json: A#AudioSource.clip: no sound named \"trumpet\"; known sounds: click"),
              std::string::npos)
        << error;

    loadText(kScene);
    // Cleared after the load, so that the two identical calls below can be seen to leave a single
    // line.
    Log::clear();
    source("Box")->playOneShot("kazoo");
    source("Box")->playOneShot("kazoo");
    EXPECT_FALSE(source("Box")->isPlaying());
    ASSERT_EQ(Log::tail().size(), 1u);
    EXPECT_TRUE(Log::contains("audio: Box#AudioSource: playOneShot(): no sound named \"kazoo\""));
}

TEST(AudioSourceWithoutSystem, StartsAreLoggedButNotHeard) {
    Log::clear();
    SoundLog::clear();
    World world;
    SceneLoader::install(world);
    std::string error;
    ASSERT_TRUE(SceneLoader::loadText(world, "t.json", kScene, error)) << error;
    auto* box = world.find("Box")->get<AudioSource>();
    box->volume = 0.5f;
    box->playOneShot("pin", 0.7f);
    EXPECT_FALSE(box->isPlaying());
    auto log = SoundLog::drain();
    // The click on awake comes first, then the pin, whose level uses the volume set in code: 0.5 x
    // 0.7 = 0.35.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(SoundLog::format(log[1]), "pin from Box at 0.35 (one-shot)");
    EXPECT_TRUE(Log::contains("audio: this world has no audio system"));
}
