// The loadout and shop screens as the game loads them: the way to each unlock on the locked items,
// and the picks carried from the loadout into the play scene.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "menus/ItemsSelections.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"
#include "progress/CheckLock.h"
#include "progress/FrontPouchCheckLock.h"
#include "progress/UnlockProgress.h"
#include "throw/FollowRing.h"
#include "throw/Shoot.h"

namespace {
// Runs the whole App headless on a data directory of its own. A test writes progress into the
// store, opens the scene again so that its locks and labels show it, and then reads the objects by
// path.
class LoadoutScreen : public ::testing::Test {
protected:
    void TearDown() override {
        // The App goes first, so the directory is not deleted while the App may still be using it.
        app.reset();
        std::error_code ec;
        // With the error code passed in, a directory that is missing or cannot be removed does not
        // throw out of the teardown.
        std::filesystem::remove_all(dataDir(), ec);
    }
    static std::filesystem::path dataDir() {
        // The process id keeps test processes running side by side apart. Tests within one process
        // share the path, which is why TearDown clears it.
        return std::filesystem::temp_directory_path() / ("mrt-loadout-" + std::to_string(::getpid()));
    }
    // Replaces the running App with a new one. The data directory is left alone, so pointers into
    // the old world die here but files already written stay until TearDown.
    void start(const char* scene) {
        app.reset();
        // Emptied so that the last log line, printed if the start fails, belongs to this start.
        Log::clear();
        Options o;
        o.headless = true;
        o.scene = scene;
        o.seed = 1;
        o.dataDir = dataDir().string();
        app = std::make_unique<App>(o);
        // A failed ASSERT leaves only start(), not the test that called it.
        ASSERT_TRUE(app->start()) << (Log::tail().empty() ? "" : Log::tail().back());
    }
    /// Opens `scene` again with the store as it stands, as the player would by coming back.
    void open(const char* scene) {
        ASSERT_TRUE(world().loadSceneNow(scene));
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app->frame();
    }
    World& world() { return app->world(); }
    // Reports a missing path by name but still returns null, since ASSERT cannot be used in a
    // function that returns a value. A caller that dereferences the result crashes after the
    // message.
    Object* at(const std::string& path) {
        Object* o = world().find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    std::string label(const std::string& item) { return at(item + "/Locked/Progress")->get<Text>()->text; }

    std::unique_ptr<App> app;
};

// Completed with a number and a child name: kFloors + "2/Toggle" is
// "Canvas/Panel/Floors/Floor2/Toggle".
const std::string kFloors = "Canvas/Panel/Floors/Floor";
const std::string kRings = "Canvas/Panel/Rings/Ring";
}  // namespace

TEST_F(LoadoutScreen, LockedFloorsShowTheThrowsStillNeededAndOpenAtTheirThreshold) {
    start("Loadout");
    // A null label means the lock is open and there is no text to compare. The counts sit on both
    // sides of each threshold: 249 keeps the hall shut and 250 opens it, 499 keeps the court shut
    // and 500 opens it.
    struct Case { int shots; bool courtOpen, hallOpen; const char* court; const char* hall; };
    const Case cases[] = {
        {0, false, false, "0 / 500 throws", "0 / 250 throws"},
        {249, false, false, "249 / 500 throws", "249 / 250 throws"},
        {250, false, true, "250 / 500 throws", nullptr},
        {499, false, true, "499 / 500 throws", nullptr},
        {500, true, true, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shots);
        // Written before open(), as it is the newly loaded scene that has to show the count.
        Store::write("shotsSave", c.shots);
        open("Loadout");
        EXPECT_EQ(at(kFloors + "2/Toggle")->activeSelf(), c.courtOpen);
        EXPECT_EQ(at(kFloors + "2/Locked")->activeSelf(), !c.courtOpen);
        EXPECT_EQ(at(kFloors + "3/Toggle")->activeSelf(), c.hallOpen);
        EXPECT_EQ(at(kFloors + "3/Locked")->activeSelf(), !c.hallOpen);
        if (c.court) {
            EXPECT_EQ(label(kFloors + "2"), c.court);
        }
        if (c.hall) {
            EXPECT_EQ(label(kFloors + "3"), c.hall);
        }
    }
}

TEST_F(LoadoutScreen, LockedRingsShowTheBestOfAnyModeAgainstTheirScoreAndFillTheirBar) {
    start("Loadout");
    // The pair tells a maximum from a sum: the best is 7, whereas adding them would give 10 and
    // already open ring 3.
    Store::write("normalHighScore", 3);
    Store::write("bucketHighScore", 7);  // the best of all four modes counts
    open("Loadout");
    // The blue ring's lock (best 5) has opened: its card can be picked and its label is gone with the lock.
    EXPECT_FALSE(at(kRings + std::string("2/Locked"))->activeInHierarchy());
    EXPECT_TRUE(at(kRings + std::string("2/Toggle"))->activeInHierarchy());
    struct Case { int ring; const char* text; float share; };
    // Only the first element names Case, which is enough for the list's type to be deduced. Each
    // share is the best over the needed score: 7 / 10 = 0.7 and 7 / 20 = 0.35.
    for (auto [ring, text, share] : {Case{3, "best 7 / 10", 0.7f}, {4, "best 7 / 15", 7 / 15.0f}, {5, "best 7 / 20", 0.35f}}) {
        SCOPED_TRACE(ring);
        const std::string item = kRings + std::to_string(ring);
        EXPECT_TRUE(at(item + "/Locked")->activeInHierarchy());
        EXPECT_EQ(label(item), text);
        // The bar is filled by moving the right anchor of its fill, so the share is read straight
        // from anchorMax().x.
        EXPECT_FLOAT_EQ(at(item + "/Locked/Bar/Fill")->get<RectTransform>()->anchorMax().x, share);
    }
}

TEST_F(LoadoutScreen, EveryLabelCountsTowardsTheThresholdOfTheLockItExplains) {
    // A label that drifted from its lock would promise an unlock at the wrong count.
    start("Loadout");
    for (const char* scene : {"Loadout", "Shop"}) {
        SCOPED_TRACE(scene);
        open(scene);
        int labels = 0;
        // Walks the object trees from the roots with an explicit stack. The order of the visit
        // does not matter, because each object is checked on its own.
        std::vector<Object*> stack(world().roots().begin(), world().roots().end());
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            for (Object* c : o->children()) stack.push_back(c);
            if (auto* lock = o->get<CheckLock>()) {
                // The label component sits on the very object the lock refers to as locked, which
                // ties each threshold to the text explaining it.
                auto* progress = lock->locked.get()->get<UnlockProgress>();
                ASSERT_NE(progress, nullptr) << o->path();
                // This kind of lock counts throws, so its label must not be one that shows the
                // best score.
                EXPECT_FALSE(progress->bestScore) << o->path();
                EXPECT_EQ(progress->needed, lock->thisShots) << o->path();
            }
            // Not an else branch: an object with both kinds of lock would have both checked.
            if (auto* lock = o->get<FrontPouchCheckLock>()) {
                auto* progress = lock->locked.get()->get<UnlockProgress>();
                ASSERT_NE(progress, nullptr) << o->path();
                EXPECT_TRUE(progress->bestScore) << o->path();
                EXPECT_EQ(progress->needed, lock->thisShots) << o->path();
            }
            // Counted on each object, not only through the locks, so a label that no lock refers
            // to would also push the total past 2 + 4 = 6.
            labels += o->get<UnlockProgress>() != nullptr;
        }
        EXPECT_EQ(labels, 6) << "two floors and four rings are earned";
    }
}

