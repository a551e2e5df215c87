// The physics room in a scene: bodies write their pose back, callbacks reach the components of both
// objects, hidden and destroyed objects leave the world, the pointer presses, drags and releases.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/content/Registry.h"
#include "platform/core/Camera.h"
#include "platform/core/Object.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"
#include "support/TestWorld.h"

namespace {

/// Counts every physics and pointer callback and remembers who the other object was.
class PhysicsHits : public Component {
public:
    int contactBegin = 0, contactEnd = 0, enter = 0, stay = 0, exit = 0;
    int down = 0, drag = 0, up = 0;
    std::vector<std::string> others;
    Vec2 lastDrag{};
    // The list gains one name per begin, end, enter and exit, in order of arrival, so front() is
    // the first object met and back() the latest. Stays are left out, as they repeat and would
    // bury the others. A contact without an object is kept as "(none)", so the list still has one
    // entry per counted callback.
    void note(const Contact& c) { others.push_back(c.other ? c.other->name : "(none)"); }
    void onContactBegin(const Contact& c) override { ++contactBegin, note(c); }
    void onContactEnd(const Contact& c) override { ++contactEnd, note(c); }
    void onTriggerEnter(const Contact& c) override { ++enter, note(c); }
    void onTriggerStay(const Contact&) override { ++stay; }
    void onTriggerExit(const Contact& c) override { ++exit, note(c); }
    void onPointerDown(const PointerEvent&) override { ++down; }
    void onPointerDrag(const PointerEvent& e) override { ++drag, lastDrag = e.position; }
    void onPointerUp(const PointerEvent&) override { ++up; }
};

// Fixture with a fresh world and one PhysicsSystem per test. The helpers return raw pointers to
// objects made in that world, so none may be used once the world has been torn down.
class PhysicsScene : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The world takes ownership, and the pointer kept here is just a view that lasts as long
        // as this world.
        physics = world->ownSystem(std::make_unique<PhysicsSystem>());
    }

    // Here size is the full edge length: 1 high and centred at -0.5 puts the top face at y = 0, so
    // a ball of radius 0.25 rests with its centre at 0.25.
    Object* ground() {
        Object* g = world->createObject("Ground");
        g->setPosition({0, -0.5f, 0});
        g->add<BoxCollider>()->size = {20, 1, 20};
        return g;
    }
    Object* ball(Vec3 at, bool gravity = true) {
        Object* b = world->createObject("Ball");
        b->setPosition(at);
        auto* rb = b->add<RigidBody>();
        rb->useGravity = gravity;
        b->add<SphereCollider>()->radius = 0.25f;
        return b;
    }
    // The box keeps its default size, a cube reaching 0.5 from its centre on each axis.
    Object* triggerBox(Vec3 at) {
        Object* t = world->createObject("Trigger");
        t->setPosition(at);
        auto* box = t->add<BoxCollider>();
        box->isTrigger = true;
        return t;
    }

    PhysicsSystem* physics = nullptr;
};

}  // namespace

TEST_F(PhysicsScene, AFallingBodyLandsAndBothObjectsHearOfIt) {
    Object* g = ground();
    PhysicsHits* onGround = g->add<PhysicsHits>();
    Object* b = ball({0, 2, 0});
    PhysicsHits* onBall = b->add<PhysicsHits>();
    // The ball has 1.75 m to fall before its underside reaches the ground, about 0.6 s. The
    // remaining frames let it settle and fall asleep, which must neither end the contact nor begin
    // a second one.
    frames(120);
    EXPECT_NEAR(b->position().y, 0.25f, 0.02f);  // the object follows its body
    EXPECT_EQ(onBall->contactBegin, 1);
    EXPECT_EQ(onGround->contactBegin, 1);
    // An assert, since front() on an empty vector is undefined behaviour.
    ASSERT_FALSE(onBall->others.empty());
    EXPECT_EQ(onBall->others.front(), "Ground");
    EXPECT_EQ(onGround->others.front(), "Ball");
    EXPECT_TRUE(b->get<RigidBody>()->isSleeping());
}

TEST_F(PhysicsScene, AKinematicBodyMovedByItsObjectEntersAndLeavesATrigger) {
    PhysicsHits* onTrigger = triggerBox({0, 0, 0})->add<PhysicsHits>();
    Object* mover = ball({-3, 0, 0}, false);
    mover->get<RigidBody>()->kinematic = true;
    PhysicsHits* onMover = mover->add<PhysicsHits>();
    for (int i = 0; i <= 60; ++i) {
        // The ball goes from x = -3 to 3 in steps of 0.1. It overlaps the trigger while |x| is
        // below 0.5 + 0.25 = 0.75, which holds for the 15 positions from -0.7 to 0.7, so asking
        // for more than 5 stays leaves a wide margin.
        mover->setPosition({-3 + 0.1f * float(i), 0, 0});
        world->frame(1.0f / 50);
    }
    EXPECT_EQ(onTrigger->enter, 1);
    EXPECT_EQ(onTrigger->exit, 1);
    EXPECT_GT(onTrigger->stay, 5);
    EXPECT_EQ(onMover->enter, 1);
    EXPECT_EQ(onMover->exit, 1);
    EXPECT_EQ(onTrigger->others.front(), "Ball");
}

