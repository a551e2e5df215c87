#pragma once
// A rigid body on its object: the object follows the body while it flies, and a kinematic body
// follows its object. Colliders on the object and on its children (down to the next rigid body)
// are the body's shape.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"

class PhysicsSystem;

class RigidBody : public Component {
public:
    // Designer values (changes at run time take effect at the next physics step).
    float mass = 1;                    ///< kg
    float drag = 0;                    ///< linear damping, 0..1 of the speed lost per second
    float angularDrag = 0.05f;         ///< the same for spin
    bool useGravity = true;
    bool kinematic = false;            ///< scene field "isKinematic"
    float sleepThreshold = 0.8f;       ///< m/s below which the body may fall asleep
    float sleepAngularThreshold = 1;   ///< rad/s below which the body may fall asleep

    /// m/s, world space. Zero while the body is not in a physics world.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    /// rad/s, world space.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    /// Asleep: at rest long enough that the physics stopped moving it.
    bool isSleeping() const;
    void wakeUp();
    bool isKinematic() const { return kinematic; }
    /// At once: a body made dynamic starts at rest from its object's pose; a kinematic one holds.
    void setKinematic(bool on);
    /// A continuous force for the next physics step only (velocity change = force × step ÷ mass),
    /// in world space or, with `local`, in the body's own frame as it stands now.
    void addForce(Vec3 force, bool local = false);
    void addRelativeForce(Vec3 force) { addForce(force, true); }
    void addTorque(Vec3 torque, bool local = false);

    void onActivate() override;
    void onDeactivate() override;

private:
    friend class PhysicsSystem;
    PhysicsSystem* m_system = nullptr;
    uint32_t m_entry = 0xffffffffu;
};
