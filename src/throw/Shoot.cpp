/*
 * Takes the ring through a throw and back to the pad. The physics step consumes the release
 * request, launches the body and applies the wind, while the contact callbacks set the flags that
 * tell where the ring has landed. The frame step reads those flags: it runs the reset timer, tests
 * for rest, applies the miss rule, draws the next wind and turns a waiting ring to its target. The
 * kinematic state of the body marks a ring held on the pad, and the frame step derives its other
 * flags from it.
 */
#include "throw/Shoot.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "audio/AmbientSound.h"
#include "audio/GamePlaySound.h"
#include "bonus/CheckToyEnter.h"
#include "bonus/ToyTable.h"
#include "menus/LevelSelection.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/RigidBody.h"
#include "targets/CheckScore.h"
#include "targets/CheckScoreEntry.h"
#include "targets/CountShotADs.h"
#include "targets/ScoreManager.h"
#include "throw/Lock.h"

Instance<Shoot> Shoot::instance;

void Shoot::onCreate() { instance.claim(this); }

// Reports a missing body once; the const_cast lets this const lookup remember that the line was
// written.
RigidBody* Shoot::body() const {
    RigidBody* b = rb.get();
    if (!b && !m_toldNoBody) {
        const_cast<Shoot*>(this)->m_toldNoBody = true;
        Log::line("Shoot: " + object().path() + ": the field rb names no rigid body; the ring cannot fly");
    }
    return b;
}

// The kinematic body holds the ring in place until the first throw, and ready makes the first
// frame step draw a wind.
void Shoot::onFirstFrame() {
    ready = true;
    if (RigidBody* b = body()) b->setKinematic(true);
    CheckToyEnter::instance.use("Shoot", [](CheckToyEnter& toys) { toys.loadCounters(); });
}

float Shoot::clampForce(float f) {
    if (f <= 6.5f) return 6.5f;
    if (f >= 13.0f) return 13.0f;
    return f;
}

// Power 2 gives about 1.67 units: direction 3 pushes by -1.67 along x, direction 4 by +1.67.
Vec3 Shoot::windForce(int dir, int power) {
    float magnitude = static_cast<float>(power) / 1.2f;
    return {dir <= 3 ? -magnitude : magnitude, 0, 0};
}

void Shoot::onFrame(float dt) {
    force = clampForce(force);

    RigidBody* b = body();
    if (!b) return;
    // Has to come before the rest test: a ring held on the pad does not move, and without grounded
    // it would be judged as a throw that has ended.
    if (b->isKinematic()) {
        grounded = true;
        resettingPos = false;
        m_inFlight = false;
    } else if (resettingPos) {
        countTime += dt;
        // The end of a contact stops the count without clearing it, so separate rests of 0.6 and
        // 0.5 seconds together bring the reset.
        if (countTime > 1.0f) resetSequence();
    }

    restTest();
    if (ready) drawWind();
    turnToTarget(dt);
}

void Shoot::restTest() {
    // Stays true after the launch until a contact ends or judged ground is touched, so a ring just
    // thrown is not judged for standing still.
    if (grounded) return;
    RigidBody* b = rb.get();
    MRT_ASSERT(b, "Shoot needs a rigid body");
    if (!(b->isSleeping() || b->velocity().isZero())) return;
    AmbientSound::instance.use("Shoot", [](AmbientSound& a) {
        if (AudioSource* box = a.audioBox.get()) box->stop();
    });
    // Runs again each frame while the ring lies still. After a miss both counts are 0, and 0 < 0
    // changes nothing more.
    missRule();
    m_judged = true;
    resettingPos = true;
}

// A throw raises oldScore by one, so a score that has not kept up means a miss. With both at 2, a
// throw makes oldScore 3: a score still at 2 wipes both and counts one shot for the ads, a score
// of 3 leaves them alone.
void Shoot::missRule() {
    ScoreManager::instance.use("Shoot", [](ScoreManager& m) {
        if (ScoreManager::myscore < m.oldScore) {
            ScoreManager::myscore = 0;
            m.oldScore = 0;
            CountShotADs::instance.use("Shoot", [](CountShotADs& ads) { ++ads.shotForAds; });
        }
    });
}

