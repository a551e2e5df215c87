#pragma once
// The ring, the aim marker and the managers they use, in a small scene without physics: the ring's
// body then never moves and reads as at rest, so a test drives contacts and timers by hand.

#include <string>

#include "menus/LevelSelection.h"
#include "platform/core/Random.h"
#include "platform/physics/RigidBody.h"
#include "progress/CollectionVariableManager.h"
#include "support/TestWorld.h"
#include "targets/CheckScore.h"
#include "targets/CheckScoreEntry.h"
#include "targets/CountShotADs.h"
#include "targets/ScoreManager.h"
#include "throw/Lock.h"
#include "throw/Shoot.h"

class RingTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Random::seed(7);
        beforeLoad();
        loadText(readFixture("fixtures/throw/ring.json"), "ring.json");
        frames(1);
    }
    /// For fixtures that install systems before the scene is built.
    virtual void beforeLoad() {}

    Object* at(const char* path) { return world->find(path); }
    Shoot& ring() { return *Shoot::instance.get(); }
    Lock& lock() { return *Lock::instance.get(); }
    RigidBody& body() { return *at("Ring")->get<RigidBody>(); }
    ScoreManager& scores() { return *ScoreManager::instance.get(); }
    int shotForAds() { return CountShotADs::instance->shotForAds; }

    Contact touching(const char* path) {
        Contact c;
        c.other = at(path);
        c.otherRef = c.other;
        return c;
    }
    Contact touchingTag(const std::string& tag) {
        Object* o = world->createObject("Touched-" + tag);
        o->tag = tag;
        Contact c;
        c.other = o;
        c.otherRef = o;
        return c;
    }
    /// The ring's scoring collider dropping into the bottle's trigger.
    void scorePoint() {
        Object* sensor = world->findByName("RingSensor");
        if (!sensor) {
            sensor = world->createObject("RingSensor");
            sensor->tag = "RingEnter";
        }
        Contact c;
        c.other = sensor;
        c.otherRef = sensor;
        at("Bottle/Trigger")->get<CheckScore>()->onTriggerEnter(c);
    }
    /// A release as the aim drag hands it over; the ring throws at the next physics step.
    void throwRing() {
        ring().shoot = true;
        frames(2);
    }
    /// The ring leaves whatever it touched and lies still: the rest test judges the throw.
    void comeToRest() {
        ring().onContactEnd(touching("Floor"));
        frames(1);
    }
    /// Frames of `dt` until the ring is back on its pad (at most `limit`).
    int framesUntilReset(float dt = 0.1f, int limit = 100) {
        for (int i = 1; i <= limit; ++i) {
            frames(1, dt);
            if (body().isKinematic()) return i;
        }
        return -1;
    }
};
