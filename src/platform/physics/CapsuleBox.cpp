// Contacts of a capsule with a box in closed form. The ring is sixteen capsules and lies on boxes
// (the floor, the deck, the pad) for most of a throw; the general convex test walks both shapes'
// support points for every capsule every substep. Here the closest points of the capsule's segment
// and the box inside its margin are found directly, and the contact is the one the general test
// reports for them: the same normal, point and depth, to rounding. Only when the segment reaches
// into the box past both margins, which needs a penetration depth, is the general test asked.

#include <utility>
#include <memory>
#include <new>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

#include "platform/physics/detail/BulletWorld.h"

using namespace physics_detail;

namespace {

/// Closest points of the segment p + t·d (t in 0..1) and the box of half extents h around the
/// origin, all in the box's frame: the squared distance, 0 when they meet. The squared distance
/// along the segment is convex and quadratic between the points where the segment crosses a
/// face plane, so its least value is on one of those pieces.
btScalar segmentToBox(const btVector3& p, const btVector3& d, const btVector3& h, btVector3& onSegment,
                      btVector3& onBox) {
    btScalar cuts[8];
    int n = 0;
    cuts[n++] = 0;
    cuts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (btScalar plane : {-h[i], h[i]}) {
            btScalar t = (plane - p[i]) / d[i];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i)  // at most eight: an insertion sort
        for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
    btScalar best = BT_LARGE_FLOAT, bestT = 0;
    for (int k = 0; k + 1 < n; ++k) {
        const btScalar t0 = cuts[k], t1 = cuts[k + 1];
        if (t1 <= t0) continue;
        // Within the piece each axis is below, inside or above the box throughout.
        const btScalar mid = (t0 + t1) / 2;
        btScalar num = 0, den = 0;
        btVector3 face(0, 0, 0);
        bool outside[3];
        for (int i = 0; i < 3; ++i) {
            btScalar x = p[i] + d[i] * mid;
            outside[i] = x < -h[i] || x > h[i];
            face[i] = x < -h[i] ? -h[i] : h[i];
            if (outside[i]) {
                num += d[i] * (face[i] - p[i]);
                den += d[i] * d[i];
            }
        }
        btScalar t = den > 0 ? btClamped(num / den, t0, t1) : t0;
        btScalar f = 0;
        for (int i = 0; i < 3; ++i) {
            if (!outside[i]) continue;
            btScalar e = p[i] + d[i] * t - face[i];
            f += e * e;
        }
        if (f < best) {
            best = f;
            bestT = t;
        }
    }
    onSegment = p + d * bestT;
    for (int i = 0; i < 3; ++i) onBox[i] = btClamped(onSegment[i], -h[i], h[i]);
    return (onSegment - onBox).length2();
}

class CapsuleBoxAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                        const btCollisionObjectWrapper* w1, bool swapped, btCollisionAlgorithmCreateFunc* general)
        : btActivatingCollisionAlgorithm(ci, w0, w1), m_manifold(ci.m_manifold), m_swapped(swapped), m_general(general) {}

    ~CapsuleBoxAlgorithm() override {
        if (m_deep) {
            m_deep->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(m_deep);
        }
        if (m_ownManifold && m_manifold) m_dispatcher->releaseManifold(m_manifold);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        // The manifold in the order the pair came, as the general test keeps it.
        if (!m_manifold) {
            m_manifold = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
            m_ownManifold = true;
        }
        out->setPersistentManifold(m_manifold);
        const btCollisionObjectWrapper* capW = m_swapped ? w1 : w0;
        const btCollisionObjectWrapper* boxW = m_swapped ? w0 : w1;
        const auto* cap = static_cast<const btCapsuleShape*>(capW->getCollisionShape());
        const auto* box = static_cast<const btBoxShape*>(boxW->getCollisionShape());
        const btTransform& tb = boxW->getWorldTransform();
        const btTransform& tc = capW->getWorldTransform();
        btVector3 axis(0, 0, 0);
        axis[cap->getUpAxis()] = cap->getHalfHeight();
        const btVector3 p = tb.invXform(tc(axis)), q = tb.invXform(tc(-axis));
        btVector3 onSegment, onBox;
        const btScalar gap2 = segmentToBox(p, q - p, box->getHalfExtentsWithoutMargin(), onSegment, onBox);
        if (gap2 <= kMeetSquared || cap->getMargin() != cap->getRadius()) return general(w0, w1, info, out);

        const btScalar gap = btSqrt(gap2);
        const btScalar capMargin = cap->getMargin(), boxMargin = box->getMargin();
        const btScalar depth = gap - capMargin - boxMargin;
        btScalar reach = capMargin + boxMargin + m_manifold->getContactBreakingThreshold() + out->m_closestPointDistanceThreshold;
        if (depth < 0 || depth * depth < reach * reach) {
            // Reported on the pair's second shape, its normal pointing at the first.
            const btVector3 towardsCapsule = tb.getBasis() * ((onSegment - onBox) / gap);
            const btVector3 capPoint = tb(onSegment) - towardsCapsule * capMargin;
            const btVector3 boxPoint = tb(onBox) + towardsCapsule * boxMargin;
            if (m_swapped)
                out->addContactPoint(-towardsCapsule, capPoint, depth);
            else
                out->addContactPoint(towardsCapsule, boxPoint, depth);
        }
        if (m_ownManifold) out->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (m_manifold && m_ownManifold) manifolds.push_back(m_manifold);
    }

private:
    // Segments closer than this to the box (m) are taken as meeting it; the general test then
    // finds how deep.
    static constexpr btScalar kMeetSquared = btScalar(1e-10);

    void general(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, const btDispatcherInfo& info,
                 btManifoldResult* out) {
        if (!m_deep) {
            btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
            ci.m_manifold = m_manifold;  // the same points go on being kept and refreshed
            m_deep = m_general->CreateCollisionAlgorithm(ci, w0, w1);
        }
        m_deep->processCollision(w0, w1, info, out);
        if (m_ownManifold) out->refreshContactPoints();
    }

    btPersistentManifold* m_manifold;
    bool m_ownManifold = false;
    bool m_swapped;
    btCollisionAlgorithmCreateFunc* m_general;
    btCollisionAlgorithm* m_deep = nullptr;
};

// The pool Bullet keeps its algorithms in is sized for the largest of its own.
static_assert(sizeof(CapsuleBoxAlgorithm) <= sizeof(btConvexConvexAlgorithm));

struct CapsuleBoxCreate : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithmCreateFunc* general;
    CapsuleBoxCreate(bool swapped, btCollisionAlgorithmCreateFunc* g) : general(g) { m_swapped = swapped; }
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
        return new (mem) CapsuleBoxAlgorithm(ci, w0, w1, m_swapped, general);
    }
};

}  // namespace

void physics_detail::useCapsuleBoxContacts(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config,
                                           std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>>& keep) {
    for (bool swapped : {false, true}) {
        const int a = swapped ? BOX_SHAPE_PROXYTYPE : CAPSULE_SHAPE_PROXYTYPE;
        const int b = swapped ? CAPSULE_SHAPE_PROXYTYPE : BOX_SHAPE_PROXYTYPE;
        auto& made = keep.emplace_back(std::make_unique<CapsuleBoxCreate>(swapped, config.getCollisionAlgorithmCreateFunc(a, b)));
        dispatcher.registerCollisionCreateFunc(a, b, made.get());
    }
}
