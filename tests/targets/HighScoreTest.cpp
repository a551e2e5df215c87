/*
 * Plays scores into a scene with a best-score label and follows each new best through the
 * controller's field, the label, the store and the request sent to the game services. Tests seed
 * the store first, then call open() with a mode, then score() for each value, because the best is
 * read back when the scene starts. A recording service stands in for the real one, so the exact
 * requests can be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/ItemsSelections.h"
#include "platform/os/Settings.h"
#include "platform/sdk/RecordingGameServices.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"
#include "targets/HighScoreController.h"
#include "targets/ScoreManager.h"

namespace {
class Best : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Store::resetMemory();
        ItemsSelections::instance.reset();
        HighScoreController::instance.reset();
        ScoreManager::myscore = 0;
        // The setting's value differs from its name by the prefix, so a request that carries it
        // proves that the leaderboard id was looked up in the settings.
        for (const char* lb : {"leaderboard_easy", "leaderboard_normal", "leaderboard_hard", "leaderboard_fun"})
            Settings::set(lb, std::string("lb:") + lb);
        // The recorder is a member of the fixture, and looped tests call SetUp again on the same
        // fixture, so requests from the previous row have to go.
        services.requests.clear();
        GameServicesHub::install(&services);
    }
    void TearDown() override {
        // Takes the recorder out of the hub while it still exists; it is destroyed together with
        // the fixture after TearDown.
        GameServicesHub::install(nullptr);
        Settings::clear();
        WorldTest::TearDown();
    }
    /// Opens the play scene in `mode` with the store as it stands, and runs its first frame.
    void open(int mode) {
        loadText(readFixture("fixtures/targets/best.json"), "best.json");
        // The mode has to be set between loading and the first frame, so that this frame already
        // picks the right key.
        ItemsSelections::instance->secondaryPouch = mode;
        frames(1);
    }
    void score(int points) {
        ScoreManager::myscore = points;
        frames(1);
    }
    std::string label() { return world->find("Canvas/Best")->get<Text>()->getText(); }
    HighScoreController& best() { return *HighScoreController::instance.get(); }

    RecordingGameServices services;
};

const char* const kKeys[] = {"highScore", "normalHighScore", "hardHighScore", "bucketHighScore"};
}  // namespace

TEST_F(Best, EachModeReadsStoresAndSubmitsUnderItsOwnKey) {
    // The member pointer lets one loop check a different controller field for each mode.
    struct Case { int mode; const char* key; const char* leaderboard; int HighScoreController::*field; };
    const Case cases[] = {
        {1, "highScore", "lb:leaderboard_easy", &HighScoreController::highScore},
        {2, "normalHighScore", "lb:leaderboard_normal", &HighScoreController::normalHighScore},
        {3, "hardHighScore", "lb:leaderboard_hard", &HighScoreController::hardHighScore},
        {4, "bucketHighScore", "lb:leaderboard_fun", &HighScoreController::bucketHighScore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SetUp();
        // The other keys hold 7 and the mode's own key 2. Reading a wrong key would show 7, and a
        // score of 3 would then not count as a new best.
        for (const char* k : kKeys) Store::write(k, 7);
        Store::write(c.key, 2);
        open(c.mode);
        EXPECT_EQ(best().*c.field, 2) << "read back from the store";
        EXPECT_EQ(label(), "2");
        score(3);
        EXPECT_EQ(best().*c.field, 3);
        EXPECT_EQ(label(), "3");
        for (const char* k : kKeys) EXPECT_EQ(Store::read(k), k == std::string(c.key) ? 3 : 7) << k;
        // A new best has to be flushed in the same frame, not just written.
        EXPECT_EQ(Store::current().unflushedCount(), 0u);
        EXPECT_EQ(services.requests, std::vector<std::string>{std::string("score ") + c.leaderboard + " 3"});
        TearDown();
    }
}

TEST_F(Best, AFreshInstallShowsZeroAndTheFirstPointStoresOne) {
    open(1);
    EXPECT_EQ(label(), "0");
    EXPECT_TRUE(services.requests.empty());
    score(1);
    EXPECT_EQ(Store::read("highScore"), 1);
    EXPECT_EQ(services.requests, std::vector<std::string>{"score lb:leaderboard_easy 1"});
}

TEST_F(Best, AScoreNotAboveTheBestStoresAndSendsNothing) {
    for (int points : {5, 4, 0}) {
        SCOPED_TRACE(points);
        SetUp();
        Store::write("normalHighScore", 5);
        open(2);
        // Taken after the seeding and the first frame, so the comparison below covers just the
        // scored frame.
        const auto writes = Store::writeCount(), flushes = Store::flushCount();
        score(points);
        EXPECT_EQ(Store::writeCount(), writes);
        EXPECT_EQ(Store::flushCount(), flushes);
        EXPECT_TRUE(services.requests.empty());
        EXPECT_EQ(best().normalHighScore, 5);
        EXPECT_EQ(label(), "5");
        TearDown();
    }
}

TEST_F(Best, EveryPointAboveTheOldBestIsStoredFlushedAndSentOnce) {
    Store::write("hardHighScore", 3);
    open(3);
    const auto writes = Store::writeCount(), flushes = Store::flushCount();
    // With 3 stored, the points 1, 2 and 3 change nothing and 4 to 8 are five new bests, each with
    // its own write, flush and request.
    for (int points = 1; points <= 8; ++points) score(points);
    EXPECT_EQ(Store::writeCount() - writes, 5);
    EXPECT_EQ(Store::flushCount() - flushes, 5);
    std::vector<std::string> sent;
    for (int v = 4; v <= 8; ++v) sent.push_back("score lb:leaderboard_hard " + std::to_string(v));
    EXPECT_EQ(services.requests, sent);
    score(0);  // a miss
    EXPECT_EQ(best().hardHighScore, 8);
    EXPECT_EQ(label(), "8") << "the best, not the current score";
}

TEST_F(Best, WithoutAKnownModeNothingIsComparedStoredOrShown) {
    for (int mode : {0, 5, -1}) {
        SCOPED_TRACE(mode);
        SetUp();
        open(mode);
        // The row -1 stands for a missing loadout holder: it is destroyed, and one more frame runs
        // before the score comes in.
        if (mode == -1) {
            world->find("Loadout")->destroy();
            frames(1);
        }
        score(9);
        EXPECT_EQ(label(), "?");
        for (const char* k : kKeys) EXPECT_EQ(Store::read(k), 0) << k;
        EXPECT_TRUE(services.requests.empty());
        TearDown();
    }
}
