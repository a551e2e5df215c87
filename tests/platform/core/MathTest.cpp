/*
 * Checks rotations, object transforms, random draws and game time against values worked out by
 * hand. The rotation and random tests call the maths and the generator directly, while the
 * transform and time tests use a WorldTest fixture, build objects in its world and drive it by
 * frames. Random keeps a global state, so both draw tests seed it first. Floats are compared with
 * a tolerance, and rotations by the angle between them, since differing numbers can describe one
 * rotation.
 */
#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "support/TestWorld.h"

namespace {
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Rotation, EulerAppliesZThenXThenY) {
    // (90, 90, 0): x first turns forward (+z) down to -y... then y about world up leaves -y alone.
    struct Case { Vec3 euler, in, out; };
    for (auto c : {Case{{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
                   Case{{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                   Case{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
                   // z then x: +x -> +y (z 90) -> +z (x 90); then y 90 turns +z to +x.
                   Case{{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
                   // x then y on forward: -y, y leaves it.
                   Case{{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
                   // z alone on up: +y -> -x; x 90 leaves -x; y 90 turns -x into +z.
                   Case{{90, 90, 90}, {0, 1, 0}, {0, 0, 1}}}) {
        SCOPED_TRACE(testing::Message() << c.euler.x << " " << c.euler.y << " " << c.euler.z);
        expectNear(Quat::euler(c.euler) * c.in, c.out);
    }
    // The round trip is judged by the resulting rotation, not by getting 30, 40, 50 back, because
    // several angle triples can give the same turn.
    Quat q = Quat::euler({30, 40, 50});
    EXPECT_LT(angleBetween(Quat::euler(q.eulerAngles()), q), 0.01f) << "eulerAngles inverts euler";
}

TEST(Rotation, SlerpClampsItsParameterAtOne) {
    Quat a = Quat::identity(), b = Quat::euler({0, 90, 0});
    EXPECT_LT(angleBetween(slerp(a, b, 1000), b), 1e-3f);
    EXPECT_LT(angleBetween(slerp(a, b, 0.5f), Quat::euler({0, 45, 0})), 1e-2f);
    // Below zero the parameter is held at the start rotation, just as values above one are held at
    // the end.
    EXPECT_LT(angleBetween(slerp(a, b, -3), a), 1e-3f);
}

TEST(Rotation, LookRotationFacesTheDirectionWithWorldUp) {
    // The directions lie in the horizontal plane, so up must stay exactly up. {3, 0, 4} has length
    // 5 and shows that input need not be normalised: forward lands on (0.6, 0, 0.8).
    for (Vec3 dir : {Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{3, 0, 4}, Vec3{-1, 0, 0.001f}}) {
        Quat q = Quat::lookRotation(dir);
        expectNear(q * Vec3::forward(), dir.normalized());
        EXPECT_NEAR((q * Vec3::up()).y, 1, 1e-4f);
    }
    // A zero direction gives nothing to face, so the result is exactly the identity and not a NaN
    // from dividing by zero length.
    EXPECT_EQ(Quat::lookRotation({0, 0, 0}), Quat::identity());
    EXPECT_TRUE(Vec3(1e-6f, 0, 0).isZero());
    EXPECT_FALSE(Vec3(1e-4f, 0, 0).isZero());
}

class Transforms : public WorldTest {};

TEST_F(Transforms, ReparentingKeepsWorldPoseAndChildrenFollow) {
    Object* platform = world->createObject("Platform");
    platform->setPosition({5, 1, 0});
    platform->setRotation(Quat::euler({0, 90, 0}));
    platform->setLocalScale({2, 2, 2});
    Object* ring = world->createObject("Ring");
    ring->setPosition({6, 1, 3});
    ring->setRotation(Quat::euler({10, 20, 30}));
    Quat rot = ring->rotation();

    // Keeping the world pose means new local values. The ring is (1, 0, 2) from the platform;
    // undoing the 90 degree turn gives (-2, 0, 1), and undoing the scale of 2 gives a local
    // position of (-1, 0, 0.5).
    ring->setParent(platform);
    expectNear(ring->position(), {6, 1, 3});
    EXPECT_LT(angleBetween(ring->rotation(), rot), 0.01f);

    uint64_t before = ring->transformVersion();
    platform->setPosition({5, 2, 0});
    EXPECT_GT(ring->transformVersion(), before) << "a parent's move changes the child's world transform";
    expectNear(ring->position(), {6, 2, 3});

    ring->setParent(nullptr);
    // Unparenting keeps the pose the ring has now, with y at 2 after the platform's move, not the
    // one it had before it was parented.
    expectNear(ring->position(), {6, 2, 3});
    EXPECT_LT(angleBetween(ring->rotation(), rot), 0.01f);
}

TEST(RandomDraws, IntegerBoundsExcludeTheUpperOneEitherWay) {
    Random::seed(7);
    struct Case { int a, b, lo, hi; };
    // The first bound is included and the second excluded, whichever is larger: 5, 1 yields 2 to
    // 5. Equal bounds leave no room, and the result is that bound.
    for (auto c : {Case{0, 8, 0, 7}, Case{-6, 6, -6, 5}, Case{-8, 8, -8, 7}, Case{5, 1, 2, 5}, Case{3, 3, 3, 3}}) {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b);
        // Both start far outside the tested ranges, so the first draw replaces them.
        int seenLo = 1 << 30, seenHi = -(1 << 30);
        for (int i = 0; i < 4000; ++i) {
            int v = Random::range(c.a, c.b);
            seenLo = std::min(seenLo, v);
            seenHi = std::max(seenHi, v);
        }
        EXPECT_EQ(seenLo, c.lo);
        EXPECT_EQ(seenHi, c.hi);
    }
}

TEST(RandomDraws, FloatDrawsIncludeBothBoundsAndSeedsRepeat) {
    Random::seed(1);
    float lo = 10, hi = -10;
    for (int i = 0; i < 200000; ++i) {
        float v = Random::range(1.0f, 3.0f);
        ASSERT_GE(v, 1.0f);
        ASSERT_LE(v, 3.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // 0.001 out of a width of 2 is one draw in 2000, so about 100 of the 200000 should land this
    // close to each end.
    EXPECT_LT(lo, 1.001f);
    EXPECT_GT(hi, 2.999f);
    Random::seed(42);
    int a = Random::range(0, 1000);
    Random::seed(42);
    EXPECT_EQ(Random::range(0, 1000), a);
}

class TimeSteps : public WorldTest {};

namespace {
class StepCounter : public Component {
public:
    int steps = 0, frames = 0;
    void onPhysicsStep(float) override { ++steps; }
    void onFrame(float) override { ++frames; }
};
}  // namespace

TEST_F(TimeSteps, FixedStepsFollowScaledTimeAndStopAtScaleZero) {
    auto* c = world->createObject("C")->add<StepCounter>();
    frames(60);  // one second at 60 fps
    // 50 steps in one second means a fixed step of 0.02 s, independent of the 60 frames.
    EXPECT_EQ(c->steps, 50);
    EXPECT_NEAR(world->time().gameTime, 1.0, 1e-4);
    world->setTimeScale(0);
    frames(60);
    EXPECT_EQ(c->steps, 50);
    EXPECT_EQ(world->time().frameTime, 0);
    EXPECT_NEAR(world->time().gameTime, 1.0, 1e-4);
    EXPECT_EQ(c->frames, 120) << "frames go on while time stands still";
    world->setTimeScale(1);
    // The scale has to be back at 1 here, or the frame time would be zero and the cap would not
    // show.
    world->frame(5.0f);  // a stall is capped
    EXPECT_NEAR(world->time().frameTime, world->time().maxFrame, 1e-6);
}
