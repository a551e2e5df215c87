/*
 * Raises the flags that ask for an effect, runs frames and inspects what appears: spawned copies
 * among the root objects, live particles, spinner angles and banner states. A raised flag is
 * consumed by a spawner in one frame, and the copy it makes bursts in the next, so most burst
 * checks wait two frames. The heart link and the reduced-motion override are shared by the whole
 * process, so the fixture sets them before each test and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bonus/DisableThis.h"
#include "bonus/DisableThisObj.h"
#include "bonus/HeartParticle.h"
#include "bonus/PlayParticles.h"
#include "bonus/RotateHeart.h"
#include "bonus/RotationStar.h"
#include "platform/anim/Animator.h"
#include "platform/fx/Motion.h"
#include "platform/fx/Particles.h"
#include "support/TestWorld.h"
#include "targets/CheckScore.h"

namespace {

// The bonus platform's side of the heart link, as the test drives it.
bool g_platformRegistered = true;
// Kept at file scope because the heart link is a plain function pointer, and a lambda converted to
// one cannot capture fixture members.
bool g_playHeart = false;

class Effects : public WorldTest {
protected:
    // The existing link is saved before it is replaced. The replacement hands out the flag's
    // address, so the spawner can clear it as well as read it, and returns null to play the case
    // where no bonus platform exists.
    void SetUp() override {
        WorldTest::SetUp();
        Motion::resetOverride();
        particles = world->ownSystem(std::make_unique<ParticleSystem>());
        g_platformRegistered = true;
        g_playHeart = false;
        m_savedHeartFlag = HeartParticle::heartFlag;
        HeartParticle::heartFlag = [] { return g_platformRegistered ? &g_playHeart : nullptr; };
        loadText(readFixture("fixtures/bonus/effects.json"), "effects.json");
    }
    void TearDown() override {
        HeartParticle::heartFlag = m_savedHeartFlag;  // the bonus platform's own link, for later tests
        Motion::resetOverride();
        WorldTest::TearDown();
    }
    bool* (*m_savedHeartFlag)() = nullptr;
    /// The root objects named `name`: spawned copies have no parent.
    std::vector<Object*> roots(const std::string& name) {
        std::vector<Object*> out;
        // Objects already marked destroyed are skipped, so the counts cover only copies that still
        // exist.
        for (Object* o : world->roots())
            if (o->name == name && !o->destroyed()) out.push_back(o);
        return out;
    }
    /// The ring's scoring collider enters the scoring trigger.
    void score() {
        // Calls the trigger's handler directly with a made-up contact, so no physics step is
        // needed. The ring is created on first use and found again by name on later calls.
        Object* ring = world->findByName("RingEnter");
        if (!ring) {
            ring = world->createObject("RingEnter");
            ring->tag = "RingEnter";
        }
        Contact c;
        c.other = ring;
        world->find("Trigger")->get<CheckScore>()->onTriggerEnter(c);
    }
    // Returned by reference so that a test can raise the flag as well as read it.
    int& flag() { return PlayParticles::instance.get()->countPlyParticle; }

    // Not owned here: the world holds the particle system, so this pointer is valid only while the
    // world is.
    ParticleSystem* particles = nullptr;
    bool& platformRegistered = g_platformRegistered;
    bool& playHeart = g_playHeart;
};

float turnedAbout(Quat q, Vec3 axis) {
    // The angle of q when it is a pure turn about `axis`.
    float s = q.x * axis.x + q.y * axis.y + q.z * axis.z;
    return 2 * std::atan2(s, q.w) * 57.2957795f;
}

}  // namespace

// The point is scored between frames, so the raised flag can be checked before a spawner consumes
// it. The next frame makes the copy, and the one after that releases its 80 particles.
TEST_F(Effects, OnePointMakesOneConfettiBurstAtTheSpawnersTarget) {
    frames(1);
    EXPECT_TRUE(roots("Confetti").empty());
    score();
    EXPECT_EQ(flag(), 1) << "the scoring trigger raises the confetti flag";
    flag() = 1;  // raised again before any spawner ran: still one burst
    frames(1);
    std::vector<Object*> copies = roots("Confetti");
    ASSERT_EQ(copies.size(), 1u) << "two spawners, one flag: the first consumes it";
    EXPECT_EQ(flag(), 0);
    Object* spot = world->find("Spots/Confetti");
    EXPECT_LT((copies[0]->position() - spot->position()).length(), 1e-4f);
    EXPECT_LT(angleBetween(copies[0]->rotation(), spot->rotation()), 0.01f);
    EXPECT_EQ(copies[0]->parent(), nullptr);
    frames(1);
    EXPECT_EQ(particles->liveCount(), 80) << "the copy bursts where it was put, on its first frame";
    for (const Particle& p : particles->particles()) EXPECT_LT((p.position - spot->position()).length(), 0.5f);
    frames(5);
    EXPECT_EQ(roots("Confetti").size(), 1u) << "nothing more without a new point";
}

// The first frame makes the copy and clears the flag, the second releases its 12 particles, and
// three more frames must add no copy.
TEST_F(Effects, ACaughtToyMakesOneHeartBurstAndClearsTheFlag) {
    playHeart = true;
    frames(2);
    std::vector<Object*> copies = roots("Hearts");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_FALSE(playHeart);
    EXPECT_LT((copies[0]->position() - Vec3{-4, 1, 8}).length(), 1e-4f);
    EXPECT_EQ(particles->liveCount(), 12);
    frames(3);
    EXPECT_EQ(roots("Hearts").size(), 1u);
}

// Three frames run without a platform, so a message written every frame would be counted three
// times.
TEST_F(Effects, HeartsWithoutABonusPlatformSayOnceAndShowNothing) {
    platformRegistered = false;
    frames(3);
    EXPECT_TRUE(roots("Hearts").empty());
    int said = 0;
    for (const std::string& line : Log::tail()) said += line.find("HeartParticle: no bonus platform") != std::string::npos;
    EXPECT_EQ(said, 1);
}

// The checks stand on either side of the ten-second mark, with a frame to spare because sums of
// 1/60 are not exact.
TEST_F(Effects, ASpawnedEffectSwitchesItselfOffTenSecondsAfterItsFirstFrame) {
    playHeart = true;
    frames(1);
    Object* copy = roots("Hearts").at(0);
    frames(599);  // 10 s less one frame since the copy's first frame
    EXPECT_TRUE(copy->activeSelf());
    frames(2);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_FALSE(copy->destroyed()) << "switched off, not destroyed";

    // Hidden before its time, the wait ends for good.
    playHeart = true;
    // The second frame lets the new copy run and start its wait; hidden any sooner, it would have
    // no wait to cut short.
    frames(2);
    Object* second = nullptr;
    // The first copy was switched off but not destroyed, so it is still among the roots and has to
    // be told apart from the new one.
    for (Object* o : roots("Hearts"))
        if (o != copy) second = o;
    ASSERT_NE(second, nullptr);
    second->setActive(false);
    second->setActive(true);
    // 700 frames are about 11.7 s, past the ten seconds, so showing the copy again has not
    // restarted its wait.
    frames(700);
    EXPECT_TRUE(second->activeSelf());
}

TEST_F(Effects, SpinnersTurnAtTheirRatesAndHoldStillWithReducedMotion) {
    struct Case { bool reduced; float heart, star; };
    for (auto [reduced, heart, star] : {Case{false, 20, 10}, {true, 0, 0}}) {
        SCOPED_TRACE(reduced);
        Motion::setReduced(reduced);
        // Loading again gives each case new spinners starting at angle zero, with the motion
        // setting already in place. Sixty frames are one second, so the angles equal the rates in
        // degrees per second.
        loadText(readFixture("fixtures/bonus/effects.json"), "effects.json");
        frames(60);
        Object* spin = world->find("Spin");
        EXPECT_NEAR(spin->get<RotateHeart>()->angle(), heart, 0.01f);
        EXPECT_NEAR(turnedAbout(spin->rotation(), Vec3::up()), heart, 0.01f) << "upright: the scene's tilt is gone";
        Object* s = world->find("StarArm/Star");
        EXPECT_NEAR(s->get<RotationStar>()->angle(), star, 0.01f);
        Quat expected = Quat::euler({-90, 0, star});
        // Compared in local space, so the rotation of the star's parent does not enter into it.
        EXPECT_LT(angleBetween(s->localRotation(), expected), 0.01f);
    }
}

// With reduced motion the same flag and the same two frames give a single still particle at the
// spawner's target instead of 80 flying ones.
TEST_F(Effects, ReducedMotionTurnsABurstIntoOneBriefFlash) {
    Motion::setReduced(true);
    flag() = 1;
    frames(2);
    ASSERT_EQ(particles->liveCount(), 1);
    const Particle& p = particles->particles()[0];
    EXPECT_EQ(p.shape, ParticleShape::Flash);
    EXPECT_LT((p.position - Vec3{1, 2, 3}).length(), 1e-4f);
    EXPECT_LT(p.velocity.length(), 1e-6f);
    frames(30);
    EXPECT_EQ(particles->liveCount(), 0) << "gone within half a second";
}

// The first banner raises its own flag after 3 s, while the second has it raised from outside at
// the start; both lower the flag and hide after 5 s. The samples lie ten frames from each mark, so
// rounding cannot tip them. The second pass relies on the first having left the banner hidden,
// which makes switching it on a real activation.
TEST_F(Effects, TimedBannersRaiseLowerAndHideFromEachActivation) {
    struct Sample { int frame; bool shown, flag; };
    struct Case { const char* banner; const char* flagName; std::vector<Sample> samples; };
    // At 60 frames a second: 3 s is frame 180, 5 s frame 300 (sums of 1/60 land a frame late or early).
    const Case cases[] = {
        {"Banner", "BonusPlay", {{170, true, false}, {190, true, true}, {290, true, true}, {310, false, false}}},
        {"Unlock", "RingUnlock", {{170, true, true}, {290, true, true}, {310, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner);
        Object* banner = world->find(c.banner);
        Animator* anim = banner->get<Animator>();
        for (int pass = 0; pass < 2; ++pass) {  // activated again, it starts over
            SCOPED_TRACE(pass);
            banner->setActive(true);
            if (std::string(c.flagName) == "RingUnlock") anim->setBool("RingUnlock", true);  // as a ceremony does
            int at = 0;
            for (const Sample& s : c.samples) {
                frames(s.frame - at);
                at = s.frame;
                SCOPED_TRACE(s.frame);
                EXPECT_EQ(banner->activeSelf(), s.shown);
                // Read even after the banner is hidden, so the flag must have been lowered along
                // with it and not left up for the next showing.
                EXPECT_EQ(anim->getBool(c.flagName), s.flag);
            }
        }
    }
}

// Hidden after 4 s and shown again at once, the banner must count from zero: 120 frames later its
// time is 2 s, where a continued count would have passed 5 s and hidden it. Another 190 frames
// make 310, or about 5.2 s, by which it is hidden and its flag lowered.
TEST_F(Effects, ABannerHiddenEarlyStartsItsFiveSecondsAgain) {
    Object* banner = world->find("Banner");
    banner->setActive(true);
    frames(240);
    banner->setActive(false);
    banner->setActive(true);
    frames(120);  // 6 s since the first activation, 2 s since this one
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_NEAR(banner->get<DisableThis>()->time, 2.0f, 0.02f);
    frames(190);
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_FALSE(banner->get<Animator>()->getBool("BonusPlay"));
}
