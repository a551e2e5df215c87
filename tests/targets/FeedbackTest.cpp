/*
 * Sets the score and throw counts by hand, runs a frame and reads which canvas texts are shown and
 * what they say. A rise of the score has to show the pop with the size of the rise, and a throw
 * count that falls back to 0 has to show the miss line with the run's score and the best.
 */
#include <gtest/gtest.h>

#include <string>

#include "menus/ItemsSelections.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"
#include "targets/HighScoreController.h"
#include "targets/ScoreManager.h"

namespace {
class Feedback : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Store::resetMemory();
        ItemsSelections::instance.reset();
        ScoreManager::instance.reset();
        HighScoreController::instance.reset();
        // Stored before the scene loads. The value 4 lies between the two scores of the miss test,
        // so one run stays below the best and the other beats it.
        Store::write("normalHighScore", 4);
        loadText(readFixture("fixtures/targets/feedback.json"), "feedback.json");
        frames(1);
    }
    /// One frame after the ring and the scoring triggers left the two counts at these values.
    void counts(int score, int throws) {
        ScoreManager::myscore = score;
        ScoreManager::instance->oldScore = throws;
        frames(1);
    }
    bool shown(const char* path) { return world->find(path)->activeSelf(); }
    std::string text(const char* path) { return world->find(path)->get<Text>()->getText(); }
};
}  // namespace

TEST_F(Feedback, ARisePopsWithItsSizeAndTheNextRisePopsAgain) {
    EXPECT_FALSE(shown("Canvas/Pop")) << "hidden until the first point";
    EXPECT_FALSE(shown("Canvas/Miss"));
    counts(0, 1);  // a throw in flight
    EXPECT_FALSE(shown("Canvas/Pop"));
    counts(1, 1);
    EXPECT_TRUE(shown("Canvas/Pop"));
    EXPECT_EQ(text("Canvas/Pop"), "+1");
    // The pop shows the difference to the last score, 3 - 1 = 2, although just one throw was
    // added.
    counts(3, 2);  // two targets in one frame
    EXPECT_EQ(text("Canvas/Pop"), "+2");
    frames(40);
    EXPECT_FALSE(shown("Canvas/Pop")) << "gone after its half second";
    EXPECT_FALSE(shown("Canvas/Miss"));
}

TEST_F(Feedback, AMissSaysSoWithTheRunsScoreAndTheBest) {
    struct Case { int scoreBefore; const char* line; };
    for (auto [before, line] : {Case{0, "Score 0 \u00b7 Best 4"}, {6, "Score 6 \u00b7 Best 6"}}) {
        SCOPED_TRACE(before);
        SetUp();
        counts(before, before + 1);
        // The score is already 0 in the frame that shows the miss, so the line has to use the
        // score remembered from before: 6 has beaten the stored 4 and appears as both numbers.
        counts(0, 0);  // the miss rule
        EXPECT_TRUE(shown("Canvas/Miss"));
        EXPECT_EQ(text("Canvas/Miss/Detail"), line);
        EXPECT_FALSE(shown("Canvas/Pop"));
        frames(70);
        EXPECT_FALSE(shown("Canvas/Miss")) << "only briefly";
        counts(0, 0);
        EXPECT_FALSE(shown("Canvas/Miss")) << "a run that stays at 0 throws is no new miss";
        TearDown();
    }
}
