/*
 * Checks the throw total stored as shotsSave: how it is counted and saved, how lock overlays open
 * from it, and how a one-time ceremony follows the first throw. The screen tests fill the store,
 * create the screen with openScreen(), step frames and read objects and store back. The order
 * matters, because the locks take the total at creation and act on it in a later frame. The stored
 * flag savingBB carries the fact that the ceremony has ended from one screen to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/content/Registry.h"
#include "platform/os/Settings.h"
#include "platform/sdk/RecordingGameServices.h"
#include "platform/store/ProgressStore.h"
#include "progress/AchievementCheck.h"
#include "progress/BBAchiv.h"
#include "progress/CheckLock.h"
#include "progress/CollectionVariableManager.h"
#include "support/TestWorld.h"

namespace {
class ShotCount : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Store::resetMemory();
    }
    /// Creates the screen as the player opens it, with the store as it stands now.
    void openScreen() { loadText(readFixture("fixtures/progress/locks.json"), "locks.json"); }
    Object* at(const char* path) { return world->find(path); }
    // Looks on the Locks object of the current screen, so a pointer from here should not be used
    // after another openScreen().
    template <class T>
    T* on() { return at("Locks")->get<T>(); }
};
}  // namespace

TEST(ShotCountFields, EveryDesignerFieldIsRegisteredInOrder) {
    struct Case { const char* type; std::vector<std::string> fields; };
    const Case cases[] = {
        {"CollectionVariableManager", {"shotsCount"}},
        {"CheckLock", {"locked", "unlocked", "loadshotsCount", "thisShots"}},
        {"AchievementCheck", {"locked", "loadshotsCount", "achievementUnlocked"}},
        {"BBAchiv", {"discoHall", "discoAnim", "checkShott", "finishedShot", "loadTotalShot"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(registeredFieldNames(c.type), c.fields);
    }
}

TEST_F(ShotCount, EveryThrowIsStoredAndFlushedAtOnce) {
    struct Case { int stored, after; };
    // The last two pairs fix the upper limit: INT_MAX - 1 still grows by one, while INT_MAX stays
    // where it is instead of overflowing.
    for (auto [stored, after] : {Case{0, 1}, {1, 2}, {249, 250}, {INT_MAX - 1, INT_MAX}, {INT_MAX, INT_MAX}}) {
        SCOPED_TRACE(stored);
        Store::resetMemory();
        // A stored count of 0 is left unwritten, so that row also covers a player who has no saved
        // total yet.
        if (stored) Store::write("shotsSave", stored);
        openScreen();
        frames(1);
        auto* counter = CollectionVariableManager::instance.get();
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->shotsCount, stored) << "loaded on the first frame";
        // Read just before SaveShots(), so exactly one more flush can be put down to that throw.
        const auto flushes = Store::flushCount();
        RecordingGameServices services;
        // The hub is given the address of a local object, so it must be uninstalled before this
        // pass of the loop ends.
        GameServicesHub::install(&services);
        // The values set here are the identifiers that appear in the recorded requests: "novice"
        // gives "increment novice 250".
        Settings::set("achievement_ring_novice", "novice");
        Settings::set("achievement_ring_adept", "adept");
        Settings::set("achievement_ring_expert", "expert");
        Settings::set("achievement_ring_master", "master");
        counter->SaveShots();
        GameServicesHub::install(nullptr);
        Settings::clear();
        EXPECT_EQ(Store::read("shotsSave"), after);
        EXPECT_EQ(Store::flushCount(), flushes + 1);
        EXPECT_EQ(Store::current().unflushedCount(), 0u);
        EXPECT_EQ(services.requests, (std::vector<std::string>{"increment novice 250", "increment adept 500",
                                                               "increment expert 1000", "increment master 2000"}))
            << "the same fixed steps with every throw";
    }
}

TEST_F(ShotCount, LockOverlaysUnlockOnceFromTheTotalAtCreation) {
    // HiddenItself switches off the overlay's own flag. HiddenByParent leaves that flag on and
    // switches off the parent, so the overlay is out of sight while activeSelf() remains true.
    enum Overlay { Shown, HiddenItself, HiddenByParent };
    struct Case { const char* what; int stored; int grownAfterCreation; Overlay overlay; bool unlocks; };
    const Case cases[] = {
        {"below the threshold", 249, 0, Shown, false},
        {"at the threshold", 250, 0, Shown, true},
        {"above it", 4000, 0, Shown, true},
        {"the total grows only after the screen was created", 249, 1, Shown, false},
        {"an overlay already hidden is left alone", 250, 0, HiddenItself, false},
        {"an overlay under a hidden parent is left alone", 250, 0, HiddenByParent, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store::resetMemory();
        Store::write("shotsSave", c.stored);
        openScreen();
        // Falls between creation and the first frame. In the growing row the store holds 250 by
        // the time the locks act, yet they stay shut because they loaded 249.
        Store::write("shotsSave", c.stored + c.grownAfterCreation);
        const char* overlays[] = {"Screen/Item/Locked", "Screen/Floor/Locked"};
        for (const char* p : overlays) {
            if (c.overlay == HiddenItself) at(p)->setActive(false);
            if (c.overlay == HiddenByParent) at(p)->parent()->setActive(false);
        }
        frames(1);
        for (const char* p : overlays) {
            // Expected to be true under a hidden parent too: with no unlock the overlay's own flag
            // must still be on, which shows the component did not touch it.
            const bool wasActive = c.overlay != HiddenItself;
            EXPECT_EQ(at(p)->activeSelf(), wasActive && !c.unlocks) << p;
        }
        EXPECT_EQ(at("Screen/Item/Unlocked")->activeSelf(), c.unlocks) << "CheckLock shows the unlocked look";
        EXPECT_EQ(on<CheckLock>()->loadshotsCount, c.stored);
        EXPECT_EQ(on<AchievementCheck>()->loadshotsCount, c.stored);
    }
}

TEST_F(ShotCount, TheFirstThrowCeremonyShowsOnceUntilItsAnimationEnds) {
    struct Case { int shots, savingBB; bool shows; };
    // The ceremony needs a total of exactly 1 and a flag of 0. Totals of 2 or 250 come too late,
    // and a flag of 1 means it has already ended once.
    for (auto [shots, savingBB, shows] : {Case{1, 0, true}, {0, 0, false}, {2, 0, false}, {250, 0, false}, {1, 1, false}}) {
        SCOPED_TRACE(std::to_string(shots) + "/" + std::to_string(savingBB));
        Store::resetMemory();
        Store::write("shotsSave", shots);
        Store::write("savingBB", savingBB);
        // Cleared before the screen opens, and read before any frame runs, so the line found below
        // was logged during creation.
        Log::clear();
        openScreen();
        const auto lines = Log::tail();
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::to_string(savingBB)), lines.end()) << "the flag is logged at creation";
        frames(2);
        EXPECT_EQ(at("Screen/Ceremony")->activeSelf(), shows);
        // Holds for each row, including those where no ceremony shows, so this field does not tell
        // whether one was shown.
        EXPECT_EQ(on<BBAchiv>()->finishedShot, 1);
    }

    Store::resetMemory();
    Store::write("shotsSave", 1);
    openScreen();
    frames(1);
    auto* ceremony = on<BBAchiv>();
    EXPECT_EQ(ceremony->checkShott, 1);
    EXPECT_EQ(Store::read("savingBB"), 0) << "recorded only when the animation ends";

    // The end of the panel's animation reaches AnimEnd through its registered handler.
    const HandlerInfo* animEnd = Registry::find("BBAchiv")->handler("AnimEnd");
    ASSERT_NE(animEnd, nullptr);
    const auto flushes = Store::flushCount();
    // Calls the handler directly instead of playing the animation through, on the component of the
    // screen that is still open.
    animEnd->call(*ceremony, {});
    EXPECT_EQ(Store::read("savingBB"), 1);
    EXPECT_EQ(Store::flushCount(), flushes + 1);
    EXPECT_FALSE(at("Screen/Ceremony")->activeSelf());

    animEnd->call(*ceremony, {});
    EXPECT_EQ(Store::flushCount(), flushes + 1) << "a hidden panel ends nothing";

    // The total is still 1, so savingBB, now 1, is what keeps the panel hidden.
    openScreen();
    frames(2);
    EXPECT_FALSE(at("Screen/Ceremony")->activeSelf()) << "shown once for good";
}

// AnimEnd is not called here, so savingBB stays 0 and the second screen meets the same conditions
// as the first.
TEST_F(ShotCount, AScreenLeftBeforeTheAnimationEndsShowsTheCeremonyAgain) {
    Store::write("shotsSave", 1);
    openScreen();
    frames(1);
    EXPECT_TRUE(at("Screen/Ceremony")->activeSelf());
    openScreen();
    frames(1);
    EXPECT_TRUE(at("Screen/Ceremony")->activeSelf());
}
