#include "throw/Lock.h"

#include "platform/content/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "progress/CollectionVariableManager.h"
#include "throw/Shoot.h"

Instance<Lock> Lock::instance;

void Lock::onCreate() { instance.claim(this); }

float Lock::clampMax(float m) {
    if (m >= 37.0f) return 37.0f;
    if (m <= 15.0f) return 15.0f;
    return m;
}

float Lock::clampTargetZ(float z) {
    if (z <= 0.0f) return 0.0f;
    if (z >= 13.0f) return 13.0f;
    return z;
}

void Lock::onPointerDown(const PointerEvent&) { m_pressLost = false; }

void Lock::onPointerDrag(const PointerEvent& e) {
    if (!m_pressLost) dragFrame(e.position);
}

void Lock::dragFrame(Vec2 pointer) {
    if (Object* w = windObj.get()) w->setActive(false);
    // The power comes from the ground point found in the previous drag frame: the ray is cast last.
    float z = target.z;
    pressTime = pressTime + z;
    ready = true;
    shoot = true;
    dragging = true;
    max = z * pressTime * 0.5f;
    Shoot::instance.use("Lock", [&](Shoot& s) { s.force = z; });

    RaycastHit hit;
    if (Physics::screenRaycast(pointer, hit, 1000.0f)) target = {hit.point.x, 0, hit.point.z};
}

void Lock::onFrame(float) {
    max = clampMax(max);
    if (pressTime >= 4.0f) pressTime = 4.0f;
    const Input& in = world().input();
    // A new press cancels a throw request the ring has not taken yet.
    if (in.pointerDown) {
        if (Shoot* s = Shoot::instance.get()) s->shoot = false;
    }
    target.z = clampTargetZ(target.z);
    // A drag cut short (the window lost the focus) was never let go on purpose: nothing to throw or count.
    if (dragging && in.pointerCancelled) endDrag();
    if (dragging && in.pointerUp) {
        endDrag();
        Shoot::instance.use("Lock", [](Shoot& s) { s.shoot = true; });
        CollectionVariableManager::instance.use("Lock", [](CollectionVariableManager& c) { c.SaveShots(); });
    }
}

// Hidden mid-drag (the exit dialog hides the marker), the release goes unseen; left open, the drag
// would throw at the next release anywhere, a throw the player never aimed. A finger still down when
// the marker comes back aims again only from a new press.
void Lock::onDeactivate() {
    if (!dragging) return;
    endDrag();
    m_pressLost = true;
}

void Lock::endDrag() {
    shoot = false;
    pressTime = 0;
    target = {0, 0, 0};
    if (Object* w = windObj.get()) w->setActive(true);
    dragging = false;
}

void Lock::onPhysicsStep(float step) {
    Vec3 pos = object().position();
    Vec3 d = target - pos;
    float s = speed * step;
    float len = d.length();
    if (len <= 1e-5f) return;  // there already: leave the transform (and the collider) untouched
    if (len < s) s = len;
    object().setPosition(pos + d * (s / len));
}

REGISTER_COMPONENT(Lock, field("layermask", &Lock::layermask), field("speed", &Lock::speed), field("target", &Lock::target),
                   field("ready", &Lock::ready), field("shoot", &Lock::shoot), field("min", &Lock::min),
                   field("max", &Lock::max), field("pressTime", &Lock::pressTime), field("windObj", &Lock::windObj),
                   field("dragging", &Lock::dragging));
