#include "platform/physics/PhysicsSystem.h"

#include <cmath>
#include <cstring>

#include "platform/content/Registry.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/RigidBody.h"

namespace {

constexpr uint32_t kNone = 0xffffffffu;
// A kinematic body sent farther than this in one step is put there, not swept: a ring put back on
// its pad must not push or trigger anything on the way.
constexpr float kSweepDistance = 1.0f;
constexpr float kSweepDegrees = 60.0f;

enum PointerKind { kDown, kDrag, kUp };

uint64_t userOf(uint32_t slot, uint32_t generation) { return (uint64_t(slot) << 32) | generation; }

bool samePose(const Pose& a, const Pose& b) {
    return (a.position - b.position).sqrLength() < 1e-10f && std::abs(dot(a.rotation, b.rotation)) > 1 - 1e-7f;
}

}  // namespace

PhysicsSystem::PhysicsSystem(const WorldDesc& desc) : m_physics(desc) { m_delivering.reserve(64); }

PhysicsSystem::~PhysicsSystem() {
    for (BodyEntry& e : m_bodies)
        if (e.rb) {
            e.rb->m_system = nullptr;
            e.rb->m_entry = kNone;
        }
    for (ColliderEntry& e : m_colliders)
        if (e.collider) {
            e.collider->m_system = nullptr;
            e.collider->m_entry = kNone;
        }
}

// --- Registration -------------------------------------------------------------------------------

void PhysicsSystem::add(RigidBody& rb) {
    if (rb.m_entry != kNone) return;
    m_world = &rb.world();
    uint32_t slot = m_bodies.allocate();
    m_bodies[slot].rb = &rb;
    rb.m_entry = slot;
    ++m_bodyStamp;
    syncBody(m_bodies[slot], true);
}

void PhysicsSystem::remove(RigidBody& rb) {
    if (rb.m_entry == kNone || rb.m_entry >= m_bodies.size()) return;
    uint32_t slot = rb.m_entry;
    if (rb.object().destroyed())
        for (uint32_t i = 0; i < m_colliders.size(); ++i)  // by index: the callbacks may add colliders
            if (m_colliders[i].collider && m_colliders[i].owner == slot)
                tellOthersNow(m_colliders[i], m_colliders[i].collider->object());
    BodyEntry& e = m_bodies[slot];
    // Its colliders go with the body; those that stay are made again as static ones at the next sync.
    if (m_physics.valid(e.id)) m_physics.destroyBody(e.id);
    rb.m_entry = kNone;
    m_bodies.free(slot);
    ++m_bodyStamp;
}

void PhysicsSystem::add(Collider& c) {
    if (c.m_entry != kNone) return;
    m_world = &c.world();
    uint32_t slot = m_colliders.allocate();
    ColliderEntry& e = m_colliders[slot];
    e.collider = &c;
    e.object = ObjectRef(&c.object());
    c.m_entry = slot;
    // Made at the next sync: the object's rigid body may not be registered yet.
}

void PhysicsSystem::remove(Collider& c) {
    if (c.m_entry == kNone || c.m_entry >= m_colliders.size()) return;
    uint32_t slot = c.m_entry;
    if (c.object().destroyed()) tellOthersNow(m_colliders[slot], c.object());
    ColliderEntry& e = m_colliders[slot];
    if (m_physics.valid(e.id)) m_physics.destroyCollider(e.id);
    e.id = {};
    e.collider = nullptr;
    c.m_entry = kNone;
    retire(slot);
}

void PhysicsSystem::retire(uint32_t slot) { m_retired.push_back(slot); }

void PhysicsSystem::tellOthersNow(ColliderEntry& e, Object& dying) {
    // By the next step the object is freed, and the pairs' end could not name it any more.
    if (!m_world || !m_physics.valid(e.id)) return;
    std::vector<PhysicsEvent> ends;
    m_physics.touchingPairs(e.id, ends);
    // `e` may move while the callbacks run: nothing of it is read below.
    auto index = uint32_t(&e - m_colliders.data());
    uint64_t self = userOf(index, m_colliders.generation(index));
    for (const PhysicsEvent& ev : ends) {
        Object* other = objectOf(ev.userA == self ? ev.userB : ev.userA);
        if (!other || other == &dying) continue;
        Contact contact{&dying, ObjectRef(&dying), {}, {}};
        bool trigger = ev.kind == EventKind::TriggerExit;
        m_world->forEachActive(*other, [&](Component& comp) {
            if (trigger)
                comp.onTriggerExit(contact);
            else
                comp.onContactEnd(contact);
        });
    }
}

