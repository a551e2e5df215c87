// The menu screens' buttons, the credits panel, the privacy link, and the keyboard and gamepad focus.

#include <string>
#include <vector>

#include "menus/ItemsSelections.h"
#include "menus/OptionsController.h"
#include "menus/PrivacyPolicy.h"
#include "platform/audio/SoundLog.h"
#include "platform/os/Settings.h"
#include "MenuSceneFixture.h"

namespace {
// Takes the entries out of the log while counting, so it is called once per step, after the last
// sound of interest.
int clicks() {
    int n = 0;
    for (const auto& e : SoundLog::drain()) n += e.clip == "click";
    return n;
}
}  // namespace

TEST(PrivacyPolicyAddress, TheFixedPathGoesUnderAnHttpBaseOnly) {
    struct Case { const char* base; const char* url; };
    // An empty url means the base is refused. Slashes at the end are dropped before the path is
    // added, so one, two or none lead to the same single slash. A space is refused wherever it
    // stands, and so is text in front of the scheme.
    const Case cases[] = {
        {"https://movira.example/ringtoss", "https://movira.example/ringtoss/vidavezezoziza-privacy-policy/"},
        {"http://movira.example/", "http://movira.example/vidavezezoziza-privacy-policy/"},
        {"https://movira.example//", "https://movira.example/vidavezezoziza-privacy-policy/"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"ftp://movira.example", ""},
        {"https://movira example", ""},
        {"--help https://movira.example", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(PrivacyPolicy::address(c.base), c.url);
    }
}

TEST_F(MenuScene, ThePrivacyLinkOpensThePageFromTheSettingsWithoutAClick) {
    start("Options");
    std::vector<std::string> opened;
    // Takes the place of the browser: addresses land in the vector instead of being opened.
    OsServices::setUrlHook([&](const std::string& url) { opened.push_back(url); });
    SoundLog::clear();
    Settings::set("webBaseAddress", "https://movira.example/ringtoss");
    PrivacyPolicy& link = *at("Canvas")->get<PrivacyPolicy>();
    link.PrivacyPolicyButton();
    // Changed without loading the scene again, so the button has to read the setting at each
    // press.
    Settings::set("webBaseAddress", "ftp://movira.example");
    link.PrivacyPolicyButton();
    // One entry for two presses: the ftp address must not reach the hook.
    EXPECT_EQ(opened, std::vector<std::string>{"https://movira.example/ringtoss/vidavezezoziza-privacy-policy/"});
    ASSERT_FALSE(Log::tail().empty());
    EXPECT_NE(Log::tail().back().find("settings.json: webBaseAddress \"ftp://movira.example\""), std::string::npos) << Log::tail().back();
    // A frame in which a click sound could still arrive, so that the zero below is not just read
    // too early.
    frames(1);
    EXPECT_EQ(clicks(), 0);
}

TEST_F(MenuScene, TheCreditsButtonsFlipThePanel) {
    // Each row presses the buttons in order from a hidden panel; true = Credits(), false = CloseCredits().
    struct Case { std::vector<bool> presses; bool shown; };
    // Both methods flip the panel instead of setting it, so CloseCredits() on a hidden panel shows
    // it. An odd number of presses ends shown: three times Credits() goes shown, hidden, shown.
    const Case cases[] = {{{true}, true}, {{true, false}, false}, {{false}, true}, {{false, false}, false}, {{true, true, true}, true}};
    start("Options");
    OptionsController& options = *at("Canvas")->get<OptionsController>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presses.size());
        // Rows share one scene, so the panel is hidden again before each of them.
        at("Credits")->setActive(false);
        SoundLog::clear();
        for (bool credits : c.presses) credits ? options.Credits() : options.CloseCredits();
        frames(1);
        EXPECT_EQ(shown("Credits"), c.shown);
        EXPECT_EQ(clicks(), static_cast<int>(c.presses.size()));
    }
}

