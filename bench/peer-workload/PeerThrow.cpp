/*
 * Repeats one throw of a rigid body from the pose saved at creation, opening a new record each
 * time. The contact and trigger callbacks write to the newest record, so events before the first
 * throw are dropped.
 */
#include "PeerThrow.h"

#include "platform/content/Registry.h"

Instance<PeerThrow> PeerThrow::instance;

void PeerThrow::onCreate() {
    instance.claim(this);
    m_startPosition = object().position();
    m_startRotation = object().rotation();
}

void PeerThrow::onPhysicsStep(float) {
    RigidBody* body = rb.get();
    // Returns before the count moves, so the first throw waits for a body; zero would also break
    // the modulo below.
    if (!body || every <= 0) return;
    if (m_steps++ % every != 0) {
        // m_steps is already incremented here: with every = 500, the step that began at 499 sees
        // 500 and stores the rest position, one step before the next throw.
        if (m_steps % every == 0) m_throws.back().rest = object().position();
        return;
    }
    // Back at the start at rest, then the one step of force: the same throw each time.
    object().setPosition(m_startPosition);
    object().setRotation(m_startRotation);
    body->setVelocity({});
    body->setAngularVelocity({});
    body->wakeUp();
    body->addForce(force);
    m_throws.emplace_back();
}

void PeerThrow::onContactBegin(const Contact& c) {
    // The landed flag keeps later bounces from overwriting the first landing.
    if (m_throws.empty() || m_throws.back().landed || !c.other || c.other->name != "Ground") return;
    m_throws.back().landed = true;
    m_throws.back().landing = object().position();
}

void PeerThrow::onTriggerEnter(const Contact& c) {
    if (!m_throws.empty() && c.other) m_throws.back().triggers.push_back(c.other->path());
}

REGISTER_COMPONENT(PeerThrow, field("rb", &PeerThrow::rb), field("force", &PeerThrow::force), field("every", &PeerThrow::every));
