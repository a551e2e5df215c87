/*
 * Counts game time from the first frame and hides the object once; only onFirstFrame starts the
 * wait, so later activations do not repeat it.
 */
#include "bonus/KillParticle.h"

#include "platform/content/Registry.h"
#include "platform/core/Object.h"

void KillParticle::onFirstFrame() {
    m_waiting = true;
    m_elapsed = 0;
}

void KillParticle::onFrame(float dt) {
    if (!m_waiting) return;
    m_elapsed += dt;
    if (m_elapsed < kSeconds) return;
    m_waiting = false;
    object().setActive(false);
}

void KillParticle::onDeactivate() { m_waiting = false; }

REGISTER_COMPONENT(KillParticle);
