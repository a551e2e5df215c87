#include "throw/AimGuide.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/RigidBody.h"
#include "throw/Lock.h"
#include "throw/Shoot.h"

namespace {
// The physics world splits a step into this many substeps while the ring flies fast.
constexpr int kSubsteps = 4;
constexpr float kLongestFlight = 10;
}  // namespace

AimGuide::Flight AimGuide::predict(const Throw& t, std::vector<Vec3>* path) {
    if (path) path->clear();
    Flight out;
    if (t.mass <= 0 || t.step <= 0) return out;
    Vec3 facing = t.facing;
    facing.y = 0;
    facing = facing.isZero() ? Vec3::forward() : facing.normalized();
    // Both throw forces push for the first step only.
    Vec3 push = (facing * (t.max * t.force) + Vec3::up() * (t.max / 1.4f * t.height)) * (1.0f / t.mass);
    const float h = t.step / float(kSubsteps);
    const float keep = std::pow(1.0f - std::clamp(t.drag, 0.0f, 1.0f), h);
    Vec3 p = t.start, v{};
    float time = 0;
    for (int i = 0; time < kLongestFlight; ++i) {
        Vec3 a{0, -t.gravity, 0};
        if (i < kSubsteps) a = a + push;
        v = (v + a * h) * keep;
        Vec3 next = p + v * h;
        time += h;
        if (v.y < 0 && next.y <= t.landingHeight) {
            float k = (p.y - t.landingHeight) / (p.y - next.y);
            out.landing = p + (next - p) * k;
            out.lands = true;
            if (path) path->push_back(out.landing);
            return out;
        }
        p = next;
        if (path) path->push_back(p);
    }
    return out;
}

void AimGuide::show(bool on) {
    if (Object* m = landingMark.get(); m && m->activeSelf() != on) m->setActive(on);
    for (const ObjectRef& d : dots)
        if (Object* o = d.get(); o && o->activeSelf() != on) o->setActive(on);
}

void AimGuide::onFrame(float) {
    Lock* lock = Lock::instance.get();
    Shoot* ring = Shoot::instance.get();
    RigidBody* body = ring ? ring->rb.get() : nullptr;
    Object* marker = ring ? ring->target.get() : nullptr;
    // Only a ring that can be thrown has a flight to show: on its pad, or lying still on start ground.
    bool ready = ring && ring->grounded && body && (body->isKinematic() || body->isSleeping() || body->velocity().isZero());
    if (!lock || !lock->shoot || !ready || !marker) {
        show(false);
        return;
    }
    Throw t;
    t.start = ring->object().position();
    t.facing = marker->position() - t.start;
    // The throw reads these after the frame steps have held them to their ranges.
    t.max = Lock::clampMax(lock->max);
    t.force = Shoot::clampForce(ring->force);
    t.height = ring->height;
    t.mass = body->mass;
    t.drag = body->drag;
    t.step = world().time().fixedStep;
    t.gravity = gravity;
    t.landingHeight = landingHeight;
    Flight f = predict(t, &m_path);
    if (!f.lands) {
        show(false);
        return;
    }
    show(true);
    if (Object* m = landingMark.get()) m->setPosition(f.landing);
    // Dots at equal times along the path, the last one short of the landing mark.
    for (size_t i = 0; i < dots.size(); ++i)
        if (Object* o = dots[i].get()) {
            size_t at = (i + 1) * m_path.size() / (dots.size() + 1);
            o->setPosition(m_path[std::min(at, m_path.size() - 1)]);
        }
}

REGISTER_COMPONENT(AimGuide, field("landingMark", &AimGuide::landingMark), field("dots", &AimGuide::dots),
                   field("landingHeight", &AimGuide::landingHeight), field("gravity", &AimGuide::gravity));
