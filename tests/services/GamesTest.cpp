/*
 * Runs the simulated game services through a world: sign-in, scores and achievement steps are
 * requested, answered once enough frames have passed, and kept in a file when a folder is given.
 * GameServicesHub holds the installed service, and the static PlayGamesScript calls reach it from
 * there, so a service must be installed before they are used and taken out before it is destroyed.
 * The second fixture installs a recorder instead, to compare the exact requests the script sends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/ScriptConsole.h"
#include "platform/content/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"
#include "platform/os/Settings.h"
#include "platform/sdk/GamesSim.h"
#include "platform/sdk/RecordingGameServices.h"
#include "services/PlayGamesScript.h"
#include "support/Scratch.h"
#include "support/TestWorld.h"

namespace {
class Games : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Settings::clear();
        // 300 ms is 18 frames of 1/60 s, so 5 frames are too few for an answer and the 30 frames
        // used by signIn() are plenty.
        Settings::setInt("sdkDelayMs", 300);
        Settings::set("gamesAchievementSteps", "nov=62500,ad=250000,ex=1000000,ma=4000000");
    }
    void TearDown() override {
        // The hub has only a bare pointer to a simulator owned by the world, so it is cleared
        // before the world goes.
        GameServicesHub::install(nullptr);
        Settings::clear();
        WorldTest::TearDown();
    }
    GamesSim& sim(const std::string& dir = {}) {
        // An empty dir is the default; tests that check what outlasts a simulator pass a folder.
        // The returned reference ends with the world.
        GamesSim* s = world->ownSystem(std::make_unique<GamesSim>(*world, dir));
        GameServicesHub::install(s);
        return *s;
    }
    void signIn(GamesSim& s) {
        s.authenticate({});
        frames(30);
        // A failed ASSERT leaves only this helper, so the calling test would still run on.
        ASSERT_TRUE(s.signedIn());
    }
};

TEST_F(Games, EveryRequestIsAnsweredAfterTheDelayWithTheModesOutcome) {
    struct Case {
        const char* mode;
        bool success;
    };
    for (Case c : {Case{"ok", true}, Case{"fail", false}, Case{"signed-out", false}}) {
        SCOPED_TRACE(c.mode);
        // A fresh world drops the scores of the previous mode. sim() must follow at once, because
        // the hub still points at the simulator that went with the old world.
        world = std::make_unique<World>();
        GamesSim& s = sim();
        signIn(s);
        // The mode changes only after a successful sign-in, so the failing modes are also tried
        // from a signed-in start.
        ASSERT_TRUE(s.setMode(c.mode));
        // An empty optional means no answer yet, which a plain bool could not tell from a refusal.
        std::vector<std::optional<bool>> got(4);
        s.addScoreToLeaderboard("lb", 5, [&](bool ok) { got[0] = ok; });
        s.incrementAchievement("nov", 250, [&](bool ok) { got[1] = ok; });
        s.reportAchievementProgress("ad", 80, [&](bool ok) { got[2] = ok; });
        s.authenticate([&](bool ok) { got[3] = ok; });
        frames(5);  // well inside the delay
        for (const auto& g : got) EXPECT_FALSE(g.has_value());
        frames(20);
        // By now 25 frames, about 417 ms, have passed. An optional that is still empty equals
        // neither true nor false, so a missing answer fails here too.
        for (const auto& g : got) EXPECT_EQ(g, c.success);
        EXPECT_EQ(s.best("lb"), c.success ? 5 : 0);
        EXPECT_EQ(s.achievement("nov").steps, c.success ? 250 : 0);
    }
}

TEST_F(Games, ShippedStepTotalsCompleteEachAchievementAtItsThrowCount) {
    ASSERT_TRUE(Settings::load(Assets::dir().string(), ""));
    // Replaces the delay after the load, so that the single frame given to each throw is enough
    // for its answers.
    Settings::setInt("sdkDelayMs", 0);
    GamesSim& s = sim();
    signIn(s);
    // The number serves twice: as the steps added per throw and as the throw that must complete
    // the achievement. For 250, 249 throws give 62250 steps and 250 throws give 62500, so the
    // configured total must lie above the first and not above the second.
    const std::vector<std::pair<std::string, int>> ach = {{Settings::get("achievement_ring_novice"), 250},
                                                          {Settings::get("achievement_ring_adept"), 500},
                                                          {Settings::get("achievement_ring_expert"), 1000},
                                                          {Settings::get("achievement_ring_master"), 2000}};
    for (int thrown = 1; thrown <= 2000; ++thrown) {
        for (const auto& [id, steps] : ach) s.incrementAchievement(id, steps, {});
        frames(1);
        for (const auto& [id, completesAt] : ach)
            if (thrown == completesAt - 1 || thrown == completesAt) {
                EXPECT_EQ(s.achievement(id).unlocked(), thrown == completesAt) << id << " after " << thrown;
            }
    }
}

TEST_F(Games, ScoresAndStepsSurviveARestartAndADamagedFileIsKeptAside) {
    TempDir dir("mrt-games");
    {
        GamesSim& s = sim(dir.str());
        signIn(s);
        s.addScoreToLeaderboard("lb", 12, {});
        s.addScoreToLeaderboard("lb", 9, {});  // a lower score never replaces the best
        s.incrementAchievement("nov", 250, {});
        s.incrementAchievement("nov", 250, {});
        frames(30);
        // Replacing the world destroys the simulator, which plays the part of a restart; the 30
        // frames before it let the requests be answered first. What the next simulator knows of 12
        // and of 250 + 250 = 500 can only come from the folder.
        world = std::make_unique<World>();
    }
    GamesSim& again = sim(dir.str());
    EXPECT_EQ(again.best("lb"), 12);
    EXPECT_EQ(again.achievement("nov").steps, 500);
    EXPECT_EQ(again.achievement("nov").total, 62500);

    // Ends the second simulator before its file is overwritten.
    world = std::make_unique<World>();
    { std::ofstream(dir / "services.db", std::ios::trunc) << "not a database at all, just words"; }
    GamesSim& fresh = sim(dir.str());
    EXPECT_EQ(fresh.best("lb"), 0);
    int aside = 0;
    // rfind with position 0 can match only at the start, so this counts the names that begin with
    // the prefix, whatever follows it.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        aside += e.path().filename().string().rfind("services.db.damaged-", 0) == 0;
    EXPECT_EQ(aside, 1);
}

TEST_F(Games, ServicesOffAnswersAtOnceAndShowsNothing) {
    Settings::set("services", "off");
    GamesSim& s = sim();
    // The callbacks run before the calls return, so the count is complete without a single frame.
    int refused = 0;
    s.authenticate([&](bool ok) { refused += !ok; });
    s.addScoreToLeaderboard("lb", 3, [&](bool ok) { refused += !ok; });
    s.incrementAchievement("nov", 250, [&](bool ok) { refused += !ok; });
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(s.pendingCount(), 0u);
    PlayGamesScript::ShowAchievementsUI();
    PlayGamesScript::ShowLeaderboardUI();
    frames(2);
    EXPECT_EQ(s.screenShown(), "");
}

TEST_F(Games, ScreensOpenAtOnceAndCloseAndSignInShowsANotice) {
    GamesSim& s = sim();
    PlayGamesScript::ShowAchievementsUI();  // signed out: starts a sign-in, shows without waiting
    EXPECT_EQ(s.screenShown(), "achievements");
    EXPECT_EQ(s.pendingCount(), 1u);
    // The list is closed so that the notice brought by the sign-in is what screenShown() reports
    // next.
    s.closeScreen();
    frames(30);
    EXPECT_TRUE(s.signedIn());
    EXPECT_EQ(s.screenShown(), "sign-in");
    frames(60 * 3);
    EXPECT_EQ(s.screenShown(), "");
}

TEST_F(Games, ScreensShowTheConfiguredNamesAndEveryListedBoard) {
    Log::clear();
    Settings::setInt("sdkDelayMs", 0);
    // Two entries are malformed on purpose: one has no equals sign, the other no id. Both are
    // skipped with a log line, and the good entry beside them still counts.
    Settings::set("gamesAchievementTitles", "nov=Ring Novice,broken,=Nameless");
    Settings::set("gamesLeaderboards", "lb-b=Bottles (easy),lb-p=Pins (hard)");
    GamesSim& s = sim();
    signIn(s);
    s.addScoreToLeaderboard("lb-p", 7, {});
    s.addScoreToLeaderboard("lb-other", 3, {});
    s.incrementAchievement("nov", 250, {});
    frames(2);
    // Closes the open screen, opens the wanted one and reads its list as text. The placeholder
    // keeps a missing or hidden list apart from one that is merely empty.
    auto listed = [&](const char* screen) {
        s.closeScreen();
        screen == std::string("achievements") ? s.showAchievements() : s.showLeaderboards();
        Object* list = world->find(std::string("GameServicesScreens/") + screen + "/Panel/List");
        return list && list->activeInHierarchy() ? list->get<Text>()->text : std::string("(no list shown)");
    };
    // Configured boards in their order, a board without a score still listed, an unknown id last.
    EXPECT_EQ(listed("leaderboards"), "Bottles (easy)\n   No score yet\nPins (hard)\n   Best: 7\nlb-other\n   Best: 3\n");
    // Achievements in their configured order (not the ids' order); one without a title shows its id.
    std::string ach = listed("achievements");
    // Only the beginning is compared, so later achievements are left open. 250 of 62500 steps is
    // 0.4 percent, which is shown as 0%.
    EXPECT_EQ(ach.rfind("Ring Novice\n   Locked  250 / 62500 steps  0%\nad\n   Locked  0 / 250000", 0), 0u) << ach;
    EXPECT_TRUE(Log::contains("\"gamesAchievementTitles\": \"broken\" is not ID=TITLE; skipped"));
    EXPECT_TRUE(Log::contains("\"gamesAchievementTitles\": \"=Nameless\" is not ID=TITLE; skipped"));
}

TEST_F(Games, ConsoleSwitchesTheModeAndRefusesOtherWords) {
    std::ostringstream out, err;
    ScriptConsole console(*world, [this] { frames(1); }, out, err);
    EXPECT_EQ(console.execute("sdk games", 1), ScriptConsole::kBadCommand);  // nothing simulated yet
    GamesSim& s = sim();
    EXPECT_EQ(console.execute("sdk games signed-out", 2), ScriptConsole::kOk);
    EXPECT_EQ(s.mode(), GamesSim::Mode::SignedOut);
    EXPECT_NE(out.str().find("signed-out, signed out"), std::string::npos) << out.str();
    EXPECT_EQ(console.execute("sdk games offline", 3), ScriptConsole::kBadCommand);
    EXPECT_NE(err.str().find("usage: sdk games [ok|fail|signed-out]"), std::string::npos) << err.str();
    EXPECT_EQ(s.mode(), GamesSim::Mode::SignedOut);
}

class Wrapper : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The instance outlives a world. Left over from an earlier test in the same process, it
        // could count as already started, and no "initialize" would be recorded.
        PlayGamesScript::instance.reset();
        // The recorder is a member of the fixture, so it starts empty in each test and must leave
        // the hub before the fixture is destroyed.
        GameServicesHub::install(&rec);
    }
    void TearDown() override {
        GameServicesHub::install(nullptr);
        WorldTest::TearDown();
    }
    RecordingGameServices rec;
};

TEST_F(Wrapper, StartsOncePerRunAndUnlockReportsEightyPercent) {
    const std::string scene = R"({"objects": [{"name": "GameServices", "components": [{"type": "PlayGamesScript"}]}]})";
    loadText(scene, "a.json");
    frames(1);
    loadText(scene, "b.json");
    frames(1);
    // Two scenes each brought a component, yet there is one pair of requests: the second component
    // found the first start already made.
    EXPECT_EQ(rec.requests, (std::vector<std::string>{"initialize", "authenticate"}));
    rec.requests.clear();
    PlayGamesScript::UnlockAchievement("x");
    PlayGamesScript::ShowLeaderboardUI();
    // Unlocking sends a progress report of 80, and showing the leaderboards sends a sign-in
    // request ahead of the show request.
    EXPECT_EQ(rec.requests, (std::vector<std::string>{"progress x 80.000000", "authenticate", "show leaderboards"}));
}
}  // namespace
