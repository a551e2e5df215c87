// The first-run tutorial: the flag reader, the tutorial switch and the store between them; and the
// whole path through the game binary across two runs on one data folder.

#include <gtest/gtest.h>

#include "menus/CheckFirstLoad.h"
#include "platform/store/ProgressStore.h"
#include "support/Scratch.h"
#include "support/TestWorld.h"
#include "throw/Shoot.h"

namespace {
// The switch sits below the ring so that its frame step sees the throw request of this frame.
const char* kPlay = R"({"objects": [
  {"name": "Reader", "components": [{"type": "CheckFirstLoad"}]},
  {"name": "Tutorial", "active": false},
  {"name": "Ring", "components": [{"type": "Shoot"}]},
  {"name": "Switch", "components": [{"type": "SaveFirstLoad", "tutorial": "Tutorial"}]}
]})";

// The store and the two instance pointers are static and outlive the world of one test, so SetUp
// clears all three; otherwise a test would start from what the previous one left.
class Tutorial : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Store::resetMemory();
        CheckFirstLoad::instance.reset();
        Shoot::instance.reset();
    }
    bool shown() { return world->find("Tutorial")->activeSelf(); }
    // The frame of a release: the aim marker raises the ring's request in its frame step, before
    // the switch's, and no physics step has consumed it yet (a frame of no time runs none).
    void releaseFrame() {
        // The pointer is used unchecked, so a scene with a ring must be loaded before this is
        // called.
        Shoot::instance->shoot = true;
        world->frame(0);
    }
};
}  // namespace

TEST_F(Tutorial, StoredFlagDecidesWhetherItShows) {
    struct Case { int stored; bool shown; };
    // Values below 1 show the tutorial and values from 1 up hide it, so -3 behaves like 0 and 2
    // behaves like 1.
    for (auto [stored, expectShown] : {Case{0, true}, {-3, true}, {1, false}, {2, false}}) {
        SCOPED_TRACE(stored);
        Store::resetMemory();
        CheckFirstLoad::instance.reset();
        // Zero is left unwritten, so the first case also covers a key that does not exist, which
        // must read back as 0.
        if (stored != 0) Store::write("saveFirst", stored);
        loadText(kPlay);
        frames(1);
        EXPECT_EQ(shown(), expectShown);
        frames(3);
        EXPECT_EQ(shown(), expectShown) << "nothing changes without a throw";
        EXPECT_EQ(Store::read("saveFirst"), stored);
    }
}

TEST_F(Tutorial, FirstThrowIsStoredAndHidesItWithinAFrame) {
    for (int stored : {0, -1}) {
        SCOPED_TRACE(stored);
        Store::resetMemory();
        CheckFirstLoad::instance.reset();
        Store::write("saveFirst", stored);
        loadText(kPlay);
        frames(2);
        ASSERT_TRUE(shown());
        // Taken after loading, so that only a flush made during the throw's frame can satisfy the
        // comparison below.
        const auto flushes = Store::flushCount();
        releaseFrame();
        EXPECT_EQ(Store::read("saveFirst"), 1);
        EXPECT_GT(Store::flushCount(), flushes) << "the first throw must reach the disk at once";
        // The store already holds 1, but the reader may have run before the switch wrote it, so it
        // gets one more frame to pick the value up.
        frames(1);
        EXPECT_FALSE(shown());
        EXPECT_EQ(CheckFirstLoad::instance->lastLoad, 1);
    }
}

TEST_F(Tutorial, ReaderKeepsReadingUntilTheFlagIsOne) {
    // A 2 hides the tutorial but does not end the reading; only exactly 1 does, which is why the 0
    // written next is still noticed.
    Store::write("saveFirst", 2);
    loadText(kPlay);
    frames(1);
    Store::write("saveFirst", 0);
    frames(1);
    EXPECT_EQ(CheckFirstLoad::instance->lastLoad, 0);
    EXPECT_TRUE(shown()) << "a value the game never writes is read again every frame";
    Store::write("saveFirst", 1);
    frames(1);
    Store::write("saveFirst", 0);
    frames(2);
    EXPECT_EQ(CheckFirstLoad::instance->lastLoad, 1) << "once the flag is 1 the reader stops reading";
    EXPECT_FALSE(shown());
}

TEST_F(Tutorial, WithoutAReaderTheSceneDecidesAndNothingIsRecorded) {
    loadText(R"({"objects": [
      {"name": "Tutorial", "active": true},
      {"name": "Ring", "components": [{"type": "Shoot"}]},
      {"name": "Switch", "components": [{"type": "SaveFirstLoad", "tutorial": "Tutorial"}]}
    ]})");
    frames(1);
    // The request is raised although there is no reader, so the write count of 0 shows that the
    // switch does not store a throw by itself.
    releaseFrame();
    frames(3);
    EXPECT_TRUE(shown());
    EXPECT_EQ(Store::writeCount(), 0);
}

TEST_F(Tutorial, WithoutARingNothingIsRecorded) {
    loadText(R"({"objects": [
      {"name": "Reader", "components": [{"type": "CheckFirstLoad"}]},
      {"name": "Tutorial", "active": false},
      {"name": "Switch", "components": [{"type": "SaveFirstLoad", "tutorial": "Tutorial"}]}
    ]})");
    // releaseFrame() cannot be used here: SetUp cleared Shoot::instance and no ring in this scene
    // sets it again.
    frames(3);
    EXPECT_TRUE(shown());
    EXPECT_EQ(Store::writeCount(), 0);
}

TEST_F(Tutorial, ReaderSurvivesASceneLoadAndItsCopyRemovesItself) {
    loadText(kPlay);
    frames(1);
    releaseFrame();
    frames(2);
    ASSERT_FALSE(shown());
    // The address is kept so that the surviving reader can be told from a new one that happens to
    // hold the same value.
    CheckFirstLoad* first = CheckFirstLoad::instance.get();

    loadText(kPlay, "again.json");
    frames(1);
    EXPECT_EQ(CheckFirstLoad::instance.get(), first);
    EXPECT_FALSE(shown()) << "the surviving reader already holds 1 when the new switch is created";
    EXPECT_FALSE(first->destroyed());
}

TEST(TutorialRuns, FirstThrowIsRememberedByTheNextRun) {
    TempDir data("mrt-tutorial");
    auto run = [&](const char* script) { return runGameScript(script, data); };
    CommandRun first = run("tutorial_first.script");
    // A failed first run ends the test, since the second would have no stored throw to find.
    ASSERT_EQ(first.exitCode, 0) << first.output;
    CommandRun second = run("tutorial_second.script");
    EXPECT_EQ(second.exitCode, 0) << second.output;
}
