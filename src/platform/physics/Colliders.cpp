/*
 * Turns the values set on a collider into the shape the physics uses. Activation hands the
 * collider to its world's physics system and deactivation takes it back. In between, `shape`
 * builds a description from the fields and a given scale, and `shapeKey` hashes those same fields.
 * The scale is no part of the key, so a change of scale has to be noticed apart from it.
 */
#include "platform/physics/Colliders.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/content/Registry.h"
#include "platform/core/Hash.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystem.h"

namespace {

float largest(float a, float b) { return std::max(std::abs(a), std::abs(b)); }
float largest(Vec3 s) { return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}); }
// Takes the sign off mirrored scales and negative sizes, which would otherwise give negative
// extents.
Vec3 absolute(Vec3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

Axis axisOf(int direction, const Collider& c) {
    if (direction >= 0 && direction <= 2) return Axis(direction);
    Log::once("physics: " + c.object().path() + ": direction must be 0 (x), 1 (y) or 2 (z), got " +
              std::to_string(direction) + "; using 1");
    return Axis::Y;
}

/// Scale along the axis, and the larger of the two across it.
void axisScale(Axis a, Vec3 s, float& along, float& across) {
    // For axis X and scale (2, 3, -4), `along` is 2 and `across` is 4: the section stays round and
    // takes the larger stretch.
    switch (a) {
        case Axis::X: along = std::abs(s.x), across = largest(s.y, s.z); break;
        case Axis::Z: along = std::abs(s.z), across = largest(s.x, s.y); break;
        default: along = std::abs(s.y), across = largest(s.x, s.z); break;
    }
}

}  // namespace

// A world without a physics system leaves `m_system` null, and `onDeactivate` then has nothing to
// undo.
void Collider::onActivate() {
    m_system = PhysicsSystem::of(world());
    if (m_system) m_system->add(*this);
}

void Collider::onDeactivate() {
    if (m_system) m_system->remove(*this);
    m_system = nullptr;
}

// `size` is the full edge length, hence the half. The center keeps the scale's sign, so mirroring
// moves an off-center box to the other side.
ShapeDesc BoxCollider::shape(Vec3 s) const {
    return ShapeDesc::box(absolute(scale(size, s)) * 0.5f).at(scale(center, s));
}
// Must cover every field `shape` reads, or an edit to one would leave the key unchanged.
uint64_t BoxCollider::shapeKey() const { return Fnv1a().add(center).add(size).h; }

// A sphere stays a sphere under uneven scale: radius 0.5 at scale (1, 2, 3) becomes 1.5.
ShapeDesc SphereCollider::shape(Vec3 s) const { return ShapeDesc::sphere(radius * largest(s)).at(scale(center, s)); }
uint64_t SphereCollider::shapeKey() const { return Fnv1a().add(center).add(radius).h; }

ShapeDesc AxialCollider::scaled(Make make, Vec3 s) const {
    Axis a = axisOf(direction, *this);
    float along, across;
    axisScale(a, s, along, across);
    return make(radius * across, height * along, a).at(scale(center, s));
}
uint64_t AxialCollider::shapeKey() const { return Fnv1a().add(center).add(radius).add(height).add(direction).h; }

ShapeDesc CapsuleCollider::shape(Vec3 s) const { return scaled(ShapeDesc::capsule, s); }
ShapeDesc CylinderCollider::shape(Vec3 s) const { return scaled(ShapeDesc::cylinder, s); }

// Points keep the scale's sign, since a mirrored hull is still a hull.
ShapeDesc HullCollider::shape(Vec3 s) const {
    std::vector<Vec3> pts;
    pts.reserve(points.size());
    for (Vec3 p : points) pts.push_back(scale(p, s));
    return ShapeDesc::hull(std::move(pts));
}
uint64_t HullCollider::shapeKey() const {
    // `m_keyed` tells an empty list already hashed from one never hashed, and the `empty` test
    // keeps `memcmp` from being given null pointers. The comparison is by bytes, so 0 against -0
    // merely costs a new hash.
    if (m_keyed && m_keyedPoints.size() == points.size() &&
        (points.empty() || std::memcmp(points.data(), m_keyedPoints.data(), points.size() * sizeof(Vec3)) == 0))
        return m_key;
    Fnv1a k;
    for (Vec3 p : points) k.add(p);
    m_keyedPoints = points;
    m_key = k.h;
    m_keyed = true;
    return m_key;
}

// The ring lies across y, so y scale leaves its major radius alone but can thicken the tube: scale
// (1, 3, 1) turns 0.9 and 0.12 into 0.9 and 0.36.
ShapeDesc TorusCollider::shape(Vec3 s) const {
    return ShapeDesc::torus(majorRadius * largest(s.x, s.z), tubeRadius * largest(s), segments).at(scale(center, s));
}
uint64_t TorusCollider::shapeKey() const {
    return Fnv1a().add(center).add(majorRadius).add(tubeRadius).add(segments).h;
}

REGISTER_COMPONENT(Collider, field("isTrigger", &Collider::isTrigger), field("friction", &Collider::friction),
                   field("bounciness", &Collider::bounciness));
REGISTER_COMPONENT(BoxCollider, field("isTrigger", &BoxCollider::isTrigger), field("friction", &BoxCollider::friction),
                   field("bounciness", &BoxCollider::bounciness), field("center", &BoxCollider::center),
                   field("size", &BoxCollider::size));
REGISTER_COMPONENT(SphereCollider, field("isTrigger", &SphereCollider::isTrigger),
                   field("friction", &SphereCollider::friction), field("bounciness", &SphereCollider::bounciness),
                   field("center", &SphereCollider::center), field("radius", &SphereCollider::radius));
REGISTER_COMPONENT(CapsuleCollider, field("isTrigger", &CapsuleCollider::isTrigger),
                   field("friction", &CapsuleCollider::friction), field("bounciness", &CapsuleCollider::bounciness),
                   field("center", &CapsuleCollider::center), field("radius", &CapsuleCollider::radius),
                   field("height", &CapsuleCollider::height), field("direction", &CapsuleCollider::direction));
REGISTER_COMPONENT(CylinderCollider, field("isTrigger", &CylinderCollider::isTrigger),
                   field("friction", &CylinderCollider::friction), field("bounciness", &CylinderCollider::bounciness),
                   field("center", &CylinderCollider::center), field("radius", &CylinderCollider::radius),
                   field("height", &CylinderCollider::height), field("direction", &CylinderCollider::direction));
// No `center` here: a hull's offset lies in its points.
REGISTER_COMPONENT(HullCollider, field("isTrigger", &HullCollider::isTrigger), field("friction", &HullCollider::friction),
                   field("bounciness", &HullCollider::bounciness), field("points", &HullCollider::points));
REGISTER_COMPONENT(TorusCollider, field("isTrigger", &TorusCollider::isTrigger),
                   field("friction", &TorusCollider::friction), field("bounciness", &TorusCollider::bounciness),
                   field("center", &TorusCollider::center), field("majorRadius", &TorusCollider::majorRadius),
                   field("tubeRadius", &TorusCollider::tubeRadius), field("segments", &TorusCollider::segments));
