/*
 * Plays aim drags frame by frame in the small ring scene and checks the limits on the aim, the
 * power it builds, the throw it hands over and the marker's glide. A drag frame sets the target,
 * and the frame step turns it into power and ring force. A release counts the shot and leaves a
 * request on the ring, which the next physics step carries out if the ring can be thrown. Order
 * therefore matters: a new press before that step withdraws the request.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RingTest.h"

namespace {
class Aim : public RingTest {
protected:
    /// One frame of a drag with the pointer over ground point (x, 0, z): the drag notification,
    /// whose ray finds that point, then the frame's hooks.
    void dragFrameOver(float x, float z) {
        lock().onPointerDrag(PointerEvent{});
        lock().target = {x, 0, z};  // what the ray cast at the end of the drag frame found
        frames(1);
    }
    int shots() { return CollectionVariableManager::instance->shotsCount; }
    // Both edges are fed before one frame, so that frame already sees the pointer released.
    void release() {
        world->input().press({10, 10});
        world->input().release({10, 10});
        frames(1);
    }
};
}  // namespace

// The pairs sit on and around each limit: max stays within 15 to 37, target.z within 0 to 13, and
// pressTime goes no higher than 4. Values inside, such as 36.9, must pass unchanged.
TEST_F(Aim, FrameStepHoldsMaxPressTimeAndTarget) {
    for (auto [in, out] : std::vector<std::pair<float, float>>{{0, 15}, {15, 15}, {15.5f, 15.5f}, {36.9f, 36.9f}, {37, 37}, {80, 37}}) {
        SCOPED_TRACE(in);
        lock().max = in;
        frames(1);
        EXPECT_FLOAT_EQ(lock().max, out);
    }
    for (auto [in, out] : std::vector<std::pair<float, float>>{{-4, 0}, {0, 0}, {6, 6}, {13, 13}, {20, 13}}) {
        SCOPED_TRACE(in);
        lock().target = {1, 0, in};
        frames(1);
        EXPECT_FLOAT_EQ(lock().target.z, out);
    }
    lock().pressTime = 9;
    frames(1);
    EXPECT_FLOAT_EQ(lock().pressTime, 4);
}

struct PowerCase {
    float z;
    std::vector<float> max;  // after each frame
    float force;             // the ring's, after its clamp, from the second frame on
};

// The first frame of a drag still reads 15 and 6.5 whatever the target, since the power follows
// one frame later. From then on the force is z held within 6.5 to 13: 6 gives 6.5, 8 stays 8, 20
// gives 13.
TEST_F(Aim, SteadyDragPowerTable) {
    for (const PowerCase& c : {PowerCase{6, {15, 18, 30, 30}, 6.5f}, PowerCase{13, {15, 37, 37, 37}, 13},
                               PowerCase{20, {15, 37, 37}, 13}, PowerCase{-3, {15, 15, 15}, 6.5f},
                               PowerCase{8, {15, 32, 37}, 8}}) {
        SCOPED_TRACE(c.z);
        for (size_t i = 0; i < c.max.size(); ++i) {
            dragFrameOver(0, c.z);
            EXPECT_FLOAT_EQ(lock().max, c.max[i]) << "frame " << i + 1;
            EXPECT_FLOAT_EQ(ring().force, i == 0 ? 6.5f : c.force) << "frame " << i + 1;
            EXPECT_TRUE(lock().shoot);
            EXPECT_TRUE(lock().dragging);
            EXPECT_FALSE(at("WindDisplay")->activeSelf());
            EXPECT_LE(lock().pressTime, 4.0f);
        }
        // Ends the drag, so the next case starts again from the first-frame values.
        release();
    }
}

TEST_F(Aim, ReleaseHandsTheThrowToTheRingAndCountsIt) {
    int before = shots();
    dragFrameOver(1, 6);
    dragFrameOver(1, 6);
    release();
    EXPECT_FALSE(lock().shoot);
    EXPECT_FALSE(lock().dragging);
    EXPECT_EQ(lock().pressTime, 0);
    EXPECT_EQ(lock().target, Vec3{});
    EXPECT_FLOAT_EQ(lock().max, 18) << "the release keeps the last drag frame's power";
    EXPECT_TRUE(at("WindDisplay")->activeSelf());
    EXPECT_EQ(shots(), before + 1);
    frames(2);
    EXPECT_FALSE(body().isKinematic()) << "thrown at the next physics step";
    EXPECT_EQ(scores().oldScore, 1);
}

// The first throw raises oldScore to 1 and the miss brings it back to 0. A second real throw would
// raise it again, so 0 here, with shotForAds still 1, shows that only the shot count moved.
TEST_F(Aim, ReleaseWithTheRingInFlightCountsButThrowsNothing) {
    int before = shots();
    dragFrameOver(0, 6);
    release();
    frames(2);
    ring().onContactEnd(touching("Floor"));  // loose now, and judged a miss at once
    dragFrameOver(0, 6);
    release();
    frames(2);
    EXPECT_EQ(shots(), before + 2);
    EXPECT_EQ(scores().oldScore, 0) << "the second request threw nothing";
    EXPECT_EQ(shotForAds(), 1);
}

TEST_F(Aim, APressOrReleaseWithoutADragDoesNothingMore) {
    int before = shots();
    release();
    EXPECT_FALSE(ring().shoot);
    EXPECT_EQ(shots(), before);
}

TEST_F(Aim, ANewPressCancelsAPendingThrow) {
    int before = shots();
    dragFrameOver(0, 6);
    world->input().press({10, 10});
    world->input().release({10, 10});
    frames(1, 0.001f);  // the release; too short a frame for a physics step
    ASSERT_TRUE(ring().shoot);
    world->input().press({10, 10});
    frames(1, 0.001f);
    EXPECT_FALSE(ring().shoot);
    // These frames have the usual length, so physics steps do run and a request still pending
    // would throw the ring.
    frames(3);
    EXPECT_TRUE(body().isKinematic()) << "the cancelled request throws nothing";
    EXPECT_EQ(shots(), before + 1) << "the release still counted";
}

TEST_F(Aim, MarkerGlidesAtSpeedWithoutOvershooting) {
    struct Case {
        Vec3 from, to;
        float speed;
        Vec3 after;  // one 0.02 s step
    };
    // A step covers speed * 0.02. At speed 5 that is 0.1, so 10 becomes 9.9, while 0.05 from the
    // target the marker lands exactly on it. At speed 50 it covers 1 of the distance 5, a fifth of
    // (3, 0, 4). The last case has no distance to go and must stay put.
    for (auto c : {Case{{0, 0, 10}, {}, 5, {0, 0, 9.9f}}, Case{{0, 0, 0.05f}, {}, 5, {}},
                   Case{{0, 1, 0}, {0, 0, 0}, 5, {0, 0.9f, 0}}, Case{{3, 0, 4}, {}, 50, {2.4f, 0, 3.2f}},
                   Case{{2, 0, 2}, {2, 0, 2}, 5, {2, 0, 2}}}) {
        Object* marker = at("AimMarker");
        marker->setPosition(c.from);
        lock().target = c.to;
        lock().speed = c.speed;
        lock().onPhysicsStep(0.02f);
        EXPECT_NEAR(marker->position().x, c.after.x, 1e-5f);
        EXPECT_NEAR(marker->position().y, c.after.y, 1e-5f);
        EXPECT_NEAR(marker->position().z, c.after.z, 1e-5f);
    }
}

TEST_F(Aim, AfterAReleaseTheMarkerGlidesBackToTheOrigin) {
    at("AimMarker")->setPosition({0, 0, 5});
    lock().target = {0, 0, 5};
    // Set by hand in place of a real drag, so that the release has one to end and puts the target
    // back to the origin.
    lock().dragging = true;
    release();
    frames(30);  // 0.5 s of physics time at 5 units per second: 2.5 units
    // The tolerance allows for one physics step more or less, which is 0.1 units.
    EXPECT_NEAR(at("AimMarker")->position().z, 2.5f, 0.11f);
    frames(60);
    EXPECT_NEAR(at("AimMarker")->position().z, 0.0f, 1e-4f);
}
