#pragma once
// Rigid bodies, colliders, contacts, triggers and ray casts. The scene components (RigidBody, the
// colliders, PhysicsSystem) sit on top of this; it knows nothing of objects, only of user ids.
//
// Sections: ids and descriptions · the world · bodies · colliders · stepping and events · queries.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

// --- Ids and descriptions -------------------------------------------------------------------------

/// Handle of a rigid body: slot index plus generation; tests false once the body is destroyed.
struct BodyId {
    uint32_t index = 0, generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const BodyId&) const = default;
};

/// Handle of a collider, as BodyId.
struct ColliderId {
    uint32_t index = 0, generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const ColliderId&) const = default;
};

enum class Space { Local, World };
enum class Axis : uint8_t { X, Y, Z };
enum class ShapeKind : uint8_t { Box, Sphere, Capsule, Cylinder, Hull, Torus, Compound };

/// One convex part (or a torus, or a compound of parts). Lengths in world units.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};  ///< Box.
    float radius = 0.5f;                 ///< Sphere, capsule, cylinder.
    float height = 2.0f;                 ///< Capsule (tip to tip) and cylinder, along `axis`.
    Axis axis = Axis::Y;                 ///< Capsule, cylinder.
    std::vector<Vec3> points{};          ///< Hull, in the shape's frame.
    /// Torus around the shape's y axis, built from `segments` capsules along the major circle.
    float majorRadius = 0.9f, tubeRadius = 0.12f;
    int segments = 16;
    /// The parts of a Compound (nested compounds are flattened; a compound inside one is refused).
    std::vector<ShapeDesc> children{};
    /// Pose of the shape in the collider's frame (a collider's `center`, or a compound part's pose).
    Vec3 center{};
    Quat rotation{};

    static ShapeDesc box(Vec3 halfExtents);
    static ShapeDesc sphere(float radius);
    static ShapeDesc capsule(float radius, float height, Axis axis = Axis::Y);
    static ShapeDesc cylinder(float radius, float height, Axis axis = Axis::Y);
    static ShapeDesc hull(std::vector<Vec3> points);
    static ShapeDesc torus(float majorRadius = 0.9f, float tubeRadius = 0.12f, int segments = 16);
    static ShapeDesc compound(std::vector<ShapeDesc> children);
    ShapeDesc& at(Vec3 c, Quat r = {}) { center = c; rotation = r; return *this; }
};

struct BodyDesc {
    Vec3 position{};
    Quat rotation{};
    float mass = 1;                    ///< kg, > 0.
    bool kinematic = false;            ///< Follows setPose() and pushes dynamic bodies; no gravity, no forces.
    bool useGravity = true;
    float linearDamping = 0;           ///< 0..1: fraction of velocity lost per second.
    float angularDamping = 0.05f;      ///< 0..1, as linearDamping.
    float sleepLinear = 0.8f;          ///< m/s below which the body may fall asleep.
    float sleepAngular = 1.0f;         ///< rad/s below which the body may fall asleep.
    Vec3 velocity{}, angularVelocity{};  ///< Initial, m/s and rad/s (world).
    uint64_t userId = 0;               ///< The caller's handle for the body (e.g. an object id).
    bool enabled = true;               ///< A disabled body and its colliders are out of the world.
    std::string name;                  ///< Names the body in log lines (empty: its user id).
};

struct ColliderDesc {
    ShapeDesc shape;
    /// Body this collider belongs to; without one it is static (or a trigger placed by setColliderPose).
    BodyId body;
    /// The collider's frame: relative to the body, or in the world for a static collider.
    Vec3 position{};
    Quat rotation{};
    int layer = 0;                     ///< 0..31.
    /// A trigger reports enter/stay/exit and pushes nothing. A static trigger meets bodies and the
    /// triggers of bodies; a trigger on a body meets everything. A sensor moved by hand belongs on
    /// a kinematic body moved with setPose: two static things never meet.
    bool isTrigger = false;
    bool enabled = true;
    float friction = 0.5f;             ///< Combined with the other collider's by the average.
    float restitution = 0;             ///< Bounciness 0..1, combined by the average.
    uint64_t userId = 0;               ///< Reported in events and ray hits.
    std::string name;                  ///< Names the collider in log lines (empty: its user id).
};

struct WorldDesc {
    Vec3 gravity{0, -9.81f, 0};
    float fixedStep = 0.02f;           ///< s, the step of step() without an argument.
    /// At most this many equal substeps per step: 4 × 5 ms keeps a ring at 45 m/s from passing
    /// through a bottle neck, where swept-sphere CCD would not help (it sweeps a sphere at the ring's
    /// hole).
    int substeps = 4;
    /// A step takes only as many substeps as keep every moving body within this travel per substep
    /// (m), so slow and resting bodies cost one; 0 always takes all of them.
    float substepTravel = 0.03f;
    /// A body whose speeds stay below its sleep thresholds this long falls asleep, s.
    float deactivationTime = 0.5f;
    int ignoreRaycastLayer = 2;        ///< Ray casts never hit colliders on this layer (-1: none).
    bool raysHitTriggers = true;
};

