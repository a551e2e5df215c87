// Contacts of a capsule with a box or a cylinder in closed form. The ring is sixteen capsules; it
// lies on boxes (the floor, the deck, the pad) for most of a throw and falls about the cylinders
// of the bottles, and the general convex test walks both shapes' support points for every capsule
// every substep. Here the closest points of the capsule's segment and the solid inside the other
// shape's margin are found directly, and the contact is the one the general test reports for
// them: the same normal, point and depth, to rounding. Only when the segment reaches into the
// solid past both margins, which needs a penetration depth, is the general test asked.

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

#include "platform/physics/detail/BulletWorld.h"

using namespace physics_detail;

namespace {

/// Cut points of a segment's parameter: 0, 1 and the crossings within.
struct Cuts {
    btScalar t[8];
    int n = 2;
    Cuts() { t[0] = 0, t[1] = 1; }
    void add(btScalar x) {
        if (x > 0 && x < 1) t[n++] = x;
    }
};

/// The parameter of the least value of a function convex along the segment, given the cuts
/// between which `least(t0, t1)` finds its least point in closed form and `f` its value.
template <class Least, class F>
btScalar leastOverPieces(Cuts& c, Least&& least, F&& f) {
    for (int i = 1; i < c.n; ++i)  // at most eight: an insertion sort
        for (int j = i; j > 0 && c.t[j] < c.t[j - 1]; --j) std::swap(c.t[j], c.t[j - 1]);
    btScalar best = BT_LARGE_FLOAT, bestT = 0;
    for (int k = 0; k + 1 < c.n; ++k) {
        if (c.t[k + 1] <= c.t[k]) continue;
        const btScalar t = least(c.t[k], c.t[k + 1]), v = f(t);
        if (v < best) {
            best = v;
            bestT = t;
        }
    }
    return bestT;
}

}  // namespace

btScalar physics_detail::segmentToBox(const btVector3& p, const btVector3& d, const btVector3& h, btVector3& onSegment,
                                      btVector3& onBox) {
    Cuts cuts;
    for (int i = 0; i < 3; ++i)
        if (d[i] != 0) {
            cuts.add((-h[i] - p[i]) / d[i]);
            cuts.add((h[i] - p[i]) / d[i]);
        }
    auto gap2 = [&](btScalar t) {
        btScalar sum = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar x = p[i] + d[i] * t, e = x - btClamped(x, -h[i], h[i]);
            sum += e * e;
        }
        return sum;
    };
    // Within a piece each axis is below, inside or above the box throughout, and the squared
    // distance is the sum over the axes outside of a quadratic.
    auto least = [&](btScalar t0, btScalar t1) {
        const btScalar mid = (t0 + t1) / 2;
        btScalar num = 0, den = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar x = p[i] + d[i] * mid;
            if (x >= -h[i] && x <= h[i]) continue;
            num += d[i] * ((x < 0 ? -h[i] : h[i]) - p[i]);
            den += d[i] * d[i];
        }
        return den > 0 ? btClamped(num / den, t0, t1) : t0;
    };
    onSegment = p + d * leastOverPieces(cuts, least, gap2);
    for (int i = 0; i < 3; ++i) onBox[i] = btClamped(onSegment[i], -h[i], h[i]);
    return (onSegment - onBox).length2();
}

btScalar physics_detail::segmentToCylinder(const btVector3& p, const btVector3& d, btScalar r, btScalar h, int up,
                                           btVector3& onSegment, btVector3& onCylinder) {
    const int u = up, v = (up + 1) % 3, w = (up + 2) % 3;
    // Squared distance from the axis: A t² + B t + C; height along the axis: p[u] + t d[u].
    const btScalar A = d[v] * d[v] + d[w] * d[w], B = 2 * (p[v] * d[v] + p[w] * d[w]), C = p[v] * p[v] + p[w] * p[w];
    auto radial = [&](btScalar t) { return btSqrt(btMax(btScalar(0), (A * t + B) * t + C)); };
    auto height = [&](btScalar t) { return p[u] + d[u] * t; };
    auto gap2 = [&](btScalar t) {
        btScalar out = btMax(btScalar(0), radial(t) - r), over = btMax(btScalar(0), btFabs(height(t)) - h);
        return out * out + over * over;
    };
    Cuts cuts;
    if (d[u] != 0) {
        cuts.add((h - p[u]) / d[u]);
        cuts.add((-h - p[u]) / d[u]);
    }
    if (A > 0) {
        const btScalar disc = B * B - 4 * A * (C - r * r);
        if (disc > 0) {
            const btScalar root = btSqrt(disc);
            cuts.add((-B - root) / (2 * A));
            cuts.add((-B + root) / (2 * A));
        }
    }
    auto least = [&](btScalar t0, btScalar t1) {
        const btScalar mid = (t0 + t1) / 2;
        const bool outSide = radial(mid) > r, overCap = btFabs(height(mid)) > h;
        if (outSide && !overCap) {
            // Nearest the side: where the segment comes closest to the axis.
            return A > 0 ? btClamped(-B / (2 * A), t0, t1) : t0;
        }
        if (overCap && !outSide) {
            // Nearest a cap: the end of the piece lower over it.
            return btFabs(height(t0)) <= btFabs(height(t1)) ? t0 : t1;
        }
        if (!outSide) return mid;  // inside: they meet
        // Nearest a rim: the slope of the squared distance grows along the piece.
        const btScalar sign = height(mid) > 0 ? 1 : -1;
        auto slope = [&](btScalar x) {
            const btScalar rho = radial(x);
            const btScalar dRho = rho > 0 ? (2 * A * x + B) / (2 * rho) : 0;
            return (rho - r) * dRho + (sign * height(x) - h) * sign * d[u];
        };
        btScalar lo = t0, hi = t1;
        if (slope(lo) >= 0) return lo;
        if (slope(hi) <= 0) return hi;
        for (int i = 0; i < 40 && hi - lo > btScalar(1e-7); ++i) {
            const btScalar m = (lo + hi) / 2;
            (slope(m) < 0 ? lo : hi) = m;
        }
        return (lo + hi) / 2;
    };
    onSegment = p + d * leastOverPieces(cuts, least, gap2);
    onCylinder = onSegment;
    onCylinder[u] = 0;
    const btScalar rho = onCylinder.length();
    if (rho > r) onCylinder *= r / rho;
    onCylinder[u] = btClamped(onSegment[u], -h, h);
    return (onSegment - onCylinder).length2();
}