TEST_F(LoadoutScreen, ThePicksMadeOnTheScreenAreTheFloorRingAndModeOfThePlayScene) {
    // The numbers are the picks, counted from 1. The strings name the floor, the ring and the rack
    // that must be active for them in the play scene.
    struct Case { int floor, ring, mode; const char* floorObject; const char* ringObject; const char* rack; };
    const Case cases[] = {
        {1, 1, 1, "Floor/Visual", "Ring", "Board/defaultBottle"},
        {2, 4, 4, "CourtFloor", "NepalRing", "Board/bucket"},
        {3, 5, 2, "HallFloor", "DonutRing", "Board/beerBottle"},
        {3, 2, 3, "HallFloor", "BlueRing", "Board/bowlingPin"},
        {2, 3, 1, "CourtFloor", "LifeRing", "Board/defaultBottle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.floor) + " " + std::to_string(c.ring) + " " + std::to_string(c.mode));
        // A new App for each row, because the holders outlive a scene change and the picks of the
        // row before could otherwise pass for this row's.
        start("Loadout");
        // Enough for both earned floors (250 and 500), so the floor toggles of all rows accept a
        // real click.
        Store::write("shotsSave", 500);
        open("Loadout");
        ASSERT_TRUE(at(kFloors + std::to_string(c.floor) + "/Toggle")->get<Toggle>()->click());
        // The rings' score locks keep their toggles hidden here, so the ring is picked as its toggle
        // would be by a tap.
        at(kRings + std::to_string(c.ring) + "/Toggle")->get<Toggle>()->setIsOn(true);
        ASSERT_TRUE(at("Canvas/Panel/Modes/Mode" + std::to_string(c.mode) + "/Toggle")->get<Toggle>()->click());
        // Gives the picks a frame to reach the holders before Play leaves the screen.
        frames(1);
        ASSERT_TRUE(at("Canvas/Play")->get<Button>()->click());
        frames(3);
        ASSERT_EQ(world().sceneName(), "SwipeTest");

        // All the floors are checked, not just the chosen one, so a default floor left on beside
        // it fails.
        for (const char* floor : {"Floor/Visual", "CourtFloor", "HallFloor"})
            EXPECT_EQ(at(floor)->activeInHierarchy(), std::string(floor) == c.floorObject) << floor;
        for (const char* ring : {"Ring", "BlueRing", "LifeRing", "NepalRing", "DonutRing"})
            EXPECT_EQ(at(ring)->activeInHierarchy(), std::string(ring) == c.ringObject) << ring;
        EXPECT_TRUE(at(c.rack)->activeInHierarchy());
        ASSERT_NE(Shoot::instance.get(), nullptr);
        EXPECT_EQ(Shoot::instance->object().name, c.ringObject) << "the thrown ring is the chosen one";
        EXPECT_EQ(FollowRing::instance->target.get(), at(c.ringObject)) << "and the camera follows it";
    }
}

TEST_F(LoadoutScreen, TheKeyboardReachesEveryOpenItemAndNoLockedOne) {
    start("Loadout");
    Store::write("shotsSave", 250);  // the play hall open, the court still locked
    open("Loadout");
    UiSystem* ui = world().system<UiSystem>();
    ASSERT_NE(ui, nullptr);
    std::set<std::string> reached;
    // Twenty steps are more than twice the nine expected stops, which leaves room for a stop that
    // should not be there to show up. The set drops the repeats.
    for (int i = 0; i < 20; ++i) {
        world().input().focusNext = true;
        frames(1);
        if (ui->focused()) reached.insert(ui->focused()->object().path());
    }
    const std::set<std::string> expected = {
        "Canvas/Back", "Canvas/Play", kFloors + "1/Toggle", kFloors + "3/Toggle", kRings + "1/Toggle",
        "Canvas/Panel/Modes/Mode1/Toggle", "Canvas/Panel/Modes/Mode2/Toggle", "Canvas/Panel/Modes/Mode3/Toggle",
        "Canvas/Panel/Modes/Mode4/Toggle"};
    // Compared as whole sets, so a missing item fails as much as a locked one that was reached.
    // Ring 1 is the only ring, as no best score is stored.
    EXPECT_EQ(reached, expected);

    // Enter on a focused item picks it.
    ui->setFocus(at(kFloors + "3/Toggle")->get<Toggle>());
    world().input().activate = true;
    frames(2);
    EXPECT_EQ(ItemsSelections::instance->primaryPouch, 3);
}

TEST_F(LoadoutScreen, TheShopWorksFromTheKeyboard) {
    start("Shop");
    frames(2);
    UiSystem* ui = world().system<UiSystem>();
    // Takes eight focus steps and gathers the paths reached. It is called before and after a
    // category opens, to show that the focus follows what is on screen.
    auto reach = [&] {
        std::set<std::string> reached;
        for (int i = 0; i < 8; ++i) {
            world().input().focusNext = true;
            frames(1);
            if (ui->focused()) reached.insert(ui->focused()->object().path());
        }
        return reached;
    };
    EXPECT_EQ(reach(), (std::set<std::string>{"Canvas/Menu", "Canvas/Categories/Rings", "Canvas/Categories/Floors",
                                              "Canvas/Categories/Bottles"}));
    ui->setFocus(at("Canvas/Categories/Floors")->get<Selectable>());
    world().input().activate = true;
    frames(2);
    EXPECT_TRUE(at("Canvas/ItemPanel/BackgroundsPanel")->activeInHierarchy());
    // The category buttons are hidden now and must have dropped out of the focus order. The header
    // is the way back to them.
    EXPECT_EQ(reach(), (std::set<std::string>{"Canvas/Menu", "Canvas/ItemHeader"}));
    ui->setFocus(at("Canvas/ItemHeader")->get<Selectable>());
    world().input().activate = true;
    frames(2);
    EXPECT_TRUE(at("Canvas/Categories")->activeInHierarchy());
    EXPECT_FALSE(at("Canvas/ItemPanel")->activeInHierarchy());
}
