// Shape descriptions turned into Bullet shapes, with the mass parts the body inertia is summed from.

#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include "platform/core/Log.h"
#include "platform/physics/detail/BulletWorld.h"

using namespace physics_detail;

ShapeDesc ShapeDesc::box(Vec3 halfExtents) { return {.kind = ShapeKind::Box, .halfExtents = halfExtents}; }
ShapeDesc ShapeDesc::sphere(float radius) { return {.kind = ShapeKind::Sphere, .radius = radius}; }
// The height runs from tip to tip with the round ends included: build takes 2 * radius off it
// before calling Bullet.
ShapeDesc ShapeDesc::capsule(float radius, float height, Axis axis) {
    return {.kind = ShapeKind::Capsule, .radius = radius, .height = height, .axis = axis};
}
ShapeDesc ShapeDesc::cylinder(float radius, float height, Axis axis) {
    return {.kind = ShapeKind::Cylinder, .radius = radius, .height = height, .axis = axis};
}
ShapeDesc ShapeDesc::hull(std::vector<Vec3> points) { return {.kind = ShapeKind::Hull, .points = std::move(points)}; }
// The ring lies flat in its own xz plane, with the y axis running through the hole.
ShapeDesc ShapeDesc::torus(float majorRadius, float tubeRadius, int segments) {
    return {.kind = ShapeKind::Torus, .majorRadius = majorRadius, .tubeRadius = tubeRadius, .segments = segments};
}
// Children may be any simple shape. A compound among them is logged and skipped by build, so the
// tree is one level deep.
ShapeDesc ShapeDesc::compound(std::vector<ShapeDesc> children) {
    return {.kind = ShapeKind::Compound, .children = std::move(children)};
}