namespace {

class CapsuleSolidAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CapsuleSolidAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                          const btCollisionObjectWrapper* w1, bool swapped, btCollisionAlgorithmCreateFunc* general)
        : btActivatingCollisionAlgorithm(ci, w0, w1), m_manifold(ci.m_manifold), m_swapped(swapped), m_general(general) {}

    ~CapsuleSolidAlgorithm() override {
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
        const btCollisionObjectWrapper* solidW = m_swapped ? w0 : w1;
        const auto* cap = static_cast<const btCapsuleShape*>(capW->getCollisionShape());
        const auto* solid = static_cast<const btConvexShape*>(solidW->getCollisionShape());
        const btTransform& ts = solidW->getWorldTransform();
        const btTransform& tc = capW->getWorldTransform();
        btVector3 axis(0, 0, 0);
        axis[cap->getUpAxis()] = cap->getHalfHeight();
        const btVector3 p = ts.invXform(tc(axis)), q = ts.invXform(tc(-axis));
        btVector3 onSegment, onSolid;
        btScalar gap2 = 0;
        if (solid->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            gap2 = segmentToBox(p, q - p, static_cast<const btBoxShape*>(solid)->getHalfExtentsWithoutMargin(), onSegment, onSolid);
        } else {
            const auto* cyl = static_cast<const btCylinderShape*>(solid);
            const btVector3& h = cyl->getHalfExtentsWithoutMargin();
            const int up = cyl->getUpAxis();
            if (h[(up + 1) % 3] != h[(up + 2) % 3]) return general(w0, w1, info, out);  // an oval cylinder
            gap2 = segmentToCylinder(p, q - p, h[(up + 1) % 3], h[up], up, onSegment, onSolid);
        }
        if (gap2 <= kMeetSquared || cap->getMargin() != cap->getRadius()) return general(w0, w1, info, out);

        const btScalar gap = btSqrt(gap2);
        const btScalar capMargin = cap->getMargin(), solidMargin = solid->getMargin();
        const btScalar depth = gap - capMargin - solidMargin;
        btScalar reach = capMargin + solidMargin + m_manifold->getContactBreakingThreshold() + out->m_closestPointDistanceThreshold;
        if (depth < 0 || depth * depth < reach * reach) {
            // Reported on the pair's second shape, its normal pointing at the first.
            const btVector3 towardsCapsule = ts.getBasis() * ((onSegment - onSolid) / gap);
            const btVector3 capPoint = ts(onSegment) - towardsCapsule * capMargin;
            const btVector3 solidPoint = ts(onSolid) + towardsCapsule * solidMargin;
            if (m_swapped)
                out->addContactPoint(-towardsCapsule, capPoint, depth);
            else
                out->addContactPoint(towardsCapsule, solidPoint, depth);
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
    // Segments closer than this to the solid (m) are taken as meeting it; the general test then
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
static_assert(sizeof(CapsuleSolidAlgorithm) <= sizeof(btConvexConvexAlgorithm));

struct CapsuleSolidCreate : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithmCreateFunc* general;
    CapsuleSolidCreate(bool swapped, btCollisionAlgorithmCreateFunc* g) : general(g) { m_swapped = swapped; }
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleSolidAlgorithm));
        return new (mem) CapsuleSolidAlgorithm(ci, w0, w1, m_swapped, general);
    }
};

}  // namespace

void physics_detail::useCapsuleContacts(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config,
                                        std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>>& keep) {
    for (int solid : {BOX_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE})
        for (bool swapped : {false, true}) {
            const int a = swapped ? solid : CAPSULE_SHAPE_PROXYTYPE, b = swapped ? CAPSULE_SHAPE_PROXYTYPE : solid;
            keep.push_back(std::make_unique<CapsuleSolidCreate>(swapped, config.getCollisionAlgorithmCreateFunc(a, b)));
            dispatcher.registerCollisionCreateFunc(a, b, keep.back().get());
        }
}
