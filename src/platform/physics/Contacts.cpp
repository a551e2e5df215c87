// Contact and trigger events from Bullet's manifolds, per-collider materials, and ray casts.
//
// A pair begins touching when one of its manifold points lies at a negative distance. Bullet keeps
// points a little apart too (within its breaking threshold), and ghost objects pair on bounding
// boxes: both would report a ring that only grazed a trigger as "inside". Comparing each substep's
// set of touching pairs with the previous one gives one begin and one end per pass.

#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/physics/detail/BulletWorld.h"

using namespace physics_detail;

namespace {
// A touching pair stays touching while a point is this close: a ring rocking on the floor would
// otherwise end and begin its contact every few substeps.
constexpr float kStayDistance = 0.01f;
}  // namespace

// Friction and bounciness belong to colliders; a body's compound has one material in Bullet, so
// each new contact point is given the average of the two colliders actually touching.
bool physics_detail::combineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                      const btCollisionObjectWrapper* w1, int, int index1) {
    const btCollisionObject* o0 = w0->getCollisionObject();
    const btCollisionObject* o1 = w1->getCollisionObject();
    auto* impl = static_cast<const PhysicsWorld::Impl*>(o0->getUserPointer());
    if (!impl || o0->getUserIndex2() == kNotOurs || o1->getUserPointer() != impl) return false;
    uint32_t c0 = impl->colliderOf(o0, index0), c1 = impl->colliderOf(o1, index1);
    if (c0 == kNone || c1 == kNone) return false;
    const ColliderRec& a = impl->colliders[c0];
    const ColliderRec& b = impl->colliders[c1];
    cp.m_combinedFriction = (a.friction + b.friction) / 2;
    cp.m_combinedRestitution = (a.restitution + b.restitution) / 2;
    return true;
}

namespace {

bool keyLess(const PairState& x, const PairState& y) {
    return x.keyA != y.keyA ? x.keyA < y.keyA : x.keyB < y.keyB;
}
bool sameKey(const PairState& x, const PairState& y) { return x.keyA == y.keyA && x.keyB == y.keyB; }

ColliderId unpack(uint64_t key) { return {uint32_t(key >> 32), uint32_t(key)}; }

}  // namespace

// --- Trigger pairs ------------------------------------------------------------------------------

bool PhysicsWorld::Impl::isTrigger(const btCollisionObject* o) const {
    if (o->getUserPointer() != this || o->getUserIndex2() != kColliderObject) return false;
    auto slot = uint32_t(o->getUserIndex());
    return colliders.live(slot) && colliders[slot].trigger;
}

namespace {
/// Calls f(child index or -1, convex leaf, its world transform) for each leaf of the object's shape.
template <class F>
void forEachLeaf(const btCollisionObject* o, F&& f) {
    const btCollisionShape* s = o->getCollisionShape();
    const btTransform& t = o->getWorldTransform();
    if (!s->isCompound()) {
        if (s->isConvex()) f(-1, static_cast<const btConvexShape*>(s), t);
        return;
    }
    const auto* c = static_cast<const btCompoundShape*>(s);
    for (int i = 0; i < c->getNumChildShapes(); ++i) {
        const btCollisionShape* leaf = c->getChildShape(i);
        if (leaf->isConvex()) f(i, static_cast<const btConvexShape*>(leaf), t * c->getChildTransform(i));
    }
}

/// True when the box of `s` taken in the frame of `other` misses `other`'s own box (by more than
/// the stay distance).
bool apartInFrameOf(const btCollisionShape* s, const btTransform& t, const btCollisionShape* other, const btTransform& to) {
    btVector3 lo, hi, loOther, hiOther;
    s->getAabb(to.inverseTimes(t), lo, hi);
    other->getAabb(btTransform::getIdentity(), loOther, hiOther);
    const btVector3 reach(kStayDistance, kStayDistance, kStayDistance);
    return !TestAabbAgainstAabb2(lo - reach, hi + reach, loOther, hiOther);
}

/// The core of a leaf a trigger pair is tested by: a sphere is its centre and a capsule its
/// segment (each with its radius as the margin), a box and a cylinder the solid inside their
/// margins. Other leaves (hulls) have no closed form here, and neither have two solids.
struct Core {
    enum Kind { kNone, kSegment, kBox, kCylinder } kind = kNone;
    btVector3 p, q;    // the segment's ends in the world (equal for a sphere)
    btVector3 half;    // box: half extents; cylinder: radius, half height
    int up = 1;        // cylinder axis
};

Core coreOf(const btConvexShape* s, const btTransform& t) {
    Core c;
    switch (s->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            c.kind = Core::kSegment;
            c.p = c.q = t.getOrigin();
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* cap = static_cast<const btCapsuleShape*>(s);
            if (cap->getMargin() != cap->getRadius()) break;  // a capsule with its own margin: not a segment
            btVector3 axis(0, 0, 0);
            axis[cap->getUpAxis()] = cap->getHalfHeight();
            c.kind = Core::kSegment;
            c.p = t(axis);
            c.q = t(-axis);
            break;
        }
        case BOX_SHAPE_PROXYTYPE:
            c.kind = Core::kBox;
            c.half = static_cast<const btBoxShape*>(s)->getHalfExtentsWithoutMargin();
            break;
        case CYLINDER_SHAPE_PROXYTYPE: {
            const auto* cyl = static_cast<const btCylinderShape*>(s);
            const btVector3& h = cyl->getHalfExtentsWithoutMargin();
            c.up = cyl->getUpAxis();
            const int across = (c.up + 1) % 3, other = (c.up + 2) % 3;
            if (h[across] != h[other]) break;  // an oval cylinder
            c.kind = Core::kCylinder;
            c.half = btVector3(h[across], h[c.up], 0);
            break;
        }
        default: break;
    }
    return c;
}