BodyId PhysicsSystem::bodyOf(RigidBody& rb, bool sync) {
    if (rb.m_entry == kNone || rb.m_entry >= m_bodies.size()) return {};
    BodyEntry& e = m_bodies[rb.m_entry];
    if (sync) syncBody(e, true);
    return e.id;
}

BodyId PhysicsSystem::peekBody(const RigidBody& rb) const {
    if (rb.m_entry == kNone || rb.m_entry >= m_bodies.size()) return {};
    return m_bodies[rb.m_entry].id;
}

// --- Sync ---------------------------------------------------------------------------------------

void PhysicsSystem::syncBody(BodyEntry& e, bool teleport) {
    MRT_ASSERT(e.rb, "syncBody needs a registered rigid body");
    RigidBody& rb = *e.rb;
    Object& o = rb.object();
    BodyDesc& made = e.made;
    if (!m_physics.valid(e.id)) {
        made.mass = rb.mass;
        made.kinematic = rb.kinematic;
        made.useGravity = rb.useGravity;
        made.linearDamping = rb.drag;
        made.angularDamping = rb.angularDrag;
        made.sleepLinear = rb.sleepThreshold;
        made.sleepAngular = rb.sleepAngularThreshold;
        BodyDesc d = made;
        d.position = o.position();
        d.rotation = o.rotation();
        d.userId = userOf(uint32_t(&e - m_bodies.data()), 0);
        d.name = o.path() + "#RigidBody";
        e.id = m_physics.createBody(d);
        e.version = o.transformVersion();
        return;
    }
    // A switch of kinematic starts from where the object stands, so a pending sweep is cut short.
    if (rb.kinematic != made.kinematic) teleport = true;
    if (o.transformVersion() != e.version) {
        Vec3 p = o.position();
        Quat q = o.rotation();
        bool sweep = false;
        if (made.kinematic && !teleport) {
            Pose now = m_physics.pose(e.id);
            sweep = (p - now.position).length() <= kSweepDistance && angleBetween(now.rotation, q) <= kSweepDegrees;
        }
        if (sweep)
            m_physics.setPose(e.id, p, q);
        else
            m_physics.teleport(e.id, p, q);
        e.version = o.transformVersion();
    }
    if (rb.mass != made.mass) m_physics.setMass(e.id, made.mass = rb.mass);
    if (rb.drag != made.linearDamping || rb.angularDrag != made.angularDamping)
        m_physics.setDamping(e.id, made.linearDamping = rb.drag, made.angularDamping = rb.angularDrag);
    if (rb.sleepThreshold != made.sleepLinear || rb.sleepAngularThreshold != made.sleepAngular)
        m_physics.setSleepThresholds(e.id, made.sleepLinear = rb.sleepThreshold, made.sleepAngular = rb.sleepAngularThreshold);
    if (rb.useGravity != made.useGravity) m_physics.setUseGravity(e.id, made.useGravity = rb.useGravity);
    if (rb.kinematic != made.kinematic) m_physics.setKinematic(e.id, made.kinematic = rb.kinematic);
}

