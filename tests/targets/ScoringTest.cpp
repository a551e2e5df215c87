/*
 * Follows a point from the trigger hit to the score, the label, the applause and the ad counter.
 * The tests call onTriggerEnter themselves, so no physics is involved, and then run frames in
 * which the managers react. A trigger that scores hides itself and raises scoredCheck on the
 * shared entry object; it comes back when that flag is lowered and the selected level matches its
 * kind. The score is static and outlives the scene, while the other counts are reached through the
 * registered instances.
 */
#include <gtest/gtest.h>

#include <string>

#include "menus/LevelSelection.h"
#include "platform/audio/SoundLog.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"
#include "targets/CheckScore.h"
#include "targets/CheckScoreEntry.h"
#include "targets/CountShotADs.h"
#include "targets/GameScript.h"
#include "targets/ScoreManager.h"

namespace {
class Scoring : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Set before loading, because the test of a new visit has to see the scene bring it back
        // to 0.
        ScoreManager::myscore = 42;  // left over from an earlier visit of the play scene
        loadText(readFixture("fixtures/targets/scoring.json"), "scoring.json");
        frames(1);
        // Drops what the scene played while starting, so the sound checks see just what a hit
        // causes.
        SoundLog::clear();
    }

    Object* at(const char* path) { return world->find(path); }
    CheckScore* trigger(const char* name) { return at((std::string("Targets/") + name).c_str())->get<CheckScore>(); }
    /// The physics engine's call when `collider` enters the trigger.
    void enter(const char* triggerName, const char* collider) {
        // Built by hand with both the pointer and the reference to the same object, so a handler
        // finds the collider through either.
        Contact c;
        c.other = at(collider);
        c.otherRef = c.other;
        trigger(triggerName)->onTriggerEnter(c);
    }
    std::string label() { return at("Canvas/Score")->get<Text>()->getText(); }
    int& shotForAds() { return CountShotADs::instance->shotForAds; }
    bool gameOver() { return GameScript::instance->isGameOver; }
    CheckScoreEntry& entry() { return *CheckScoreEntry::instance.get(); }
};
}  // namespace

TEST_F(Scoring, EachVisitStartsAtZero) {
    EXPECT_EQ(ScoreManager::myscore, 0);
    EXPECT_EQ(label(), "0");
}

TEST_F(Scoring, OnlyTheRingsScoringColliderScores) {
    // A rejected collider must leave no trace: no point, no ad count, no raised flag, and the
    // trigger stays visible.
    for (const char* other : {"Bottle", "LowerCase", "Floor"}) {
        SCOPED_TRACE(other);
        enter("Bottle1", other);
        EXPECT_EQ(ScoreManager::myscore, 0);
        EXPECT_EQ(shotForAds(), 0);
        EXPECT_FALSE(entry().scoredCheck);
        EXPECT_TRUE(at("Targets/Bottle1")->activeSelf());
    }
    EXPECT_TRUE(SoundLog::drain().empty());
    enter("Bottle1", "RingCollider");
    EXPECT_EQ(ScoreManager::myscore, 1);
    EXPECT_EQ(shotForAds(), 1);
    auto sounds = SoundLog::drain();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].clip, "applause") << "a point is applauded";
    EXPECT_TRUE(entry().scoredCheck);
    EXPECT_TRUE(ScoreManager::instance->successfulLanding);
    EXPECT_EQ(trigger("Bottle1")->comboCount, 1);
    EXPECT_FALSE(at("Targets/Bottle1")->activeSelf()) << "a trigger that scored hides itself";
    EXPECT_EQ(CheckScore::instance.get(), trigger("Bottle1")) << "the first trigger created is the registered one";
}

TEST_F(Scoring, TwoTriggersInOneThrowScoreTwiceAndComeBackAfterTheReset) {
    enter("Bottle1", "RingCollider");
    // The first hit has already raised scoredCheck; that must not block the second target in the
    // same throw.
    enter("Bottle2", "RingCollider");
    EXPECT_EQ(ScoreManager::myscore, 2);
    EXPECT_EQ(shotForAds(), 2);
    // Each trigger counts its own hits, so two targets in one throw give 1 and 1, not 2.
    EXPECT_EQ(trigger("Bottle1")->comboCount, 1);
    EXPECT_EQ(trigger("Bottle2")->comboCount, 1);

    frames(3);
    EXPECT_FALSE(at("Targets/Bottle1")->activeSelf()) << "hidden while the ring is out";
    EXPECT_FALSE(at("Targets/Bottle2")->activeSelf());
    EXPECT_EQ(label(), "2");

    // Lowering the flag does not show the targets at once; it takes the next frame.
    entry().scoredCheck = false;  // what the ring's reset does
    frames(1);
    EXPECT_TRUE(at("Targets/Bottle1")->activeSelf());
    EXPECT_TRUE(at("Targets/Bottle2")->activeSelf());
}

