/*
 * Passes a component's calls on to the body that the physics system keeps for it. The system
 * pointer is taken on activation and cleared on deactivation; without it, readers return zero or
 * false and writers reach no body. Calls that set velocity, force, torque or the kinematic flag
 * get the body through bodyOf(*this, true), which syncs it with the component first. Readers and
 * wakeUp go through peekBody instead.
 */
#include "platform/physics/RigidBody.h"

#include "platform/content/Registry.h"
#include "platform/physics/PhysicsSystem.h"

void RigidBody::onActivate() {
    m_system = PhysicsSystem::of(world());
    if (m_system) m_system->add(*this);
}

void RigidBody::onDeactivate() {
    if (m_system) m_system->remove(*this);
    // Cleared so that later calls take the path without a system, and a second deactivation
    // removes nothing.
    m_system = nullptr;
}

Vec3 RigidBody::velocity() const { return m_system ? m_system->physics().velocity(m_system->peekBody(*this)) : Vec3{}; }

void RigidBody::setVelocity(Vec3 v) {
    if (m_system) m_system->physics().setVelocity(m_system->bodyOf(*this, true), v);
}

Vec3 RigidBody::angularVelocity() const {
    return m_system ? m_system->physics().angularVelocity(m_system->peekBody(*this)) : Vec3{};
}

void RigidBody::setAngularVelocity(Vec3 w) {
    if (m_system) m_system->physics().setAngularVelocity(m_system->bodyOf(*this, true), w);
}

bool RigidBody::isSleeping() const { return m_system && m_system->physics().isSleeping(m_system->peekBody(*this)); }

void RigidBody::wakeUp() {
    if (m_system) m_system->physics().wakeUp(m_system->peekBody(*this));
}

void RigidBody::setKinematic(bool on) {
    // Stored before the sync, which compares against this field, and kept even while no system is
    // there.
    kinematic = on;
    // The sync sees the flag change: the body switches where its object stands now.
    if (m_system) m_system->bodyOf(*this, true);
}

void RigidBody::addForce(Vec3 force, bool local) {
    if (!m_system) return;
    // Synced first: a ring turned towards its aim this frame is thrown along its new heading.
    BodyId id = m_system->bodyOf(*this, true);
    m_system->physics().addForce(id, force, local ? Space::Local : Space::World);
}

void RigidBody::addTorque(Vec3 torque, bool local) {
    if (!m_system) return;
    BodyId id = m_system->bodyOf(*this, true);
    m_system->physics().addTorque(id, torque, local ? Space::Local : Space::World);
}

REGISTER_COMPONENT(RigidBody, field("mass", &RigidBody::mass), field("drag", &RigidBody::drag),
                   field("angularDrag", &RigidBody::angularDrag), field("useGravity", &RigidBody::useGravity),
                   field("isKinematic", &RigidBody::kinematic), field("sleepThreshold", &RigidBody::sleepThreshold),
                   field("sleepAngularThreshold", &RigidBody::sleepAngularThreshold));
