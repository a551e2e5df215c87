// The collider half of PhysicsWorld's API.

#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/detail/BulletWorld.h"

using namespace physics_detail;

// --- Colliders ----------------------------------------------------------------------------------

ColliderId PhysicsWorld::createCollider(const ColliderDesc& desc) {
    BodyRec* owner = nullptr;
    if (desc.body) {
        owner = m->body(desc.body);
        // Refused outright. Made without its body, the collider would become a static one, with
        // its local pose taken as a world pose.
        if (!owner) {
            Log::line("physics: " + describe("collider", desc.name, desc.userId) +
                      ": its body is stale or was never created; the collider is not made");
            return {};
        }
    }
    uint32_t slot = m->colliders.allocate();
    ColliderRec& c = m->colliders[slot];
    c.who = describe("collider", desc.name, desc.userId);
    c.shapes = buildShapes(desc.shape, c.who);
    // kNone marks a static collider, and decides how frame is read: relative to the body, or as
    // the world pose.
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
    // A negative friction becomes 0, and one that is not finite becomes the default 0.5.
    c.friction = std::isfinite(desc.friction) ? std::max(0.0f, desc.friction) : 0.5f;
    c.restitution = clampUnit(desc.restitution, c.who, "restitution");
    c.user = desc.userId;

    // A solid collider on a body gets no object of its own: its leaves become part of the body's
    // compound in rebuildBody. Code that uses c.object has to allow for that.
    if (!owner || c.trigger) {
        btCollisionShape* shape = nullptr;
        if (c.shapes.leaves.size() == 1) {
            shape = c.shapes.leaves[0];
            c.leafPose = c.shapes.poses[0];
        } else {
            // Taken for several leaves, such as a torus, and for none. leafPose stays identity
            // here, since the compound's children carry the poses.
            c.ownCompound = std::make_unique<btCompoundShape>(true, int(c.shapes.leaves.size()));
            for (size_t i = 0; i < c.shapes.leaves.size(); ++i)
                c.ownCompound->addChildShape(c.shapes.poses[i], c.shapes.leaves[i]);
            shape = c.ownCompound.get();
        }
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(shape);
        // objectFrame adds the lone leaf's pose, without which a shape with its own centre would
        // sit in the wrong place.
        c.object->setWorldTransform(owner ? owner->rb->getWorldTransform() * c.objectFrame() : c.objectFrame());
        c.object->setUserPointer(m.get());
        c.object->setUserIndex(int(slot));
        c.object->setUserIndex2(kColliderObject);
        c.object->setFriction(c.friction);
        c.object->setRestitution(c.restitution);
        if (owner) {
            // A body's own triggers never report the body or each other.
            c.object->setIgnoreCollisionCheck(owner->rb.get(), true);
            // The new slot is not in the list yet, so it never meets itself. Triggers attached
            // later run this loop in their turn, which covers every pair.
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
            // With the body outside the world, the trigger stays out as well.
            if (c.enabled && owner->inWorld) m->addColliderObject(slot);
        } else {
            // The body's compound and mass properties depend on its solid colliders, so it is
            // rebuilt.
            m->rebuildBody(desc.body.index);
        }
    } else if (c.enabled) {
        // A disabled static collider still has its object, ready for setColliderEnabled to add.
        m->addColliderObject(slot);
    }
    return {slot, m->colliders.generation(slot)};
}

void PhysicsWorld::destroyCollider(ColliderId id) {
    if (!m->collider(id)) return staleId("destroyCollider");
    // Passing true has the owner rebuilt, unlike in destroyBody, where the owner goes as well.
    m->destroyColliderSlot(id.index, true);
}

bool PhysicsWorld::valid(ColliderId id) const { return m->collider(id) != nullptr; }

void PhysicsWorld::setColliderEnabled(ColliderId id, bool enabled) {
    ColliderRec* c = m->collider(id);
    if (!c) return staleId("setColliderEnabled");
    if (c->enabled == enabled) return;
    c->enabled = enabled;
    // A solid collider on a body has no object to add or remove, so the body's compound is rebuilt
    // with the new flag.
    if (c->body != kNone && !c->trigger) return m->rebuildBody(c->body);
    // A trigger may enter only if its body is in the world. Otherwise just the flag is kept.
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
    c->frame = safePose(position, rotation, c->who, "setColliderPose");
    if (c->body != kNone) {
        if (c->trigger)
            m->placeAttachedTriggers(m->bodies[c->body]);
        else
            m->rebuildBody(c->body);
        return;
    }
    // Only static colliders get this far, and they were given an object when created.
    btCollisionObject* o = c->object.get();
    btVector3 oldMin, oldMax, newMin, newMax;
    // The old bounds have to be read before the transform is overwritten.
    o->getCollisionShape()->getAabb(o->getWorldTransform(), oldMin, oldMax);
    const btTransform placed = c->objectFrame();
    o->setWorldTransform(placed);
    o->setInterpolationWorldTransform(placed);
    // A disabled collider just keeps its new pose: it touches nothing, so there is nobody to wake.
    if (!c->inWorld) return;
    o->getCollisionShape()->getAabb(placed, newMin, newMax);
    m->moveStaticProxy(o, newMin, newMax);
    // Bodies asleep on a moved collider would hang in the air, and a trigger moved onto a sleeping
    // body would not see it: two sleeping things are never tested.
    oldMin.setMin(newMin);
    // The two boxes become one that spans both places: moving from x 0..1 to x 5..6 gives 0..6, so
    // the space in between is included.
    oldMax.setMax(newMax);
    m->wakeBodiesAround(oldMin, oldMax);
}

Pose PhysicsWorld::colliderPose(ColliderId id) const {
    const ColliderRec* c = m->collider(id);
    if (!c) return {};
    // Uses frame, not objectFrame, so callers get back the pose they set, without the lone leaf's
    // own offset.
    btTransform t = c->body != kNone ? m->bodies[c->body].rb->getWorldTransform() * c->frame : c->frame;
    return {vec(t.getOrigin()), quat(t.getRotation())};
}

void PhysicsWorld::setColliderMaterial(ColliderId id, float friction, float restitution) {
    ColliderRec* c = m->collider(id);
    if (!c) return staleId("setColliderMaterial");
    c->friction = std::isfinite(friction) ? std::max(0.0f, friction) : 0.5f;
    c->restitution = clampUnit(restitution, c->who, "restitution");
    // A solid collider on a body has no object, so its new values stay in the record alone.
    if (c->object) {
        c->object->setFriction(c->friction);
        c->object->setRestitution(c->restitution);
    }
}

void PhysicsWorld::setColliderLayer(ColliderId id, int layer) {
    ColliderRec* c = m->collider(id);
    if (!c) return staleId("setColliderLayer");
    // A bad layer leaves the old one in place here, while createCollider falls back to 0. Either
    // way the stored layer stays within 0..31.
    if (layer < 0 || layer > 31) {
        Log::line("physics: " + c->who + ": layer must be 0..31, got " +
                  std::to_string(layer) + "; unchanged");
        return;
    }
    c->layer = layer;
}

BodyId PhysicsWorld::colliderBody(ColliderId id) const {
    const ColliderRec* c = m->collider(id);
    // A static collider and a stale id both give an empty id; valid tells them apart.
    if (!c || c->body == kNone) return {};
    return {c->body, m->bodies.generation(c->body)};
}

uint64_t PhysicsWorld::colliderUser(ColliderId id) const {
    const ColliderRec* c = m->collider(id);
    // A stale id gives 0, the same as a collider whose user id is 0.
    return c ? c->user : 0;
}