// --- Events and queries ---------------------------------------------------------------------------

enum class EventKind : uint8_t { ContactBegin, ContactEnd, TriggerEnter, TriggerStay, TriggerExit };

/// A contact or trigger change between colliders a and b (a pair is a trigger pair when either is
/// a trigger). End and exit events of removed colliders still carry their user ids.
struct PhysicsEvent {
    EventKind kind{};
    ColliderId a, b;
    uint64_t userA = 0, userB = 0;
    Vec3 point{};   ///< World point of the deepest contact (zero for end/exit).
    Vec3 normal{};  ///< Unit normal on b pointing towards a (zero for end/exit).
};

struct RayHit {
    Vec3 point{}, normal{};
    float distance = 0;
    ColliderId collider;
    uint64_t userId = 0;
};

struct Pose {
    Vec3 position{};
    Quat rotation{};
};

// --- The world ------------------------------------------------------------------------------------

class PhysicsWorld {
public:
    explicit PhysicsWorld(const WorldDesc& desc = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const WorldDesc& desc() const;
    void setGravity(Vec3 g);
    void setRaysHitTriggers(bool hit);

    // --- Bodies ---
    BodyId createBody(const BodyDesc& desc);
    /// Destroys the body and every collider attached to it (their pairs end at the next step).
    void destroyBody(BodyId body);
    bool valid(BodyId body) const;
    /// Takes the body and its colliders out of the world or puts them back; leaving ends their pairs.
    void setBodyEnabled(BodyId body, bool enabled);
    bool bodyEnabled(BodyId body) const;

    Pose pose(BodyId body) const;
    /// Kinematic: the body moves there over the next step (pushing what is in the way).
    /// Dynamic: teleports (the velocity stays).
    void setPose(BodyId body, Vec3 position, Quat rotation);
    /// Puts the body there at once, kinematic or not; a kinematic body carries no velocity from it.
    void teleport(BodyId body, Vec3 position, Quat rotation);

    bool isKinematic(BodyId body) const;
    /// Switching to dynamic starts the body at rest where it stands; to kinematic holds it there.
    void setKinematic(BodyId body, bool kinematic);
    float mass(BodyId body) const;
    void setMass(BodyId body, float mass);
    void setUseGravity(BodyId body, bool use);
    void setDamping(BodyId body, float linear, float angular);
    void setSleepThresholds(BodyId body, float linear, float angular);

    Vec3 velocity(BodyId body) const;
    void setVelocity(BodyId body, Vec3 v);
    Vec3 angularVelocity(BodyId body) const;
    void setAngularVelocity(BodyId body, Vec3 w);
    bool isSleeping(BodyId body) const;
    void wakeUp(BodyId body);
    /// A continuous force for the next step only: the velocity changes by force × step ÷ mass.
    /// Local forces are turned into the world frame with the body's rotation now. Kinematic: ignored.
    void addForce(BodyId body, Vec3 force, Space space = Space::World);
    void addTorque(BodyId body, Vec3 torque, Space space = Space::World);

    // --- Colliders ---
    ColliderId createCollider(const ColliderDesc& desc);
    void destroyCollider(ColliderId collider);
    bool valid(ColliderId collider) const;
    /// A disabled collider is out of the world: its pairs end at the next step.
    void setColliderEnabled(ColliderId collider, bool enabled);
    bool colliderEnabled(ColliderId collider) const;
    /// Attached: the pose relative to the body. Static: the world pose (wakes bodies around it).
    void setColliderPose(ColliderId collider, Vec3 position, Quat rotation);
    /// World pose of the collider's frame.
    Pose colliderPose(ColliderId collider) const;
    void setColliderMaterial(ColliderId collider, float friction, float restitution);
    void setColliderLayer(ColliderId collider, int layer);
    BodyId colliderBody(ColliderId collider) const;
    uint64_t colliderUser(ColliderId collider) const;

    // --- Stepping and events ---
    /// Advances by `dt` seconds in up to WorldDesc::substeps equal substeps.
    void step(float dt);
    void step() { step(desc().fixedStep); }
    /// The events of the last step, in the order they happened (the union over its substeps).
    /// Valid until the next step; copy what you keep.
    const std::vector<PhysicsEvent>& events() const;
    /// Appends, for every pair the collider touches now, the end or exit event its leaving would
    /// bring: for telling the other side at once when an object is destroyed.
    void touchingPairs(ColliderId collider, std::vector<PhysicsEvent>& out) const;

    // --- Queries ---
    /// Nearest hit along `direction` (need not be unit) within `maxDistance`, skipping the
    /// ignore-raycast layer, layers outside `layerMask`, and triggers unless raysHitTriggers.
    std::optional<RayHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = 1000,
                                  uint32_t layerMask = 0xffffffffu) const;

    struct Impl;

private:
    std::unique_ptr<Impl> m;
};
