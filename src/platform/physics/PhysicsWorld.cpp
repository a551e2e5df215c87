// The world, its bodies and colliders over Bullet. Contacts, triggers and rays are in Contacts.cpp.

#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/detail/BulletWorld.h"

using namespace physics_detail;

namespace {

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

/// A pose from the caller: non-finite parts are logged and replaced so Bullet never sees a NaN.
btTransform safePose(Vec3 p, Quat q, const std::string& where) {
    if (!finite(p)) {
        Log::line("physics: " + where + ": position is not finite; using the origin");
        p = {};
    }
    if (!finite(q) || dot(q, q) < 1e-12f) {
        Log::line("physics: " + where + ": rotation is not a valid quaternion; using no rotation");
        q = {};
    }
    return transform(p, q);
}

float clampUnit(float v, const std::string& who, const char* what) {
    if (std::isfinite(v) && v >= 0 && v <= 1) return v;
    float c = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    Log::line("physics: " + who + ": " + what + " must be within 0..1, got " + std::to_string(v) + "; using " +
              std::to_string(c));
    return c;
}

float positiveMass(float m, const std::string& who) {
    if (std::isfinite(m) && m > 0) return m;
    Log::line("physics: " + who + ": mass must be positive, got " + std::to_string(m) + "; using 1");
    return 1;
}

void staleId(const char* fn) { Log::once(std::string("physics: ") + fn + ": the id is stale or was never created; ignored"); }

}  // namespace

// --- Impl ---------------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(const WorldDesc& d) : desc(d) {
    if (desc.substeps < 1) desc.substeps = 1;
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    world->setGravity(bt(desc.gravity));
    gContactAddedCallback = combineMaterials;
    // Static colliders change only through setColliderPose, which refreshes their bounds itself.
    world->setForceUpdateAllAabbs(false);
    touching.reserve(64);
    found.reserve(128);
    next.reserve(64);
    events.reserve(64);
}

PhysicsWorld::Impl::~Impl() {
    for (uint32_t i = 0; i < colliders.size(); ++i)
        if (colliders[i].inWorld) removeColliderObject(i);
    for (uint32_t i = 0; i < bodies.size(); ++i)
        if (bodies[i].inWorld) world->removeRigidBody(bodies[i].rb.get());
    bodies.clear();
    colliders.clear();
}

BodyRec* PhysicsWorld::Impl::body(BodyId id) {
    if (id.index >= bodies.size()) return nullptr;
    BodyRec& b = bodies[id.index];
    return b.alive && b.generation == id.generation ? &b : nullptr;
}
const BodyRec* PhysicsWorld::Impl::body(BodyId id) const { return const_cast<Impl*>(this)->body(id); }

ColliderRec* PhysicsWorld::Impl::collider(ColliderId id) {
    if (id.index >= colliders.size()) return nullptr;
    ColliderRec& c = colliders[id.index];
    return c.alive && c.generation == id.generation ? &c : nullptr;
}
const ColliderRec* PhysicsWorld::Impl::collider(ColliderId id) const { return const_cast<Impl*>(this)->collider(id); }

uint32_t PhysicsWorld::Impl::colliderOf(const btCollisionObject* o, int childIndex) const {
    if (!o || o->getUserPointer() != this) return kNone;
    auto slot = uint32_t(o->getUserIndex());
    if (o->getUserIndex2() == kColliderObject) return slot < colliders.size() && colliders[slot].alive ? slot : kNone;
    if (o->getUserIndex2() != kBodyObject || slot >= bodies.size()) return kNone;
    const BodyRec& b = bodies[slot];
    if (childIndex >= 0 && size_t(childIndex) < b.childCollider.size()) return b.childCollider[size_t(childIndex)];
    return b.childCollider.empty() ? kNone : b.childCollider.front();
}