namespace {

constexpr float kMinSize = 0.001f;
// Bullet inflates a hull by its margin; a thin one keeps a bottle's neck the width it is drawn.
constexpr float kHullMargin = 0.01f;
constexpr int kMaxHullPoints = 64;

const char* kindName(ShapeKind k) {
    switch (k) {
        case ShapeKind::Box: return "box";
        case ShapeKind::Sphere: return "sphere";
        case ShapeKind::Capsule: return "capsule";
        case ShapeKind::Cylinder: return "cylinder";
        case ShapeKind::Hull: return "hull";
        case ShapeKind::Torus: return "torus";
        case ShapeKind::Compound: return "compound";
    }
    return "shape";
}

/// A positive, finite length; anything else is logged and replaced by the smallest size.
float size(float v, const std::string& who, ShapeKind kind, const char* field) {
    // NaN and infinity fail the first test; zero, negative and tiny values fail the second. A
    // length of 0.0005 is therefore replaced too, although it is positive.
    if (std::isfinite(v) && v >= kMinSize) return v;
    Log::line("physics: " + who + ": " + kindName(kind) + "." + field +
              " must be a positive number, got " + std::to_string(v) + "; using " + std::to_string(kMinSize));
    return kMinSize;
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// Inertia per unit mass of a solid cylinder along y, then turned to the wanted axis.
btVector3 alongAxis(float axial, float across, Axis axis) {
    // The first value goes into the slot of the shape's own axis and the second into the other
    // two. The capsule uses this as well as the cylinder.
    switch (axis) {
        case Axis::X: return {axial, across, across};
        case Axis::Z: return {across, across, axial};
        default: return {across, axial, across};
    }
}

// The set owns the shape from here on; the raw pointer returned is for place. The two are separate
// because a torus owns one segment and places it many times.
btCollisionShape* add(ShapeSet& set, btCollisionShape* shape) {
    set.owned.emplace_back(shape);
    return shape;
}

// Leaves and poses grow together, so the same index in both vectors describes one leaf. The leaf
// must already be owned by the set.
void place(ShapeSet& set, btCollisionShape* leaf, const btTransform& pose) {
    set.leaves.push_back(leaf);
    set.poses.push_back(pose);
}

// Appends the leaves of one description, then a single mass part for it. Poses are multiplied down
// from the parent, so they all end up in the collider's frame. Only the compound case passes
// nested as true.
void build(ShapeSet& set, const ShapeDesc& d, const btTransform& parent, const std::string& who, bool nested) {
    // A centre with a NaN or infinite part becomes the origin, without a log line.
    Vec3 center = finite(d.center) ? d.center : Vec3{};
    btTransform pose = parent * transform(center, d.rotation);
    MassPart part;
    part.pose = pose;
    switch (d.kind) {
        case ShapeKind::Box: {
            Vec3 h{size(d.halfExtents.x, who, d.kind, "halfExtents.x"), size(d.halfExtents.y, who, d.kind, "halfExtents.y"),
                   size(d.halfExtents.z, who, d.kind, "halfExtents.z")};
            place(set, add(set, new btBoxShape(bt(h))), pose);
            part.volume = 8 * h.x * h.y * h.z;
            // Solid box from half extents, per unit mass. Half extents 1, 2, 3 give a volume of 48
            // and an inertia of (13, 10, 5) / 3.
            part.inertia = btVector3(h.y * h.y + h.z * h.z, h.x * h.x + h.z * h.z, h.x * h.x + h.y * h.y) / 3;
            break;
        }
        case ShapeKind::Sphere: {
            float r = size(d.radius, who, d.kind, "radius");
            place(set, add(set, new btSphereShape(r)), pose);
            part.volume = 4.0f / 3.0f * kPi * r * r * r;
            part.inertia = btVector3(1, 1, 1) * (0.4f * r * r);
            break;
        }
        case ShapeKind::Capsule: {
            float r = size(d.radius, who, d.kind, "radius");
            float h = size(d.height, who, d.kind, "height");
            // Bullet wants the straight part only: radius 0.5 and height 2 give 1. A height below
            // the diameter gives 0, which leaves a sphere of the full radius.
            float len = std::max(0.0f, h - 2 * r);  // between the two sphere centres
            btCollisionShape* s = d.axis == Axis::X   ? static_cast<btCollisionShape*>(new btCapsuleShapeX(r, len))
                                  : d.axis == Axis::Z ? static_cast<btCollisionShape*>(new btCapsuleShapeZ(r, len))
                                                      : new btCapsuleShape(r, len);
            place(set, add(set, s), pose);
            // vc is the volume of the straight part, vs that of both round ends together, which
            // make one whole sphere.
            float vc = kPi * r * r * len, vs = 4.0f / 3.0f * kPi * r * r * r;
            part.volume = vc + vs;
            float axial = vc * r * r / 2 + vs * 0.4f * r * r;
            // The round ends sit away from the middle, so their share grows with len by the
            // parallel axis theorem. With len 0 both this and the axial value fall back to the
            // sphere's 0.4 * r * r.
            float across = vc * (len * len / 12 + r * r / 4) + vs * (0.4f * r * r + len * len / 4 + 3 * len * r / 8);
            // Both sums are weighted by volume, while MassPart wants inertia per unit mass, hence
            // the division.
            part.inertia = alongAxis(axial, across, d.axis) / part.volume;
            break;
        }
        case ShapeKind::Cylinder: {
            float r = size(d.radius, who, d.kind, "radius");
            float h = size(d.height, who, d.kind, "height");
            // Bullet takes a cylinder as half extents, so half the height goes into the slot of
            // the chosen axis.
            btCollisionShape* s = d.axis == Axis::X   ? static_cast<btCollisionShape*>(new btCylinderShapeX({h / 2, r, r}))
                                  : d.axis == Axis::Z ? static_cast<btCollisionShape*>(new btCylinderShapeZ({r, r, h / 2}))
                                                      : new btCylinderShape({r, h / 2, r});
            place(set, add(set, s), pose);
            part.volume = kPi * r * r * h;
            part.inertia = alongAxis(r * r / 2, (3 * r * r + h * h) / 12, d.axis);
            break;
        }
        case ShapeKind::Hull: {
            std::vector<btScalar> xyz;
            xyz.reserve(d.points.size() * 3);
            // The bounds start inside out, so the first point kept sets both of them.
            btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
            for (Vec3 p : d.points) {
                // Points with a NaN or infinite part are dropped, as a single one would spoil the
                // bounds and the hull.
                if (!finite(p)) continue;
                xyz.insert(xyz.end(), {p.x, p.y, p.z});
                lo.setMin(bt(p));
                hi.setMax(bt(p));
            }
            // Also reached when every point given was dropped as not finite.
            if (xyz.empty()) {
                Log::line("physics: " + who + ": hull.points is empty; using a sphere of radius " +
                          std::to_string(kMinSize));
                place(set, add(set, new btSphereShape(kMinSize)), pose);
                part.volume = kMinSize * kMinSize * kMinSize;
                break;
            }
            // The points are packed three scalars apiece, hence the stride; btVector3 holds four.
            // Bullet copies them, so xyz may go out of scope.
            auto* hull = new btConvexHullShape(xyz.data(), int(xyz.size() / 3), 3 * sizeof(btScalar));
            // Drops points inside the hull, so the count tested next is of its real corners.
            hull->optimizeConvexHull();
            if (hull->getNumPoints() > kMaxHullPoints) {
                // A drawn mesh has hundreds of points on its hull; each contact test walks them all.
                btShapeHull simpler(hull);
                simpler.buildHull(0);
                auto* reduced = new btConvexHullShape(&simpler.getVertexPointer()->getX(), simpler.numVertices(),
                                                      sizeof(btVector3));
                // Only now can the first hull go: btShapeHull sampled it, and the reduced shape
                // has its own copy of the result.
                delete hull;
                hull = reduced;
            }
            // Set after the reduction, because the reduced hull is a new object that starts with
            // Bullet's default margin.
            hull->setMargin(kHullMargin);
            place(set, add(set, hull), pose);
            // The hull's box stands in for its mass distribution: good enough for bottles and pins.
            btVector3 h = ((hi - lo) / 2).absolute();
            // Points lying in one plane give a half extent of 0. Raising it keeps volume and
            // inertia above zero: a flat 2 by 2 sheet counts as 0.008.
            h.setMax(btVector3(kMinSize, kMinSize, kMinSize));
            part.volume = 8 * float(h.x() * h.y() * h.z());
            part.inertia = btVector3(h.y() * h.y() + h.z() * h.z(), h.x() * h.x() + h.z() * h.z(), h.x() * h.x() + h.y() * h.y()) / 3;
            // Points need not be centred on the origin, so the mass sits at the middle of their
            // box: x from 0 to 4 puts it at x = 2.
            part.pose = pose * btTransform(btQuaternion::getIdentity(), (lo + hi) / 2);
            break;
        }
        case ShapeKind::Torus: {
            float major = size(d.majorRadius, who, d.kind, "majorRadius");
            float tube = size(d.tubeRadius, who, d.kind, "tubeRadius");
            // Three chords are the fewest that enclose a hole.
            int n = std::clamp(d.segments, 3, 64);
            if (n != d.segments)
                Log::line("physics: " + who + ": torus.segments must be 3..64, got " +
                          std::to_string(d.segments) + "; using " + std::to_string(n));
            // Capsules along the chords of the major circle, tips meeting at its points: the hole
            // stays open, so the ring can really drop over a bottle neck.
            float chord = 2 * major * std::sin(kPi / float(n));
            // One segment shape is owned once and shared by all n placements. With major 1 and n 6
            // the chord is 1 long.
            btCollisionShape* segment = add(set, new btCapsuleShapeX(tube, chord));
            // Distance from the ring's centre to the middle of a chord, a little less than major:
            // 0.866 for major 1 and n 6.
            float mid = major * std::cos(kPi / float(n));
            for (int i = 0; i < n; ++i) {
                // The half step aims at the middle of a chord instead of its end: with n 4 the
                // angles are 45, 135, 225 and 315 degrees.
                float a = (float(i) + 0.5f) * 2 * kPi / float(n);
                btVector3 c(mid * std::cos(a), 0, mid * std::sin(a));
                // The capsule's x axis along the chord's tangent (-sin a, 0, cos a).
                btQuaternion turn(btVector3(0, 1, 0), -(a + kPi / 2));
                place(set, segment, pose * btTransform(turn, c));
            }
            // A compound's own inertia is a box guess; a ring wobbles right only with the torus's.
            part.volume = 2 * kPi * kPi * major * tube * tube;
            // Inertia of a smooth solid torus, not of the capsules, which overlap at their tips.
            // With major 1 and tube 0.2 it is 0.525 across and 1.03 about the y axis.
            float across = major * major / 2 + 5 * tube * tube / 8;
            part.inertia = btVector3(across, major * major + 3 * tube * tube / 4, across);
            break;
        }
        case ShapeKind::Compound: {
            if (nested) {
                Log::line("physics: " + who +
                          ": a compound inside a compound is not supported; its parts are skipped");
                return;
            }
            for (const ShapeDesc& child : d.children) build(set, child, pose, who, true);
            // Returns instead of breaking: the children have pushed their own mass parts, and the
            // push below would add an empty one.
            return;
        }
    }
    // One part per simple shape. A torus has many leaves but one part, so indices into mass and
    // leaves do not match.
    set.mass.push_back(part);
}

}  // namespace

// An empty compound yields a set with no leaves, which callers must accept.
ShapeSet physics_detail::buildShapes(const ShapeDesc& desc, const std::string& who) {
    ShapeSet set;
    build(set, desc, btTransform::getIdentity(), who, false);
    return set;
}

std::string physics_detail::describe(const char* what, const std::string& name, uint64_t user) {
    return name.empty() ? std::string(what) + " " + std::to_string(user) : name;
}
