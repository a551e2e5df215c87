/*
 * Checks the ring's throw cycle one frame at a time: waiting on the pad, the throw, contacts, the
 * judgement at rest or at the reset, and the return to the pad. The tests set the ring's public
 * fields and call its contact handlers by hand, so each change falls on a known frame. Score,
 * combo, mode and ad counters live in shared instances and the static ScoreManager::myscore, so
 * loops that throw repeatedly in one test first put back what they depend on. After a reset one
 * more frame is run before the next throw, because a ring waiting on the pad is grounded by a
 * frame.
 */
#include <gtest/gtest.h>

#include <set>

#include "RingTest.h"
#include "platform/core/Log.h"
#include "throw/Reset.h"

struct ClampCase {
    float in, out;
};

TEST_F(RingTest, ForceIsHeldBetweenLimitsEveryFrame) {
    // Values outside the range are pulled to the nearer limit, 5 up to 6.5 and 20 down to 13. The
    // limits themselves and 12.99, just under the top, must come through unchanged.
    for (auto [in, out] : {ClampCase{5, 6.5f}, {6.5f, 6.5f}, {9, 9}, {12.99f, 12.99f}, {13, 13}, {20, 13}}) {
        SCOPED_TRACE(in);
        ring().force = in;
        frames(1);
        EXPECT_FLOAT_EQ(ring().force, out);
    }
}

TEST(ShootWind, DirectionCodesAndStrength) {
    for (int dir = 0; dir < 8; ++dir) {
        SCOPED_TRACE(dir);
        for (int power = 1; power <= 3; ++power) {
            Vec3 f = Shoot::windForce(dir, power);
            // Codes 0 to 3 push towards negative x and 4 to 7 towards positive x. Code 3 at
            // strength 2 gives -2 / 1.2, about -1.67.
            EXPECT_FLOAT_EQ(f.x, (dir <= 3 ? -1.0f : 1.0f) * static_cast<float>(power) / 1.2f);
            EXPECT_EQ(f.y, 0);
            EXPECT_EQ(f.z, 0);
        }
    }
}

