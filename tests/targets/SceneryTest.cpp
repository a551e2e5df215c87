/*
 * Checks the moving scenery against exact positions: a board that slides back and forth, two walls
 * that turn at their bounds and a wall that spins. The board's place follows from the game time
 * alone, so its test sets the clock directly. The walls and the spinner advance by the frame
 * length, so their tests choose the frame lengths instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/TestWorld.h"
#include "targets/MoveBoard.h"
#include "targets/MoveWall.h"
#include "targets/MoveWallSide.h"
#include "targets/RotateWall.h"

namespace {
class Scenery : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        loadText(readFixture("fixtures/targets/scenery.json"), "scenery.json");
    }
    Object* at(const char* path) { return world->find(path); }
    /// Runs one frame that ends at game time `t`.
    void frameEndingAt(double t) {
        const float dt = 1.0f / 60;
        // The frame adds dt to the clock before the components read it, so starting at t - dt lets
        // them see t whatever time has passed before.
        world->time().gameTime = t - dt;
        world->frame(dt);
    }
};
}  // namespace

TEST_F(Scenery, TheBoardPingPongsWithGameTimeBetweenItsOwnEnds) {
    Object* board = at("Stage/Board");
    auto* mover = board->get<MoveBoard>();
    frames(1);
    EXPECT_EQ(mover->leftPos, -6) << "the scene's ends are replaced on the first frame";
    EXPECT_EQ(mover->rightPos, 6);
    EXPECT_EQ(board->localPosition(), Vec3(0, -1, 20)) << "off: untouched";

    struct Case { double t; float x; };
    // The board covers its 12 units in 15 seconds, 0.8 per second, starting at the left end. At
    // 3.75 it has gone 3 and stands at -3; at 22.5 it has gone 18, which folds back to 6 and gives
    // 0. A full cycle takes 30 seconds, so 615 looks like 15.
    const Case cases[] = {{15, 6}, {30, -6}, {7.5, 0}, {3.75, -3}, {22.5, 0}, {45, 6}, {615, 6}};
    mover->moveBoard = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        frameEndingAt(c.t);
        EXPECT_NEAR(board->localPosition().x, c.x, 1e-3);
        EXPECT_EQ(board->localPosition().y, -1);
        EXPECT_EQ(board->localPosition().z, 20);
    }
    EXPECT_NEAR(board->position().x, 106, 1e-3) << "the slide is in the parent's space";

    mover->moveBoard = false;
    // A board still sliding would be at x 2 at this time, since 16 units fold back to 8, so
    // staying at 6 shows that it has stopped.
    frameEndingAt(20);
    EXPECT_NEAR(board->localPosition().x, 6, 1e-3) << "a board switched off stays where it was";
}

TEST_F(Scenery, PingPongRisesFallsAndRepeats) {
    struct Case { float v, length, out; };
    // With length 12 the pattern repeats after 24, so 18 gives 24 - 18 = 6. A negative value is
    // mirrored, and a length of 0 has to give 0.
    for (auto [v, length, out] : {Case{0, 12, 0}, {6, 12, 6}, {12, 12, 12}, {18, 12, 6}, {24, 12, 0}, {-6, 12, 6}, {5, 0, 0}}) {
        SCOPED_TRACE(v);
        EXPECT_NEAR(MoveBoard::pingpong(v, length), out, 1e-5);
    }
}

TEST_F(Scenery, WallsTurnAtOrPastTheirBounds) {
    // Bounds 0 and 2 (from the scene); one row per start, frame length and expected values.
    struct Case { const char* what; float start; bool move; float dt; std::vector<float> expected; bool moveAfter; };
    // The walls go one unit per second, and move is true on the way up. The bounds are tested
    // before the step, so a wall at 2 with move true goes straight to 1.75. A long frame may end
    // at 2.2 with the direction unchanged, and the next frame turns it.
    const Case cases[] = {
        {"above the top it goes down until the bottom", 2.5f, true, 0.25f,
         {2.25f, 2.0f, 1.75f, 1.5f, 1.25f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f}, true},
        {"exactly at the bottom it turns up at once", 0.0f, false, 0.25f, {0.25f, 0.5f}, true},
        {"exactly at the top it turns down at once", 2.0f, true, 0.25f, {1.75f}, false},
        {"a long frame overshoots, the next turns back", 1.9f, true, 0.3f, {2.2f, 1.9f, 1.6f}, false},
        {"in between it keeps its way", 1.0f, false, 0.25f, {0.75f, 0.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object* wall = at("Wall");
        Object* side = at("SideWall");
        // The same rows drive both walls, one along y and the other along x; their remaining
        // coordinates must keep the values set here.
        wall->setLocalPosition(Vec3(4, c.start, 7));
        side->setLocalPosition(Vec3(c.start, 3, 7));
        wall->get<MoveWall>()->move = side->get<MoveWallSide>()->move = c.move;
        for (float y : c.expected) {
            world->frame(c.dt);
            EXPECT_NEAR(wall->localPosition().y, y, 1e-5);
            EXPECT_NEAR(side->localPosition().x, y, 1e-5);
        }
        EXPECT_EQ(wall->get<MoveWall>()->move, c.moveAfter);
        EXPECT_EQ(side->get<MoveWallSide>()->move, c.moveAfter);
        EXPECT_EQ(wall->localPosition().x, 4);
        EXPECT_EQ(wall->localPosition().z, 7);
        EXPECT_EQ(side->localPosition().y, 3);
        EXPECT_EQ(side->localPosition().z, 7);
    }
}

TEST_F(Scenery, RotateWallTurnsSixtyDegreesPerSecondAtAnyFrameRate) {
    Object* spinner = at("Spinner");
    const Quat start = spinner->localRotation();
    // Multiplying on the right turns about the spinner's own axis, not the world's.
    const Quat expected = start * Quat::axisAngle(Vec3::up(), 60);
    for (int fps : {60, 10, 3}) {
        SCOPED_TRACE(fps);
        spinner->setLocalRotation(start);
        // Each row lasts one second in total; at 3 frames per second that is three steps of 20
        // degrees.
        frames(fps, 1.0f / static_cast<float>(fps));
        // Compares turned directions instead of quaternions, because q and -q describe the same
        // rotation.
        const Vec3 f = spinner->localRotation() * Vec3::forward(), e = expected * Vec3::forward();
        const Vec3 u = spinner->localRotation() * Vec3::up(), eu = expected * Vec3::up();
        EXPECT_NEAR((f - e).length(), 0, 1e-4);
        EXPECT_NEAR((u - eu).length(), 0, 1e-4) << "about its own vertical axis";
    }
}