// A throw put back after touching a target without ever coming to rest loose would otherwise keep
// its count in oldScore, and the next throw's rest test would wipe a score that throw earned.
void Shoot::judgeUnjudgedThrow() {
    if (!m_throwOpen || m_judged) return;
    if (ScoreManager::myscore > m_scoreAtThrow) {
        // It scored: never a miss, and no debt is left for the next throw.
        ScoreManager::instance.use("Shoot", [](ScoreManager& m) {
            // Lowers oldScore but never raises it: with a score of 1 and oldScore at 2 it becomes
            // 1, and the next throw starts level.
            if (m.oldScore > ScoreManager::myscore) m.oldScore = ScoreManager::myscore;
        });
        return;
    }
    missRule();
}

void Shoot::resetSequence() {
    // Must run before m_throwOpen is cleared, or the throw would be skipped as already closed.
    judgeUnjudgedThrow();
    m_throwOpen = false;

    CheckScoreEntry::instance.use("Shoot", [](CheckScoreEntry& e) { e.scoredCheck = false; });
    // The frame step calls drawWind after this reset, so the new wind is there in the same frame.
    ready = true;
    movePlace = true;
    RigidBody* b = rb.get();
    // The next frame step sees the kinematic body and clears resettingPos and m_inFlight; until
    // then a release throws nothing.
    b->setKinematic(true);
    object().setPosition(kPadPosition);
    countTime = 0;
    showWaiting(true);
    // Keeping only w and normalising leaves no rotation relative to the parent ((0,0,0,-1) is the
    // same rotation as the identity, and w = 0 normalises to nothing).
    object().setLocalRotation(Quat::identity());
}

void Shoot::showWaiting(bool waiting) {
    // What the throw takes down, in that order; the reset puts it back in the reverse order.
    const std::pair<const ObjectRef*, bool> shownWhileWaiting[] = {
        {&powerScale, true}, {&powerScaleBase, true}, {&groundOne, true}, {&groundTwo, false}, {&targetPad, true}};
    // A part is active when its flag equals the state asked for: groundTwo, marked false, appears
    // when waiting is false and hides when it is true.
    auto apply = [waiting](const std::pair<const ObjectRef*, bool>& part) {
        if (Object* o = part.first->get()) o->setActive(part.second == waiting);
    };
    if (waiting)
        std::for_each(std::rbegin(shownWhileWaiting), std::rend(shownWhileWaiting), apply);
    else
        std::for_each(std::begin(shownWhileWaiting), std::end(shownWhileWaiting), apply);
}

void Shoot::drawWind() {
    dirWind = Random::range(0, 8);
    // The cast drops the fraction: 1.9 gives 1 and 2.9 gives 2, so 3 needs a draw of exactly 3.0.
    windpower = static_cast<int>(Random::range(1.0f, 3.0f));
    ready = false;
}

void Shoot::turnToTarget(float dt) {
    // A drag while the ring flies must not swing the flying body round.
    if (m_inFlight) return;
    bool aiming = false;
    Lock::instance.use("Shoot", [&](Lock& l) { aiming = l.shoot; });
    if (!aiming) return;
    Object* t = target.get();
    if (!t) return;
    Vec3 dir = t->position() - object().position();
    // Without the height difference the ring turns about the vertical axis alone and does not tilt
    // towards the target.
    dir.y = 0;
    // A target straight above or below gives no heading to look along.
    if (dir.isZero()) return;
    // Any frame of a millisecond or longer reaches the cap, so at 60 frames per second the ring
    // faces the target at once.
    float k = dt * 1000.0f;
    if (k > 1.0f) k = 1.0f;
    object().setRotation(slerp(object().rotation(), Quat::lookRotation(dir, Vec3::up()), k));
}

void Shoot::onPhysicsStep(float) {
    // Goes first so that a wind switched on by the launch already pushes in this step.
    Shot();
    windStep();
}

void Shoot::Shot() {
    // A flying ring stays grounded until its first contact ends; a release in flight throws nothing.
    if (grounded && shoot && !m_inFlight) {
        GamePlaySound::instance.use("Shoot", [](GamePlaySound& g) { g.ShootSound(); });
        showWaiting(false);
        if (RigidBody* b = body()) {
            // Must precede the forces, since a kinematic body does not respond to them.
            b->setKinematic(false);
            // From level 4 up the wind blows from the launch; otherwise it starts when the ring
            // enters a trigger tagged "Wind".
            if (auto* levels = LevelSelection::instance.get(); levels && levels->levels >= 4) windOn = true;
            float max = 0;
            Lock::instance.use("Shoot", [&](Lock& l) { max = l.max; });
            // With max 20 and force 10 the forward part is 200, and the upward part about 14.3
            // times height.
            b->addForce(Vec3::forward() * max * force, true);
            b->addForce(Vec3::up() * max / 1.4f * height, true);
        }
        ScoreManager::instance.use("Shoot", [](ScoreManager& m) { ++m.oldScore; });
        m_throwOpen = true;
        m_inFlight = true;
        m_judged = false;
        // Kept so that the reset can tell whether this throw scored, whatever oldScore says.
        m_scoreAtThrow = ScoreManager::myscore;
    }
    // Dropped even when refused, so a release in flight is not saved up for after the reset.
    shoot = false;
}