void PhysicsSystem::syncCollider(uint32_t slot, uint64_t hierarchy) {
    ColliderEntry& e = m_colliders[slot];
    MRT_ASSERT(e.collider, "syncCollider needs a registered collider, not a retired one");
    Collider& c = *e.collider;
    Object& o = c.object();

    // The nearest registered rigid body on the object or above it owns the collider; looked up
    // again only when bodies came or went or an object was given a new parent.
    uint32_t owner = e.owner;
    if (e.ownerStamp != m_bodyStamp || e.ownerHierarchy != hierarchy) {
        owner = kNone;
        for (Object* p = &o; p && owner == kNone; p = p->parent())
            for (const auto& comp : p->components()) {
                auto* rb = dynamic_cast<RigidBody*>(comp.get());
                if (rb && rb->m_system == this && rb->m_entry != kNone) {
                    owner = rb->m_entry;
                    break;
                }
            }
        e.owner = owner;
        e.ownerStamp = m_bodyStamp;
        e.ownerHierarchy = hierarchy;
    }
    BodyEntry* body = owner != kNone ? &m_bodies[owner] : nullptr;
    Object* bodyObject = body ? &body->rb->object() : nullptr;
    if (body && !m_physics.valid(body->id)) syncBody(*body, true);

    // The scale changes only with the transform (a parent's scale bumps its children's version).
    if (e.scaleVersion != o.transformVersion()) {
        e.scale = o.lossyScale();
        e.scaleVersion = o.transformVersion();
    }
    // What the Bullet collider is made from; compared part by part, as this runs for every
    // collider every step.
    const uint64_t shapeKey = c.shapeKey();
    const uint64_t madeFor = owner == kNone ? 0 : (uint64_t(owner) << 32 | body->id.generation);
    const bool rebuild = !m_physics.valid(e.id) || shapeKey != e.key || c.isTrigger != e.trigger ||
                         madeFor != e.madeFor || std::memcmp(&e.scale, &e.madeScale, sizeof(Vec3)) != 0;

    // Most colliders stand still from one step to the next: nothing to place.
    if (!rebuild && o.transformVersion() == e.version) {
        syncMaterial(e, c, o);
        return;
    }
    Pose pose{o.position(), o.rotation()};
    if (body) {
        Quat inv = bodyObject->rotation().inverse();
        pose = {inv * (pose.position - bodyObject->position()), (inv * pose.rotation).normalized()};
    }
    if (rebuild) {
        if (m_physics.valid(e.id)) m_physics.destroyCollider(e.id);
        ColliderDesc d;
        d.shape = c.shape(e.scale);
        d.body = body ? body->id : BodyId{};
        d.position = pose.position;
        d.rotation = pose.rotation;
        d.layer = o.layer;
        d.isTrigger = c.isTrigger;
        d.friction = c.friction;
        d.restitution = c.bounciness;
        d.userId = userOf(slot, m_colliders.generation(slot));
        d.name = o.path() + "#" + (c.type() ? c.type()->name : std::string("Collider"));
        e.id = m_physics.createCollider(d);
        e.key = shapeKey;
        e.trigger = c.isTrigger;
        e.madeFor = madeFor;
        e.madeScale = e.scale;
        e.local = pose;
        e.version = o.transformVersion();
        e.friction = c.friction;
        e.bounciness = c.bounciness;
        e.layer = o.layer;
        return;
    }
    e.version = o.transformVersion();
    // A child of a moving body keeps its place on it; only a real change rebuilds the body.
    if (!body || !samePose(pose, e.local)) {
        m_physics.setColliderPose(e.id, pose.position, pose.rotation);
        e.local = pose;
    }
    syncMaterial(e, c, o);
}

void PhysicsSystem::syncMaterial(ColliderEntry& e, const Collider& c, const Object& o) {
    if (c.friction != e.friction || c.bounciness != e.bounciness)
        m_physics.setColliderMaterial(e.id, e.friction = c.friction, e.bounciness = c.bounciness);
    if (o.layer != e.layer) m_physics.setColliderLayer(e.id, e.layer = o.layer);
}

void PhysicsSystem::sync() {
    for (BodyEntry& e : m_bodies)
        if (e.rb) syncBody(e, false);
    if (m_colliders.size() == 0) return;
    const uint64_t hierarchy = m_world->hierarchyVersion();
    for (uint32_t i = 0; i < m_colliders.size(); ++i)
        if (m_colliders[i].collider) syncCollider(i, hierarchy);
}

void PhysicsSystem::writeBack() {
    bool any = false;
    for (BodyEntry& e : m_bodies) {
        if (!e.rb || e.made.kinematic || !m_physics.valid(e.id) || m_physics.isSleeping(e.id)) continue;
        Object& o = e.rb->object();
        Pose p = m_physics.pose(e.id);
        o.setPosition(p.position);
        o.setRotation(p.rotation);
        e.version = o.transformVersion();
        any = true;
    }
    if (!any) return;
    // Children carried along have moved with their parent, not on the body.
    for (ColliderEntry& c : m_colliders)
        if (c.collider && c.owner != kNone) {
            uint64_t now = c.collider->object().transformVersion();
            if (c.scaleVersion == c.version) c.scaleVersion = now;  // a body's move leaves the scale
            c.version = now;
        }
}

// --- Stepping and callbacks ---------------------------------------------------------------------

void PhysicsSystem::simulate(World& world, float step) {
    m_world = &world;
    size_t retiredBefore = m_retired.size();
    sync();
    m_physics.step(step);
    writeBack();
    deliver(m_physics.events());
    // The pairs of colliders that left before this step have now been reported ended.
    for (size_t i = 0; i < retiredBefore; ++i) m_colliders.free(m_retired[i]);
    m_retired.erase(m_retired.begin(), m_retired.begin() + std::ptrdiff_t(retiredBefore));
}

