/*
 * Checks how SpawnManager picks a target for the selected mode and lays it out again on request,
 * first in a small fixture scene and then through the game binary. A test sets the mode on the
 * loadout holder, loads the rack scene and calls layout(), which writes the score, raises the
 * ring's movePlace and runs one frame. The score decides the rest: the target stays centred at low
 * values, then jumps sideways, then loses pieces, and from 31 on the rack is full and the board
 * slides. The fixed random seed keeps the jumps and removals repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "menus/ItemsSelections.h"
#include "platform/core/Random.h"
#include "support/Scratch.h"
#include "support/TestWorld.h"
#include "targets/MoveBoard.h"
#include "targets/ScoreManager.h"
#include "targets/SpawnManager.h"
#include "throw/Shoot.h"

namespace {
// What a layout is expected to do in one mode: the object it moves, the depth it is put at and the
// number of removals that triggers a refill.
struct ModeInfo {
    int mode;
    const char* rack;
    int z;
    int removalCount;  // 0: nothing is taken away
};
const ModeInfo kModes[] = {
    {1, "Racks/BottleRack", 22, 14},
    {2, "Racks/BeerRack", 24, 8},
    {3, "Racks/PinRack", 17, 5},
    {4, "Racks/Bucket", 25, 0},
};

class Rack : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The sideways position and the piece to remove are drawn at random; a fixed seed gives
        // the same draws on each run.
        Random::seed(1234);
    }

    void loadRack() {
        loadText(readFixture("fixtures/targets/rack.json"), "rack.json");
        spawn = world->find("Rack")->get<SpawnManager>();
        ASSERT_NE(spawn, nullptr);
        // The ring only raises the layout request here; its own hooks stay out of the way.
        ring = world->createObject("Ring")->add<Shoot>();
        // Disabled before its first frame, so the component serves as a mere carrier of the
        // movePlace flag.
        ring->setEnabled(false);
        frames(1);  // first frames: the board takes its slide ends
    }

    /// Loads the rack scene with the loadout holder already carrying `mode`, as after the loadout screen.
    void loadMode(int mode) {
        // The holder outlives a scene change, so a second call in the same test reuses it and just
        // changes the mode. The mode has to be there before the rack loads, since the target is
        // chosen at creation.
        if (!ItemsSelections::instance) world->createObject("Loadout")->add<ItemsSelections>();
        ItemsSelections::instance->secondaryPouch = mode;
        loadRack();
    }

    /// One layout at `score`, as after a reset of the ring.
    void layout(int score) {
        // The score comes first, because the layout reads it in the frame that serves the request.
        // The assertion then checks that the spawner has lowered the flag itself.
        ScoreManager::myscore = score;
        ring->movePlace = true;
        frames(1);
        ASSERT_FALSE(ring->movePlace) << "each request is served once";
    }

    // Modes other than 1 and 2 get the pin list, so tests skip the bucket, which has no removals,
    // before they call this.
    std::vector<ObjectRef>& listOf(int mode) {
        return mode == 1 ? spawn->bottleList : mode == 2 ? spawn->beerList : spawn->pinList;
    }
    // Counts what is really hidden in the scene, as a check on the spawner's own count.
    static int hidden(const std::vector<ObjectRef>& list) {
        return static_cast<int>(std::count_if(list.begin(), list.end(), [](const ObjectRef& o) { return !o->activeSelf(); }));
    }
    Object* at(const char* path) { return world->find(path); }
    bool boardOn() { return MoveBoard::instance->moveBoard; }

    Shoot* ring = nullptr;
    SpawnManager* spawn = nullptr;
};
}  // namespace

TEST_F(Rack, CreationShowsTheModesTargetAndSetsItsFlag) {
    struct Case { int mode; const char* shown; int flag; };  // flag: 0 easy .. 3 fun, -1 none
    // Modes 0 and 5 match no target: no flag is set, the racks and the bucket stay shown as the
    // scene has them, and the first target remains the bottle rack.
    const Case cases[] = {{1, "Racks/BottleRack", 0}, {2, "Racks/BeerRack", 1}, {3, "Racks/PinRack", 2},
                          {4, "Racks/Bucket", 3}, {0, nullptr, -1}, {5, nullptr, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        loadMode(c.mode);
        for (const ModeInfo& m : kModes)
            EXPECT_EQ(at(m.rack)->activeSelf(), !c.shown || std::string(m.rack) == c.shown) << m.rack;
        const bool flags[] = {spawn->easy, spawn->normal, spawn->hard, spawn->fun};
        for (int f = 0; f < 4; ++f) EXPECT_EQ(flags[f], f == c.flag);
        EXPECT_EQ(spawn->targets.at(0).get(), at(c.shown ? c.shown : "Racks/BottleRack"));
    }
}

TEST_F(Rack, LayoutPlacesTheFirstTargetByScoreAndMode) {
    struct Case { int score, xMin, xMax; };
    // The pairs 9 and 10, 19 and 20, and 30 and 31 sit on both sides of the score limits. Below 10
    // the target stays at x 0; from 10 on it takes whole numbers from -6 to 5, and the later steps
    // do not change that range.
    const Case lowScores[] = {{0, 0, 0}, {1, 0, 0}, {9, 0, 0}, {10, -6, 5}, {19, -6, 5}, {20, -6, 5}, {30, -6, 5}, {31, -6, 5}, {500, -6, 5}};
    for (const ModeInfo& m : kModes) {
        loadMode(m.mode);
        Object* rack = at(m.rack);
        const float y = rack->position().y;
        for (const Case& c : lowScores) {
            SCOPED_TRACE("mode " + std::to_string(m.mode) + ", score " + std::to_string(c.score));
            // The bucket jumps over its own range whatever the score.
            const int xMin = m.mode == 4 ? -8 : c.xMin, xMax = m.mode == 4 ? 7 : c.xMax;
            std::set<int> seen;
            // The range -6 to 5 has 12 values and the bucket's -8 to 7 has 16, so 300 layouts are
            // ample to meet both ends, which the checks on the smallest and largest value below
            // require.
            for (int i = 0; i < 300; ++i) {
                layout(c.score);
                const Vec3 p = rack->position();
                EXPECT_EQ(p.x, static_cast<float>(static_cast<int>(p.x))) << "whole numbers only";
                seen.insert(static_cast<int>(p.x));
                EXPECT_EQ(p.y, y) << "the height is never changed";
                EXPECT_EQ(p.z, static_cast<float>(m.z));
            }
            EXPECT_EQ(*seen.begin(), xMin);
            EXPECT_EQ(*seen.rbegin(), xMax);
            // The spawner keeps the drawn x in moving for the racks. The bucket's jump is not
            // recorded there, so mode 4 is left out.
            if (m.mode != 4 && c.score >= 10) {
                EXPECT_EQ(spawn->moving, static_cast<int>(rack->position().x));
            }
        }
    }
}

TEST_F(Rack, RemovalStepsRefillExactlyAtTheRemovalCount) {
    for (const ModeInfo& m : kModes) {
        if (!m.removalCount) continue;
        SCOPED_TRACE(m.mode);
        loadMode(m.mode);
        auto& list = listOf(m.mode);
        layout(25);
        EXPECT_EQ(hidden(list), 1) << "the first entry starts shown, so the first step takes one away";
        EXPECT_EQ(spawn->count, 1);
        int refills = 0;
        // A layout may take nothing away, so the number of steps to a refill is not fixed. The
        // loop ends at the third refill, and 2000 is just an upper bound.
        for (int step = 0; step < 2000 && refills < 3; ++step) {
            const int before = spawn->count;
            layout(25);
            // A count of 0 marks a refill. With a removal count of 14 it goes from 13 straight to
            // 0, so 14 is never seen from outside. A step that left the count at 0 would also land
            // here and fail on the value before it.
            if (spawn->count == 0) {
                ++refills;
                EXPECT_EQ(before, m.removalCount - 1) << "refilled with the removal-count-th target taken away";
                EXPECT_EQ(hidden(list), 0);
            } else {
                EXPECT_TRUE(spawn->count == before || spawn->count == before + 1) << "at most one per layout";
                EXPECT_EQ(hidden(list), spawn->count);
            }
        }
        EXPECT_EQ(refills, 3);
        EXPECT_FALSE(boardOn()) << "scores up to 30 leave the board alone";
    }
}

TEST_F(Rack, FromThirtyOneTheRackIsFullAndTheBoardSlidesUntilAMiss) {
    for (const ModeInfo& m : kModes) {
        SCOPED_TRACE(m.mode);
        loadMode(m.mode);
        // Two layouts in the removal range take pieces away first, so the full rack at 31 is a
        // real refill and not the starting state.
        layout(25);
        layout(25);
        layout(31);
        if (m.mode == 4) {
            EXPECT_FALSE(boardOn()) << "the bucket never touches the board";
            continue;
        }
        auto& list = listOf(m.mode);
        EXPECT_EQ(hidden(list), 0);
        EXPECT_EQ(spawn->count, 0);
        EXPECT_TRUE(boardOn());
        // The board has to remember its state: 15 neither starts nor stops it, and just the 0
        // further down switches it off.
        layout(15);
        EXPECT_TRUE(boardOn()) << "a score from 1 to 30 leaves the board as it was";
        layout(22);
        EXPECT_EQ(hidden(list), 1);
        layout(0);
        EXPECT_FALSE(boardOn());
        EXPECT_EQ(hidden(list), 0);
        EXPECT_EQ(spawn->count, 0);
        EXPECT_EQ(spawn->moving, 0);
        EXPECT_EQ(at(m.rack)->position().x, 0);
    }
}

TEST_F(Rack, WithoutTheHolderOrTargetsTheRequestIsStillServed) {
    // No loadout holder: nothing is set up and the scene's first target goes to x 0, z 22.
    loadRack();
    EXPECT_FALSE(spawn->easy || spawn->normal || spawn->hard || spawn->fun);
    // In a known mode a score of 12 would draw a random x; with no mode flag set the target stays
    // at 0.
    layout(12);
    EXPECT_EQ(at("Racks/BottleRack")->position(), Vec3(0, -0.25f, 22));
    EXPECT_TRUE(at("Racks/Bucket")->activeSelf());

    // With no target there is nothing to move, but the request still has to be lowered, or it
    // would stay raised for the following frames.
    spawn->targets.clear();
    layout(12);
    EXPECT_FALSE(ring->movePlace);
}

TEST_F(Rack, AMissingBoardIsSkippedWithOneLogLine) {
    loadMode(1);
    world->find("Board")->destroy();
    frames(1);
    // The two scores that reach for the board: 31 switches it on and 0 switches it off.
    layout(31);
    layout(0);
    EXPECT_TRUE(Log::contains("SpawnManager: no MoveBoard is registered in this scene; the call was skipped"));
    EXPECT_EQ(hidden(spawn->bottleList), 0) << "the rest of the layout still runs";
}

TEST_F(Rack, TheLoadoutHolderOutlivesTheSceneAndCopiesRemoveThemselves) {
    loadMode(3);
    ItemsSelections* first = ItemsSelections::instance.get();
    // The second scene brings its own holder with mode 1. The one from the first scene has to stay
    // registered with mode 3, and the copy has to be gone after one frame.
    loadText(R"({"objects": [{"name": "Copy", "components": [{"type": "ItemsSelections", "secondaryPouch": 1}]}]})");
    frames(1);
    EXPECT_EQ(ItemsSelections::instance.get(), first);
    EXPECT_EQ(first->secondaryPouch, 3);
    EXPECT_EQ(world->find("Copy"), nullptr);
}

TEST(RackScript, EachModeShowsItsRackAndLaysItOutAgainAfterAScoreAndAMiss) {
    // The game binary, the play scene and real physics: tests/scripts/rack_mode.script, per mode.
    struct Case {
        const char *mode, *flag, *rack, *aim;  // aim: a world point the scoring throw is dragged to
        const char *movingLow, *movingHigh;    // the board's slide after the score (the bucket stays put)
    };
    const Case cases[] = {
        {"1", "easy", "defaultBottle", "0.16 -1 9.84", "-6", "5"},
        {"2", "normal", "beerBottle", "0 -1 11", "-6", "5"},
        {"3", "hard", "bowlingPin", "1.11 -1 8.89", "-6", "5"},
        {"4", "fun", "bucket", "0.75 4.21 10.8", "0", "0"},
    };
    const std::string script = readFixture("scripts/rack_mode.script");
    ASSERT_FALSE(script.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode);
        std::map<std::string, std::string> values = {{"mode", c.mode}, {"flag", c.flag}, {"rack", c.rack}, {"aim", c.aim},
                                                     {"movingLow", c.movingLow}, {"movingHigh", c.movingHigh}};
        // The script checks the visibility of the four targets by name, so each name becomes true
        // or false and just the current mode's target is true.
        for (const char* rack : {"defaultBottle", "beerBottle", "bowlingPin", "bucket"})
            values[rack] = std::string(rack) == c.rack ? "true" : "false";
        std::string filled;
        // Copies the script and replaces each ${name} with its value. For ${mode} the closing
        // brace is 6 characters after the dollar sign, so the name is 6 - 2 = 4 characters long,
        // starting 2 after it. When no further placeholder is found, the length passed to substr
        // runs past the end and the rest of the script is copied.
        for (size_t at = 0;;) {
            size_t open = script.find("${", at);
            filled += script.substr(at, open - at);
            if (open == std::string::npos) break;
            size_t close = script.find('}', open);
            ASSERT_NE(close, std::string::npos);
            auto it = values.find(script.substr(open + 2, close - open - 2));
            // A placeholder without a value ends the test here, before a half-filled script can
            // reach the game.
            ASSERT_NE(it, values.end()) << "the script names " << script.substr(open, close - open + 1);
            filled += it->second;
            at = close + 1;
        }
        TempDir dir("mrt-rack");
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the game starts.
        std::ofstream(dir / "run.script") << filled;
        // Each mode gets its own new data folder, so a best score stored by one run cannot reach
        // the next. The seed is fixed because the rack jumps at random after the score.
        CommandRun r = runCommand("SDL_AUDIODRIVER=dummy '" MRT_GAME_BINARY "' --headless --seed 1 --mode " + std::string(c.mode) +
                                  " --data-dir '" + dir / "data" + "' --script '" + dir / "run.script" + "'");
        EXPECT_EQ(r.exitCode, 0) << r.output;
    }
}