void Shoot::windStep() {
    if (!windOn) return;
    if (RigidBody* b = rb.get()) b->addForce(windForce(dirWind, windpower), false);
}

// The timer starts on touch, without waiting for rest, and stops again if the ring bounces off.
void Shoot::hitTarget() { resettingPos = true; }

// Makes the ring ready to be thrown again from where it lies, with no reset in between.
void Shoot::landOnStartGround() {
    grounded = true;
    resettingPos = false;
    m_inFlight = false;
}

void Shoot::landOnJudgedGround() {
    ScoreManager::instance.use("Shoot", [](ScoreManager& m) { m.successfulLanding = false; });
    CheckScore::instance.use("Shoot", [](CheckScore& s) { s.comboCount = 0; });
    // Opens the rest test while the ring is still touching the ground.
    grounded = false;
}

void Shoot::onContactBegin(const Contact& c) {
    struct ContactRule {
        const char* tag;
        void (AmbientSound::*sound)();
        void (Shoot::*effect)();
    };
    // Links a tag to its sound and its effect on the throw; a surface with no row here merely
    // stops the wind.
    static constexpr ContactRule kRules[] = {
        {"Bucket", &AmbientSound::BucketSound, &Shoot::hitTarget},
        {"Bottles", &AmbientSound::BottleSound, &Shoot::hitTarget},
        {"Pins", &AmbientSound::PinSound, &Shoot::hitTarget},
        {"startGround", &AmbientSound::GroundSound, &Shoot::landOnStartGround},
        {"startGroundReset", &AmbientSound::GroundSound, &Shoot::landOnJudgedGround},
    };
    // Stands before the null check so that a contact without a known object ends the wind too.
    windOn = false;
    if (!c.other) return;
    for (const ContactRule& rule : kRules) {
        if (c.other->tag != rule.tag) continue;
        AmbientSound::instance.use("Shoot", [&rule](AmbientSound& a) { (a.*rule.sound)(); });
        (this->*rule.effect)();
    }
}

void Shoot::onContactEnd(const Contact&) {
    // Off the surface the ring is open to the rest test, which starts the timer again once it lies
    // still.
    grounded = false;
    resettingPos = false;
    windOn = false;
}

void Shoot::onTriggerEnter(const Contact& c) {
    if (!c.other) return;
    // Leaving the zone does not end the wind; the next contact does.
    if (c.other->tag == "Wind") windOn = true;
    if (int toy = Toys::indexOfTag(c.other->tag); toy >= 0) CheckToyEnter::catchToy(toy, *c.other);
}

void Shoot::onTriggerStay(const Contact& c) {
    // As a child of the floor the ring is carried along with it; the parent check avoids attaching
    // it again on each call.
    if (c.other && c.other->tag == "floatingFloor" && object().parent() != c.other) object().setParent(c.other, true);
}

void Shoot::onTriggerExit(const Contact& c) {
    if (c.other && c.other->tag == "floatingFloor" && object().parent()) object().setParent(nullptr, true);
}

REGISTER_COMPONENT(Shoot, field("layermask", &Shoot::layermask), field("rb", &Shoot::rb), field("endPos", &Shoot::endPos),
                   field("target", &Shoot::target), field("ready", &Shoot::ready), field("shoot", &Shoot::shoot),
                   field("windOn", &Shoot::windOn), field("reset", &Shoot::reset), field("force", &Shoot::force),
                   field("countTime", &Shoot::countTime), field("height", &Shoot::height),
                   field("windpower", &Shoot::windpower), field("dirWind", &Shoot::dirWind),
                   field("countGrounded", &Shoot::countGrounded), field("powerScale", &Shoot::powerScale),
                   field("powerScaleBase", &Shoot::powerScaleBase), field("grounded", &Shoot::grounded),
                   field("resettingPos", &Shoot::resettingPos), field("movePlace", &Shoot::movePlace),
                   field("successScore", &Shoot::successScore), field("groundOne", &Shoot::groundOne),
                   field("groundTwo", &Shoot::groundTwo), field("targetPad", &Shoot::targetPad));