struct LeaveCase {
    const char* name;
    bool destroy;  // else hide
};

TEST_F(PhysicsScene, HiddenOrDestroyedObjectsLeaveTheTriggersTheyWereIn) {
    for (LeaveCase c : {LeaveCase{"hidden", false}, LeaveCase{"destroyed", true}}) {
        SCOPED_TRACE(c.name);
        // The manual pair stays balanced with the framework's own calls: this TearDown closes the
        // SetUp that came before, and the last SetUp is closed when the test ends. Pointers from
        // the previous case dangle from here on, so the trigger and the ball are made anew.
        TearDown();  // a fresh world per case
        SetUp();
        PhysicsHits* onTrigger = triggerBox({0, 0, 0})->add<PhysicsHits>();
        // Without gravity the ball stays at the trigger's centre, so an exit can come just from
        // hiding or destroying it.
        Object* b = ball({0, 0, 0}, false);
        frames(3);
        ASSERT_EQ(onTrigger->enter, 1);
        if (c.destroy)
            b->destroy();
        else
            b->setActive(false);
        frames(3);
        EXPECT_EQ(onTrigger->exit, 1);
        // The name must still be readable in the exit callback, even when the ball has been
        // destroyed.
        EXPECT_EQ(onTrigger->others.back(), "Ball");
        // After destroy() the pointer b must not be touched again, so the return is tried on the
        // hidden ball alone. Its overlap counts as a new one, with a second enter.
        if (!c.destroy) {
            b->setActive(true);
            frames(3);
            EXPECT_EQ(onTrigger->enter, 2);
        }
    }
}

TEST_F(PhysicsScene, ASensorOnAChildOfTheRingFollowsItIntoATargetTrigger) {
    // The ring's scoring sensor: a child object with a trigger sphere, carried by the ring's body.
    Object* target = world->createObject("Target");
    target->setPosition({0, 0.9f, 0});
    auto* score = target->add<SphereCollider>();
    score->isTrigger = true;
    score->radius = 0.6f;
    PhysicsHits* onTarget = target->add<PhysicsHits>();

    Object* ring = world->createObject("Ring");
    ring->setPosition({0, 3, 0});
    ring->add<RigidBody>()->mass = 0.474f;
    ring->add<TorusCollider>();
    Object* sensor = world->createObject("Sensor", ring);
    sensor->tag = "RingEnter";
    auto* s = sensor->add<SphereCollider>();
    s->isTrigger = true;
    s->radius = 0.15f;

    // Nothing lies below, so the ring falls straight through. The sensor, at the ring's centre,
    // overlaps the target while their centres are closer than 0.6 + 0.15 = 0.75, that is from y =
    // 1.65 down to 0.15. The ring may still be inside at the end, so no exit is checked.
    frames(60);
    EXPECT_LT(ring->position().y, 0.5f);
    EXPECT_NEAR((sensor->position() - ring->position()).length(), 0, 1e-4f);
    EXPECT_EQ(onTarget->enter, 1);
    ASSERT_FALSE(onTarget->others.empty());
    EXPECT_EQ(onTarget->others.front(), "Sensor");
}

namespace {
/// Turns its object this frame and throws it at the next physics step, as the ring does.
class Thrower : public Component {
public:
    // One-shot flag, cleared by the step that uses it, so the force is added once however many
    // steps follow.
    bool armed = false;
    void onPhysicsStep(float) override {
        if (!armed) return;
        armed = false;
        auto* rb = object().get<RigidBody>();
        // The switch has to come first, because a force on a kinematic body has no effect. The
        // force is given in the body's own frame, so the heading set on the object must have
        // reached the body before this callback runs.
        rb->setKinematic(false);
        rb->addRelativeForce({0, 0, 100});
    }
};
}  // namespace

TEST_F(PhysicsScene, AThrowFollowsTheHeadingSetOnTheObjectThisFrame) {
    Object* ring = world->createObject("Ring");
    auto* rb = ring->add<RigidBody>();
    rb->kinematic = true;
    rb->useGravity = false;
    ring->add<TorusCollider>();
    auto* thrower = ring->add<Thrower>();
    frames(2);
    ring->setRotation(Quat::euler({0, 90, 0}));  // local +z now along world +x
    thrower->armed = true;
    world->frame(0.02f);
    EXPECT_FALSE(rb->isKinematic());
    // 100 N for one step of 0.02 s on a mass of 1 gives 2 m/s. A body still holding the old
    // heading would show that speed on z instead.
    EXPECT_NEAR(rb->velocity().x, 100 * 0.02f / 1, 1e-3f);
    EXPECT_NEAR(rb->velocity().z, 0, 1e-3f);
}