TEST_F(Scoring, OnlyTheCurrentModesTriggersAreShownAgain) {
    // Rows with fewer than two names leave the rest as null pointers, which the comparison below
    // skips before it builds a string.
    struct Case { int levels; const char* shown[2]; };
    const Case cases[] = {{1, {"Targets/Bottle1", "Targets/Bottle2"}}, {2, {"Targets/Beer1"}}, {3, {"Targets/Pin1"}},
                          {4, {"Targets/Bucket1"}}, {0, {}}, {5, {}}};
    const char* all[] = {"Targets/Bottle1", "Targets/Bottle2", "Targets/Beer1", "Targets/Pin1", "Targets/Bucket1"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        // Starts each row with the targets hidden, so one that is visible afterwards was shown by
        // this frame and not left over from the previous level.
        for (const char* p : all) at(p)->setActive(false);
        LevelSelection::instance->levels = c.levels;
        frames(1);
        for (const char* p : all) {
            bool expected = false;
            for (const char* s : c.shown) expected = expected || (s && std::string(s) == p);
            EXPECT_EQ(at(p)->activeSelf(), expected) << p;
        }
    }
    // Without the mode holder nothing is shown again.
    for (const char* p : all) at(p)->setActive(false);
    LevelSelection::instance->object().destroy();
    frames(2);
    for (const char* p : all) EXPECT_FALSE(at(p)->activeSelf()) << p;
}

TEST_F(Scoring, TheLabelShowsTheScoreThenTheScoreIsHeldWithinBounds) {
    // The label is written before the score is bounded to 0 to 999. A score of 1000 is therefore
    // shown as 1000 for one frame while the stored value is already 999, and the frame after shows
    // 999.
    struct Case { int set; const char* shown; int held; };
    const Case cases[] = {{5, "5", 5}, {998, "998", 998}, {999, "999", 999}, {1000, "1000", 999},
                          {123456, "123456", 999}, {0, "0", 0}, {-1, "-1", 0}, {-250, "-250", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        ScoreManager::myscore = c.set;
        frames(1);
        EXPECT_EQ(label(), c.shown) << "written before the bounds";
        EXPECT_EQ(ScoreManager::myscore, c.held);
        frames(1);
        EXPECT_EQ(label(), std::to_string(c.held)) << "out of bounds for one frame only";
    }
}

TEST_F(Scoring, TheAdCycleRaisesTheFlagAtFifteenAndStartsOverAtSixteen) {
    struct Case { int counted; bool gameOver; int after; };
    // At 15 the flag goes up and the count stays; from 16 on the count starts over at 0. The row
    // with 20 shows that a count which skipped 16 also starts over.
    const Case cases[] = {{0, false, 0}, {1, false, 1}, {14, false, 14}, {15, true, 15}, {16, false, 0}, {20, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counted);
        // Lowered by hand so that each row sees what its own count does to the flag.
        GameScript::instance->isGameOver = false;
        shotForAds() = c.counted;
        frames(1);
        EXPECT_EQ(gameOver(), c.gameOver);
        EXPECT_EQ(shotForAds(), c.after);
    }
    // A flag that is up stays up until the 16th count.
    shotForAds() = 15;
    // Several frames at the same count: the flag must hold, and the count must not advance by
    // itself.
    frames(3);
    EXPECT_TRUE(gameOver());

    // Counted points drive the same cycle: the flag is up from the 15th, gone with the 16th.
    shotForAds() = 0;
    frames(1);
    for (int point = 1; point <= 16; ++point) {
        SCOPED_TRACE(point);
        enter("Bottle1", "RingCollider");
        // Stands in for the ring's reset; the following frame can then show the trigger again
        // before the next point.
        entry().scoredCheck = false;
        frames(1);
        EXPECT_EQ(gameOver(), point == 15);
        // The 16th point is counted and wiped in the same frame, so the count is seen as 0 and not
        // as 16.
        EXPECT_EQ(shotForAds(), point == 16 ? 0 : point);
    }
}

TEST_F(Scoring, MissingPartnersAreSkippedWithOneLogLineEach) {
    // A scene with just a trigger, a GameScript and a ring, so each lookup of a partner finds
    // nothing.
    loadText(R"({"objects": [{"name": "T", "components": [{"type": "CheckScore"}]}, {"name": "G", "components": [{"type": "GameScript"}]},
                             {"name": "Ring", "tag": "RingEnter"}]})");
    ScoreManager::myscore = 3;
    Contact c;
    c.other = world->find("Ring");
    world->find("T")->get<CheckScore>()->onTriggerEnter(c);
    // The first hit has hidden the trigger, and no partner in this scene would show it again.
    world->find("T")->setActive(true);
    world->find("T")->get<CheckScore>()->onTriggerEnter(c);
    // GameScript looks for its counter in each frame, so two frames show that the message is not
    // repeated.
    frames(2);
    EXPECT_EQ(ScoreManager::myscore, 5) << "the score itself is static and always counts";
    for (const char* line : {"CheckScore: no CountShotADs is registered", "CheckScore: no CheckScoreEntry is registered",
                             "CheckScore: no ScoreManager is registered", "GameScript: no CountShotADs is registered"}) {
        SCOPED_TRACE(line);
        int n = 0;
        // Adds 1 for each log line that contains the text. Two hits and two frames must still
        // leave exactly one line per missing partner.
        for (const std::string& l : Log::tail()) n += l.find(line) != std::string::npos;
        EXPECT_EQ(n, 1);
    }
}
