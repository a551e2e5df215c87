/*
 * Drives the ad scripts in a small world against a simulated ad network whose answers arrive late.
 * Settings are filled first, start() then builds the SDK system and only after that loads a scene,
 * so the components find the network in place. From there frames() moves time on, shots() sets the
 * shared shot counter that raises or lowers the ad flag, and the simulator's counters show what
 * was requested, loaded and shown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/os/Settings.h"
#include "platform/sdk/SdkScreensSystem.h"
#include "platform/ui/RecordingPainter.h"
#include "services/AdInterstitialScript.h"
#include "services/AdScript.h"
#include "support/TestWorld.h"
#include "targets/CountShotADs.h"
#include "targets/GameScript.h"

namespace {
const char* kMenu = R"({"objects": [{"name": "Banner", "components": [{"type": "AdScript"}]}]})";
const char* kPlay = R"({"objects": [
  {"name": "Game", "components": [{"type": "CountShotADs"}, {"type": "GameScript"}]},
  {"name": "Interstitial", "components": [{"type": "AdInterstitialScript"}]}]})";

class Ads : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Settings::clear();
        Settings::set("adUnitBanner", "unit-banner");
        Settings::set("adUnitInterstitial", "unit-interstitial");
        Settings::set("adTestDevice", "device-7");
        // One frame is about 17 ms, so the single frame in start() is too early for an answer,
        // while the ten frames of settle() give about 167 ms.
        Settings::setInt("sdkDelayMs", 100);
    }
    void TearDown() override {
        WorldTest::TearDown();
        Settings::clear();
    }
    /// The SDK room, with `ads` as its answer ("ok" or "fail").
    void start(const char* scene, const char* ads = "ok") {
        Settings::set("sdkAds", ads);
        // The system reads its settings while it is being built, so sdkAds has to be set before
        // this line. The world owns the system; the sdk pointer is good only until the world is
        // replaced or reset.
        sdk = world->ownSystem(std::make_unique<SdkScreensSystem>());
        loadText(scene);
        frames(1);
    }
    void settle() { frames(10); }  // longer than the 100 ms an answer takes
    AdsSimulator& sim() { return sdk->ads(); }
    AdInterstitialScript& script() { return *world->find("Interstitial")->get<AdInterstitialScript>(); }
    /// Counted throws of the cycle, as the scoring sets them; one frame lets GameScript read them.
    void shots(int n) {
        // Needs a loaded scene with a CountShotADs component, so start(kPlay) comes first.
        CountShotADs::instance->shotForAds = n;
        frames(1);
    }

    SdkScreensSystem* sdk = nullptr;
};
}  // namespace

TEST_F(Ads, BannerIsRequestedAtTheTopLeftAndFillsAfterTheDelay) {
    for (const char* mode : {"ok", "fail"}) {
        SCOPED_TRACE(mode);
        // Gives this mode its own world and settings. The framework has already run SetUp once and
        // will run TearDown again after the body; both bear repeating, as SetUp replaces the world
        // and TearDown may reset an empty pointer.
        SetUp();
        start(kMenu, mode);
        AdHandle banner = AdScript::instance->bannerAd;
        // The handle is there as soon as the request is made, long before the ad fills; until then
        // the banner counts as existing but not as visible.
        ASSERT_NE(banner, 0u);
        EXPECT_EQ(sim().bannerCount(), 1u);
        EXPECT_EQ(sim().visibleBanners(), 0u);
        ASSERT_TRUE(sim().lastRequest(banner));
        EXPECT_TRUE(sim().lastRequest(banner)->testDevices.empty());
        EXPECT_EQ(sim().bannerRect(banner, {540, 960}), (UiRect{0, 0, 320, 50}));
        settle();
        // A failed load leaves the banner empty: nothing shows and nothing else happens.
        EXPECT_EQ(sim().visibleBanners(), std::string(mode) == "ok" ? 1u : 0u);
        RecordingPainter p;
        sdk->paint(p, world->screenSize());
        EXPECT_EQ(p.find("Simulated ad") != nullptr, std::string(mode) == "ok");
        TearDown();
    }
}

TEST_F(Ads, EachSceneWithABannerAsksForItsOwnAndTakesItAwayWhenUnloaded) {
    start(kMenu);
    settle();
    AdHandle first = AdScript::instance->bannerAd;
    loadText(kMenu, "second.json");
    frames(1);
    AdHandle second = AdScript::instance->bannerAd;
    EXPECT_NE(first, second);
    // One banner and not two shows that unloading the first scene removed its own. The load count
    // is already 1 after a single frame because it counts requests, not filled ads.
    EXPECT_EQ(sim().bannerCount(), 1u);
    EXPECT_EQ(sim().loadsOf(second), 1);
    loadText(R"({"objects": [{"name": "Plain"}]})", "plain.json");
    frames(1);
    EXPECT_EQ(sim().bannerCount(), 0u);
}

TEST_F(Ads, InterstitialShowsOncePerRiseOfTheFlagAndReloadsFromTheTestDevicesWhenClosed) {
    start(kPlay);
    AdHandle ad = script().interstitial;
    ASSERT_TRUE(sim().lastRequest(ad));
    EXPECT_TRUE(sim().lastRequest(ad)->testDevices.empty());
    settle();
    ASSERT_TRUE(sim().interstitialLoaded(ad));

    shots(15);
    frames(30);  // the flag stays up while the 16th throw is awaited
    EXPECT_TRUE(script().hasShownAdOneTime);
    EXPECT_EQ(sim().shows(), 1);
    EXPECT_TRUE(sdk->covering());

    ASSERT_TRUE(sim().closeInterstitial());
    // Closing starts the second load at once, without a frame in between. Only this reload names
    // test devices; the first request above had none.
    EXPECT_EQ(sim().loadsOf(ad), 2);
    EXPECT_EQ(sim().lastRequest(ad)->testDevices, (std::vector<std::string>{"SIMULATOR", "device-7"}));
    settle();
    EXPECT_EQ(sim().shows(), 1) << "loaded again, but this rise was answered";

    // Count 16 lowers the flag, which arms the script for the next rise; a flag that merely stayed
    // up would not bring a second ad.
    shots(16);
    EXPECT_FALSE(GameScript::instance->isGameOver);
    EXPECT_FALSE(script().hasShownAdOneTime);
    // Counts 1 to 14 leave the flag down, so the number of shows must stay at 1 until 15 is
    // reached again.
    for (int n = 1; n <= 14; ++n) shots(n);
    EXPECT_EQ(sim().shows(), 1);
    shots(15);
    EXPECT_EQ(sim().shows(), 2) << "the reload after the close serves the next cycle";
}

TEST_F(Ads, AnAdNotLoadedWhenTheFlagRisesSkipsThatCycleOnly) {
    start(kPlay);
    shots(15);  // the first load is still in flight
    // The field records that this rise was answered, not that an ad appeared: it is true here
    // although shows() stays 0.
    EXPECT_TRUE(script().hasShownAdOneTime);
    settle();
    EXPECT_TRUE(sim().interstitialLoaded(script().interstitial));
    EXPECT_EQ(sim().shows(), 0) << "no second try in the same cycle";
    shots(16);
    shots(15);
    EXPECT_EQ(sim().shows(), 1);
}

TEST_F(Ads, FailedLoadsAreNeverShown) {
    start(kPlay, "fail");
    settle();
    for (int cycle = 0; cycle < 3; ++cycle) {
        shots(15);
        // Waiting while the flag is still up gives a late answer its chance to show something,
        // which it must not.
        settle();
        shots(16);
    }
    EXPECT_EQ(sim().shows(), 0);
    EXPECT_FALSE(sdk->covering());
}

TEST_F(Ads, TheShownInterstitialTakesThePointerAndOnlyItsCloseButtonOrBackEndsIt) {
    struct Case {
        const char* what;
        bool back;
        Vec2 at;
        bool closes;
    };
    // Asks the layout for the button's place, so the test holds no coordinates of its own for it.
    UiRect close = SdkScreens::interstitial({540, 960}).close;
    for (const Case& c : {Case{"press on the ad", false, {270, 500}, false}, Case{"press on close", false, close.center(), true},
                          Case{"back key", true, {}, true}}) {
        SCOPED_TRACE(c.what);
        SetUp();
        start(kPlay);
        settle();
        shots(15);
        ASSERT_TRUE(sdk->covering());
        Input& in = world->input();
        if (c.back) in.backPressed = true;
        else in.press(c.at);
        sdk->input(*world);
        EXPECT_FALSE(in.pointerDown || in.backPressed) << "the game under the ad sees nothing";
        EXPECT_EQ(sdk->covering(), !c.closes);
        EXPECT_EQ(sim().loadsOf(script().interstitial), c.closes ? 2 : 1);
        if (!c.back) {
            in.endFrame();
            in.release(c.at);
            // After a press on close the ad is already gone here, so the system has to remember
            // that it took the press; otherwise the game would receive a release without its
            // press.
            sdk->input(*world);
            EXPECT_FALSE(in.pointerUp) << "nor the release of a press the ad took, closed or not";
        }
        TearDown();
    }
}

TEST_F(Ads, WithTheServicesOffNothingLoadsWaitsOrShows) {
    // Set after SetUp, which clears the settings, and before start(), which builds the system that
    // reads them.
    Settings::set("services", "off");
    start(kPlay);
    loadText(kMenu, "menu.json");
    frames(1);
    EXPECT_FALSE(sdk->simulated());
    EXPECT_EQ(sim().bannerCount(), 0u) << "the simulator is not the platform";
    // The script still holds a nonzero handle although the simulator counts no banner, so a handle
    // alone does not prove that an ad exists.
    EXPECT_NE(AdScript::instance->bannerAd, 0u);
    EXPECT_EQ(sdk->clock().pending(), 0u);
    RecordingPainter p;
    sdk->paint(p, world->screenSize());
    EXPECT_TRUE(p.commands.empty());
}

TEST_F(Ads, BadSdkSettingsAreNamedAndTheDefaultsUsed) {
    Settings::set("sdkAds", "sometimes");
    Settings::setInt("sdkDelayMs", -5);
    Settings::set("services", "maybe");
    // Building the system is enough to read and check the settings; no world, scene or frame is
    // involved.
    SdkScreensSystem sys;
    EXPECT_TRUE(Log::contains("settings.json: \"sdkAds\" is \"sometimes\"; expected ok or fail"));
    EXPECT_TRUE(Log::contains("settings.json: \"sdkDelayMs\" is -5"));
    EXPECT_TRUE(Log::contains("settings.json: \"services\" is \"maybe\""));
    EXPECT_TRUE(sys.simulated());
    EXPECT_EQ(sys.ads().mode(), AdsSimulator::Mode::Ok);
}
