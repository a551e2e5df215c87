/*
 * Checks the effect players by what they write to the sound log, with a silent audio device. Each
 * test calls a player through its static instance and then drains the log to see which clip
 * started, from which source and how loud. The effects switch in SoundOptions and the mode number
 * in LevelSelection are shared state that the players consult, so tests change those directly and
 * watch the result.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "audio/AmbientSound.h"
#include "audio/GamePlaySound.h"
#include "audio/GoodSoundEffect.h"
#include "audio/SoundOptions.h"
#include "menus/LevelSelection.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundLog.h"
#include "platform/core/Random.h"
#include "support/TestWorld.h"

namespace {
// Four target places stand at different positions, so the position of Impact tells which one was
// chosen. The mode starts at 4.
const char* kScene = R"({"objects": [
  {"name": "Options", "components": [{"type": "SoundOptions", "bgSound": true, "sfxSound": true}]},
  {"name": "Mode", "components": [{"type": "LevelSelection", "levels": 4}]},
  {"name": "Throw", "components": [{"type": "AudioSource"},
     {"type": "GamePlaySound", "audioBox": "Throw", "audioClip": ["whoosh", "whoosh2"]}]},
  {"name": "Clap", "components": [{"type": "AudioSource"},
     {"type": "GoodSoundEffect", "audioBox": "Clap", "audioClap": ["applause", "applause2"]}]},
  {"name": "Impact", "components": [{"type": "AudioSource"},
     {"type": "AmbientSound", "audioBox": "Impact", "audioBottle": ["glass", "glass2"], "audioGround": ["thud"],
      "audioPin": ["pin"], "audioBucket": ["bucket", "bucket2"],
      "target": ["Places/One", "Places/Two", "Places/Three", "Places/Four"]}]},
  {"name": "Places", "children": [
     {"name": "One", "position": [0, 0, 22]}, {"name": "Two", "position": [0, 0, 24]},
     {"name": "Three", "position": [0, 0, 17]}, {"name": "Four", "position": [3, 0, 25]}]}
]})";

// Loads the scene with a silent audio system and runs one frame, so that the components are under
// way before a test starts.
class SoundPlayers : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Static instances outlast a test's world, so they are cleared before the new scene's
        // components are created.
        SoundOptions::instance.reset();
        LevelSelection::instance.reset();
        AudioDeviceDesc silent;
        silent.silent = true;
        // The audio system is added before the scene is loaded, so it is there when the sources
        // are created.
        world->ownSystem(std::make_unique<AudioSystem>(silent));
        loadText(kScene);
        frames(1);
        // Anything logged during loading or the first frame is dropped, and a test counts only its
        // own sounds.
        SoundLog::clear();
    }
    // Turns the log into strings such as "pin@Impact:70" and empties it, so a second call reports
    // only newer sounds. Adding 0.5 before the cut to int rounds, so a 0.7 stored slightly low as
    // a float still gives 70.
    std::vector<std::string> played() {
        std::vector<std::string> out;
        for (auto& e : SoundLog::drain()) out.push_back(e.clip + "@" + e.source + ":" + std::to_string(int(e.volume * 100 + 0.5f)));
        return out;
    }
};
}  // namespace

TEST_F(SoundPlayers, EachOperationPlaysItsClipOnceAtItsVolume) {
    // A fixed seed makes the draws repeatable, so the check that every variant turns up cannot
    // fail by chance from run to run.
    Random::seed(3);
    struct Case { std::function<void()> op; std::vector<std::string> allowed; int volume; };
    const Case cases[] = {
        {[] { GamePlaySound::instance->ShootSound(); }, {"whoosh", "whoosh2"}, 70},
        {[] { GoodSoundEffect::instance->Applause(); }, {"applause", "applause2"}, 70},
        {[] { AmbientSound::instance->BottleSound(); }, {"glass", "glass2"}, 70},
        {[] { AmbientSound::instance->BucketSound(); }, {"bucket", "bucket2"}, 50},
        {[] { AmbientSound::instance->PinSound(); }, {"pin"}, 70},
        {[] { AmbientSound::instance->GroundSound(); }, {"thud"}, 70},
    };
    for (const Case& c : cases) {
        std::set<std::string> seen;
        // Forty calls leave ample room for both clips of a pair to be drawn. The log is drained
        // after each call, so the size of 1 is per call.
        for (int i = 0; i < 40; ++i) {
            c.op();
            auto p = played();
            ASSERT_EQ(p.size(), 1u);
            // The entry reads clip@source:volume: the clip ends at the first @ and the volume
            // follows the last colon.
            std::string clip = p[0].substr(0, p[0].find('@'));
            seen.insert(clip);
            EXPECT_EQ(p[0].substr(p[0].rfind(':') + 1), std::to_string(c.volume)) << p[0];
        }
        EXPECT_EQ(seen, std::set<std::string>(c.allowed.begin(), c.allowed.end())) << "every variant is drawn";
    }
}

TEST_F(SoundPlayers, EffectsSwitchOffStartsAndStopsNothing) {
    auto* clap = world->find("Clap")->get<AudioSource>();
    // An applause is started while effects are still on, so there is a sound that the switch could
    // wrongly stop.
    GoodSoundEffect::instance->Applause();
    ASSERT_TRUE(clap->isPlaying());
    SoundLog::clear();
    SoundOptions::instance->sfxSound = false;
    GoodSoundEffect::instance->Applause();
    GamePlaySound::instance->ShootSound();
    AmbientSound::instance->GroundSound();
    EXPECT_TRUE(played().empty());
    EXPECT_TRUE(clap->isPlaying()) << "the applause already under way plays on";
}

TEST_F(SoundPlayers, MissingHolderLetsEverySoundPlay) {
    // The frame after destroy lets the removal take effect, and the instance then tests false.
    // Without a holder the effects count as switched on.
    world->find("Options")->destroy();
    frames(1);
    ASSERT_FALSE(SoundOptions::instance);
    GamePlaySound::instance->ShootSound();
    EXPECT_EQ(played().size(), 1u);
}

TEST_F(SoundPlayers, ImpactSourceStandsAtTheCurrentModesTargets) {
    // Modes count from 1 and the target list from 0: mode 4 takes the fourth entry, Places/Four at
    // (3, 0, 25), and mode 3 below takes Places/Three at (0, 0, 17).
    EXPECT_EQ(world->find("Impact")->position(), Vec3(3, 0, 25));
    LevelSelection::instance->levels = 3;
    frames(1);
    EXPECT_EQ(world->find("Impact")->position(), Vec3(0, 0, 17));
    LevelSelection::instance->levels = 9;
    // The source is moved to a spot that is no target, so being placed again at any of the four
    // would show.
    world->find("Impact")->setPosition({1, 1, 1});
    frames(1);
    EXPECT_EQ(world->find("Impact")->position(), Vec3(1, 1, 1)) << "another mode number leaves it";
}
