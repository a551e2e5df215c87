/*
 * Counts time while active; a single frame that jumps past both 3 and 5 seconds raises the flag,
 * lowers it and hides the object, so the flag ends lowered.
 */
#include "bonus/DisableThis.h"

#include "platform/anim/Animator.h"
#include "platform/content/Registry.h"
#include "platform/core/Object.h"

void DisableThis::onActivate() { time = 0; }

void DisableThis::onFrame(float dt) {
    time += dt;
    Animator* a = anim.get();
    if (time >= 3 && a) a->setBool("BonusPlay", true);
    if (time >= 5) {
        if (a) a->setBool("BonusPlay", false);
        object().setActive(false);
    }
}

REGISTER_COMPONENT(DisableThis, field("time", &DisableThis::time), field("anim", &DisableThis::anim));
