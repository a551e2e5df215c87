/*
 * Tests the particle pool, the screen area it covers and the emitter component that feeds it. The
 * first tests drive a ParticleSystem by hand with burst and step and compare the particles with
 * closed formulas. The Emitters fixture instead loads scenes from JSON text and lets the world's
 * frames run the emitters, which fill the system the world owns. Settings and the Motion override
 * are global, so that fixture resets both around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/content/SceneLoader.h"
#include "platform/fx/Motion.h"
#include "platform/fx/ParticleEmitter.h"
#include "platform/fx/Particles.h"
#include "platform/os/Settings.h"
#include "platform/render/detail/ParticlePass.h"
#include "support/TestWorld.h"

namespace {

// Makes a burst without jitter, movement or drag, so that a test can count on exact lifetimes and
// switch on just the effect it checks.
BurstDesc still(int count, float life) {
    BurstDesc d;
    d.count = count;
    d.lifetime = life;
    d.lifetimeJitter = 0;
    d.speed = 0;
    d.speedJitter = 0;
    d.gravity = {};
    d.drag = 0;
    return d;
}

void steps(ParticleSystem& ps, int n, float dt) {
    for (int i = 0; i < n; ++i) ps.step(dt);
}

}  // namespace

TEST(Particles, LiveTheirLifeInAPoolThatNeverGrows) {
    ParticleSystem ps(100);
    // The return value is how many particles were really added. With 100 places, 60 go in, then 40
    // of the next 60, then none.
    EXPECT_EQ(ps.burst(still(60, 1.0f), {}), 60);
    EXPECT_EQ(ps.burst(still(60, 0.5f), {}), 40) << "a full pool takes what still fits";
    EXPECT_EQ(ps.burst(still(5, 1.0f), {}), 0);
    steps(ps, 30, 1.0f / 60);  // 0.5 s: the short-lived ones reach their end
    EXPECT_EQ(ps.liveCount(), 60);
    for (const Particle& p : ps.particles()) EXPECT_FLOAT_EQ(p.life, 1.0f) << "swap-removal kept the right ones";
    ps.step(0);
    EXPECT_EQ(ps.liveCount(), 60) << "a paused frame ages nothing";
    // Together with the 30 steps before, this makes 61 sixtieths of a second, one step past the 1
    // s life so that rounding in the summed age cannot keep a particle alive.
    steps(ps, 31, 1.0f / 60);
    EXPECT_EQ(ps.liveCount(), 0);
    EXPECT_EQ(ps.capacity(), 100);
}

TEST(Particles, ColourAndSizeRunFromStartToEndOverLife) {
    ParticleSystem ps;
    BurstDesc d = still(1, 2);
    d.sizeStart = 1;
    d.sizeEnd = 0.2f;
    d.colorStart = {1, 0, 0, 1};
    d.colorEnd = {0, 0, 1, 0};
    ps.burst(d, {});
    struct Case { float at, size, red, alpha; };
    float now = 0;
    // The blend follows age over lifetime. At 0.5 s of 2 s a quarter is done: size 1 - 0.8 * 0.25
    // = 0.8, and red and alpha 1 - 0.25 = 0.75.
    for (auto [at, size, red, alpha] : {Case{0, 1, 1, 1}, {0.5f, 0.8f, 0.75f, 0.75f}, {1.5f, 0.4f, 0.25f, 0.25f}}) {
        SCOPED_TRACE(at);
        // The cases give absolute times, so only the difference is stepped; they have to be listed
        // in rising order.
        if (at > now) ps.step(at - now);
        now = at;
        const Particle& p = ps.particles()[0];
        EXPECT_NEAR(p.size(), size, 1e-5f);
        EXPECT_NEAR(p.color().r, red, 1e-5f);
        EXPECT_NEAR(p.color().b, 1 - red, 1e-5f);
        EXPECT_NEAR(p.color().a, alpha, 1e-5f);
    }
}

TEST(Particles, FallUnderGravityAndSlowWithDrag) {
    struct Case { float drag; float vy; };
    // After 1 s from 4 up: plain gravity gives 4 - 9.81; with drag k, dv/dt = g - k v gives
    // g/k + (4 - g/k) e^-k.
    for (auto [drag, vy] : {Case{0, 4 - 9.81f}, {0.5f, -19.62f + 23.62f * std::exp(-0.5f)}}) {
        SCOPED_TRACE(drag);
        ParticleSystem ps;
        BurstDesc d = still(1, 5);
        d.speed = 4;
        d.spread = 0;
        d.gravity = {0, -9.81f, 0};
        d.drag = drag;
        ps.burst(d, {0, 10, 0});
        // A thousand steps of 1 ms keep the error of stepwise integration under the 0.01
        // tolerance; at 60 steps a second it would be too large.
        steps(ps, 1000, 0.001f);
        const Particle& p = ps.particles()[0];
        EXPECT_NEAR(p.velocity.y, vy, 0.01f);
        EXPECT_NEAR(p.velocity.x, 0, 1e-4f);
        if (drag == 0) {
            // Height from the plain fall formula: 10 + 4 - 4.905 = 9.095. It holds without drag
            // only.
            EXPECT_NEAR(p.position.y, 10 + 4 - 9.81f / 2, 0.01f);
        }
    }
}

TEST(Particles, LeaveWithinTheConeAboutTheTurnedUp) {
    struct Case { float spread; Vec3 euler; };
    for (auto [spread, euler] : {Case{0, {0, 0, 0}}, {30, {0, 0, 0}}, {50, {90, 0, 0}}, {180, {0, 0, 45}}}) {
        SCOPED_TRACE(spread);
        ParticleSystem ps;
        BurstDesc d = still(400, 1);
        d.speed = 2;
        d.spread = spread;
        Quat q = Quat::euler(euler);
        ps.burst(d, {}, q);
        // The cone's axis is up turned by the emitter's rotation; for the case turned 90 degrees
        // about x it points along +z.
        Vec3 axis = q * Vec3::up();
        float widest = 0;
        for (const Particle& p : ps.particles()) {
            // The axis has length 1, so dividing by the speed alone gives the cosine. Rounding can
            // push it just past 1, where acos returns NaN, hence the clamp.
            float c = dot(p.velocity, axis) / p.velocity.length();
            widest = std::max(widest, std::acos(std::clamp(c, -1.0f, 1.0f)) * 57.29578f);
        }
        EXPECT_LE(widest, spread + 0.05f);
        // The zero spread is left out, since its widest angle is about 0 and could not be relied
        // on to exceed 0.
        if (spread >= 30) {
            EXPECT_GT(widest, spread * 0.8f) << "the cone is filled out to its edge";
        }
    }
}

TEST(ParticleArea, CoversWhatTheParticlesCanReach) {
    // The eye sits at z -10 and looks along +z, so a particle at the origin is 10 units away in
    // the middle of the 200 by 200 view.
    Mat4 vp = Mat4::perspective(60, 1, 0.3f, 100) * Mat4::view({0, 0, -10}, Quat::identity());
    ParticleSystem ps;
    EXPECT_TRUE(render::detail::particleArea(ps.particles(), vp, 200, 200).empty()) << "nothing to mark";
    BurstDesc d = still(1, 1);
    d.sizeStart = d.sizeEnd = 1;
    ps.burst(d, {0, 0, 0});
    render::detail::PixelRect r = render::detail::particleArea(ps.particles(), vp, 200, 200);
    EXPECT_TRUE(r.x0 < 100 && r.x1 > 100 && r.y0 < 100 && r.y1 > 100) << "the centre of the view";
    // 1 unit at 10 units away under 60 degrees over 200 pixels: about 17 pixels, and the quad may turn.
    EXPECT_GE(r.x1 - r.x0, 17);
    EXPECT_LE(r.x1 - r.x0, 40);
    ps.burst(d, {0, 0, -20});  // behind the eye
    r = render::detail::particleArea(ps.particles(), vp, 200, 200);
    // A point behind the eye has no usable place on the screen, so the area falls back to the
    // whole view, 40000 pixels.
    EXPECT_EQ(r.area(), 200L * 200L);
}

namespace {
class Emitters : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Settings::clear();
        Motion::resetOverride();
        // The world takes ownership, and ps is a borrowed pointer that is good for as long as the
        // world is.
        ps = world->ownSystem(std::make_unique<ParticleSystem>());
    }
    void TearDown() override {
        Settings::clear();
        Motion::resetOverride();
        WorldTest::TearDown();
    }
    ParticleSystem* ps = nullptr;
};
}  // namespace

TEST_F(Emitters, BurstOnTheFrameAfterEachShowingAndStreamAtTheirRate) {
    loadText(R"({"objects": [
        {"name": "Pop", "position": [0, 1, 0], "components": [{"type": "ParticleEmitter", "count": 25}]},
        {"name": "Stream", "components": [{"type": "ParticleEmitter", "count": 3, "lifetime": 5, "rate": 30,
                                           "burstOnActivate": false}]}]})");
    EXPECT_EQ(ps->liveCount(), 0) << "a copy is put in place before it bursts";
    frames(1);
    EXPECT_EQ(ps->liveCount(), 25);
    frames(59);
    // 30 a second for one second adds 30, and their 5 s life means none has ended yet. The
    // tolerance of 1 allows for the fraction of a particle carried between frames.
    EXPECT_NEAR(ps->liveCount(), 25 + 30, 1) << "one second of stream";
    ps->clear();
    // The stream is switched off first, so the count after the next frame comes from Pop alone.
    // Turning Pop off and on counts as a new showing and must burst again.
    world->find("Stream")->setActive(false);
    world->find("Pop")->setActive(false);
    world->find("Pop")->setActive(true);
    frames(1);
    EXPECT_EQ(ps->liveCount(), 25);
}

TEST_F(Emitters, ReduceMotionComesFromTheSettingsAndTheToggle) {
    loadText(R"({"objects": [
        {"name": "Options", "components": [{"type": "MotionOptions"}]},
        {"name": "Pop", "active": false, "components": [{"type": "ParticleEmitter", "count": 25, "rate": 100}]}]})");
    auto* options = world->find("Options")->get<MotionOptions>();
    Object* pop = world->find("Pop");
    // Empties the pool and shows Pop afresh, so the result is what one showing plus one frame
    // emits.
    auto burstSize = [&] {
        ps->clear();
        pop->setActive(false);
        pop->setActive(true);
        frames(1);
        return ps->liveCount();
    };
    // A setting or toggle of -1 means it is left untouched. The toggle wins where both are given.
    // The extra 1 is the stream's share, as 100 a second gives about 1.7 in one frame, and a count
    // of exactly 1 also marks the cases where motion is reduced.
    struct Case { const char* what; int setting; int toggle; int particles; };
    const Case cases[] = {
        {"a settings file without the key", -1, -1, 25 + 1},
        {"the setting on", 1, -1, 1},
        {"the setting off", 0, -1, 25 + 1},
        {"the setting on, the toggle off", 1, 0, 25 + 1},
        {"the setting off, the toggle on", 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both are cleared for every case, or a toggle from the one before would still outrank the
        // setting.
        Settings::clear();
        Motion::resetOverride();
        if (c.setting >= 0) Settings::setInt("reduceMotion", c.setting);
        if (c.toggle >= 0) options->ReduceMotion(c.toggle == 1);
        EXPECT_EQ(Motion::reduced(), c.particles == 1);
        EXPECT_NEAR(burstSize(), c.particles, 1) << "a flash instead of a burst, and no stream";
    }
    Settings::setInt("reduceMotion", 1);
    Motion::resetOverride();
    // The field is refreshed when the component is activated, so the object is hidden and shown
    // after the setting has changed.
    world->find("Options")->setActive(false);
    world->find("Options")->setActive(true);
    EXPECT_TRUE(options->reduceMotion) << "the toggle's field shows the choice in force";
}

TEST_F(Emitters, AnUnknownShapeIsRefusedWithItsPlace) {
    std::string error;
    EXPECT_FALSE(SceneLoader::loadText(*world, "bad.json",
                                       R"({"objects": [{"name": "Pop", "components": [{"type": "ParticleEmitter", "shape": "glitter"}]}]})",
                                       error));
    // The message has to lead an author to the mistake: the file, the object, the field and the
    // value that was refused.
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("Pop"), std::string::npos) << error;
    EXPECT_NE(error.find("shape"), std::string::npos) << error;
    EXPECT_NE(error.find("glitter"), std::string::npos) << error;
}