TEST_F(RingTest, WindIsDrawnOnTheFirstFrameAndAfterEveryReset) {
    EXPECT_FALSE(ring().ready) << "the first frame draws the wind";
    std::set<int> dirs, powers;
    // Setting ready asks the next frame for a new draw, and the frame clears it again. With 4000
    // draws, an even draw over eight directions has practically no chance of leaving one out.
    for (int i = 0; i < 4000; ++i) {
        ring().ready = true;
        frames(1);
        ASSERT_FALSE(ring().ready);
        dirs.insert(ring().dirWind);
        powers.insert(ring().windpower);
    }
    EXPECT_EQ(dirs, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // The strength is the truncated float draw from 1 to 3: 3 only when the draw is exactly 3.
    EXPECT_EQ(powers, (std::set<int>{1, 2}));
}

TEST_F(RingTest, WaitingOnThePadTheRingIsGroundedAndNotTiming) {
    // Both flags start opposite to what is expected, so the test passes only if the frame itself
    // corrects them.
    ring().grounded = false;
    ring().resettingPos = true;
    frames(1);
    EXPECT_TRUE(body().isKinematic());
    EXPECT_TRUE(ring().grounded);
    EXPECT_FALSE(ring().resettingPos);
    EXPECT_EQ(ring().countTime, 0);
}

TEST_F(RingTest, ThrowHidesThePadAndFreesTheBody) {
    throwRing();
    EXPECT_FALSE(ring().shoot);
    EXPECT_FALSE(body().isKinematic());
    EXPECT_FALSE(at("Canvas/Power")->activeSelf());
    EXPECT_FALSE(at("Canvas/PowerBase")->activeSelf());
    EXPECT_FALSE(at("GroundOne")->activeSelf());
    EXPECT_TRUE(at("GroundTwo")->activeSelf());
    EXPECT_FALSE(at("Pad")->activeSelf());
    EXPECT_EQ(scores().oldScore, 1);
    EXPECT_TRUE(ring().grounded) << "still grounded until a contact ends";
}

TEST_F(RingTest, ThrowRequestWhileNotGroundedIsDropped) {
    throwRing();
    ring().onContactEnd(touching("Floor"));
    frames(1);  // at rest: judged a miss
    ASSERT_EQ(scores().oldScore, 0);
    // The request is cleared although nothing is thrown, so it cannot linger and fire later when
    // the ring is grounded again.
    ring().shoot = true;
    frames(2);
    EXPECT_FALSE(ring().shoot);
    EXPECT_EQ(scores().oldScore, 0) << "a dropped request counts no throw";
    EXPECT_FALSE(at("GroundOne")->activeSelf());
}

TEST_F(RingTest, OnlyTheBucketModeRaisesTheWindAtTheThrow) {
    // Mode 5 is expected to raise the wind as well as mode 4, so the rule is a lower bound and not
    // a match on 4 alone.
    for (int mode : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(mode);
        LevelSelection::instance->levels = mode;
        // Making the body kinematic puts the ring back in its waiting state without a timed reset.
        // The frame below then grounds it, without which the throw request would be dropped.
        body().setKinematic(true);
        ring().windOn = false;
        frames(1);
        throwRing();
        EXPECT_EQ(ring().windOn, mode >= 4);
        ring().onContactBegin(touching("Floor"));
        EXPECT_FALSE(ring().windOn) << "the first contact stops the wind";
    }
}

TEST_F(RingTest, WithoutAModeHolderNoWindIsRaised) {
    at("Mode")->destroy();
    frames(1);
    throwRing();
    EXPECT_FALSE(ring().windOn);
}

// What one touch should leave behind: timing is the expected resettingPos and grounded the
// expected flag of that name, starting from false and true.
struct ContactCase {
    const char* tag;
    bool timing, grounded;
};

TEST_F(RingTest, ContactRulesByTag) {
    throwRing();
    // The three target tags start the reset timer. The lower-case "bottles" is treated like an
    // untagged object, which shows that tags are matched by case.
    for (auto [tag, timing, grounded] : {ContactCase{"Bucket", true, true}, {"Bottles", true, true}, {"Pins", true, true},
                                         {"startGround", false, true}, {"startGroundReset", false, false},
                                         {"Untagged", false, true}, {"bottles", false, true}}) {
        SCOPED_TRACE(tag);
        // Every row starts from the same state, since an earlier row may have changed it:
        // startGroundReset, for one, leaves grounded false and the combo at 0.
        ring().grounded = true;
        ring().resettingPos = false;
        ring().windOn = true;
        scores().successfulLanding = true;
        CheckScore::instance->comboCount = 3;
        ring().onContactBegin(touchingTag(tag));
        EXPECT_FALSE(ring().windOn);
        EXPECT_EQ(ring().resettingPos, timing);
        EXPECT_EQ(ring().grounded, grounded);
        bool judged = std::string(tag) == "startGroundReset";
        EXPECT_EQ(scores().successfulLanding, !judged);
        EXPECT_EQ(CheckScore::instance->comboCount, judged ? 0 : 3);
    }
}

TEST_F(RingTest, StartGroundStopsTheTimer) {
    throwRing();
    ring().resettingPos = true;
    ring().onContactBegin(touching("StartFloor"));
    EXPECT_TRUE(ring().grounded);
    EXPECT_FALSE(ring().resettingPos);
    // This is 20 seconds of frames, far beyond the one second after which a running timer would
    // put the ring back.
    frames(200, 0.1f);
    EXPECT_FALSE(body().isKinematic()) << "a ring lying on start ground is not put back";
    ring().shoot = true;
    frames(1, 0.1f);
    EXPECT_EQ(scores().oldScore, 2) << "it can be thrown again from where it lies";
}

// Leaving a contact clears resettingPos but not countTime, so a ring that bounces off a target
// after 0.75 s needs only a little over 0.25 s more once the timer restarts.
TEST_F(RingTest, ContactEndStopsTheTimerKeepingTheTimeCounted) {
    throwRing();
    ring().onContactBegin(touching("Bottle"));
    frames(3, 0.25f);
    EXPECT_FLOAT_EQ(ring().countTime, 0.75f);
    ring().onContactEnd(touching("Bottle"));
    EXPECT_FALSE(ring().grounded);
    EXPECT_FALSE(ring().resettingPos);
    EXPECT_FALSE(ring().windOn);
    EXPECT_FLOAT_EQ(ring().countTime, 0.75f);
    // Without physics the body reads as at rest: the rest test restarts the timer from 0.75 s.
    EXPECT_EQ(framesUntilReset(0.25f), 3) << "rest test, then 1.0 s, then 1.25 s";
}

TEST_F(RingTest, ResetOnTheFirstFrameAfterMoreThanOneSecond) {
    throwRing();
    ring().onContactBegin(touching("Bottle"));
    // A quarter second is exact in binary, so four frames add up to precisely 1.0 and tell "more
    // than" from "at least". The fifth frame makes it 1.25 and resets.
    frames(4, 0.25f);
    EXPECT_FLOAT_EQ(ring().countTime, 1.0f);
    EXPECT_FALSE(body().isKinematic()) << "exactly one second does not reset";

    // The ring is moved and turned away from its pad pose, and scoredCheck is raised, so that the
    // reset has something visible to undo.
    at("Ring")->setPosition({3, 1, 18});
    at("Ring")->setRotation(Quat::euler({40, 70, 10}));
    CheckScoreEntry::instance->scoredCheck = true;
    frames(1, 0.25f);
    EXPECT_TRUE(body().isKinematic());
    EXPECT_EQ(at("Ring")->position(), Shoot::kPadPosition);
    EXPECT_EQ(at("Ring")->localRotation(), Quat::identity());
    EXPECT_EQ(ring().countTime, 0);
    EXPECT_TRUE(ring().movePlace);
    EXPECT_FALSE(ring().ready) << "the new wind is drawn in the same frame";
    EXPECT_FALSE(CheckScoreEntry::instance->scoredCheck);
    EXPECT_TRUE(at("GroundOne")->activeSelf());
    EXPECT_FALSE(at("GroundTwo")->activeSelf());
    EXPECT_TRUE(at("Pad")->activeSelf());
    EXPECT_TRUE(at("Canvas/Power")->activeSelf());
    EXPECT_TRUE(at("Canvas/PowerBase")->activeSelf());
    frames(1);
    EXPECT_TRUE(ring().grounded) << "ready for the next throw";
}

TEST_F(RingTest, MissRuleAtRest) {
    struct Case {
        int points, myscore, oldScore, ads;
    };
    // From a clean start: no point is a miss; one or two points keep the run.
    for (auto [points, myscore, oldScore, ads] : {Case{0, 0, 0, 1}, {1, 1, 1, 1}, {2, 2, 1, 2}}) {
        // The throw itself sets oldScore to 1. Without a point myscore is still 0 and the run is
        // wiped; with two points it ends at 2 against 1. The ad counter goes up once per point, or
        // once for the miss.
        SCOPED_TRACE(points);
        ScoreManager::myscore = 0;
        scores().oldScore = 0;
        CountShotADs::instance->shotForAds = 0;
        body().setKinematic(true);
        frames(1);
        throwRing();
        for (int i = 0; i < points; ++i) scorePoint();
        comeToRest();
        EXPECT_EQ(ScoreManager::myscore, myscore);
        EXPECT_EQ(scores().oldScore, oldScore);
        EXPECT_EQ(shotForAds(), ads);
        EXPECT_TRUE(ring().resettingPos);
    }
}

// The first throw ends with myscore 2 against oldScore 1. The second adds no point but raises
// oldScore to 2, which myscore still equals, so the spare point covers the miss.
TEST_F(RingTest, TwoPointsThenAMissKeepTheScore) {
    throwRing();
    scorePoint();
    scorePoint();
    comeToRest();
    ASSERT_GT(framesUntilReset(), 0);
    frames(1);
    throwRing();
    comeToRest();
    EXPECT_EQ(ScoreManager::myscore, 2);
    EXPECT_EQ(scores().oldScore, 2);
}

// A throw put back after a target touch, without ever lying loose, is judged by the reset.
TEST_F(RingTest, UnjudgedMissIsJudgedAtTheReset) {
    throwRing();
    ring().onContactBegin(touching("Bottle"));  // hangs on the bottle until put back
    ASSERT_GT(framesUntilReset(), 0);
    EXPECT_EQ(ScoreManager::myscore, 0);
    EXPECT_EQ(scores().oldScore, 0) << "the miss leaves no count behind";
    EXPECT_EQ(shotForAds(), 1);

    // Had the miss left oldScore at 1, this throw would raise it to 2 and its single point would
    // fall one short. The ad counter reaches 2 from the miss and this point.
    frames(1);
    throwRing();
    scorePoint();
    comeToRest();
    EXPECT_EQ(ScoreManager::myscore, 1) << "the next throw's point is not wiped";
    EXPECT_EQ(scores().oldScore, 1);
    EXPECT_EQ(shotForAds(), 2);
}

TEST_F(RingTest, UnjudgedThrowThatScoredIsNeverAMiss) {
    throwRing();
    scorePoint();
    ring().onContactBegin(touching("Bottle"));
    ASSERT_GT(framesUntilReset(), 0);
    EXPECT_EQ(ScoreManager::myscore, 1);
    EXPECT_EQ(scores().oldScore, 1);
    EXPECT_EQ(shotForAds(), 1) << "only the point counted";
}

// The ad counter is the telling value here: after a miss the score is already 0, so a second
// judgement could go unnoticed there.
TEST_F(RingTest, JudgedThrowIsNotJudgedAgainAtTheReset) {
    throwRing();
    comeToRest();
    EXPECT_EQ(shotForAds(), 1);
    ASSERT_GT(framesUntilReset(), 0);
    EXPECT_EQ(shotForAds(), 1);
}

TEST_F(RingTest, TurnsTowardsTheMarkerWhileAiming) {
    // The offsets 3 and 4 make a 3-4-5 triangle, so the heading expected once the drag begins is
    // (3/5, 0, 4/5).
    at("AimMarker")->setPosition({3, 0, 4});
    frames(1);
    EXPECT_EQ(at("Ring")->rotation(), Quat::identity()) << "no turning without an aim drag";

    lock().shoot = true;
    frames(1);
    Vec3 fwd = at("Ring")->forward();
    EXPECT_NEAR(fwd.x, 0.6f, 1e-4f);
    EXPECT_NEAR(fwd.y, 0.0f, 1e-4f);
    EXPECT_NEAR(fwd.z, 0.8f, 1e-4f);

    Quat before = at("Ring")->rotation();
    at("AimMarker")->setPosition({0, 2, 0});  // straight above: no horizontal direction
    frames(1);
    EXPECT_EQ(at("Ring")->rotation(), before);
}

TEST_F(RingTest, FloatingFloorCarriesTheRing) {
    Object* floor = world->createObject("Raft");
    floor->tag = "floatingFloor";
    floor->setPosition({2, 0, 10});
    Object* r = at("Ring");
    r->setPosition({2, 1, 11});
    Contact c;
    c.other = floor;
    c.otherRef = floor;
    ring().onTriggerStay(c);
    EXPECT_EQ(r->parent(), floor);
    EXPECT_NEAR(r->position().x, 2.0f, 1e-5f) << "joined where it stood";
    // Only the floor is moved, by 2 units, so the ring gets from x 2 to 4 only by being carried as
    // its child.
    floor->setPosition({4, 0, 10});
    EXPECT_NEAR(r->position().x, 4.0f, 1e-5f);
    // Letting go must keep the world position. If the ring kept its local offset from the floor
    // instead, it would jump to about x 0, z 1.
    ring().onTriggerExit(c);
    EXPECT_EQ(r->parent(), nullptr);
    EXPECT_NEAR(r->position().x, 4.0f, 1e-5f);
    EXPECT_NEAR(r->position().z, 11.0f, 1e-5f);
}

TEST_F(RingTest, WindTriggerRaisesTheWind) {
    ring().onTriggerEnter(touching("Wind"));
    EXPECT_TRUE(ring().windOn);
    ring().windOn = false;
    ring().onTriggerEnter(touching("Floor"));
    EXPECT_FALSE(ring().windOn);
}

TEST_F(RingTest, MissingManagersAreSkippedWithOneLine) {
    // Without a ScoreManager the throw cannot be judged, yet the timer must still start, or the
    // ring would stay where it came to rest.
    at("Managers")->destroy();
    frames(1);
    throwRing();
    comeToRest();
    EXPECT_TRUE(Log::contains("Shoot: no ScoreManager is registered"));
    EXPECT_TRUE(ring().resettingPos);
}

TEST_F(RingTest, RestartButtonLoadsThePlayScene) {
    Object* button = world->createObject("Restart");
    Reset* r = button->add<Reset>();
    // No frame is run afterwards, so the check sees the pending scene request itself.
    r->Reseta();
    EXPECT_TRUE(world->sceneRequested());
}
