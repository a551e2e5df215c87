// The world over Bullet: its private state, stepping and the checks of the caller's values. The
// body and collider calls are in WorldBodies.cpp and WorldColliders.cpp; contacts, triggers and
// rays in Contacts.cpp; shapes in Shapes.cpp.

#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/detail/BulletWorld.h"

using namespace physics_detail;

namespace {
// How much larger than its shape a static collider moved by hand is registered, m: a few steps of a
// wall moving at a metre a second.
constexpr btScalar kStaticProxySlack = 0.15f;
}  // namespace

// --- Checks of the caller's values ---------------------------------------------------------------

bool physics_detail::isFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool physics_detail::isFinite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

btTransform physics_detail::safePose(Vec3 p, Quat q, const std::string& who, const char* call) {
    // The message is only put together when something is wrong: poses are set every step.
    auto where = [&] { return call ? who + ": " + call : who; };
    if (!isFinite(p)) {
        Log::line("physics: " + where() + ": position is not finite; using the origin");
        p = {};
    }
    if (!isFinite(q) || dot(q, q) < 1e-12f) {
        Log::line("physics: " + where() + ": rotation is not a valid quaternion; using no rotation");
        q = {};
    }
    return transform(p, q);
}

float physics_detail::clampUnit(float v, const std::string& who, const char* what) {
    if (std::isfinite(v) && v >= 0 && v <= 1) return v;
    float c = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    Log::line("physics: " + who + ": " + what + " must be within 0..1, got " + std::to_string(v) + "; using " +
              std::to_string(c));
    return c;
}

float physics_detail::positiveMass(float m, const std::string& who) {
    if (std::isfinite(m) && m > 0) return m;
    Log::line("physics: " + who + ": mass must be positive, got " + std::to_string(m) + "; using 1");
    return 1;
}

void physics_detail::staleId(const char* fn) {
    Log::once(std::string("physics: ") + fn + ": the id is stale or was never created; ignored");
}

// --- Impl ---------------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(const WorldDesc& d) : desc(d) {
    if (desc.substeps < 1) desc.substeps = 1;
    // Bullet's default pools hold 4096 contact manifolds and algorithms, about 4 MB written at start;
    // a game room has a few dozen touching pairs at most, and a pool that runs dry falls back to the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 256;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    dispatcher->setNearCallback(nearCallback);
    useCapsuleContacts(*dispatcher, *config, ownAlgorithms);
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    world->setGravity(bt(desc.gravity));
    gContactAddedCallback = combineMaterials;
    // Static colliders change only through setColliderPose, which refreshes their bounds itself.
    world->setForceUpdateAllAabbs(false);
    touching.reserve(64);
    triggerHits.reserve(64);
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

BodyRec* PhysicsWorld::Impl::body(BodyId id) { return bodies.get(id.index, id.generation); }
const BodyRec* PhysicsWorld::Impl::body(BodyId id) const { return bodies.get(id.index, id.generation); }
ColliderRec* PhysicsWorld::Impl::collider(ColliderId id) { return colliders.get(id.index, id.generation); }
const ColliderRec* PhysicsWorld::Impl::collider(ColliderId id) const { return colliders.get(id.index, id.generation); }

uint32_t PhysicsWorld::Impl::colliderOf(const btCollisionObject* o, int childIndex) const {
    if (!o || o->getUserPointer() != this) return kNone;
    auto slot = uint32_t(o->getUserIndex());
    if (o->getUserIndex2() == kColliderObject) return colliders.live(slot) ? slot : kNone;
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
        if (!c.enabled || c.trigger) continue;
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
            if (!c.enabled || c.trigger) continue;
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
        if (c.enabled && !c.trigger) {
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
        if (colliders[ci].trigger && colliders[ci].enabled) addColliderObject(ci);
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
        o->setWorldTransform(bodies[c.body].rb->getWorldTransform() * c.objectFrame());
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
        if (c.inWorld && c.object) c.object->setWorldTransform(t * c.objectFrame());
    }
}

void PhysicsWorld::Impl::wakeBodiesAround(const btVector3& min, const btVector3& max) {
    for (BodyRec& b : bodies) {
        if (!b.inWorld || b.kinematic || b.rb->isActive()) continue;
        btVector3 lo, hi;
        b.rb->getAabb(lo, hi);
        if (TestAabbAgainstAabb2(lo, hi, min, max)) b.rb->activate(true);
    }
}

void PhysicsWorld::Impl::moveStaticProxy(btCollisionObject* o, const btVector3& min, const btVector3& max) {
    btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy) return;
    // As Bullet registers a box: widened by the distance at which contact points are kept.
    const btVector3 keep(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    const btVector3 lo = min - keep, hi = max + keep;
    // A wall sliding a few centimetres a step would otherwise leave the static tree, be tested
    // against both trees and go back every step. A box registered a little larger holds it for a
    // while; pairs it finds early only reach the narrow phase, which tests the true shape.
    auto within = [](const btVector3& a, const btVector3& b) { return a.x() <= b.x() && a.y() <= b.y() && a.z() <= b.z(); };
    if (within(proxy->m_aabbMin, lo) && within(hi, proxy->m_aabbMax)) return;
    const btVector3 slack(kStaticProxySlack, kStaticProxySlack, kStaticProxySlack);
    broadphase->setAabb(proxy, lo - slack, hi + slack, dispatcher.get());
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
    if (solidOnBody && rebuildOwner) rebuildBody(owner);
    // Bullet's objects before the shapes they point at.
    c.object.reset();
    c.ownCompound.reset();
    colliders.free(slot);
}

int PhysicsWorld::Impl::substepsFor(float dt) const {
    const int most = desc.substeps;
    if (most <= 1 || !(desc.substepTravel > 0)) return most;
    // The fastest point of any moving body this step: its speed, its spin at the rim, and what the
    // step's forces and gravity add; a kinematic body by the distance it is sent.
    btScalar fastest = 0;
    const btScalar g = bt(desc.gravity).length();
    for (const BodyRec& b : bodies) {
        if (!b.inWorld) continue;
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
    if (!isFinite(g)) return Log::line("physics: gravity is not finite; unchanged");
    m->desc.gravity = g;
    m->world->setGravity(bt(g));
    for (BodyRec& b : m->bodies)
        if (b.inWorld && b.useGravity && !b.kinematic) {
            b.rb->setGravity(bt(g));
            b.rb->activate(true);
        }
}
void PhysicsWorld::setRaysHitTriggers(bool hit) { m->desc.raysHitTriggers = hit; }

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
            if (!b.inWorld) continue;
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
        if (!b.rb) continue;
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
