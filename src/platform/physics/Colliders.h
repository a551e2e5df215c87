#pragma once
// Colliders: the shape of an object for contacts, triggers and ray casts. A collider belongs to the
// nearest rigid body on its object or above it; without one it is static and follows its object.
// Enabling or disabling the component puts it into or takes it out of the world (pairs it leaves
// end at the next physics step). The object's layer is the collider's layer; its world scale
// scales the shape.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"

class PhysicsSystem;

class Collider : public Component {
public:
    // Designer values common to every collider.
    bool isTrigger = false;
    float friction = 0.5f;    ///< combined with the other collider's by the average
    float bounciness = 0;     ///< 0..1, combined by the average

    /// The shape in the object's own frame, scaled by the object's world scale.
    virtual ShapeDesc shape(Vec3 scale) const = 0;
    /// A fingerprint of the designer values the shape is made from, to notice changes cheaply.
    virtual uint64_t shapeKey() const = 0;

    void onActivate() override;
    void onDeactivate() override;

private:
    friend class PhysicsSystem;
    PhysicsSystem* m_system = nullptr;
    uint32_t m_entry = 0xffffffffu;
};

class BoxCollider : public Collider {
public:
    Vec3 center{};
    Vec3 size{1, 1, 1};
    ShapeDesc shape(Vec3 scale) const override;
    uint64_t shapeKey() const override;
};

class SphereCollider : public Collider {
public:
    Vec3 center{};
    float radius = 0.5f;
    ShapeDesc shape(Vec3 scale) const override;
    uint64_t shapeKey() const override;
};

/// A round shape along the object's x (direction 0), y (1) or z (2) axis; `height` runs tip to tip.
class AxialCollider : public Collider {
public:
    Vec3 center{};
    float radius = 0.5f;
    float height = 2;
    int direction = 1;
    uint64_t shapeKey() const override;

protected:
    using Make = ShapeDesc (*)(float radius, float height, Axis axis);
    /// `make` given the radius and height scaled by `scale`, placed at the scaled center.
    ShapeDesc scaled(Make make, Vec3 scale) const;
};

class CapsuleCollider : public AxialCollider {
public:
    ShapeDesc shape(Vec3 scale) const override;
};

class CylinderCollider : public AxialCollider {
public:
    ShapeDesc shape(Vec3 scale) const override;
};

/// The convex hull of `points` (a drawn mesh's vertices will do: big hulls are simplified).
class HullCollider : public Collider {
public:
    std::vector<Vec3> points;
    ShapeDesc shape(Vec3 scale) const override;
    uint64_t shapeKey() const override;

private:
    // The points the key was last taken from: comparing is cheaper than hashing them every step.
    mutable std::vector<Vec3> m_keyedPoints;
    mutable uint64_t m_key = 0;
    mutable bool m_keyed = false;
};

/// A ring around the object's y axis: `segments` capsules along the major circle, with the inertia
/// of a true torus, so that it can drop over a bottle neck.
class TorusCollider : public Collider {
public:
    Vec3 center{};
    float majorRadius = 0.9f;
    float tubeRadius = 0.12f;
    int segments = 16;
    ShapeDesc shape(Vec3 scale) const override;
    uint64_t shapeKey() const override;
};
