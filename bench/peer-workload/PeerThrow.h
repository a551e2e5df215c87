#pragma once
// The side-by-side workload's thrower: the same throw over and over, with a record of where each one
// landed and which triggers it passed, read after the run so that nothing is printed while it is timed.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/RigidBody.h"

/// Puts its rigid body back at its scene pose and throws it with one physics step of `force`, every
/// `every` physics steps from the first.
class PeerThrow : public Component {
public:
    static Instance<PeerThrow> instance;

    // Designer values.
    Ref<RigidBody> rb;
    Vec3 force{};    ///< N, world space, for one physics step
    int every = 500; ///< physics steps from one throw to the next

    struct Throw {
        bool landed = false;
        Vec3 landing{};          ///< where the body was at its first touch of an object named "Ground"
        Vec3 rest{};             ///< where it was at the last step before the next throw
        std::vector<std::string> triggers;  ///< paths of the triggers it entered, in order
    };
    /// One entry per throw so far; valid until the next physics step.
    const std::vector<Throw>& throws() const { return m_throws; }

    void onCreate() override;
    void onPhysicsStep(float step) override;
    void onContactBegin(const Contact& c) override;
    void onTriggerEnter(const Contact& c) override;

private:
    Vec3 m_startPosition{};
    Quat m_startRotation{};
    long long m_steps = 0;
    std::vector<Throw> m_throws;
};