Object* PhysicsSystem::objectOf(uint64_t user) const {
    const ColliderEntry* e = m_colliders.get(uint32_t(user >> 32), uint32_t(user));
    return e ? e->object.get() : nullptr;
}

void PhysicsSystem::deliver(const std::vector<PhysicsEvent>& events) {
    if (!m_world || events.empty()) return;
    // Callbacks may hide, show or destroy objects, and so change the physics world: work on a copy.
    m_delivering.assign(events.begin(), events.end());
    for (const PhysicsEvent& e : m_delivering) {
        Object* a = objectOf(e.userA);
        Object* b = objectOf(e.userB);
        if (!a || !b) continue;
        Contact onA{b, ObjectRef(b), e.point, e.normal};
        Contact onB{a, ObjectRef(a), e.point, -e.normal};
        auto call = [&](void (Component::*hook)(const Contact&)) {
            m_world->forEachActive(*a, [&](Component& c) { (c.*hook)(onA); });
            if (Object* again = objectOf(e.userB)) m_world->forEachActive(*again, [&](Component& c) { (c.*hook)(onB); });
        };
        switch (e.kind) {
            case EventKind::ContactBegin: call(&Component::onContactBegin); break;
            case EventKind::ContactEnd: call(&Component::onContactEnd); break;
            case EventKind::TriggerEnter: call(&Component::onTriggerEnter); break;
            case EventKind::TriggerStay: call(&Component::onTriggerStay); break;
            case EventKind::TriggerExit: call(&Component::onTriggerExit); break;
        }
    }
}

// --- Rays and the pointer -----------------------------------------------------------------------

bool PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask) {
    hit = {};
    sync();  // objects moved since the last step are where the player sees them
    auto found = m_physics.raycast(origin, direction, maxDistance, layerMask);
    if (!found) return false;
    const ColliderEntry* e = m_colliders.get(uint32_t(found->userId >> 32), uint32_t(found->userId));
    if (!e) return false;
    hit.object = e->object.get();
    hit.collider = e->collider;
    hit.point = found->point;
    hit.normal = found->normal;
    hit.distance = found->distance;
    return hit.object != nullptr;
}

bool PhysicsSystem::raycastFromScreen(Vec2 point, RaycastHit& hit, float maxDistance) {
    hit = {};
    World* w = m_world ? m_world : World::current();
    if (!w) return false;
    const Camera* cam = Camera::findMain(*w);
    if (!cam) {
        Log::once("physics: no camera is shown; screen points hit nothing");
        return false;
    }
    Ray ray = cam->screenPointToRay(point, w->screenSize());
    return raycast(ray.origin, ray.direction, maxDistance, hit);
}

void PhysicsSystem::pointerEvent(Object& o, int kind, const Input& in) {
    PointerEvent ev{in.pointerPosition, in.pointerPosition - m_lastPointer, in.pressPosition};
    m_world->forEachActive(o, [&](Component& c) {
        if (kind == kDown)
            c.onPointerDown(ev);
        else if (kind == kDrag)
            c.onPointerDrag(ev);
        else
            c.onPointerUp(ev);
    });
}

void PhysicsSystem::input(World& world) {
    m_world = &world;
    const Input& in = world.input();
    if (in.pointerDown) {
        m_pressed.reset();
        m_lastPointer = in.pointerPosition;
        RaycastHit hit;
        if (!in.pressTakenByUi && raycastFromScreen(in.pointerPosition, hit)) {
            m_pressed = ObjectRef(hit.object);
            pointerEvent(*hit.object, kDown, in);
        }
    } else if (in.pointerHeld) {
        // The object the press began on hears of the drag wherever the pointer is now.
        if (Object* o = m_pressed.get()) pointerEvent(*o, kDrag, in);
    }
    if (in.pointerUp) {
        if (Object* o = m_pressed.get()) pointerEvent(*o, kUp, in);
        m_pressed.reset();
    }
    m_lastPointer = in.pointerPosition;
}

namespace Physics {
bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask) {
    World* w = World::current();
    PhysicsSystem* p = w ? PhysicsSystem::of(*w) : nullptr;
    hit = {};
    return p && p->raycast(origin, direction, maxDistance, hit, layerMask);
}
bool screenRaycast(Vec2 point, RaycastHit& hit, float maxDistance) {
    World* w = World::current();
    PhysicsSystem* p = w ? PhysicsSystem::of(*w) : nullptr;
    hit = {};
    return p && p->raycastFromScreen(point, hit, maxDistance);
}
}  // namespace Physics
