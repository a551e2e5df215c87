// The body half of PhysicsWorld's API.

#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/detail/BulletWorld.h"

using namespace physics_detail;

// --- Bodies -------------------------------------------------------------------------------------

BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
    uint32_t slot = m->bodies.allocate();
    BodyRec& b = m->bodies[slot];
    // Set first, because the repairs below name the body in their log lines.
    b.who = describe("body", desc.name, desc.userId);
    b.mass = positiveMass(desc.mass, b.who);
    b.kinematic = desc.kinematic;
    b.useGravity = desc.useGravity;
    b.enabled = desc.enabled;
    b.user = desc.userId;
    // Starts empty; colliders are attached afterwards, each solid one through a rebuild of the
    // body.
    b.shape = std::make_unique<btCompoundShape>(true, 0);
    // There is no motion state, so the pose lives in the body's own world transform, which pose
    // and teleport read and write.
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.shape.get(), btVector3(0.1f, 0.1f, 0.1f) * b.mass);
    info.m_startWorldTransform = safePose(desc.position, desc.rotation, b.who);
    info.m_linearDamping = clampUnit(desc.linearDamping, b.who, "linear damping");
    info.m_angularDamping = clampUnit(desc.angularDamping, b.who, "angular damping");
    // With 0 as the first argument, std::max also turns a NaN into 0, since comparing with NaN is
    // false.
    info.m_linearSleepingThreshold = std::max(0.0f, desc.sleepLinear);
    info.m_angularSleepingThreshold = std::max(0.0f, desc.sleepAngular);
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserPointer(m.get());
    b.rb->setUserIndex(int(slot));
    b.rb->setUserIndex2(kBodyObject);
    if (isFinite(desc.velocity)) b.rb->setLinearVelocity(bt(desc.velocity));
    if (isFinite(desc.angularVelocity)) b.rb->setAngularVelocity(bt(desc.angularVelocity));
    // Both ends of the kinematic move start at the same pose, so no move is pending.
    b.kinFrom = b.kinTo = b.rb->getWorldTransform();
    // Comes last, when the record is complete, because rebuildBody is given nothing but the slot.
    m->rebuildBody(slot);
    return {slot, m->bodies.generation(slot)};
}

void PhysicsWorld::destroyBody(BodyId id) {
    BodyRec* b = m->body(id);
    if (!b) return staleId("destroyBody");
    // Must come before anything is freed: Bullet's world holds plain pointers to the body.
    if (b->inWorld) m->removeBodyFromWorld(id.index);
    // A copy, so the loop does not depend on b->colliders staying unchanged while its colliders
    // are destroyed.
    std::vector<uint32_t> attached = b->colliders;
    // Passing false skips rebuilding the owner, which is about to go anyway.
    for (uint32_t ci : attached) m->destroyColliderSlot(ci, false);
    // Bullet's body before the shape it points at.
    b->rb.reset();
    m->bodies.free(id.index);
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
    // Readers here return a default for a stale id without logging, while most writers log through
    // staleId.
    if (!b) return {};
    // After setPose on a kinematic body this is still the place it stands, not the target it was
    // given.
    const btTransform& t = b->rb->getWorldTransform();
    return {vec(t.getOrigin()), quat(t.getRotation())};
}

void PhysicsWorld::setPose(BodyId id, Vec3 position, Quat rotation) {
    BodyRec* b = m->body(id);
    if (!b) return staleId("setPose");
    // Only a kinematic body is moved over time; a dynamic one jumps at once.
    if (!b->kinematic) return teleport(id, position, rotation);
    // The move starts from where the body stands, not from an earlier target. Two calls before the
    // body moves, to x = 1 and then x = 2 from 0, leave one move from 0 to 2.
    b->kinFrom = b->rb->getWorldTransform();
    b->kinTo = safePose(position, rotation, b->who, "setPose");
    b->kinMoving = true;
}