void PhysicsWorld::Impl::rebuildBody(uint32_t slot) {
    BodyRec& b = bodies[slot];
    bool wasIn = b.inWorld;
    if (wasIn) removeBodyFromWorld(slot);

    auto compound = std::make_unique<btCompoundShape>(true, 0);
    b.childCollider.clear();
    double volume = 0;
    for (uint32_t ci : b.colliders) {
        const ColliderRec& c = colliders[ci];
        if (!c.alive || !c.enabled || c.trigger) continue;
        for (size_t i = 0; i < c.shapes.leaves.size(); ++i) {
            compound->addChildShape(c.frame * c.shapes.poses[i], c.shapes.leaves[i]);
            b.childCollider.push_back(ci);
        }
        for (const MassPart& p : c.shapes.mass) volume += p.volume;
    }
    // Inertia about the body's origin, summed from the parts with mass shared by volume. Bullet wants a
    // diagonal tensor, so a tilted part contributes its diagonal only.
    btVector3 inertia(0, 0, 0);
    if (volume > 0) {
        for (uint32_t ci : b.colliders) {
            const ColliderRec& c = colliders[ci];
            if (!c.alive || !c.enabled || c.trigger) continue;
            for (const MassPart& p : c.shapes.mass) {
                btTransform t = c.frame * p.pose;
                const btMatrix3x3& r = t.getBasis();
                const btVector3& o = t.getOrigin();
                btScalar share = btScalar(p.volume / volume) * b.mass;
                for (int k = 0; k < 3; ++k) {
                    btScalar turned = 0;
                    for (int j = 0; j < 3; ++j) turned += r[k][j] * r[k][j] * p.inertia[j];
                    inertia[k] += share * (turned + o.length2() - o[k] * o[k]);
                }
            }
        }
    } else {
        inertia = btVector3(0.1f, 0.1f, 0.1f) * b.mass;  // a ball of radius 0.5
    }
    inertia.setMax(btVector3(1e-6f, 1e-6f, 1e-6f) * b.mass);
    b.inertia = inertia;

    // One part in the body's frame needs no compound: cheaper, and Bullet keeps its contact points.
    bool single = compound->getNumChildShapes() == 1 && compound->getChildTransform(0) == btTransform::getIdentity();
    b.rb->setCollisionShape(single ? compound->getChildShape(0) : compound.get());
    b.shape = std::move(compound);  // the old compound goes only after Bullet stops pointing at it
    for (uint32_t ci : b.colliders) {
        const ColliderRec& c = colliders[ci];
        if (c.alive && c.enabled && !c.trigger) {
            b.rb->setFriction(c.friction);
            b.rb->setRestitution(c.restitution);
            break;
        }
    }
    if (wasIn || b.enabled) addBodyToWorld(slot);
}

