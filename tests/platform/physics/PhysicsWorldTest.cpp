// The physics world on its own: forces, contacts, triggers, rays, kinematic bodies, sleep, the ring.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

// User ids tell the colliders apart in events and ray hits. Some tests also use kTrigger + 1, so a
// new constant must not take 51.
constexpr uint64_t kGround = 100, kBall = 1, kTrigger = 50;

struct Recorder {
    std::vector<PhysicsEvent> all;
    // Has to be called once after each step. The counts below expect an event to appear once, so a
    // skipped step would lose its events and a second call would double them.
    void take(const PhysicsWorld& w) { all.insert(all.end(), w.events().begin(), w.events().end()); }
    // The pair is matched either way round, because which collider comes first in an event is not
    // something the tests rely on.
    int count(EventKind kind, uint64_t u1, uint64_t u2) const {
        int n = 0;
        for (const PhysicsEvent& e : all)
            if (e.kind == kind && ((e.userA == u1 && e.userB == u2) || (e.userA == u2 && e.userB == u1))) ++n;
        return n;
    }
    int count(EventKind kind) const {
        int n = 0;
        for (const PhysicsEvent& e : all) n += e.kind == kind;
        return n;
    }
};

void run(PhysicsWorld& w, float seconds, Recorder* rec = nullptr) {
    // Rounded, not truncated: 1.5 / 0.02 in floats may come out just under 75, and a plain cast
    // would then drop a step.
    int steps = int(std::lround(seconds / w.desc().fixedStep));
    for (int i = 0; i < steps; ++i) {
        w.step();
        if (rec) rec->take(w);
    }
}

// ShapeDesc::box takes half extents, so this slab is 1 thick and its top face lies at y = 0. With
// no body set, the collider is static.
ColliderId addGround(PhysicsWorld& w) {
    ColliderDesc g;
    g.shape = ShapeDesc::box({20, 0.5f, 20});
    g.position = {0, -0.5f, 0};
    g.userId = kGround;
    return w.createCollider(g);
}

// The body has to exist first, since the collider names it by id. The collider's own position
// stays at its default, which centres the sphere on the body.
BodyId addBall(PhysicsWorld& w, Vec3 at, float radius, uint64_t user, bool gravity = true) {
    BodyDesc b;
    b.position = at;
    b.useGravity = gravity;
    BodyId id = w.createBody(b);
    ColliderDesc c;
    c.shape = ShapeDesc::sphere(radius);
    c.body = id;
    c.userId = user;
    w.createCollider(c);
    return id;
}

// The shape is taken by value and moved into the description. No body is set, so the trigger stays
// where it is placed.
ColliderId addStaticTrigger(PhysicsWorld& w, ShapeDesc shape, Vec3 at, uint64_t user) {
    ColliderDesc c;
    c.shape = std::move(shape);
    c.position = at;
    c.isTrigger = true;
    c.userId = user;
    return w.createCollider(c);
}

float horizontalDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

// --- Forces --------------------------------------------------------------------------------------

struct ForceCase {
    const char* name;
    Quat rotation;
    Vec3 force;
    Space space;
    // The same force must give the same speed for 4 substeps as for 1: it acts over the whole
    // step, and is neither used up by the first substep nor applied in full by each.
    int substeps;
    Vec3 expected;  // velocity after one step
};

TEST(PhysicsForce, LastsExactlyOneStepInItsFrame) {
    const Quat turned = Quat::euler({0, 90, 0});  // local +z points along world +x
    const ForceCase cases[] = {
        {"world", {}, {0, 0, 10}, Space::World, 4, {0, 0, 0.1f}},
        {"world, turned body", turned, {0, 0, 10}, Space::World, 4, {0, 0, 0.1f}},
        {"local, turned body", turned, {0, 0, 10}, Space::Local, 4, {0.1f, 0, 0}},
        {"local up, tilted body", Quat::euler({90, 0, 0}), {0, 10, 0}, Space::Local, 4,
         Quat::euler({90, 0, 0}) * Vec3{0, 0.1f, 0}},
        {"one substep", turned, {0, 0, 10}, Space::Local, 1, {0.1f, 0, 0}},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorldDesc wd;
        wd.substeps = c.substeps;
        PhysicsWorld w(wd);
        BodyDesc bd;
        bd.mass = 2;
        bd.useGravity = false;
        // Without damping the speed after the second step can be compared exactly with that after
        // the first, so a force left over from the first step would show.
        bd.linearDamping = bd.angularDamping = 0;
        bd.rotation = c.rotation;
        BodyId b = w.createBody(bd);
        ColliderDesc cd;
        cd.shape = ShapeDesc::box({0.5f, 0.5f, 0.5f});
        cd.body = b;
        w.createCollider(cd);

        w.addForce(b, c.force, c.space);  // 10 N × 0.02 s ÷ 2 kg = 0.1 m/s
        w.step();
        Vec3 v = w.velocity(b);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-5f);
        w.step();  // the force is gone: the speed holds
        EXPECT_NEAR((w.velocity(b) - v).length(), 0, 1e-6f);
    }
}

