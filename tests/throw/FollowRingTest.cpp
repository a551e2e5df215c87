/*
 * Drives the play camera by hand through single physics steps and compares its pose and its ON/OFF
 * label with worked values. Each test loads a small fixture scene, runs a few frames so the camera
 * can take its offset from the ring, then moves the ring or flips togleCamera and steps again.
 * While following, the camera keeps that offset in x and z and eases its pitch; otherwise it holds
 * one fixed pose.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Text.h"
#include "support/TestWorld.h"
#include "throw/FollowRing.h"

namespace {
// Folds an x angle above 180 into the negative half, so 350 reads as -10 and pitches on either
// side of level compare as neighbours.
float pitchOf(Quat q) {
    float x = q.eulerAngles().x;
    return x > 180 ? x - 360 : x;
}
}  // namespace

class FollowRingTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        loadText(readFixture("fixtures/throw/camera.json"));
        frames(3);  // at least one physics step
    }
    FollowRing& cam() { return *FollowRing::instance.get(); }
    Object& ring() { return *world->find("Ring"); }
    std::string label() { return world->find("Label")->get<Text>()->text; }
    /// Puts the camera back where the fixture has it, so each case starts from the same pose.
    void pose(Vec3 position, float pitch) {
        cam().object().setPosition(position);
        cam().object().setRotation(Quat::euler({pitch, 0, 0}));
    }
};

struct PoseCase {
    const char* what;
    bool following;
    Vec3 ring;
    Vec3 position;  ///< the camera after one physics step
    float pitch;    ///< degrees about world x after one physics step
    const char* label;
};

// The offset is -7 in z, so a followed ring at z 3 puts the camera at z -4. From z 7 a step covers
// 0.02 * 2 = 0.04 of the remaining angle: 10 + 0.04 * (30 - 10) = 10.8.
TEST_F(FollowRingTest, CameraPoseAfterOnePhysicsStep) {
    // From a camera at (3, 10, -2) pitched 10 degrees; 0.02 s steps, smooth 2, tiltAngle 30.
    const PoseCase cases[] = {
        {"fixed, ring on the pad", false, {0, -0.5f, 0}, {0, 10, -7}, 42, "ON"},
        {"fixed, ring in flight", false, {2, 3, 12}, {0, 10, -7}, 42, "ON"},
        {"following, ring at z 3: the pitch stays", true, {1.5f, 2, 3}, {1.5f, 10, -4}, 10, "OFF"},
        {"following, ring just short of the tilt", true, {0, 1, 6.9f}, {0, 10, -0.1f}, 10, "OFF"},
        {"following, ring at z 7: the tilt starts", true, {-2, 1, 7}, {-2, 10, 0}, 10 + 0.04f * 20, "OFF"},
        {"following, ring far out", true, {0, 0, 20}, {0, 10, 13}, 10 + 0.04f * 20, "OFF"},
        {"following, ring back on the pad", true, {0, -0.5f, 0}, {0, 10, -7}, 42, "OFF"},
        {"following, ring at z 1: the pad pitch returns", true, {0.5f, -0.5f, 1}, {0.5f, 10, -6}, 42, "OFF"},
    };
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(c.what);
        pose({3, 10, -2}, 10);
        cam().togleCamera = c.following;
        ring().setPosition(c.ring);
        // Calling the hook directly gives exactly one step of known length, which running frames
        // would not.
        cam().onPhysicsStep(0.02f);
        Vec3 p = cam().object().position();
        EXPECT_NEAR(p.x, c.position.x, 1e-4f);
        EXPECT_NEAR(p.y, c.position.y, 1e-4f) << "the camera's height never changes";
        EXPECT_NEAR(p.z, c.position.z, 1e-4f);
        EXPECT_NEAR(pitchOf(cam().object().rotation()), c.pitch, 0.02f);
        EXPECT_EQ(label(), c.label);
    }
}

// The tilt starts at the fixed pitch of 42, and 12 degrees remain to 30. After 100 steps 12 *
// 0.96^100, about 0.2, is left, so the pitch nears 30 without reaching it.
TEST_F(FollowRingTest, TiltApproachesTiltAngleGradually) {
    cam().togleCamera = true;
    ring().setPosition({0, 0, 15});
    float last = pitchOf(cam().object().rotation());
    for (int i = 0; i < 100; ++i) {
        cam().onPhysicsStep(0.02f);
        float now = pitchOf(cam().object().rotation());
        ASSERT_LE(now, last + 1e-4f) << "from 42 degrees the tilt only runs towards 30, step " << i;
        last = now;
    }
    EXPECT_GT(last, 30.0f);
    EXPECT_LT(last, 31.0f) << "100 steps at 4 % of the remaining angle come close";
}

TEST_F(FollowRingTest, TwoTogglesReturnToTheFixedCamera) {
    EXPECT_EQ(label(), "ON") << "each play scene starts with the fixed camera";
    EXPECT_NEAR(cam().object().position().x, 0, 1e-5f);
    // The fixture camera is at height 10 and the ring at -0.5, which makes 10.5.
    EXPECT_FLOAT_EQ(cam().offset.y, 10.5f) << "offset is taken on the first frame";
    ring().setPosition({2, 1, 9});
    cam().FolloRing();
    cam().onPhysicsStep(0.02f);
    EXPECT_EQ(label(), "OFF");
    EXPECT_NEAR(cam().object().position().x, 2, 1e-5f);
    cam().FolloRing();
    cam().onPhysicsStep(0.02f);
    EXPECT_EQ(label(), "ON");
    EXPECT_NEAR(cam().object().position().x, 0, 1e-5f);
    EXPECT_NEAR(cam().object().position().z, -7, 1e-5f);
}

// With an empty target the step must keep both position and pitch, so the pose is set to values
// that neither camera mode would give.
TEST_F(FollowRingTest, FollowingWithoutATargetLeavesTheCameraAndSaysSo) {
    cam().target = {};
    cam().togleCamera = true;
    pose({1, 10, -3}, 20);
    cam().onPhysicsStep(0.02f);
    cam().onPhysicsStep(0.02f);
    EXPECT_NEAR(cam().object().position().x, 1, 1e-5f);
    EXPECT_NEAR(pitchOf(cam().object().rotation()), 20, 0.02f);
    EXPECT_TRUE(Log::contains("FollowRing on Camera: field target names no object"));
}