void PhysicsWorld::Impl::addBodyToWorld(uint32_t slot) {
    BodyRec& b = bodies[slot];
    btRigidBody* rb = b.rb.get();
    int flags = rb->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b.kinematic) {
        rb->setMassProps(0, btVector3(0, 0, 0));
        // A zero mass marks a body static in Bullet, which would stop it from carrying its motion.
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        rb->setMassProps(b.mass, b.inertia);
        flags &= ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    rb->setCollisionFlags(flags);
    rb->updateInertiaTensor();
    int bodyFlags = rb->getFlags();
    if (b.useGravity && !b.kinematic) {
        rb->setFlags(bodyFlags & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
        rb->setFlags(bodyFlags | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
    if (b.kinematic)
        world->addRigidBody(rb, kKinematic, kMaskKinematic);
    else
        world->addRigidBody(rb, kDynamic, kMaskDynamic);
    if (b.kinematic) {
        rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb->forceActivationState(ACTIVE_TAG);
        rb->setDeactivationTime(0);
    }
    b.inWorld = true;
    placeAttachedTriggers(b);
    for (uint32_t ci : b.colliders)
        if (colliders[ci].alive && colliders[ci].trigger && colliders[ci].enabled) addColliderObject(ci);
}

void PhysicsWorld::Impl::removeBodyFromWorld(uint32_t slot) {
    BodyRec& b = bodies[slot];
    for (uint32_t ci : b.colliders)
        if (colliders[ci].inWorld) removeColliderObject(ci);
    world->removeRigidBody(b.rb.get());
    b.inWorld = false;
}

void PhysicsWorld::Impl::addColliderObject(uint32_t slot) {
    ColliderRec& c = colliders[slot];
    btCollisionObject* o = c.object.get();
    if (!o || c.inWorld) return;
    if (c.body != kNone) {
        o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->setWorldTransform(bodies[c.body].rb->getWorldTransform() * c.frame);
        world->addCollisionObject(o, kMovingTrigger, kMaskMovingTrigger);
        o->forceActivationState(DISABLE_DEACTIVATION);
    } else if (c.trigger) {
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world->addCollisionObject(o, kStaticTrigger, kMaskStaticTrigger);
        // Asleep like every static thing: its bounds change only through setColliderPose.
        o->forceActivationState(ISLAND_SLEEPING);
    } else {
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        world->addCollisionObject(o, kStatic, kMaskStatic);
        o->forceActivationState(ISLAND_SLEEPING);
    }
    world->updateSingleAabb(o);
    c.inWorld = true;
}

void PhysicsWorld::Impl::removeColliderObject(uint32_t slot) {
    ColliderRec& c = colliders[slot];
    if (c.object && c.inWorld) world->removeCollisionObject(c.object.get());
    c.inWorld = false;
}

void PhysicsWorld::Impl::placeAttachedTriggers(const BodyRec& b) {
    const btTransform& t = b.rb->getWorldTransform();
    for (uint32_t ci : b.colliders) {
        ColliderRec& c = colliders[ci];
        if (c.inWorld && c.object) c.object->setWorldTransform(t * c.frame);
    }
}

void PhysicsWorld::Impl::wakeBodiesAround(const btVector3& min, const btVector3& max) {
    for (BodyRec& b : bodies) {
        if (!b.alive || !b.inWorld || b.kinematic || b.rb->isActive()) continue;
        btVector3 lo, hi;
        b.rb->getAabb(lo, hi);
        if (TestAabbAgainstAabb2(lo, hi, min, max)) b.rb->activate(true);
    }
}

void PhysicsWorld::Impl::destroyColliderSlot(uint32_t slot, bool rebuildOwner) {
    ColliderRec& c = colliders[slot];
    removeColliderObject(slot);
    uint32_t owner = c.body;
    if (owner != kNone) {
        BodyRec& b = bodies[owner];
        b.colliders.erase(std::remove(b.colliders.begin(), b.colliders.end(), slot), b.colliders.end());
        if (c.object)
            for (uint32_t si : b.colliders)
                if (colliders[si].object) colliders[si].object->setIgnoreCollisionCheck(c.object.get(), false);
    }
    bool solidOnBody = owner != kNone && !c.trigger;
    c.alive = false;
    if (++c.generation == 0) c.generation = 1;
    if (solidOnBody && rebuildOwner) rebuildBody(owner);
    c.object.reset();
    c.ownCompound.reset();
    c.shapes = {};
    c.body = kNone;
    freeColliders.push_back(slot);
}

int PhysicsWorld::Impl::substepsFor(float dt) const {
    const int most = desc.substeps;
    if (most <= 1 || !(desc.substepTravel > 0)) return most;
    // The fastest point of any moving body this step: its speed, its spin at the rim, and what the
    // step's forces and gravity add; a kinematic body by the distance it is sent.
    btScalar fastest = 0;
    const btScalar g = bt(desc.gravity).length();
    for (const BodyRec& b : bodies) {
        if (!b.alive || !b.inWorld) continue;
        btVector3 lo, hi;
        b.rb->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        btScalar rim = std::max(lo.length(), hi.length());
        btScalar speed = 0;
        if (b.kinematic) {
            if (!b.kinMoving) continue;
            btScalar turn = b.kinFrom.getRotation().angleShortestPath(b.kinTo.getRotation());
            speed = ((b.kinTo.getOrigin() - b.kinFrom.getOrigin()).length() + turn * rim) / dt;
        } else {
            if (!b.rb->isActive() && !b.pushed) continue;
            speed = b.rb->getLinearVelocity().length() + b.rb->getAngularVelocity().length() * rim +
                    (b.force.length() / b.mass + (b.useGravity ? g : 0)) * dt;
        }
        fastest = std::max(fastest, speed);
    }
    btScalar wanted = std::ceil(fastest * dt / desc.substepTravel);
    return std::clamp(int(std::min<btScalar>(wanted, btScalar(most))), 1, most);
}

// --- World --------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const WorldDesc& desc) : m(std::make_unique<Impl>(desc)) {}
PhysicsWorld::~PhysicsWorld() = default;

const WorldDesc& PhysicsWorld::desc() const { return m->desc; }
void PhysicsWorld::setGravity(Vec3 g) {
    if (!finite(g)) return Log::line("physics: gravity is not finite; unchanged");
    m->desc.gravity = g;
    m->world->setGravity(bt(g));
    for (BodyRec& b : m->bodies)
        if (b.alive && b.inWorld && b.useGravity && !b.kinematic) {
            b.rb->setGravity(bt(g));
            b.rb->activate(true);
        }
}
void PhysicsWorld::setRaysHitTriggers(bool hit) { m->desc.raysHitTriggers = hit; }

// --- Bodies -------------------------------------------------------------------------------------

BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
    uint32_t slot;
    if (!m->freeBodies.empty()) {
        slot = m->freeBodies.back();
        m->freeBodies.pop_back();
    } else {
        slot = uint32_t(m->bodies.size());
        m->bodies.emplace_back();
    }
    BodyRec& b = m->bodies[slot];
    b.alive = true;
    b.who = describe("body", desc.name, desc.userId);
    b.mass = positiveMass(desc.mass, b.who);
    b.kinematic = desc.kinematic;
    b.useGravity = desc.useGravity;
    b.enabled = desc.enabled;
    b.user = desc.userId;
    b.force = b.torque = btVector3(0, 0, 0);
    b.pushed = b.kinMoving = false;
    b.colliders.clear();
    b.childCollider.clear();
    b.shape = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.shape.get(), btVector3(0.1f, 0.1f, 0.1f) * b.mass);
    info.m_startWorldTransform = safePose(desc.position, desc.rotation, b.who);
    info.m_linearDamping = clampUnit(desc.linearDamping, b.who, "linear damping");
    info.m_angularDamping = clampUnit(desc.angularDamping, b.who, "angular damping");
    info.m_linearSleepingThreshold = std::max(0.0f, desc.sleepLinear);
    info.m_angularSleepingThreshold = std::max(0.0f, desc.sleepAngular);
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserPointer(m.get());
    b.rb->setUserIndex(int(slot));
    b.rb->setUserIndex2(kBodyObject);
    if (finite(desc.velocity)) b.rb->setLinearVelocity(bt(desc.velocity));
    if (finite(desc.angularVelocity)) b.rb->setAngularVelocity(bt(desc.angularVelocity));
    b.kinFrom = b.kinTo = b.rb->getWorldTransform();
    m->rebuildBody(slot);
    return {slot, b.generation};
}

void PhysicsWorld::destroyBody(BodyId id) {
    BodyRec* b = m->body(id);
    if (!b) return staleId("destroyBody");
    if (b->inWorld) m->removeBodyFromWorld(id.index);
    std::vector<uint32_t> attached = b->colliders;
    for (uint32_t ci : attached) m->destroyColliderSlot(ci, false);
    b->alive = false;
    if (++b->generation == 0) b->generation = 1;
    b->rb.reset();
    b->shape.reset();
    b->colliders.clear();
    b->childCollider.clear();
    m->freeBodies.push_back(id.index);
}

bool PhysicsWorld::valid(BodyId id) const { return m->body(id) != nullptr; }

void PhysicsWorld::setBodyEnabled(BodyId id, bool enabled) {
    BodyRec* b = m->body(id);
    if (!b) return staleId("setBodyEnabled");
    if (b->enabled == enabled) return;
    b->enabled = enabled;
    if (enabled)
        m->addBodyToWorld(id.index);
    else
        m->removeBodyFromWorld(id.index);
}
bool PhysicsWorld::bodyEnabled(BodyId id) const {
    const BodyRec* b = m->body(id);
    return b && b->enabled;
}

Pose PhysicsWorld::pose(BodyId id) const {
    const BodyRec* b = m->body(id);
    if (!b) return {};
    const btTransform& t = b->rb->getWorldTransform();
    return {vec(t.getOrigin()), quat(t.getRotation())};
}

void PhysicsWorld::setPose(BodyId id, Vec3 position, Quat rotation) {
    BodyRec* b = m->body(id);
    if (!b) return staleId("setPose");
    if (!b->kinematic) return teleport(id, position, rotation);
    b->kinFrom = b->rb->getWorldTransform();
    b->kinTo = safePose(position, rotation, b->who + ": setPose");
    b->kinMoving = true;
}

void PhysicsWorld::teleport(BodyId id, Vec3 position, Quat rotation) {
    BodyRec* b = m->body(id);
    if (!b) return staleId("teleport");
    btTransform t = safePose(position, rotation, b->who + ": teleport");
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    b->kinFrom = b->kinTo = t;
    b->kinMoving = false;
    if (b->kinematic) {
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        b->rb->activate(true);
    }
    if (b->inWorld) {
        m->world->updateSingleAabb(b->rb.get());
        m->placeAttachedTriggers(*b);
    }
}

bool PhysicsWorld::isKinematic(BodyId id) const {
    const BodyRec* b = m->body(id);
    return b && b->kinematic;
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
    BodyRec* b = m->body(id);
    if (!b) return staleId("setKinematic");
    if (b->kinematic == kinematic) return;
    bool in = b->inWorld;
    if (in) m->removeBodyFromWorld(id.index);
    b->kinematic = kinematic;
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
    b->kinFrom = b->kinTo = b->rb->getWorldTransform();
    b->kinMoving = false;
    b->force = b->torque = btVector3(0, 0, 0);
    b->pushed = false;
    if (in) m->addBodyToWorld(id.index);
}

float PhysicsWorld::mass(BodyId id) const {
    const BodyRec* b = m->body(id);
    return b ? b->mass : 0;
}

void PhysicsWorld::setMass(BodyId id, float mass) {
    BodyRec* b = m->body(id);
    if (!b) return staleId("setMass");
    float scale = positiveMass(mass, b->who) / b->mass;
    b->mass *= scale;
    b->inertia *= scale;
    if (b->inWorld && !b->kinematic) {
        b->rb->setMassProps(b->mass, b->inertia);
        b->rb->updateInertiaTensor();
    }
}

void PhysicsWorld::setUseGravity(BodyId id, bool use) {
    BodyRec* b = m->body(id);
    if (!b) return staleId("setUseGravity");
    if (b->useGravity == use) return;
    b->useGravity = use;
    if (!b->inWorld || b->kinematic) return;
    if (use) {
        b->rb->setFlags(b->rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b->rb->setGravity(bt(m->desc.gravity));
    } else {
        b->rb->setFlags(b->rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->rb->setGravity(btVector3(0, 0, 0));
    }
    b->rb->activate(true);
}

void PhysicsWorld::setDamping(BodyId id, float linear, float angular) {
    BodyRec* b = m->body(id);
    if (!b) return staleId("setDamping");
    b->rb->setDamping(clampUnit(linear, b->who, "linear damping"), clampUnit(angular, b->who, "angular damping"));
}

void PhysicsWorld::setSleepThresholds(BodyId id, float linear, float angular) {
    BodyRec* b = m->body(id);
    if (!b) return staleId("setSleepThresholds");
    b->rb->setSleepingThresholds(std::max(0.0f, linear), std::max(0.0f, angular));
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
    const BodyRec* b = m->body(id);
    return b ? vec(b->rb->getLinearVelocity()) : Vec3{};
}
void PhysicsWorld::setVelocity(BodyId id, Vec3 v) {
    BodyRec* b = m->body(id);
    if (!b) return staleId("setVelocity");
    if (!finite(v) || b->kinematic) return;
    b->rb->setLinearVelocity(bt(v));
    if (!v.isZero()) b->rb->activate(true);
}
Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    const BodyRec* b = m->body(id);
    return b ? vec(b->rb->getAngularVelocity()) : Vec3{};
}
void PhysicsWorld::setAngularVelocity(BodyId id, Vec3 w) {
    BodyRec* b = m->body(id);
    if (!b) return staleId("setAngularVelocity");
    if (!finite(w) || b->kinematic) return;
    b->rb->setAngularVelocity(bt(w));
    if (!w.isZero()) b->rb->activate(true);
}

bool PhysicsWorld::isSleeping(BodyId id) const {
    const BodyRec* b = m->body(id);
    return b && b->inWorld && b->rb->getActivationState() == ISLAND_SLEEPING;
}
void PhysicsWorld::wakeUp(BodyId id) {
    BodyRec* b = m->body(id);
    if (b && !b->kinematic) b->rb->activate(true);
}

void PhysicsWorld::addForce(BodyId id, Vec3 force, Space space) {
    BodyRec* b = m->body(id);
    if (!b) return staleId("addForce");
    if (b->kinematic || !finite(force)) return;
    btVector3 f = bt(force);
    if (space == Space::Local) f = b->rb->getWorldTransform().getBasis() * f;
    b->force += f;
    b->pushed = true;
    b->rb->activate(true);
}

void PhysicsWorld::addTorque(BodyId id, Vec3 torque, Space space) {
    BodyRec* b = m->body(id);
    if (!b) return staleId("addTorque");
    if (b->kinematic || !finite(torque)) return;
    btVector3 t = bt(torque);
    if (space == Space::Local) t = b->rb->getWorldTransform().getBasis() * t;
    b->torque += t;
    b->pushed = true;
    b->rb->activate(true);
}

// --- Colliders ----------------------------------------------------------------------------------

ColliderId PhysicsWorld::createCollider(const ColliderDesc& desc) {
    BodyRec* owner = nullptr;
    if (desc.body) {
        owner = m->body(desc.body);
        if (!owner) {
            Log::line("physics: " + describe("collider", desc.name, desc.userId) +
                      ": its body is stale or was never created; the collider is not made");
            return {};
        }
    }
    uint32_t slot;
    if (!m->freeColliders.empty()) {
        slot = m->freeColliders.back();
        m->freeColliders.pop_back();
    } else {
        slot = uint32_t(m->colliders.size());
        m->colliders.emplace_back();
    }
    ColliderRec& c = m->colliders[slot];
    c.alive = true;
    c.who = describe("collider", desc.name, desc.userId);
    c.shapes = buildShapes(desc.shape, c.who);
    c.body = owner ? desc.body.index : kNone;
    c.frame = safePose(desc.position, desc.rotation, c.who);
    c.layer = desc.layer;
    if (desc.layer < 0 || desc.layer > 31) {
        Log::line("physics: " + c.who + ": layer must be 0..31, got " +
                  std::to_string(desc.layer) + "; using 0");
        c.layer = 0;
    }
    c.trigger = desc.isTrigger;
    c.enabled = desc.enabled;
    c.inWorld = false;
    c.friction = std::isfinite(desc.friction) ? std::max(0.0f, desc.friction) : 0.5f;
    c.restitution = clampUnit(desc.restitution, c.who, "restitution");
    c.user = desc.userId;

    if (!owner || c.trigger) {
        btCollisionShape* shape = nullptr;
        if (c.shapes.leaves.size() == 1 && c.shapes.poses[0] == btTransform::getIdentity()) {
            shape = c.shapes.leaves[0];
        } else {
            c.ownCompound = std::make_unique<btCompoundShape>(true, int(c.shapes.leaves.size()));
            for (size_t i = 0; i < c.shapes.leaves.size(); ++i)
                c.ownCompound->addChildShape(c.shapes.poses[i], c.shapes.leaves[i]);
            shape = c.ownCompound.get();
        }
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(shape);
        c.object->setWorldTransform(owner ? owner->rb->getWorldTransform() * c.frame : c.frame);
        c.object->setUserPointer(m.get());
        c.object->setUserIndex(int(slot));
        c.object->setUserIndex2(kColliderObject);
        c.object->setFriction(c.friction);
        c.object->setRestitution(c.restitution);
        if (owner) {
            // A body's own triggers never report the body or each other.
            c.object->setIgnoreCollisionCheck(owner->rb.get(), true);
            for (uint32_t si : owner->colliders)
                if (m->colliders[si].object) {
                    c.object->setIgnoreCollisionCheck(m->colliders[si].object.get(), true);
                    m->colliders[si].object->setIgnoreCollisionCheck(c.object.get(), true);
                }
        }
    }
    if (owner) {
        owner->colliders.push_back(slot);
        if (c.trigger) {
            if (c.enabled && owner->inWorld) m->addColliderObject(slot);
        } else {
            m->rebuildBody(desc.body.index);
        }
    } else if (c.enabled) {
        m->addColliderObject(slot);
    }
    return {slot, c.generation};
}

void PhysicsWorld::destroyCollider(ColliderId id) {
    if (!m->collider(id)) return staleId("destroyCollider");
    m->destroyColliderSlot(id.index, true);
}

bool PhysicsWorld::valid(ColliderId id) const { return m->collider(id) != nullptr; }

void PhysicsWorld::setColliderEnabled(ColliderId id, bool enabled) {
    ColliderRec* c = m->collider(id);
    if (!c) return staleId("setColliderEnabled");
    if (c->enabled == enabled) return;
    c->enabled = enabled;
    if (c->body != kNone && !c->trigger) return m->rebuildBody(c->body);
    bool ownerIn = c->body == kNone || m->bodies[c->body].inWorld;
    if (enabled && ownerIn)
        m->addColliderObject(id.index);
    else if (!enabled)
        m->removeColliderObject(id.index);
}

bool PhysicsWorld::colliderEnabled(ColliderId id) const {
    const ColliderRec* c = m->collider(id);
    return c && c->enabled;
}

void PhysicsWorld::setColliderPose(ColliderId id, Vec3 position, Quat rotation) {
    ColliderRec* c = m->collider(id);
    if (!c) return staleId("setColliderPose");
    c->frame = safePose(position, rotation, c->who + ": setColliderPose");
    if (c->body != kNone) {
        if (c->trigger)
            m->placeAttachedTriggers(m->bodies[c->body]);
        else
            m->rebuildBody(c->body);
        return;
    }
    btCollisionObject* o = c->object.get();
    btVector3 oldMin, oldMax, newMin, newMax;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), oldMin, oldMax);
    o->setWorldTransform(c->frame);
    o->setInterpolationWorldTransform(c->frame);
    if (!c->inWorld) return;
    m->world->updateSingleAabb(o);
    // Bodies asleep on a moved collider would hang in the air, and a trigger moved onto a sleeping
    // body would not see it: two sleeping things are never tested.
    o->getCollisionShape()->getAabb(c->frame, newMin, newMax);
    oldMin.setMin(newMin);
    oldMax.setMax(newMax);
    m->wakeBodiesAround(oldMin, oldMax);
}

