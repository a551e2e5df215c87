/*
 * Polls the heart flag each frame through a function pointer and turns a raised flag into one
 * spawn.
 */
#include "bonus/HeartParticle.h"

#include "bonus/EffectSpawn.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"

bool* (*HeartParticle::heartFlag)() = nullptr;

void HeartParticle::onFrame(float) {
    bool* flag = heartFlag ? heartFlag() : nullptr;
    if (!flag) {
        Log::once("HeartParticle: no bonus platform is registered; hearts are not shown");
        return;
    }
    if (!*flag) return;
    // The result is ignored: without a template or target the flag is still cleared.
    spawnEffect(*this, "HeartParticle", clone, target);
    *flag = false;
}

REGISTER_COMPONENT(HeartParticle, field("clone", &HeartParticle::clone), field("target", &HeartParticle::target));
