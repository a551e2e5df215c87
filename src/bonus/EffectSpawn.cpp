/*
 * Copies a template to a target's place, once both references are found to name an object.
 */
#include "bonus/EffectSpawn.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

Object* spawnEffect(Component& spawner, const char* user, const ObjectRef& clone, const ObjectRef& target) {
    Object* tmpl = clone.get();
    Object* at = target.get();
    if (!tmpl || !at) {
        Log::once(std::string(user) + " on " + spawner.object().path() + ": field " + (tmpl ? "target" : "clone") +
                  " names no object; no effect is shown");
        return nullptr;
    }
    Object* copy = spawner.world().spawn(*tmpl, nullptr);
    copy->setPosition(at->position());
    copy->setRotation(at->rotation());
    // Shown last, after the pose is set, so the burst starts at the target and not where the
    // template sits.
    copy->setActive(true);
    return copy;
}
