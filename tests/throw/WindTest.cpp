// The wind's set-up per mode and its display, on a small scene with a ring whose wind the tests set.

#include <gtest/gtest.h>

#include <string>

#include "menus/LevelSelection.h"
#include "platform/physics/Colliders.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/Scratch.h"
#include "support/TestWorld.h"
#include "throw/Shoot.h"

namespace {
class Wind : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Both instances are cleared so that a scene never starts with a mode holder or ring
        // registered by an earlier one.
        LevelSelection::instance.reset();
        Shoot::instance.reset();
    }
    /// Loads the scene with the zone and the display in the given state, then runs `mode`'s first frame.
    void open(int mode, bool zoneOn, bool displayShown) {
        loadText(readFixture("fixtures/throw/wind.json"), "wind.json");
        if (mode > 0)
            LevelSelection::instance->levels = mode;
        else
            world->find("Mode")->destroy();
        // The zone, the display and the mode must all be in place before the first frame, because
        // the wind's set-up reads the mode there and does not look again.
        zone()->setEnabled(zoneOn);
        display()->setActive(displayShown);
        frames(1);
    }
    // Looked up on each call, so a test that loads the scene again gets the new scene's collider.
    BoxCollider* zone() { return world->find("WindZone")->get<BoxCollider>(); }
    Object* display() { return world->find("Canvas/WindDisplay"); }
    // Call this only while the scene's ring exists, as the instance is dereferenced unchecked.
    Shoot& ring() { return *Shoot::instance.get(); }
};
}  // namespace

TEST_F(Wind, OnlyTheBucketModeHasTheZoneAndTheDisplay) {
    struct Case { int mode; bool zoneBefore, shownBefore, zoneAfter, shownAfter; };
    const Case cases[] = {
        {1, true, true, false, false}, {2, true, true, false, false}, {3, true, true, false, false},
        {4, false, false, true, true}, {4, true, true, true, true},
        {0, true, false, true, false},  // no mode holder: left as the scene set them
        {0, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each row needs a fresh scene because the set-up runs once per scene. gtest also calls
        // SetUp and TearDown around the whole test, so both must tolerate running twice in a row.
        SetUp();
        open(c.mode, c.zoneBefore, c.shownBefore);
        EXPECT_EQ(zone()->enabled(), c.zoneAfter);
        EXPECT_EQ(display()->activeSelf(), c.shownAfter);
        TearDown();
    }
}

TEST_F(Wind, TheSetUpRunsOnceSoALaterModeChangeLeavesIt) {
    open(2, true, true);
    LevelSelection::instance->levels = 4;
    frames(2);
    EXPECT_FALSE(zone()->enabled());
    EXPECT_FALSE(display()->activeSelf());
}

TEST_F(Wind, TheArrowPointsTheWayTheWindPushesAndTheNumberIsItsStrength) {
    open(4, false, false);
    struct Case { int dirWind, windpower; float scaleX; const char* text; };
    // The rows include both sides of the switch between codes 3 and 4. For code 3 at strength 2
    // the force is about -1.67 and the arrow's x scale -1, so their product is positive, as the
    // last check requires.
    for (auto [dir, power, scaleX, text] : {Case{0, 1, -1, "1"}, {3, 2, -1, "2"}, {4, 2, 1, "2"}, {7, 3, 1, "3"}, {2, 3, -1, "3"}}) {
        SCOPED_TRACE(dir);
        ring().dirWind = dir;
        ring().windpower = power;
        frames(1);
        const Vec3 scale = world->find("Canvas/WindDisplay/Arrow")->get<RectTransform>()->localScale();
        EXPECT_EQ(scale.x, scaleX);
        EXPECT_FLOAT_EQ(scale.y, 0.8f) << "only x mirrors";
        EXPECT_EQ(world->find("Canvas/WindDisplay/Power")->get<Text>()->getText(), text);
        // The push the number and arrow stand for goes the same way.
        EXPECT_GT(Shoot::windForce(dir, power).x * scaleX, 0);
    }
}

TEST_F(Wind, TheWindBoxFollowsTheBlowingWind) {
    open(4, false, false);
    Object* box = world->find("Canvas/Blowing");
    // Going on, off and on again covers both changes, and leaves the box shown for the step
    // without a ring, where hiding it would be noticed.
    for (bool on : {true, false, true}) {
        ring().windOn = on;
        frames(1);
        EXPECT_EQ(box->activeSelf(), on);
    }
    world->find("Ring")->destroy();
    frames(1);
    EXPECT_TRUE(box->activeSelf()) << "without a ring the box is left as it is";
}

TEST(WindInPlay, TheDisplayAndTheBlowingWindInTheGame) {
    for (auto [script, mode] : {std::pair{"wind_mode4.script", 4}, {"wind_mode2.script", 2}}) {
        SCOPED_TRACE(script);
        // A folder per run keeps anything saved in the mode 4 game from reaching the mode 2 game.
        TempDir data("mrt-wind");
        CommandRun r = runGameScript(script, data, "--mode " + std::to_string(mode));
        EXPECT_EQ(r.exitCode, 0) << r.output;
    }
}