TEST_F(PhysicsScene, ABodyParentedUnderAMovingPlatformRidesWithIt) {
    Object* platform = world->createObject("Platform");
    platform->setPosition({0, -0.5f, 0});
    platform->add<BoxCollider>()->size = {4, 1, 4};
    Object* b = ball({0, 0.3f, 0});
    frames(60);
    Vec3 before = b->position();
    // Reparenting keeps the world pose, so the ball must not jump. From then on the platform,
    // which has no body of its own, has to carry it along through the parent link.
    b->setParent(platform);
    EXPECT_NEAR((b->position() - before).length(), 0, 1e-5f);
    for (int i = 1; i <= 50; ++i) {
        // Fifty moves of 0.02 add up to 1 m, the shift expected of the ball.
        platform->setPosition({0.02f * float(i), -0.5f, 0});
        world->frame(1.0f / 50);
    }
    EXPECT_NEAR(b->position().x, before.x + 1, 0.05f);
    EXPECT_NEAR(b->position().y, before.y, 0.05f);
}

TEST_F(PhysicsScene, APressReachesTheObjectUnderThePointerAndItsDragOutlivesTheCollider) {
    Object* cam = world->createObject("Camera");
    cam->setPosition({0, 0, -10});
    cam->add<Camera>();
    Object* marker = world->createObject("Marker");
    marker->add<BoxCollider>();
    PhysicsHits* onMarker = marker->add<PhysicsHits>();
    Object* ignored = world->createObject("InFront");  // on the ignore-raycast layer, between
    ignored->layer = 2;
    ignored->setPosition({0, 0, -3});
    ignored->add<BoxCollider>();
    PhysicsHits* onIgnored = ignored->add<PhysicsHits>();

    Vec2 centre = world->screenSize() * 0.5f;
    world->input().press(centre);
    frames(1);
    EXPECT_EQ(onMarker->down, 1);
    EXPECT_EQ(onMarker->drag, 0);
    EXPECT_EQ(onIgnored->down, 0);
    world->input().move({10, 10});  // far off the marker
    // The pointer moved once, yet each of the 3 frames sends a drag to the object that took the
    // press, even though the pointer no longer lies over it.
    frames(3);
    EXPECT_EQ(onMarker->drag, 3);
    EXPECT_EQ(onMarker->lastDrag, (Vec2{10, 10}));
    world->input().release({10, 10});
    frames(2);
    EXPECT_EQ(onMarker->up, 1);
    // The release frame sends the up and no further drag, and the frame after it sends neither.
    EXPECT_EQ(onMarker->drag, 3);

    world->input().press(centre);  // the UI took this one
    world->input().pressTakenByUi = true;
    frames(1);
    EXPECT_EQ(onMarker->down, 1);

    RaycastHit hit;
    ASSERT_TRUE(Physics::screenRaycast(centre, hit));
    // The ray meets the box in front first, but its layer is skipped, so the hit is the near face
    // of the marker's unit cube at z = -0.5.
    EXPECT_EQ(hit.object, marker);
    EXPECT_NEAR(hit.point.z, -0.5f, 1e-3f);
}

TEST_F(PhysicsScene, ComponentsLoadFromASceneFile) {
    // The ring's centre is 0.9 to the side of the bottle, equal to its major radius, so the tube
    // comes down on the bottle's axis. The negative radius on the last object must be logged with
    // the object's and the component's name, without stopping the load.
    loadText(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
      {"name": "Bottle", "components": [{"type": "HullCollider", "points": [[-0.3, 0, -0.3], [0.3, 0, -0.3],
        [0.3, 0, 0.3], [-0.3, 0, 0.3], [-0.1, 1.5, -0.1], [0.1, 1.5, -0.1], [0.1, 1.5, 0.1], [-0.1, 1.5, 0.1]]},
        {"type": "PhysicsHits"}]},
      {"name": "Ring", "position": [0.9, 4, 0], "components": [
        {"type": "RigidBody", "mass": 0.474, "drag": 0.4, "isKinematic": false},
        {"type": "TorusCollider", "majorRadius": 0.9, "tubeRadius": 0.12, "bounciness": 0.1}]},
      {"name": "Wind", "components": [{"type": "BoxCollider", "isTrigger": true, "enabled": false}]},
      {"name": "Bad", "position": [5, 1, 0], "components": [{"type": "SphereCollider", "radius": -1}]}
    ]})");
    frames(90);
    EXPECT_GE(world->find("Bottle")->get<PhysicsHits>()->contactBegin, 1);  // the ring's tube landed on the bottle's top
    EXPECT_FALSE(world->find("Wind")->get<BoxCollider>()->enabled());
    EXPECT_NEAR(world->find("Ring")->get<RigidBody>()->mass, 0.474f, 1e-6f);
    EXPECT_TRUE(Log::contains("physics: Bad#SphereCollider: sphere.radius must be a positive number"));
}

// Makes the type known by name, which the scene text above relies on when it lists PhysicsHits
// among the bottle's components.
REGISTER_COMPONENT(PhysicsHits);
