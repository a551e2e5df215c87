#include <gtest/gtest.h>

#include <memory>

#include "RingTest.h"
#include "platform/physics/PhysicsSystem.h"

namespace {
/// The same scene with a physics world: the ring's forces become speeds (gravity is off in the fixture).
class RingPhysics : public RingTest {
protected:
    void beforeLoad() override { world->ownSystem(std::make_unique<PhysicsSystem>()); }
    /// One frame holding exactly one physics step.
    void step() { frames(1, world->time().fixedStep); }
};
}  // namespace

TEST_F(RingPhysics, ThrowForcesLastOneStep) {
    struct Case {
        float max, force, height;
    };
    for (auto [max, force, height] : {Case{30, 6.5f, 15}, Case{37, 13, 15}, Case{15, 9, 10}}) {
        SCOPED_TRACE(max);
        body().setKinematic(true);
        at("Ring")->setPosition(Shoot::kPadPosition);
        at("Ring")->setRotation(Quat::identity());
        step();
        lock().max = max;
        ring().force = force;
        ring().height = height;
        ring().shoot = true;
        step();
        float perMass = world->time().fixedStep / body().mass;
        Vec3 v = body().velocity();
        EXPECT_NEAR(v.z, max * force * perMass, 1e-3f);
        EXPECT_NEAR(v.y, max / 1.4f * height * perMass, 1e-3f);
        EXPECT_NEAR(v.x, 0, 1e-4f);
        step();
        EXPECT_NEAR(body().velocity().z, v.z, 1e-3f) << "a force, not a push that goes on";
    }
}

TEST_F(RingPhysics, ThrowGoesAlongTheHeadingTheRingTurnedTo) {
    at("AimMarker")->setPosition({5, 0, 5});
    lock().shoot = true;
    frames(1);
    lock().shoot = false;
    lock().max = 20;
    ring().force = 10;
    ring().shoot = true;
    step();
    Vec3 v = body().velocity();
    EXPECT_GT(v.z, 1);
    EXPECT_NEAR(v.x, v.z, 1e-3f);
}

TEST_F(RingPhysics, BucketWindPushesEveryStepUntilTheFirstContact) {
    LevelSelection::instance->levels = 4;
    lock().max = 15;
    ring().force = 6.5f;
    ring().shoot = true;
    step();
    ASSERT_TRUE(ring().windOn);
    for (auto [dir, power] : {std::pair{4, 2}, {3, 1}, {7, 1}, {0, 2}}) {
        SCOPED_TRACE(dir);
        ring().dirWind = dir;
        ring().windpower = power;
        float before = body().velocity().x;
        step();
        step();
        float perStep = Shoot::windForce(dir, power).x * world->time().fixedStep / body().mass;
        EXPECT_NEAR(body().velocity().x - before, 2 * perStep, 1e-4f);
    }
    ring().onContactBegin(touching("Floor"));
    float before = body().velocity().x;
    step();
    EXPECT_NEAR(body().velocity().x, before, 1e-5f) << "no wind after a contact";
}

// The flying ring stays grounded until a contact ends, so the throw step alone would take a second
// release as a new throw and fling the ring from mid-air.
TEST_F(RingPhysics, AReleaseInFlightThrowsNothingUntilTheRingLiesOnStartGround) {
    struct Case {
        const char* touched;  // what the ring touches before the second release; nullptr for nothing
        bool thrownAgain;
    };
    for (auto [touched, thrownAgain] : {Case{nullptr, false}, {"Bottle", false}, {"StartFloor", true}}) {
        SCOPED_TRACE(touched ? touched : "in the air");
        body().setKinematic(true);
        at("Ring")->setPosition(Shoot::kPadPosition);
        at("Ring")->setRotation(Quat::identity());
        ring().resettingPos = false;
        scores().oldScore = 0;
        step();
        lock().max = 30;
        ring().force = 8;
        ring().shoot = true;
        step();
        if (touched) ring().onContactBegin(touching(touched));
        ASSERT_TRUE(ring().grounded);
        Vec3 v = body().velocity();
        Quat heading = at("Ring")->rotation();

        // A whole second aim, over a point off to the side, and its release.
        lock().onPointerDrag(PointerEvent{});
        lock().target = {6, 0, 12};
        at("AimMarker")->setPosition({6, 0, 12});
        step();
        lock().onPointerDrag(PointerEvent{});
        step();
        world->input().press({10, 10});
        world->input().release({10, 10});
        step();
        step();
        EXPECT_EQ(scores().oldScore, thrownAgain ? 2 : 1);
        if (thrownAgain) {
            EXPECT_GT((body().velocity() - v).length(), 1.0f);
        } else {
            EXPECT_NEAR((body().velocity() - v).length(), 0, 1e-4f) << "the flight goes on untouched";
            EXPECT_NEAR(angleBetween(heading, at("Ring")->rotation()), 0, 1e-3f) << "and is not swung round";
        }
    }
}
