/*
 * Drives AchievementManager and the score locks by filling an in-memory store with totals and best
 * scores, loading a scene fixture, stepping frames and reading back which objects show and what
 * was stored. The scene tests share that order: values go in before openScene(), and nothing is
 * expected to have been decided until frames() has run. Loading the scene again over the same
 * store stands for a later visit, which tells flags that last from state kept by the loaded
 * components.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/content/Registry.h"
#include "platform/store/ProgressStore.h"
#include "progress/AchievementManager.h"
#include "progress/FrontPouchCheckLock.h"
#include "support/TestWorld.h"

namespace {

// shownPanels() walks this list, so expected lists must name their panels in this order: "Blue"
// before "Life", for instance.
const char* const kPanels[] = {"Disco", "Basket", "Normal", "Hard", "Blue", "Life", "Nepal", "Donut"};
// Runs parallel to kPanels: the flag at index i records the panel at index i, so both lists must
// change together.
const char* const kFlagKeys[] = {"savingcheckShot", "savingbasketShot", "savingnormalShot", "savinghardShot",
                                 "savingblueShot",  "savinglifeShot",   "savingnepalShot",  "savingdonutShot"};

class Ceremonies : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The store is shared by the whole process. Without the reset, flags recorded by an
        // earlier test would hold back ceremonies here.
        Store::resetMemory();
    }
    /// A new run of the play scene over the store as it stands.
    void openScene() { loadText(readFixture("fixtures/progress/ceremonies.json"), "ceremonies.json"); }
    Object* panel(const std::string& name) { return world->find("Hud/" + name); }
    // Asks for visibility through the parents as well, so a panel that is active under a hidden
    // Hud is not counted.
    std::vector<std::string> shownPanels() {
        std::vector<std::string> out;
        for (const char* p : kPanels)
            if (panel(p)->activeInHierarchy()) out.push_back(p);
        return out;
    }
    // Looks the component up on each call, so a test that opens the scene twice does not go on
    // using a reference from the earlier load.
    AchievementManager& manager() { return *world->find("Ceremonies")->get<AchievementManager>(); }
};

// One value to store before the scene opens. Keys a row leaves out read as 0.
struct Stored {
    const char* key;
    int value;
};

}  // namespace

// The vectors are compared element by element, so adding, renaming or moving a registered field
// needs the same change here.
TEST(AchievementFields, EveryDesignerFieldIsRegisteredInOrder) {
    EXPECT_EQ(registeredFieldNames("AchievementManager"),
              (std::vector<std::string>{
                  "discoHall", "basketBallHall", "normal", "hard", "blue", "life", "nepal", "donut", "discoAnim",
                  "basketBallAnim", "normalAnim", "hardAnim", "blueAnim", "lifeAnim", "nepalAnim", "donutAnim",
                  "checkShott", "finishedShot", "basketShot", "finishBasket", "normalShot", "finishNormal", "hardShot",
                  "finishHard", "blueShot", "finishBlue", "lifeShot", "finishLife", "nepalShot", "finishNepal",
                  "donutShot", "finishDonut", "loadTotalShot", "easyScore", "normalScore", "hardScore", "funScore"}));
    EXPECT_EQ(registeredFieldNames("FrontPouchCheckLock"),
              (std::vector<std::string>{"locked", "unlocked", "loadHighScoreCount", "easyScore", "normalScore",
                                        "hardScore", "funScore", "thisShots"}));
    EXPECT_TRUE(registeredFieldNames("PinsCheckLock").empty());
    const ComponentType* t = Registry::find("AchievementManager");
    ASSERT_NE(t, nullptr);
    for (const char* h : {"AnimEnd", "AnimEndBB", "AnimEndNormal", "AnimEndHard", "AnimEndBlue", "AnimEndLife", "AnimEndNepal"})
        EXPECT_NE(t->handler(h), nullptr) << h;
    EXPECT_EQ(t->handler("AnimEndDonut"), nullptr) << "the donut panel is hidden only by a self-hiding component";
}

TEST_F(Ceremonies, StartExactlyAtTheirThresholds) {
    struct Case {
        const char* what;
        std::vector<Stored> store;
        std::vector<std::string> shown;
    };
    // The rows pin equality, not "at least": 249 and 251 throws start nothing, 250 starts Disco.
    // Each mode's best is compared on its own: with bests 5 and 10, taking just the larger would
    // start Life but lose Blue.
    const Case cases[] = {
        {"nothing stored", {}, {}},
        {"249 throws", {{"shotsSave", 249}}, {}},
        {"250 throws", {{"shotsSave", 250}}, {"Disco"}},
        {"251 throws", {{"shotsSave", 251}}, {}},
        {"500 throws", {{"shotsSave", 500}}, {"Basket"}},
        {"best 5 in the bucket alone", {{"bucketHighScore", 5}}, {"Blue"}},
        {"best already past 5", {{"highScore", 6}}, {}},
        {"best 10 in the hard mode", {{"hardHighScore", 10}}, {"Life"}},
        {"best 15 in the normal mode", {{"normalHighScore", 15}}, {"Nepal"}},
        {"best 20 in the easy mode", {{"highScore", 20}}, {"Donut"}},
        {"two bests at once", {{"highScore", 5}, {"bucketHighScore", 10}}, {"Blue", "Life"}},
        {"already recorded", {{"shotsSave", 250}, {"savingcheckShot", 1}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed for each row: the row with a bucket best of 5 leaves savingblueShot at 1, which
        // would keep Blue hidden in the later row with two bests.
        Store::resetMemory();
        for (const Stored& s : c.store) Store::write(s.key, s.value);
        // Flushes the row's own values first, so the unflushed count checked at the end speaks for
        // the scene's writes alone.
        Store::flush();
        openScene();
        frames(1);
        EXPECT_EQ(shownPanels(), c.shown);
        for (size_t i = 0; i < 8; ++i) {
            bool started = std::find(c.shown.begin(), c.shown.end(), kPanels[i]) != c.shown.end();
            if (!started) continue;
            EXPECT_EQ(Store::read(kFlagKeys[i]), 1) << kFlagKeys[i];
            EXPECT_TRUE(panel(kPanels[i])->get<Animator>()->getBool("RingUnlock")) << kPanels[i];
        }
        EXPECT_EQ(Store::current().unflushedCount(), 0u) << "each flag is flushed as it is written";
    }
}

TEST_F(Ceremonies, NeverComeTwiceInARunOrAcrossRuns) {
    Store::write("shotsSave", 250);
    Store::write("bucketHighScore", 5);
    openScene();
    frames(1);
    // Stops the test if nothing started, because the checks for empty lists below would then pass
    // without proving anything.
    ASSERT_EQ(shownPanels(), (std::vector<std::string>{"Disco", "Blue"}));
    manager().AnimEnd();
    manager().AnimEndBlue();
    EXPECT_TRUE(shownPanels().empty()) << "the end handlers hide their panels";
    frames(3);
    EXPECT_TRUE(shownPanels().empty()) << "values still at their thresholds start nothing again";

    // The loaded values are still 250 and 5, so after this reload it is the stored flags that keep
    // both panels hidden.
    openScene();  // the next visit of the play scene, same store
    frames(3);
    EXPECT_TRUE(shownPanels().empty());
    EXPECT_EQ(Store::read("savingcheckShot"), 1);
    EXPECT_EQ(Store::read("savingblueShot"), 1);
}

TEST_F(Ceremonies, TheNormalAndHardCeremoniesNeverStartAndWriteBackWhatTheyLoaded) {
    // Neither 0 nor 1, so writing back the loaded value can be told from clearing the flag or
    // setting it.
    Store::write("savinghardShot", 7);
    // These bests are at the thresholds that start Blue and Life, and must still leave the Normal
    // and Hard panels hidden.
    Store::write("normalHighScore", 5);
    Store::write("hardHighScore", 10);
    openScene();
    frames(2);
    EXPECT_FALSE(panel("Normal")->activeInHierarchy());
    EXPECT_FALSE(panel("Hard")->activeInHierarchy());
    // Shown by the scene itself, the panels' end handlers only write back the loaded values.
    panel("Normal")->setActive(true);
    // The panels have to be visible before the calls below, since an end handler does nothing for
    // a hidden panel.
    panel("Hard")->setActive(true);
    manager().AnimEndNormal();
    manager().AnimEndHard();
    EXPECT_EQ(Store::read("savingnormalShot"), 0);
    EXPECT_EQ(Store::read("savinghardShot"), 7);
    EXPECT_FALSE(panel("Normal")->activeInHierarchy());
    EXPECT_EQ(manager().finishNormal, 0);
    EXPECT_EQ(manager().finishHard, 0);
}

TEST_F(Ceremonies, AnEndHandlerOfAHiddenPanelWritesNothing) {
    openScene();
    frames(1);
    // Taken after the first frame, so writes made while the scene starts do not count against the
    // handlers.
    const auto writes = Store::writeCount();
    manager().AnimEnd();
    manager().AnimEndNepal();
    EXPECT_EQ(Store::writeCount(), writes);
}

TEST_F(Ceremonies, APanelHiddenByItsParentWaitsUntilItCanBeSeen) {
    Store::write("shotsSave", 250);
    openScene();
    // Hidden before the first frame. Recording the flag now would use up the ceremony unseen; as
    // the total stays at 250, it can still start once Hud returns.
    world->find("Hud")->setActive(false);
    frames(2);
    EXPECT_EQ(Store::read("savingcheckShot"), 0) << "not recorded as shown while nobody could see it";
    world->find("Hud")->setActive(true);
    frames(1);
    EXPECT_TRUE(panel("Disco")->activeInHierarchy());
    EXPECT_TRUE(panel("Disco")->get<Animator>()->getBool("RingUnlock"));
    EXPECT_EQ(Store::read("savingcheckShot"), 1);
}

TEST_F(Ceremonies, ScoreLockOpensByTheBestOfAnyMode) {
    struct Case {
        const char* what;
        std::vector<Stored> store;
        bool unlocks;
    };
    // Unlike the ceremonies, the lock opens at 10 or more, so 31 works too. The last row shows
    // that modes are not added up: four times 9 would make 36, yet it stays locked.
    const Case cases[] = {
        {"nothing stored", {}, false},
        {"one mode at 9", {{"hardHighScore", 9}}, false},
        {"one mode at exactly 10, the others 0", {{"bucketHighScore", 10}}, true},
        {"one mode past it", {{"normalHighScore", 31}}, true},
        {"several modes below", {{"highScore", 9}, {"normalHighScore", 9}, {"hardHighScore", 9}, {"bucketHighScore", 9}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store::resetMemory();
        for (const Stored& s : c.store) Store::write(s.key, s.value);
        openScene();
        frames(1);
        EXPECT_EQ(world->find("Shop/Ring/Locked")->activeSelf(), !c.unlocks);
        EXPECT_EQ(world->find("Shop/Ring/Unlocked")->activeSelf(), c.unlocks);
        // An overlay the screen already hides is left as it is, even at its threshold (0 here).
        EXPECT_FALSE(world->find("Shop/Pins/Locked")->activeSelf());
        EXPECT_FALSE(world->find("Shop/Pins/Unlocked")->activeSelf());
    }
}

TEST_F(Ceremonies, ScoreLockDecidesOncePerScreen) {
    openScene();
    frames(1);
    // 12 is past the threshold of 10, but it arrives after the lock has decided. The reload below
    // opens the lock with the same value, so the timing alone made the difference.
    Store::write("highScore", 12);
    frames(3);
    EXPECT_TRUE(world->find("Shop/Ring/Locked")->activeSelf()) << "a best reached while the screen is open waits";
    openScene();
    frames(1);
    EXPECT_FALSE(world->find("Shop/Ring/Locked")->activeSelf());
}