/// Closest points of two segments (Ericson's clamped form; a segment may be a point).
void closestOnSegments(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2,
                       btVector3& on1, btVector3& on2) {
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    const btScalar tiny = btScalar(1e-12);
    btScalar s = 0, t = 0;
    if (a <= tiny && e <= tiny) {
    } else if (a <= tiny) {
        t = btClamped(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= tiny) {
            s = btClamped(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > tiny ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = btClamped(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = btClamped((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    on1 = p1 + d1 * s;
    on2 = p2 + d2 * t;
}

/// The points of a segment (world ends p, q) and a box or cylinder core placed by `t` nearest to
/// each other, in the world.
void closestToSolid(const btVector3& p, const btVector3& q, const Core& c, const btTransform& t, btVector3& onSegment,
                    btVector3& onSolid) {
    const btVector3 lp = t.invXform(p), lq = t.invXform(q);
    if (c.kind == Core::kBox)
        segmentToBox(lp, lq - lp, c.half, onSegment, onSolid);
    else
        segmentToCylinder(lp, lq - lp, c.half.x(), c.half.y(), c.up, onSegment, onSolid);
    onSegment = t(onSegment);
    onSolid = t(onSolid);
}

/// The closest points of two leaves' cores where a closed form exists: false when there is none
/// (`known` false), or when the cores overlap.
bool closestCores(const Core& a, const btTransform& ta, const Core& b, const btTransform& tb, bool& known,
                  btVector3& onA, btVector3& onB) {
    const bool solidA = a.kind == Core::kBox || a.kind == Core::kCylinder;
    const bool solidB = b.kind == Core::kBox || b.kind == Core::kCylinder;
    known = true;
    if (a.kind == Core::kSegment && b.kind == Core::kSegment)
        closestOnSegments(a.p, a.q, b.p, b.q, onA, onB);
    else if (a.kind == Core::kSegment && solidB)
        closestToSolid(a.p, a.q, b, tb, onA, onB);
    else if (b.kind == Core::kSegment && solidA)
        closestToSolid(b.p, b.q, a, ta, onB, onA);
    else
        known = false;
    return known && (onA - onB).length2() > btScalar(1e-12);
}
}  // namespace

void PhysicsWorld::Impl::testTriggerPair(const btCollisionObject* a, const btCollisionObject* b, bool asleep) {
    // The whole ring against a lone leaf first: against the aim plane that is one test, not 16.
    auto apart = [](const btCollisionObject* x, const btCollisionObject* lone) {
        return !lone->getCollisionShape()->isCompound() &&
               apartInFrameOf(x->getCollisionShape(), x->getWorldTransform(), lone->getCollisionShape(),
                              lone->getWorldTransform());
    };
    if (!asleep && (apart(a, b) || apart(b, a))) return;
    const size_t first = triggerHits.size();
    forEachLeaf(a, [&](int ia, const btConvexShape* sa, const btTransform& ta) {
        uint32_t ca = colliderOf(a, ia);
        if (ca == kNone) return;
        const Core coreA = coreOf(sa, ta);
        const btVector3 reach(kStayDistance, kStayDistance, kStayDistance);
        btVector3 loA, hiA;
        bool boxA = false;  // loA, hiA made
        forEachLeaf(b, [&](int ib, const btConvexShape* sb, const btTransform& tb) {
            uint32_t cb = colliderOf(b, ib);
            if (cb == kNone || cb == ca) return;
            uint64_t k0 = packKey(ca, colliders.generation(ca)), k1 = packKey(cb, colliders.generation(cb));
            bool swapped = k0 > k1;
            if (swapped) std::swap(k0, k1);
            for (size_t f = first; f < triggerHits.size(); ++f)
                if (triggerHits[f].keyA == k0 && triggerHits[f].keyB == k1) return;  // already touching
            if (asleep) {
                // Two sleeping things are not tested again: what touched goes on touching.
                for (const PairState& t : touching)
                    if (t.keyA == k0 && t.keyB == k1) triggerHits.push_back(t);
                return;
            }
            const Core coreB = coreOf(sb, tb);
            // Two spheres or capsules are measured quicker than their boxes are compared.
            if (coreA.kind != Core::kSegment || coreB.kind != Core::kSegment) {
                if (!boxA) {
                    sa->getAabb(ta, loA, hiA);
                    loA -= reach;
                    hiA += reach;
                    boxA = true;
                }
                btVector3 loB, hiB;
                sb->getAabb(tb, loB, hiB);
                if (!TestAabbAgainstAabb2(loA, hiA, loB, hiB)) return;
            }
            // Leaves are tested without their margins (a sphere is its centre, a capsule its
            // segment); the margins are taken off the distance after.
            const btScalar margins = sa->getMargin() + sb->getMargin();
            btVector3 onA, onB;
            btScalar depth;
            // Spheres and capsules, with each other or with a box or cylinder, have closed forms,
            // a fraction of a GJK; the rest go through it.
            bool known = false;
            bool apartCores = closestCores(coreA, ta, coreB, tb, known, onA, onB);
            btScalar gap = apartCores ? (onA - onB).length() : 0;
            if (!known) {
                // A tilted plane's world box holds the whole room: each leaf's box in the other's
                // own frame keeps the GJK for the leaves really near.
                if (apartInFrameOf(sa, ta, sb, tb) || apartInFrameOf(sb, tb, sa, ta)) return;
                btGjkEpaSolver2::sResults r;
                apartCores = btGjkEpaSolver2::Distance(sa, ta, sb, tb, tb.getOrigin() - ta.getOrigin(), r);
                gap = r.distance;
                onA = r.witnesses[0];
                onB = r.witnesses[1];
            }
            if (apartCores) {
                depth = gap - margins;
                if (depth >= kStayDistance) return;
            } else {
                // The cores overlap: at least the margins deep, and how much deeper no trigger asks.
                depth = -margins;
                onA = ta.getOrigin();
                onB = tb.getOrigin();
            }
            btVector3 normal = onA - onB;  // on B, towards A, as Bullet's manifolds have it
            normal = normal.length2() > btScalar(1e-12) ? normal.normalized() : btVector3(0, 1, 0);
            PairState& s = triggerHits.emplace_back();
            s.keyA = k0;
            s.keyB = k1;
            s.userA = colliders[swapped ? cb : ca].user;
            s.userB = colliders[swapped ? ca : cb].user;
            s.trigger = true;
            s.depth = float(depth);
            s.normal = swapped ? -normal : normal;
            s.point = (onA + onB) * btScalar(0.5);
        });
    });
}

void physics_detail::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    auto* impl = static_cast<PhysicsWorld::Impl*>(a->getUserPointer());
    if (!impl || b->getUserPointer() != impl || !(impl->isTrigger(a) || impl->isTrigger(b)))
        return btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    // Bullet skips a pair of sleeping objects (a static trigger always sleeps); its manifold, and so
    // the pair's touching, stays as it was.
    bool asleep = !a->isActive() && !b->isActive();
    if (asleep ? a->checkCollideWith(b) && b->checkCollideWith(a) : dispatcher.needsCollision(a, b))
        impl->testTriggerPair(a, b, asleep);
}

void PhysicsWorld::Impl::collectPairs() {
    found.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* mf = dispatcher->getManifoldByIndexInternal(i);
        const int points = mf->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = mf->getBody0();
        const btCollisionObject* o1 = mf->getBody1();
        size_t first = found.size();  // this manifold's pairs (one, except in odd compound cases)
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& p = mf->getContactPoint(j);
            if (p.getDistance() >= kStayDistance) continue;
            uint32_t c0 = colliderOf(o0, p.m_index0), c1 = colliderOf(o1, p.m_index1);
            if (c0 == kNone || c1 == kNone || c0 == c1) continue;
            uint64_t k0 = packKey(c0, colliders.generation(c0)), k1 = packKey(c1, colliders.generation(c1));
            bool swapped = k0 > k1;
            if (swapped) std::swap(k0, k1);
            PairState* s = nullptr;
            for (size_t f = first; f < found.size(); ++f)
                if (found[f].keyA == k0 && found[f].keyB == k1) s = &found[f];
            if (s && s->depth <= p.getDistance()) continue;
            if (!s) {
                s = &found.emplace_back();
                s->keyA = k0;
                s->keyB = k1;
                s->userA = colliders[swapped ? c1 : c0].user;
                s->userB = colliders[swapped ? c0 : c1].user;
                s->trigger = colliders[c0].trigger || colliders[c1].trigger;
            }
            s->depth = float(p.getDistance());
            s->normal = swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
            s->point = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5);
        }
    }
    found.insert(found.end(), triggerHits.begin(), triggerHits.end());
    triggerHits.clear();
    // One entry per pair, its deepest point first.
    std::sort(found.begin(), found.end(), [](const PairState& x, const PairState& y) {
        return sameKey(x, y) ? x.depth < y.depth : keyLess(x, y);
    });
    found.erase(std::unique(found.begin(), found.end(), sameKey), found.end());
}

void PhysicsWorld::Impl::diffPairs() {
    next.clear();
    auto emit = [&](EventKind kind, const PairState& s, bool withPoint) {
        PhysicsEvent e;
        e.kind = kind;
        e.a = unpack(s.keyA);
        e.b = unpack(s.keyB);
        e.userA = s.userA;
        e.userB = s.userB;
        if (withPoint) {
            e.point = vec(s.point);
            e.normal = vec(s.normal);
        }
        events.push_back(e);
    };
    size_t i = 0, j = 0;
    while (i < found.size() || j < touching.size()) {
        if (j == touching.size() || (i < found.size() && keyLess(found[i], touching[j]))) {
            PairState s = found[i++];
            if (s.depth >= 0) continue;  // near, not touching: only a pair already touching may stay
            s.since = stepIndex;
            emit(s.trigger ? EventKind::TriggerEnter : EventKind::ContactBegin, s, true);
            next.push_back(s);
        } else if (i == found.size() || keyLess(touching[j], found[i])) {
            const PairState& s = touching[j++];
            emit(s.trigger ? EventKind::TriggerExit : EventKind::ContactEnd, s, false);
        } else {
            PairState s = found[i++];
            s.since = touching[j++].since;
            next.push_back(s);
        }
    }
    touching.swap(next);
}

void PhysicsWorld::touchingPairs(ColliderId id, std::vector<PhysicsEvent>& out) const {
    if (!m->collider(id)) return;
    uint64_t key = packKey(id.index, id.generation);
    for (const PairState& s : m->touching) {
        if (s.keyA != key && s.keyB != key) continue;
        PhysicsEvent e;
        e.kind = s.trigger ? EventKind::TriggerExit : EventKind::ContactEnd;
        e.a = unpack(s.keyA);
        e.b = unpack(s.keyB);
        e.userA = s.userA;
        e.userB = s.userB;
        out.push_back(e);
    }
}

// --- Ray casts ----------------------------------------------------------------------------------

namespace {

struct NearestRay : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl* impl;
    uint32_t layerMask;
    uint32_t collider = kNone;
    btVector3 normal{0, 0, 0};

    NearestRay(const PhysicsWorld::Impl* i, uint32_t mask) : impl(i), layerMask(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserPointer() != impl) return false;
        return impl->desc.raysHitTriggers || o->hasContactResponse();
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        uint32_t c = impl->colliderOf(r.m_collisionObject, child);
        if (c == kNone) return m_closestHitFraction;
        const ColliderRec& rec = impl->colliders[c];
        if (rec.layer == impl->desc.ignoreRaycastLayer || !(layerMask >> rec.layer & 1u)) return m_closestHitFraction;
        if (rec.trigger && !impl->desc.raysHitTriggers) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        collider = c;
        return r.m_hitFraction;
    }
};

}  // namespace

std::optional<RayHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask) const {
    Vec3 dir = direction.normalized();
    if (dir.isZero() || !(maxDistance > 0) || !std::isfinite(maxDistance) || !std::isfinite(origin.x) ||
        !std::isfinite(origin.y) || !std::isfinite(origin.z))
        return std::nullopt;
    btVector3 from = bt(origin), to = bt(origin + dir * maxDistance);
    NearestRay cb(m.get(), layerMask);
    m->world->rayTest(from, to, cb);
    if (cb.collider == kNone) return std::nullopt;
    RayHit hit;
    hit.point = vec(from.lerp(to, cb.m_closestHitFraction));
    hit.normal = vec(cb.normal.normalized());
    hit.distance = float(cb.m_closestHitFraction) * maxDistance;
    hit.collider = m->colliderHandle(cb.collider);
    hit.userId = m->colliders[cb.collider].user;
    return hit;
}