Pose PhysicsWorld::colliderPose(ColliderId id) const {
    const ColliderRec* c = m->collider(id);
    if (!c) return {};
    btTransform t = c->body != kNone ? m->bodies[c->body].rb->getWorldTransform() * c->frame : c->frame;
    return {vec(t.getOrigin()), quat(t.getRotation())};
}

void PhysicsWorld::setColliderMaterial(ColliderId id, float friction, float restitution) {
    ColliderRec* c = m->collider(id);
    if (!c) return staleId("setColliderMaterial");
    c->friction = std::isfinite(friction) ? std::max(0.0f, friction) : 0.5f;
    c->restitution = clampUnit(restitution, c->who, "restitution");
    if (c->object) {
        c->object->setFriction(c->friction);
        c->object->setRestitution(c->restitution);
    }
}

void PhysicsWorld::setColliderLayer(ColliderId id, int layer) {
    ColliderRec* c = m->collider(id);
    if (!c) return staleId("setColliderLayer");
    if (layer < 0 || layer > 31) {
        Log::line("physics: " + c->who + ": layer must be 0..31, got " +
                  std::to_string(layer) + "; unchanged");
        return;
    }
    c->layer = layer;
}

BodyId PhysicsWorld::colliderBody(ColliderId id) const {
    const ColliderRec* c = m->collider(id);
    if (!c || c->body == kNone) return {};
    return {c->body, m->bodies[c->body].generation};
}

