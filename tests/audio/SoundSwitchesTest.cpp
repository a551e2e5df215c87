// The two sound switches across scene loads: the holder and the click player kept from the first
// scene, the panel's toggles, and the music that reads its switch once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/BackgroundMusic.h"
#include "audio/GoodSoundEffect.h"
#include "audio/SoundManager.h"
#include "audio/SoundOptions.h"
#include "audio/SoundPanel.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundLog.h"
#include "platform/ui/Toggle.h"
#include "support/TestWorld.h"

namespace {
// `%BG%` and `%SFX%` are the holder's switches in the scene.
const char* kMenu = R"({"objects": [
  {"name": "Options", "components": [{"type": "SoundOptions", "bgSound": %BG%, "sfxSound": %SFX%}]},
  {"name": "Click", "components": [{"type": "AudioSource"}, {"type": "SoundManager", "audioBox": "Click", "audioClip": ["click"]}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [{"type": "RectTransform"},
       {"type": "SoundPanel", "bgSoundTog": "Canvas/Music#Toggle", "sfxSoundTog": "Canvas/Effects#Toggle"}]},
    {"name": "Music", "components": [{"type": "RectTransform"}, {"type": "Image"},
       {"type": "Toggle", "isOn": true, "onValueChanged": {"target": "Canvas/Panel#SoundPanel", "handler": "BgSound"}}]},
    {"name": "Effects", "components": [{"type": "RectTransform"}, {"type": "Image"},
       {"type": "Toggle", "isOn": true, "onValueChanged": {"target": "Canvas/Panel#SoundPanel", "handler": "SfxSound"}}]}
  ]}
]})";

// A later scene with copies of both survivors (other values), its music and an effect player.
const char* kPlay = R"({"objects": [
  {"name": "Options", "components": [{"type": "SoundOptions", "bgSound": true, "sfxSound": true}]},
  {"name": "Click", "components": [{"type": "AudioSource"}, {"type": "SoundManager", "audioBox": "Click", "audioClip": ["thud"]}]},
  {"name": "Music", "components": [{"type": "AudioSource", "loop": true}, {"type": "BackgroundMusic", "audioBox": "Music", "audioBg": ["music"]}]},
  {"name": "Clap", "components": [{"type": "AudioSource"}, {"type": "GoodSoundEffect", "audioBox": "Clap", "audioClap": ["applause"]}]}
]})";

// Opens a menu scene and then a play scene in the same world, as the game does when it changes
// scene. The menu's holder and click player stay alive across that load, which is what most of
// these tests rely on.
class SoundSwitches : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The first object to claim an instance keeps it, so one left from an earlier test would
        // take the place of this scene's own.
        SoundOptions::instance.reset();
        SoundManager::instance.reset();
        SoundPanel::instance.reset();
        AudioDeviceDesc silent;
        silent.silent = true;
        world->ownSystem(std::make_unique<AudioSystem>(silent));
        SoundLog::clear();
    }
    // Fills the two switches into the scene text before loading it. The lengths 4 and 5 are those
    // of the markers %BG% and %SFX% and must change with them. The frame at the end lets the panel
    // bring its toggles into line with the holder.
    void openMenu(bool bg, bool sfx) {
        std::string text = kMenu;
        text.replace(text.find("%BG%"), 4, bg ? "true" : "false");
        text.replace(text.find("%SFX%"), 5, sfx ? "true" : "false");
        loadText(text, "menu.json");
        frames(1);
    }
    // The one frame run here is the first for the music, which is when it reads its switch. A test
    // must set the switch before this call.
    void openPlay() {
        loadText(kPlay, "play.json");
        frames(1);
    }
    // Takes the bare name of a toggle under Canvas, "Music" or "Effects".
    Toggle* toggle(const char* name) { return world->find((std::string("Canvas/") + name).c_str())->get<Toggle>(); }
    // Gives clip@source for the sounds since the last call and empties the log, so two calls in a
    // row do not report a sound twice.
    std::vector<std::string> played() {
        std::vector<std::string> out;
        for (auto& e : SoundLog::drain()) out.push_back(e.clip + "@" + e.source);
        return out;
    }
    using Sounds = std::vector<std::string>;
};
}  // namespace

// The menu is opened with music off while the play scene's copy says on, and the two click players
// hold different clips, so either mix-up would show.
TEST_F(SoundSwitches, TheFirstHolderAndClickPlayerServeEveryLaterScene) {
    openMenu(false, true);
    openPlay();
    ASSERT_TRUE(SoundOptions::instance);
    EXPECT_FALSE(SoundOptions::instance->bgSound) << "the later copy's values never replace the first's";
    SoundLog::clear();
    SoundManager::instance->ButtonSound();
    EXPECT_EQ(played(), Sounds{"click@Click"}) << "not the later copy's clip";
}