TEST(PhysicsForce, AddsUpWithinAStepAndIgnoresKinematicBodies) {
    PhysicsWorld w;
    BodyDesc bd;
    bd.useGravity = false;
    bd.linearDamping = 0;
    BodyId b = w.createBody(bd);
    // The description is reused, so the second body differs from the first just in being
    // kinematic.
    bd.kinematic = true;
    BodyId k = w.createBody(bd);
    w.addForce(b, {5, 0, 0});
    w.addForce(b, {5, 0, 0});
    w.addForce(k, {100, 0, 0});
    w.step();
    // Both pushes count: (5 + 5) N × 0.02 s on the default mass of 1 gives 0.2 m/s.
    EXPECT_NEAR(w.velocity(b).x, 0.2f, 1e-5f);
    EXPECT_NEAR(w.velocity(k).length(), 0, 1e-6f);
}

// --- Triggers ------------------------------------------------------------------------------------

struct PassCase {
    const char* name;
    // The sphere's radius is 0.2, so it touches the top face up to a height of 0.7: 0.65 enters,
    // while 0.71 passes 1 cm clear.
    float height;         // of the sphere's path; the trigger's top face is at 0.5
    bool sensorIsTrigger;  // the moving sphere is itself a trigger attached to its body
    int passes;           // enters and exits expected
};

TEST(PhysicsTrigger, EntersAndExitsOncePerPassAndNotOnANearMiss) {
    const PassCase cases[] = {
        {"through the middle", 0, false, 1},
        {"grazing inside the top face", 0.65f, false, 1},
        {"near miss, 1 cm above", 0.71f, false, 0},
        {"trigger against trigger", 0, true, 1},
        {"trigger against trigger, near miss", 0.71f, true, 0},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        addStaticTrigger(w, ShapeDesc::box({0.5f, 0.5f, 0.5f}), {}, kTrigger);
        BodyDesc bd;
        bd.position = {-3, c.height, 0};
        bd.useGravity = false;
        bd.velocity = {4, 0, 0};
        BodyId b = w.createBody(bd);
        ColliderDesc cd;
        cd.shape = ShapeDesc::sphere(0.2f);
        cd.body = b;
        cd.isTrigger = c.sensorIsTrigger;
        cd.userId = kBall;
        w.createCollider(cd);

        Recorder rec;
        run(w, 1.5f, &rec);
        // At 4 m/s the sphere covers up to 6 m in 1.5 s, ending near x = 3. Getting past 2.5 shows
        // that the trigger did not hold it back, with some room left for damping.
        EXPECT_GT(w.pose(b).position.x, 2.5f);
        EXPECT_EQ(rec.count(EventKind::TriggerEnter, kBall, kTrigger), c.passes);
        EXPECT_EQ(rec.count(EventKind::TriggerExit, kBall, kTrigger), c.passes);
        EXPECT_EQ(rec.count(EventKind::ContactBegin), 0);
        if (c.passes) {
            // Through the middle, the overlap is 1.4 m long and lasts about 0.35 s, or some 17
            // steps, so more than 5 stays is a loose bound.
            EXPECT_GT(rec.count(EventKind::TriggerStay, kBall, kTrigger), 5);
        }
    }
}