void PhysicsWorld::teleport(BodyId id, Vec3 position, Quat rotation) {
    BodyRec* b = m->body(id);
    if (!b) return staleId("teleport");
    btTransform t = safePose(position, rotation, b->who, "teleport");
    b->rb->setWorldTransform(t);
    // Without this, Bullet's interpolation would still work from the old place.
    b->rb->setInterpolationWorldTransform(t);
    // Drops any move left pending by setPose, which would otherwise carry the body off again.
    b->kinFrom = b->kinTo = t;
    b->kinMoving = false;
    // A kinematic body loses its velocity, so the jump does not push what it touches. A dynamic
    // one keeps its velocity and is woken, since its surroundings have changed.
    if (b->kinematic) {
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        b->rb->activate(true);
    }
    // A body outside the world has no bounds to refresh. Inside, its triggers are separate objects
    // and have to be moved along with it.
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
    // A repeated call with the same value must not reach the lines below, which would stop a
    // moving body.
    if (b->kinematic == kinematic) return;
    bool in = b->inWorld;
    // Bullet fixes an object's collision group and mask when it is added, so the body leaves the
    // world and enters it again under its new kind.
    if (in) m->removeBodyFromWorld(id.index);
    b->kinematic = kinematic;
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
    b->kinFrom = b->kinTo = b->rb->getWorldTransform();
    b->kinMoving = false;
    // Forces gathered before the switch are dropped, so they cannot act on the body later.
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
    // For a fixed shape inertia grows in step with mass. Going from 2 to 6 gives a scale of 3, and
    // each inertia value triples too. The stored mass is positive from creation on, so the
    // division holds.
    float scale = positiveMass(mass, b->who) / b->mass;
    b->mass *= scale;
    b->inertia *= scale;
    if (b->inWorld && !b->kinematic) {
        b->rb->setMassProps(b->mass, b->inertia);
        // setMassProps changes only the local values; this brings the world-space inertia into
        // line.
        b->rb->updateInertiaTensor();
    }
}

void PhysicsWorld::setUseGravity(BodyId id, bool use) {
    BodyRec* b = m->body(id);
    if (!b) return staleId("setUseGravity");
    if (b->useGravity == use) return;
    b->useGravity = use;
    // For a kinematic body, or one outside the world, only the stored flag changes.
    if (!b->inWorld || b->kinematic) return;
    if (use) {
        b->rb->setFlags(b->rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b->rb->setGravity(bt(m->desc.gravity));
    } else {
        // The flag stops the world from handing its gravity to this body; the next line clears
        // what it already had.
        b->rb->setFlags(b->rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->rb->setGravity(btVector3(0, 0, 0));
    }
    // A sleeping body would not react to the change until something else woke it.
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
    // Kinematic bodies take their motion from setPose, so a velocity is ignored for them, as is
    // one that is not finite.
    if (!isFinite(v) || b->kinematic) return;
    b->rb->setLinearVelocity(bt(v));
    // Setting zero does not wake a sleeping body, so calling this on one at rest leaves it asleep.
    if (!v.isZero()) b->rb->activate(true);
}
Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    const BodyRec* b = m->body(id);
    return b ? vec(b->rb->getAngularVelocity()) : Vec3{};
}
void PhysicsWorld::setAngularVelocity(BodyId id, Vec3 w) {
    BodyRec* b = m->body(id);
    if (!b) return staleId("setAngularVelocity");
    if (!isFinite(w) || b->kinematic) return;
    b->rb->setAngularVelocity(bt(w));
    if (!w.isZero()) b->rb->activate(true);
}

bool PhysicsWorld::isSleeping(BodyId id) const {
    const BodyRec* b = m->body(id);
    // A body outside the world counts as awake, whatever state Bullet last gave it.
    return b && b->inWorld && b->rb->getActivationState() == ISLAND_SLEEPING;
}
void PhysicsWorld::wakeUp(BodyId id) {
    BodyRec* b = m->body(id);
    if (b && !b->kinematic) b->rb->activate(true);
}

void PhysicsWorld::addForce(BodyId id, Vec3 force, Space space) {
    BodyRec* b = m->body(id);
    if (!b) return staleId("addForce");
    if (b->kinematic || !isFinite(force)) return;
    btVector3 f = bt(force);
    // Only the rotation is applied, once, at the time of the call. For a body turned 90 degrees
    // about y, a local (0, 0, 1) becomes (1, 0, 0) in the world.
    if (space == Space::Local) f = b->rb->getWorldTransform().getBasis() * f;
    // Calls add up in the record: 3 and then -1 along x leave 2.
    b->force += f;
    b->pushed = true;
    // Bullet does not move sleeping bodies, so without this the push would have no effect.
    b->rb->activate(true);
}

void PhysicsWorld::addTorque(BodyId id, Vec3 torque, Space space) {
    BodyRec* b = m->body(id);
    if (!b) return staleId("addTorque");
    if (b->kinematic || !isFinite(torque)) return;
    btVector3 t = bt(torque);
    // Turned like a local force, by the body's rotation at the time of the call.
    if (space == Space::Local) t = b->rb->getWorldTransform().getBasis() * t;
    b->torque += t;
    b->pushed = true;
    b->rb->activate(true);
}
