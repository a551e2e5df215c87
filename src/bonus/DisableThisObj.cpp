/*
 * Counts seconds from activation and, once 5 are reached, lowers the animator's flag before
 * switching the object off; a missing animator skips only the flag.
 */
#include "bonus/DisableThisObj.h"

#include "platform/anim/Animator.h"
#include "platform/content/Registry.h"
#include "platform/core/Object.h"

void DisableThisObj::onActivate() { time = 0; }

void DisableThisObj::onFrame(float dt) {
    time += dt;
    if (time < 5) return;
    if (Animator* a = anim.get()) a->setBool("RingUnlock", false);
    object().setActive(false);
}

REGISTER_COMPONENT(DisableThisObj, field("time", &DisableThisObj::time), field("anim", &DisableThisObj::anim));