TEST_F(MenuScene, SceneButtonsClickAndLoadTheirScene) {
    // Each row: start scene, the button's path, the scene it leads to.
    struct Case { const char* scene; const char* button; const char* to; };
    const Case cases[] = {
        {"MainMenu", "Canvas/Buttons/Options", "Options"},
        {"Options", "Canvas/Back", "MainMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        start(c.scene);
        SoundLog::clear();
        ASSERT_TRUE(at(c.button));
        // Without a component the loop below would press nothing, and the failure would look like
        // a scene that did not load.
        ASSERT_TRUE(at(c.button)->get<Component>());
        // Clicks each component, whichever of them is the button. The single click sound expected
        // below shows that the press was not handled twice.
        for (const auto& comp : at(c.button)->components()) comp->click();
        frames(2);
        EXPECT_EQ(world().sceneName(), c.to);
        EXPECT_EQ(clicks(), 1);
    }
}

TEST_F(MenuScene, TheKeyboardAndGamepadMoveTheFocusAndPress) {
    start("MainMenu");
    Input& in = world().input();
    // The member pointer picks which input flag to raise, and each call is one press lasting one
    // frame. The Input reference stays good across the scene changes because the App is not
    // started again.
    auto key = [&](bool Input::*k) {
        in.*k = true;
        frames(1);
    };
    // Play, Shop, Toys, Options in hierarchy order: the fourth Tab reaches Options.
    for (int i = 0; i < 4; ++i) key(&Input::focusNext);
    key(&Input::activate);
    // The press only asks for the scene; one more frame lets it load.
    frames(1);
    ASSERT_EQ(world().sceneName(), "Options");

    backKey();
    frames(1);
    ASSERT_EQ(world().sceneName(), "MainMenu");
    backKey();
    ASSERT_TRUE(dialogOpen());
    // The focus opens on Stay and stays inside the dialog, whose canvas is on top.
    key(&Input::activate);
    EXPECT_FALSE(dialogOpen());
    // Opened anew, the dialog has its focus on Stay again, so one step to the right reaches the
    // button that quits.
    backKey();
    key(&Input::arrowRight);
    key(&Input::activate);
    EXPECT_EQ(quits, 1);
    // The hook only counts, so the dialog is still open after the quit. The next step leads from
    // the quit button back to Stay, whose press closes the dialog without a second quit.
    key(&Input::focusNext);
    key(&Input::activate);
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(quits, 1);
}

TEST_F(MenuScene, ThePreviewShowsTheChosenRingAndFloorAndTurns) {
    // A loadout of 0 (nothing chosen) or out of range keeps the scene's own white ring on wood.
    struct Case { int ring, floor; const char* shownRing; const char* shownFloor; };
    const Case cases[] = {
        {4, 2, "Nepal", "FloorBasketball"}, {5, 3, "Donut", "FloorPlayHall"}, {0, 0, "White", "FloorWood"}, {6, 4, "White", "FloorWood"}};
    start("MainMenu");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownRing);
        // Written straight into the holder, which lives on through the reload and is read by the
        // new scene.
        ItemsSelections::instance->frontPouch = c.ring;
        ItemsSelections::instance->primaryPouch = c.floor;
        world().loadScene("MainMenu");
        // loadScene() takes effect with a frame, so nothing can be checked before this one.
        frames(1);
        for (const char* ring : {"White", "Blue", "Life", "Nepal", "Donut"})
            EXPECT_EQ(shown(std::string("Preview/Turntable/") + ring), std::string(ring) == c.shownRing) << ring;
        for (const char* floor : {"FloorWood", "FloorBasketball", "FloorPlayHall"})
            EXPECT_EQ(shown(std::string("Preview/") + floor), std::string(floor) == c.shownFloor) << floor;
    }
    // Held by value, as the turntable's own rotation changes during the frames that follow.
    const Quat before = at("Preview/Turntable")->localRotation();
    frames(30);
    EXPECT_NE(at("Preview/Turntable")->localRotation(), before);
}