TEST(PhysicsTrigger, ARingMeetsLargeTiltedAndOffsetTriggersByItsTrueShape) {
    // A torus falling through a tilted slab, inside the world box of one it never reaches, by a
    // small box in a corner of its own box, and into a wide box it rests inside (asleep): as the
    // ring meets the aim plane, the score spheres and the wind zone.
    struct Case {
        const char* name;
        ShapeDesc shape;
        Vec3 at;
        Quat rotation;
        int enters, exits;  // over the fall and the rest
    };
    // At this tilt a ring of radii 0.9 and 0.12 meets the slab's plane within about 1.7 m of
    // height. The first slab therefore holds it from the start at y = 4 until about 0.8. The
    // second crosses the fall line more than 6 m from its own centre, out of reach throughout. The
    // small box's nearest corner is 1.2 from the ring's axis, beyond the outer radius of 1.02,
    // though within the ring's square bounds.
    const Case cases[] = {
        {"tilted slab it falls through", ShapeDesc::box({40, 0.01f, 12}), {0, 2.5f, 0}, Quat::euler({-58.9f, 0, 0}), 1, 1},
        {"tilted slab whose box holds it", ShapeDesc::box({40, 0.01f, 12}), {0, 2, 4}, Quat::euler({-58.9f, 0, 0}), 0, 0},
        {"small box in the corner of its box", ShapeDesc::box({0.1f, 0.1f, 0.1f}), {0.95f, 0.15f, 0.95f}, Quat::identity(), 0, 0},
        {"wide box it comes to rest in", ShapeDesc::box({9, 3, 9}), {0, 2, 0}, Quat::identity(), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        addGround(w);
        ColliderDesc t;
        t.shape = c.shape;
        t.position = c.at;
        t.rotation = c.rotation;
        t.isTrigger = true;
        t.userId = kTrigger;
        w.createCollider(t);
        BodyDesc bd;
        bd.position = {0, 4, 0};
        BodyId ring = w.createBody(bd);
        ColliderDesc rc;
        rc.shape = ShapeDesc::torus();
        rc.body = ring;
        rc.userId = kBall;
        w.createCollider(rc);

        Recorder rec;
        run(w, 4, &rec);
        // Sleep is checked first because the last case depends on it: a ring that falls asleep
        // inside a trigger has not left it, so no exit may be sent.
        EXPECT_TRUE(w.isSleeping(ring));
        EXPECT_EQ(rec.count(EventKind::TriggerEnter, kBall, kTrigger), c.enters);
        EXPECT_EQ(rec.count(EventKind::TriggerExit, kBall, kTrigger), c.exits);
    }
}

// Where two leaves' surfaces meet, per pair of shapes a trigger pair is tested by: a still probe
// 5 mm clear of the trigger's surface stays out, one 5 mm into it enters. The surfaces are those
// the shapes collide with (a cylinder's rim is rounded by its 4 cm margin).
struct SurfaceCase {
    const char* name;
    ShapeDesc fixed;   // at the origin, turned by `turn`
    Quat turn;
    ShapeDesc probe;   // on a still body
    Quat probeTurn;
    Vec3 surface;      // a point of the fixed shape's surface, in its own frame
    Vec3 outward;      // the unit normal there, in its own frame
    float probeReach;  // from the probe's centre to its surface along -outward
};

std::vector<SurfaceCase> surfaceCases() {
    const Quat tilt = Quat::euler({20, 30, 10});
    // m is the rounding margin and s the component of a unit diagonal in a plane. A rounded edge
    // point is found by pulling the sharp edge in by m on both axes, then going out m along the
    // diagonal: for the box edge x = 0.5 - 0.04 + 0.707 × 0.04, about 0.488, instead of 0.5.
    const float m = 0.04f, s = std::sqrt(0.5f);
    return {
        {"sphere by sphere", ShapeDesc::sphere(0.5f), tilt, ShapeDesc::sphere(0.2f), {}, {0.5f, 0, 0}, {1, 0, 0}, 0.2f},
        {"capsule tip by sphere", ShapeDesc::capsule(0.2f, 1, Axis::Z), tilt, ShapeDesc::sphere(0.1f), {}, {0, 0, 0.5f}, {0, 0, 1}, 0.1f},
        {"capsule by crossing capsule", ShapeDesc::capsule(0.2f, 1, Axis::Y), tilt, ShapeDesc::capsule(0.1f, 0.8f, Axis::Z), tilt,
         {0.2f, 0.1f, 0}, {1, 0, 0}, 0.1f},
        {"box face by lying capsule", ShapeDesc::box({0.5f, 0.4f, 0.45f}), tilt, ShapeDesc::capsule(0.1f, 0.6f, Axis::X), tilt,
         {0.1f, 0.4f, 0}, {0, 1, 0}, 0.1f},
        {"box corner by sphere", ShapeDesc::box({0.5f, 0.4f, 0.45f}), tilt, ShapeDesc::sphere(0.1f), {},
         Vec3{0.5f - m, 0.4f - m, 0.45f - m} + Vec3{1, 1, 1}.normalized() * m, Vec3{1, 1, 1}.normalized(), 0.1f},
        {"box edge by capsule across it", ShapeDesc::box({0.5f, 0.4f, 0.45f}), tilt, ShapeDesc::capsule(0.1f, 0.6f, Axis::Z), tilt,
         Vec3{0.5f - m, 0.4f - m, 0} + Vec3{s, s, 0} * m, {s, s, 0}, 0.1f},
        {"cylinder side by upright capsule", ShapeDesc::cylinder(0.4f, 1, Axis::X), tilt, ShapeDesc::capsule(0.1f, 0.5f, Axis::X), tilt,
         {0.1f, 0.4f, 0}, {0, 1, 0}, 0.1f},
        {"cylinder cap by sphere", ShapeDesc::cylinder(0.4f, 1, Axis::Y), tilt, ShapeDesc::sphere(0.1f), {}, {0.1f, 0.5f, 0.1f}, {0, 1, 0}, 0.1f},
        {"cylinder rim by sphere", ShapeDesc::cylinder(0.4f, 1, Axis::Z), tilt, ShapeDesc::sphere(0.1f), {},
         Vec3{0.4f - m, 0, 0.5f - m} + Vec3{s, 0, s} * m, {s, 0, s}, 0.1f},
        {"cylinder rim by capsule across it", ShapeDesc::cylinder(0.4f, 1, Axis::Y), tilt, ShapeDesc::capsule(0.1f, 0.6f, Axis::Z), tilt,
         Vec3{0.4f - m, 0.5f - m, 0} + Vec3{s, s, 0} * m, {s, s, 0}, 0.1f},
    };
}

/// The case's probe on a still body, `gap` clear of the fixed shape's surface.
void addProbe(PhysicsWorld& w, const SurfaceCase& c, float gap) {
    BodyDesc bd;
    // The offset is worked out in the fixed shape's frame and then turned with it; no shift is
    // needed, as that shape sits at the origin. For the two spheres the centres end up 0.5 + 0.2 +
    // 0.005 = 0.705 apart when clear and 0.695 when touching.
    bd.position = c.turn * (c.surface + c.outward * (c.probeReach + gap));
    bd.rotation = c.probeTurn;
    bd.useGravity = false;
    ColliderDesc pc;
    pc.shape = c.probe;
    // The body is made while the collider's description is being filled in, so it exists before
    // the collider that refers to it.
    pc.body = w.createBody(bd);
    pc.userId = kBall;
    w.createCollider(pc);
}

TEST(PhysicsTrigger, EachPairOfShapesMeetsAtTheSurface) {
    for (const SurfaceCase& c : surfaceCases())
        for (float gap : {0.005f, -0.005f}) {
            SCOPED_TRACE(std::string(c.name) + (gap > 0 ? ", 5 mm clear" : ", 5 mm in"));
            PhysicsWorld w;
            ColliderDesc t;
            t.shape = c.fixed;
            t.rotation = c.turn;
            t.isTrigger = true;
            t.userId = kTrigger;
            w.createCollider(t);
            addProbe(w, c, gap);
            Recorder rec;
            // Five steps with a probe that does not move: an overlap must give a single enter, not
            // one per step, and the gap of 5 mm must not be reported at all.
            run(w, 0.1f, &rec);
            EXPECT_EQ(rec.count(EventKind::TriggerEnter, kBall, kTrigger), gap < 0 ? 1 : 0);
        }
}

TEST(PhysicsContact, ACapsuleMeetsBoxesAndCylindersAtTheSurfaceWithTheirNormal) {
    // The ring's capsules against the solids of the room, the capsule as the first and as the
    // second of the pair; then one sunk deep into a box, past both margins.
    for (const SurfaceCase& c : surfaceCases()) {
        // Four of the surface cases pass this filter: box face, box edge, cylinder side and
        // cylinder rim, the ones probed by a capsule. Each runs in both creation orders and with
        // both gaps.
        if (c.probe.kind != ShapeKind::Capsule || (c.fixed.kind != ShapeKind::Box && c.fixed.kind != ShapeKind::Cylinder))
            continue;
        for (bool bodyFirst : {true, false})
            for (float gap : {0.005f, -0.005f}) {
                SCOPED_TRACE(std::string(c.name) + (bodyFirst ? ", body made first" : ", solid made first") +
                             (gap > 0 ? ", 5 mm clear" : ", 5 mm in"));
                PhysicsWorld w;
                ColliderDesc solid;
                solid.shape = c.fixed;
                solid.rotation = c.turn;
                solid.userId = kGround;
                if (!bodyFirst) w.createCollider(solid);
                addProbe(w, c, gap);
                if (bodyFirst) w.createCollider(solid);
                // Just one step, so that the event describes the placement set up above, before
                // the contact has had time to push the probe away.
                w.step();
                Recorder rec;
                rec.take(w);
                // An assert, because the code below reads the first recorded event, which must
                // exist.
                ASSERT_EQ(rec.count(EventKind::ContactBegin, kBall, kGround), gap < 0 ? 1 : 0);
                if (gap > 0) continue;
                const PhysicsEvent& e = rec.all.front();
                Vec3 towardsProbe = c.turn * c.outward;
                // The normal points from the second collider of the event to the first, so the
                // expected direction flips when the probe is the second one.
                EXPECT_GT(dot(e.normal, e.userA == kBall ? towardsProbe : -towardsProbe), 0.999f);
                Vec3 touch = c.turn * c.surface;
                // A capsule lying along a face touches it on a line, and the reported point may be
                // anywhere on that line. Its distance along the surface is therefore bounded
                // loosely, while its height off the surface must match within 5 mm.
                EXPECT_LT((e.point - touch).length(), 0.35f);  // along the capsule, on the surface
                EXPECT_NEAR(dot(e.point - touch, towardsProbe), 0, 0.005f);
            }
    }
    PhysicsWorld w;
    ColliderDesc box;
    box.shape = ShapeDesc::box({0.5f, 0.4f, 0.45f});
    box.userId = kGround;
    w.createCollider(box);
    BodyDesc bd;
    bd.useGravity = false;
    BodyId b = w.createBody(bd);
    ColliderDesc pc;
    // The capsule lies at the box's centre, wholly inside: 0.2 to each side along x where the box
    // reaches 0.5. No face is an obvious way out, so the test asks just that the contact is found,
    // not for its normal or point.
    pc.shape = ShapeDesc::capsule(0.1f, 0.4f, Axis::X);
    pc.body = b;
    pc.userId = kBall;
    w.createCollider(pc);
    w.step();
    Recorder rec;
    rec.take(w);
    EXPECT_EQ(rec.count(EventKind::ContactBegin, kBall, kGround), 1);
}

TEST(PhysicsTrigger, SensorOnAKinematicBodyMeetsStaticTriggersOnly) {
    // The ring's scoring sensor, moved by hand: a trigger on a kinematic body. Static triggers close
    // together (a rack's scoring triggers) do not report each other.
    PhysicsWorld w;
    addStaticTrigger(w, ShapeDesc::sphere(0.6f), {0, 0.9f, 0}, kTrigger);
    // The two spheres are 1 apart and reach 0.6 each, so they overlap from the start. That makes
    // the zero count at the end of the test meaningful.
    addStaticTrigger(w, ShapeDesc::sphere(0.6f), {1, 0.9f, 0}, kTrigger + 1);
    BodyDesc bd;
    bd.kinematic = true;
    bd.position = {-3, 0.9f, 0};
    BodyId carrier = w.createBody(bd);
    ColliderDesc sensor;
    sensor.shape = ShapeDesc::sphere(0.15f);
    sensor.body = carrier;
    sensor.isTrigger = true;
    sensor.userId = kBall;
    w.createCollider(sensor);
    Recorder rec;
    for (int i = 0; i <= 60; ++i) {
        // The carrier moves 0.1 per step from x = -3 to 3. The sensor is inside a trigger within
        // 0.6 + 0.15 = 0.75 of its centre, so from about 0.25 to 0.75 it is in both at once, and
        // each must still report its own single enter and exit.
        w.setPose(carrier, {-3 + 0.1f * float(i), 0.9f, 0}, {});
        w.step();
        rec.take(w);
    }
    for (uint64_t t : {kTrigger, kTrigger + 1}) {
        EXPECT_EQ(rec.count(EventKind::TriggerEnter, kBall, t), 1);
        EXPECT_EQ(rec.count(EventKind::TriggerExit, kBall, t), 1);
    }
    EXPECT_EQ(rec.count(EventKind::TriggerEnter, kTrigger, kTrigger + 1), 0);
}

struct LeaveCase {
    const char* name;
    // Plain function pointers are enough, as the lambdas in the table capture nothing. Each gets
    // the world and both ids and uses the one it needs.
    void (*leave)(PhysicsWorld&, BodyId, ColliderId);
    void (*back)(PhysicsWorld&, BodyId, ColliderId);  // nullptr: gone for good
};

TEST(PhysicsTrigger, ColliderLeavingTheWorldSendsOneExit) {
    const LeaveCase cases[] = {
        {"collider destroyed", [](PhysicsWorld& w, BodyId, ColliderId c) { w.destroyCollider(c); }, nullptr},
        {"body destroyed", [](PhysicsWorld& w, BodyId b, ColliderId) { w.destroyBody(b); }, nullptr},
        {"collider disabled", [](PhysicsWorld& w, BodyId, ColliderId c) { w.setColliderEnabled(c, false); },
         [](PhysicsWorld& w, BodyId, ColliderId c) { w.setColliderEnabled(c, true); }},
        {"body disabled", [](PhysicsWorld& w, BodyId b, ColliderId) { w.setBodyEnabled(b, false); },
         [](PhysicsWorld& w, BodyId b, ColliderId) { w.setBodyEnabled(b, true); }},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        addStaticTrigger(w, ShapeDesc::box({1, 1, 1}), {}, kTrigger);
        BodyDesc bd;
        bd.useGravity = false;
        BodyId b = w.createBody(bd);
        ColliderDesc cd;
        cd.shape = ShapeDesc::sphere(0.3f);
        cd.body = b;
        cd.userId = kBall;
        ColliderId ball = w.createCollider(cd);

        Recorder rec;
        // The ball floats inside the box without gravity, so it can stop overlapping just through
        // the action of the case.
        run(w, 0.1f, &rec);
        ASSERT_EQ(rec.count(EventKind::TriggerEnter, kBall, kTrigger), 1);
        c.leave(w, b, ball);
        // Ten steps are recorded after the removal, so an exit repeated on later steps would be
        // counted and fail the test.
        run(w, 0.2f, &rec);
        EXPECT_EQ(rec.count(EventKind::TriggerExit, kBall, kTrigger), 1);
        // For the destroyed cases the ids are stale by now, and a null back keeps them from being
        // used. A collider that was only disabled keeps its id and enters again.
        if (c.back) {
            c.back(w, b, ball);
            run(w, 0.1f, &rec);
            EXPECT_EQ(rec.count(EventKind::TriggerEnter, kBall, kTrigger), 2);
        }
    }
}

// --- Contacts ------------------------------------------------------------------------------------

TEST(PhysicsContact, BeginsOnLandingHoldsAtRestAndEndsWhenLifted) {
    PhysicsWorld w;
    addGround(w);
    BodyId ball = addBall(w, {0, 1, 0}, 0.25f, kBall);
    Recorder rec;
    run(w, 3, &rec);  // lands, settles, sleeps
    ASSERT_EQ(rec.count(EventKind::ContactBegin, kBall, kGround), 1);
    // Falling asleep on the ground must not end the contact.
    EXPECT_EQ(rec.count(EventKind::ContactEnd, kBall, kGround), 0);
    // A reference into rec.all, to be read before the next run: appending more events may move the
    // vector's storage and leave it dangling.
    const PhysicsEvent& begin = rec.all.front();
    EXPECT_NEAR(begin.point.y, 0, 0.05f);
    // The sign depends on which collider comes first in the event, so just the axis is checked.
    EXPECT_NEAR(std::abs(begin.normal.y), 1, 1e-3f);

    // Setting a velocity has to wake the sleeping ball. At 5 m/s upwards it is still about 1 m
    // above the ground after 0.3 s, so it cannot land again within the run.
    w.setVelocity(ball, {0, 5, 0});
    run(w, 0.3f, &rec);
    EXPECT_EQ(rec.count(EventKind::ContactEnd, kBall, kGround), 1);
}

TEST(PhysicsContact, ReportsTheColliderOfABodyThatTouched) {
    PhysicsWorld w;
    ColliderDesc pillar;
    pillar.shape = ShapeDesc::box({0.2f, 0.5f, 0.2f});
    pillar.position = {1, 0.5f, 0};
    pillar.userId = kGround;
    w.createCollider(pillar);
    BodyDesc bd;
    bd.position = {0, 1.5f, 0};
    BodyId b = w.createBody(bd);
    for (auto [x, user] : {std::pair{-1.0f, uint64_t(10)}, std::pair{1.0f, uint64_t(11)}}) {
        ColliderDesc part;
        part.shape = ShapeDesc::box({0.3f, 0.3f, 0.3f});
        part.body = b;
        // On a collider with a body, position is relative to that body. The two boxes sit 1 to
        // either side, and just the right one is above the pillar, whose top is at y = 1; it has
        // 0.2 to fall.
        part.position = {x, 0, 0};
        part.userId = user;
        w.createCollider(part);
    }
    Recorder rec;
    run(w, 0.6f, &rec);
    // At least one, as the body is held up on one side and tips, which may break the contact and
    // start it again.
    EXPECT_GE(rec.count(EventKind::ContactBegin, 11, kGround), 1);
    EXPECT_EQ(rec.count(EventKind::ContactBegin, 10, kGround), 0);
}

TEST(PhysicsContact, SubstepsStopAFastRingPassingThroughABottleNeck) {
    PhysicsWorld w;
    ColliderDesc neck;
    neck.shape = ShapeDesc::cylinder(0.25f, 2);
    neck.userId = kGround;
    w.createCollider(neck);
    BodyDesc bd;
    bd.position = {-3, 0, 0};
    bd.useGravity = false;
    // At 45 m/s the sphere covers 0.9 m per step of 0.02 s, while the stretch in which it overlaps
    // the neck is just 2 × (0.25 + 0.12) = 0.74 m. Tested once per step, it could jump across;
    // four substeps would advance it 0.225 m at a time.
    bd.velocity = {45, 0, 0};
    BodyId b = w.createBody(bd);
    ColliderDesc tube;
    tube.shape = ShapeDesc::sphere(0.12f);
    tube.body = b;
    tube.userId = kBall;
    w.createCollider(tube);
    Recorder rec;
    run(w, 0.2f, &rec);
    EXPECT_EQ(rec.count(EventKind::ContactBegin, kBall, kGround), 1);
    // The sphere must still be on the side it came from, which a contact event alone would not
    // show.
    EXPECT_LT(w.pose(b).position.x, 0);
}

// --- The ring ------------------------------------------------------------------------------------

struct DropCase {
    const char* name;
    // The hole's radius is 0.9 - 0.12 = 0.78 and the neck's 0.25, so the ring clears the neck up
    // to an offset of 0.53. The case at 0.45 falls past it, while 0.9 puts the tube right over the
    // neck's axis.
    float offset;  // of the ring's centre from the neck's axis
    bool around;
};

TEST(PhysicsRing, DropsOverABottleNeckOnlyWhenCentred) {
    const DropCase cases[] = {
        {"centred", 0, true},
        {"off, the hole still clear of the neck", 0.45f, true},
        {"tube on the neck's top", 0.9f, false},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        addGround(w);
        ColliderDesc neck;
        neck.shape = ShapeDesc::cylinder(0.25f, 1.2f);
        neck.position = {0, 0.6f, 0};
        neck.userId = 7;
        w.createCollider(neck);
        BodyDesc bd;
        bd.mass = 0.474f;
        bd.linearDamping = 0.4f;
        bd.position = {c.offset, 2, 0};
        BodyId ring = w.createBody(bd);
        ColliderDesc torus;
        torus.shape = ShapeDesc::torus();
        torus.body = ring;
        torus.friction = 0.5f;
        torus.restitution = 0.1f;
        torus.userId = kBall;
        w.createCollider(torus);

        Recorder rec;
        run(w, 4, &rec);
        Vec3 p = w.pose(ring).position;
        // A ring that drops around the neck must not touch it on the way down, so the two outcomes
        // are told apart by whether a contact with the neck was ever recorded.
        EXPECT_EQ(rec.count(EventKind::ContactBegin, kBall, 7) > 0, !c.around);
        EXPECT_LE(rec.count(EventKind::ContactBegin, kBall, kGround), 2);  // a bounce at most, no flicker
        if (c.around) {
            // The same limit of 0.53 for a ring lying around the neck, with 1 cm of slack for
            // contact depth.
            EXPECT_LT(horizontalDistance(p, {}), 0.9f - 0.12f - 0.25f + 0.01f);
            EXPECT_LT(p.y, 0.3f);
        } else {
            EXPECT_GT(horizontalDistance(p, {}), 0.9f - 0.12f - 0.25f);
        }
        EXPECT_TRUE(w.isSleeping(ring));
    }
}

// --- Ray casts -----------------------------------------------------------------------------------

struct RayCase {
    const char* name;
    bool hitTriggers;
    float maxDistance;
    uint32_t layerMask;
    // Zero can stand for no hit because the boxes below use the ids 1 to 4.
    uint64_t user;  // 0: no hit
    float distance;
};

TEST(PhysicsRay, FindsTheNearestHitSkippingTheIgnoreLayer) {
    const RayCase cases[] = {
        {"trigger first", true, 1000, ~0u, 3, 1.5f},
        {"triggers off", false, 1000, ~0u, 1, 4.5f},
        {"too short", false, 4, ~0u, 0, 0},
        {"layer 0 masked out", true, 1000, ~1u, 0, 0},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorldDesc wd;
        wd.raysHitTriggers = c.hitTriggers;
        PhysicsWorld w(wd);
        // The box reaches 0.5 from its centre, so one placed at z is met at z - 0.5 by a ray along
        // +z: 4.5, 2.5 and 1.5 for the three in front.
        auto box = [&](float z, int layer, bool trigger, uint64_t user) {
            ColliderDesc d;
            d.shape = ShapeDesc::box({0.5f, 0.5f, 0.5f});
            d.position = {0, 0, z};
            d.layer = layer;
            d.isTrigger = trigger;
            d.userId = user;
            w.createCollider(d);
        };
        box(5, 0, false, 1);
        // Nearer than the solid box, yet no case may report it. The last case masks out layer 0
        // and leaves this one as the sole candidate, so a hit there would mean that the layer is
        // skipped by the default mask alone.
        box(3, wd.ignoreRaycastLayer, false, 2);
        box(2, 0, true, 3);
        box(-4, 0, false, 4);  // behind the origin
        // The direction has length 2 on purpose: distances must come back in metres, not in
        // multiples of the vector given. No step has run yet, so the query must see colliders that
        // were just created.
        auto hit = w.raycast({0, 0, 0}, {0, 0, 2}, c.maxDistance, c.layerMask);
        ASSERT_EQ(hit.has_value(), c.user != 0);
        if (!hit) continue;
        EXPECT_EQ(hit->userId, c.user);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
        // The normal faces back towards the ray's origin.
        EXPECT_NEAR(hit->normal.z, -1, 1e-3f);
    }
}

TEST(PhysicsRay, HitsThePartOfABodyAndNothingOnBadInput) {
    PhysicsWorld w;
    BodyDesc bd;
    bd.useGravity = false;
    BodyId b = w.createBody(bd);
    for (auto [x, user] : {std::pair{-1.0f, uint64_t(10)}, std::pair{1.0f, uint64_t(11)}}) {
        ColliderDesc part;
        part.shape = ShapeDesc::sphere(0.4f);
        part.body = b;
        part.position = {x, 0, 0};
        part.userId = user;
        w.createCollider(part);
    }
    // Straight down at x = 1, over the right sphere, whose top is at y = 0.4. The hit must carry
    // the id of that part, not merely identify the body.
    auto hit = w.raycast({1, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->userId, 11u);
    EXPECT_NEAR(hit->point.y, 0.4f, 1e-3f);
    // A direction of zero length cannot be normalized, and a NaN origin has no place in the world;
    // both must return no hit.
    EXPECT_FALSE(w.raycast({0, 5, 0}, {0, 0, 0}));
    EXPECT_FALSE(w.raycast({NAN, 5, 0}, {0, -1, 0}));
}

// --- Kinematic bodies and sleep ------------------------------------------------------------------

TEST(PhysicsKinematic, FollowsItsPosePushesAndFliesOnceSwitched) {
    PhysicsWorld w;
    addGround(w);
    BodyId ball = addBall(w, {1, 0.25f, 0}, 0.25f, kBall);
    BodyDesc bd;
    bd.kinematic = true;
    bd.position = {-1, 0.3f, 0};
    BodyId pusher = w.createBody(bd);
    ColliderDesc cd;
    cd.shape = ShapeDesc::box({0.3f, 0.3f, 0.3f});
    cd.body = pusher;
    w.createCollider(cd);

    run(w, 0.5f);
    EXPECT_NEAR(w.pose(pusher).position.y, 0.3f, 1e-5f);  // no gravity on a kinematic body
    for (int i = 1; i <= 50; ++i) {
        // Moves of 0.04 per step amount to 2 m/s. The box ends at x = 1 with its front face at
        // 1.3, so a ball of radius 0.25 pushed ahead of it has its centre near 1.55 or further;
        // the check asks for 1.4.
        w.setPose(pusher, {-1 + 0.04f * float(i), 0.3f, 0}, {});
        w.step();
    }
    EXPECT_NEAR(w.pose(pusher).position.x, 1, 1e-4f);
    EXPECT_GT(w.pose(ball).position.x, 1.4f);  // pushed ahead

    // Placed high up so that the fall that follows is free: in 0.5 s the box drops about 1.2 m and
    // does not reach the ground. The jump itself must not leave it with any speed, or the velocity
    // checked below would be off.
    w.teleport(pusher, {0, 5, 0}, {});
    EXPECT_TRUE(w.isKinematic(pusher));
    w.setKinematic(pusher, false);
    EXPECT_FALSE(w.isKinematic(pusher));
    run(w, 0.5f);
    EXPECT_NEAR(w.velocity(pusher).y, -9.81f * 0.5f, 0.1f);
    // Switched back in mid-fall at nearly 5 m/s, the body must stop where it is and not drift on
    // with its old speed.
    w.setKinematic(pusher, true);
    Vec3 held = w.pose(pusher).position;
    run(w, 0.5f);
    EXPECT_NEAR((w.pose(pusher).position - held).length(), 0, 1e-5f);
}

TEST(PhysicsSleep, RestsWithinTwoSecondsAndWakesOnAForce) {
    PhysicsWorld w;
    addGround(w);
    BodyDesc bd;
    bd.position = {0, 0.8f, 0};
    bd.rotation = Quat::euler({20, 0, 10});
    BodyId box = w.createBody(bd);
    ColliderDesc cd;
    cd.shape = ShapeDesc::box({0.3f, 0.3f, 0.3f});
    cd.body = box;
    w.createCollider(cd);

    // Stays negative until the box first sleeps, which also ends the loop. The 150 steps give it 3
    // s at most, and the assert after the loop catches a box that never came to rest.
    float slept = -1;
    for (int i = 1; i <= 150 && slept < 0; ++i) {
        w.step();
        if (w.isSleeping(box)) slept = float(i) * w.desc().fixedStep;
    }
    ASSERT_GT(slept, 0);
    EXPECT_LT(slept, 2.4f);  // ~0.4 s falling and settling, then at most ~2 s to rest
    // The force must wake the box at once, before the next step. 200 N over 0.02 s on a mass of 1
    // would give 4 m/s, so the bound of 1 leaves room for friction with the ground.
    w.addForce(box, {0, 0, 200});
    EXPECT_FALSE(w.isSleeping(box));
    w.step();
    EXPECT_GT(w.velocity(box).z, 1);
}

TEST(PhysicsSleep, AWallMovedByHandACentimetreAStepWakesAndPushesWhatItReaches) {
    // The moving walls of the play scene: static colliders placed anew every step, by less than
    // their broad-phase box is widened, towards a ball asleep on the ground.
    PhysicsWorld w;
    addGround(w);
    BodyId ball = addBall(w, {0, 0.25f, 0}, 0.25f, kBall);
    run(w, 2);
    ASSERT_TRUE(w.isSleeping(ball));
    ColliderDesc wall;
    wall.shape = ShapeDesc::box({0.1f, 0.5f, 0.5f});
    wall.position = {-0.9f, 0.5f, 0};
    wall.userId = kTrigger;
    ColliderId id = w.createCollider(wall);
    Recorder rec;
    for (int i = 1; i <= 80; ++i) {
        // The wall's front face starts at x = -0.8 and reaches the ball's near side at -0.25 after
        // 55 moves. After 80 it is at 0, which should put the ball's centre near 0.25 against the
        // 0.1 asked for.
        w.setColliderPose(id, {-0.9f + 0.01f * float(i), 0.5f, 0}, {});
        w.step();
        rec.take(w);
    }
    // Wall and ball stay one contact while the wall is placed anew, so the steps after the first
    // touch must not report further begins.
    EXPECT_EQ(rec.count(EventKind::ContactBegin, kBall, kTrigger), 1);
    EXPECT_GT(w.pose(ball).position.x, 0.1f);
}

TEST(PhysicsWorldInput, BadValuesAreLoggedAndRepaired) {
    // Cleared first so that the messages looked up below can come just from this test.
    Log::clear();
    Log::setEcho(false);
    PhysicsWorld w;
    BodyDesc bd;
    bd.mass = -1;
    bd.position = {NAN, 0, 0};
    BodyId b = w.createBody(bd);
    EXPECT_FLOAT_EQ(w.mass(b), 1);
    EXPECT_EQ(w.pose(b).position, Vec3{});
    ColliderDesc cd;
    cd.shape = ShapeDesc::sphere(-2);
    cd.body = b;
    cd.layer = 40;
    EXPECT_TRUE(w.valid(w.createCollider(cd)));
    // The description is reused, so the bad layer and the body are still set while the shape is
    // now a hull without points. The collider must be created all the same.
    cd.shape = ShapeDesc::hull({});
    EXPECT_TRUE(w.valid(w.createCollider(cd)));
    EXPECT_TRUE(Log::contains("mass must be positive"));
    EXPECT_TRUE(Log::contains("sphere.radius must be a positive number"));
    EXPECT_TRUE(Log::contains("layer must be 0..31, got 40"));
    EXPECT_TRUE(Log::contains("hull.points is empty"));

    w.destroyBody(b);
    // The id has to be recognised as dead after the destruction, which is what lets the call below
    // be refused instead of reaching some other body.
    EXPECT_FALSE(w.valid(b));
    w.addForce(b, {1, 0, 0});  // stale: ignored, logged once
    w.step();
    EXPECT_TRUE(Log::contains("addForce: the id is stale"));
    // The checks above are all EXPECTs, which do not leave the function on failure, so the echo is
    // turned on again for the tests that follow even when one of them fails.
    Log::setEcho(true);
}