TEST_F(SoundSwitches, ThePanelShowsTheHolderAndItsTapsReachItAFrameLater) {
    // All four pairs are tried. Both toggles are on in the scene text, so a switch that starts off
    // makes its toggle flip during set-up, and that flip calls the panel's handler.
    for (auto [bg, sfx] : {std::pair{false, true}, {true, false}, {false, false}, {true, true}}) {
        SCOPED_TRACE(std::to_string(bg) + std::to_string(sfx));
        // Each pair needs a new world and cleared instances, or the holder kept from the pair
        // before would go on serving with its old values.
        SetUp();
        openMenu(bg, sfx);
        EXPECT_EQ(toggle("Music")->isOn(), bg);
        EXPECT_EQ(toggle("Effects")->isOn(), sfx);
        EXPECT_EQ(SoundPanel::instance->bgSound, bg) << "the flip the creation caused is put right";
        EXPECT_EQ(SoundPanel::instance->sfxSound, sfx);
        toggle("Effects")->click();
        // The tap changes the panel's own value at once. The holder follows when the next frame
        // runs, so checking it before frames(1) would still find the old value.
        EXPECT_EQ(SoundPanel::instance->sfxSound, !sfx);
        frames(1);
        EXPECT_EQ(SoundOptions::instance->sfxSound, !sfx);
        // Tapping one toggle must leave the other switch as it was.
        EXPECT_EQ(SoundOptions::instance->bgSound, bg);
        TearDown();
    }
}

// The play scene's own holder copy has effects on, so silence here proves that the switch set in
// the menu is the one consulted. Both a scene effect and the click are tried.
TEST_F(SoundSwitches, EffectsSwitchedOffStaySilentInLaterScenes) {
    openMenu(true, true);
    toggle("Effects")->click();
    // Without this frame the tap would not yet have reached the holder when the scene changes.
    frames(1);
    openPlay();
    SoundLog::clear();
    GoodSoundEffect::instance->Applause();
    SoundManager::instance->ButtonSound();
    EXPECT_TRUE(played().empty());
    EXPECT_FALSE(SoundOptions::instance->sfxSound) << "the holder keeps the panel's last value";
}

TEST_F(SoundSwitches, ClickRestartsItselfAndFollowsTheEffectsSwitch) {
    openMenu(true, true);
    auto* source = world->find("Click")->get<AudioSource>();
    SoundManager::clickIfRegistered();
    SoundManager::clickIfRegistered();
    // Two calls with no frame between give two log entries: a click still sounding does not
    // swallow the next one.
    EXPECT_EQ(played(), (Sounds{"click@Click", "click@Click"}));
    EXPECT_TRUE(source->isPlaying());
    // Set on the holder directly, past the panel, and obeyed by the very next call.
    SoundOptions::instance->sfxSound = false;
    SoundManager::clickIfRegistered();
    EXPECT_TRUE(played().empty());
    EXPECT_TRUE(source->isPlaying()) << "a click under way plays on";
    world->find("Click")->destroy();
    // The object is gone after this frame, so the next call finds no registered player and must do
    // nothing.
    frames(1);
    SoundManager::clickIfRegistered();  // a button in a scene without the click player
    EXPECT_TRUE(played().empty());
}

// Runs once with the switch on and once off. The log is cleared between the scenes, so the only
// entry can be the music that the play scene starts.
TEST_F(SoundSwitches, MusicReadsItsSwitchOnItsFirstFrameOnly) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        SetUp();
        openMenu(on, true);
        SoundLog::clear();
        openPlay();
        auto* music = world->find("Music")->get<AudioSource>();
        EXPECT_EQ(played(), on ? Sounds{"music@Music"} : Sounds{});
        EXPECT_EQ(music->isPlaying(), on);
        // In the run that began with the switch off, it goes on after the music's first frame.
        // Three more frames give the music a chance to react, and it must stay silent.
        SoundOptions::instance->bgSound = true;
        frames(3);
        EXPECT_EQ(music->isPlaying(), on) << "switching on later leaves this scene silent";
        TearDown();
    }
}

// No menu is loaded first, so the play scene's own click player is in charge and its clip is
// "thud". The music comes first in the log because it starts in the frame before the click is
// asked for.
TEST_F(SoundSwitches, WithoutAHolderMusicAndClicksPlay) {
    loadText(kPlay, "play.json");
    world->find("Options")->destroy();  // before the music's first frame
    frames(1);
    ASSERT_FALSE(SoundOptions::instance);
    SoundManager::clickIfRegistered();
    EXPECT_EQ(played(), (Sounds{"music@Music", "thud@Click"}));
}