uint64_t PhysicsWorld::colliderUser(ColliderId id) const {
    const ColliderRec* c = m->collider(id);
    return c ? c->user : 0;
}

// --- Stepping -----------------------------------------------------------------------------------

void PhysicsWorld::step(float dt) {
    m->events.clear();
    if (!std::isfinite(dt) || dt <= 0) {
        if (!(dt == 0)) Log::once("physics: step length must be a positive number of seconds; the step is skipped");
        return;
    }
    ++m->stepIndex;
    // Bullet keeps this threshold process-wide; setting it per step keeps each world's own value.
    gDeactivationTime = m->desc.deactivationTime;
    const int n = m->substepsFor(dt);
    const btScalar h = dt / btScalar(n);
    for (int s = 1; s <= n; ++s) {
        for (BodyRec& b : m->bodies) {
            if (!b.alive || !b.inWorld) continue;
            if (b.kinematic && b.kinMoving) {
                btScalar t = btScalar(s) / btScalar(n);
                btTransform at(b.kinFrom.getRotation().slerp(b.kinTo.getRotation(), t),
                               b.kinFrom.getOrigin().lerp(b.kinTo.getOrigin(), t));
                b.rb->setWorldTransform(s == n ? b.kinTo : at);
            }
            // Bullet clears forces after every substep, so a one-step force is given to each of them.
            if (b.pushed) {
                b.rb->applyCentralForce(b.force);
                b.rb->applyTorque(b.torque);
            }
            m->placeAttachedTriggers(b);
        }
        m->world->stepSimulation(h, 0, h);
        m->collectPairs();
        m->diffPairs();
    }
    for (BodyRec& b : m->bodies) {
        if (!b.alive) continue;
        b.force = b.torque = btVector3(0, 0, 0);
        b.pushed = false;
        b.kinMoving = false;
        if (b.inWorld) m->placeAttachedTriggers(b);
    }
    for (const PairState& p : m->touching) {
        if (!p.trigger || p.since == m->stepIndex) continue;
        PhysicsEvent e;
        e.kind = EventKind::TriggerStay;
        e.a = {uint32_t(p.keyA >> 32), uint32_t(p.keyA)};
        e.b = {uint32_t(p.keyB >> 32), uint32_t(p.keyB)};
        e.userA = p.userA;
        e.userB = p.userB;
        e.point = vec(p.point);
        e.normal = vec(p.normal);
        m->events.push_back(e);
    }
}

const std::vector<PhysicsEvent>& PhysicsWorld::events() const { return m->events; }
