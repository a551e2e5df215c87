#pragma once
// The physics room's private state over Bullet. Included only by src/platform/physics/*.cpp.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/SlotPool.h"
#include "platform/physics/PhysicsWorld.h"

namespace physics_detail {

constexpr uint32_t kNone = 0xffffffffu;

/// Broadphase groups. Nothing static pairs with anything static: a rack of scoring triggers close
/// together would otherwise report each other every step. A trigger attached to a body (kinematic
/// ones included) pairs with everything, static triggers and static solids too.
enum Group : int {
    kDynamic = 1 << 0,
    kKinematic = 1 << 1,
    kStatic = 1 << 2,
    kMovingTrigger = 1 << 3,  // attached to a body: follows it every substep
    kStaticTrigger = 1 << 4,
};
constexpr int kMaskDynamic = kDynamic | kKinematic | kStatic | kMovingTrigger | kStaticTrigger;
constexpr int kMaskKinematic = kDynamic | kMovingTrigger | kStaticTrigger;
constexpr int kMaskStatic = kDynamic | kMovingTrigger;
constexpr int kMaskMovingTrigger = kMaskDynamic;
constexpr int kMaskStaticTrigger = kDynamic | kKinematic | kMovingTrigger;

/// What a Bullet collision object stands for: its user index 2 holds the kind, index 1 the slot.
enum ObjectKind : int { kNotOurs = 0, kBodyObject = 1, kColliderObject = 2 };

/// A part's share of the mass properties: volume and inertia per unit mass about its own centre,
/// diagonal in its own frame; `pose` places it in the collider's frame.
struct MassPart {
    float volume = 0;
    btVector3 inertia{0, 0, 0};
    btTransform pose = btTransform::getIdentity();
};

/// The Bullet shapes of one collider: convex leaves placed in the collider's frame.
struct ShapeSet {
    std::vector<std::unique_ptr<btCollisionShape>> owned;
    std::vector<btCollisionShape*> leaves;
    std::vector<btTransform> poses;
    std::vector<MassPart> mass;
};

struct ColliderRec {
    ShapeSet shapes;
    std::unique_ptr<btCompoundShape> ownCompound;  // for a static or trigger object with several leaves
    std::unique_ptr<btCollisionObject> object;     // static and trigger colliders only
    uint32_t body = kNone;
    btTransform frame = btTransform::getIdentity();  // relative to the body, or the world pose
    // A lone leaf's own pose in the collider: its collision object carries it (objectFrame()), so
    // the leaf needs no compound around it and meets others through Bullet's cheaper algorithms.
    btTransform leafPose = btTransform::getIdentity();
    btTransform objectFrame() const { return frame * leafPose; }
    int layer = 0;
    bool trigger = false, enabled = true, inWorld = false;
    float friction = 0.5f, restitution = 0;
    uint64_t user = 0;
    std::string who;  // "Ring#TorusCollider", for log lines
};

struct BodyRec {
    std::unique_ptr<btRigidBody> rb;  // set exactly while the slot is live
    std::unique_ptr<btCompoundShape> shape;
    std::vector<uint32_t> childCollider;  // compound child index -> collider slot
    std::vector<uint32_t> colliders;      // every collider attached, solid or trigger
    float mass = 1;
    btVector3 inertia{1, 1, 1};
    bool kinematic = false, useGravity = true, enabled = true, inWorld = false;
    btVector3 force{0, 0, 0}, torque{0, 0, 0};
    bool pushed = false;
    btTransform kinFrom = btTransform::getIdentity(), kinTo = btTransform::getIdentity();
    bool kinMoving = false;
    uint64_t user = 0;
    std::string who;  // "Ring#RigidBody", for log lines
};

/// A pair of colliders found touching; keyA < keyB.
struct PairState {
    uint64_t keyA = 0, keyB = 0;
    uint64_t userA = 0, userB = 0;
    bool trigger = false;
    float depth = 0;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};
    uint64_t since = 0;  // step in which the pair began
};

inline btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 vec(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline Quat quat(const btQuaternion& q) { return {float(q.x()), float(q.y()), float(q.z()), float(q.w())}; }
inline btTransform transform(Vec3 p, Quat q) { return btTransform(bt(q.normalized()), bt(p)); }
inline uint64_t packKey(uint32_t index, uint32_t generation) { return (uint64_t(index) << 32) | generation; }

bool isFinite(Vec3 v);
bool isFinite(Quat q);
/// A pose from the caller: non-finite parts are logged and replaced so Bullet never sees a NaN.
btTransform safePose(Vec3 p, Quat q, const std::string& who, const char* call = nullptr);
/// A value within 0..1, or the nearest one with a log line.
float clampUnit(float v, const std::string& who, const char* what);
/// A positive mass, or 1 with a log line.
float positiveMass(float m, const std::string& who);
/// Logs once that a function was given a stale id.
void staleId(const char* fn);

/// Bullet's contact-added hook (process-wide): gives each new point the touching colliders' materials.
bool combineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                      const btCollisionObjectWrapper* w1, int part1, int index1);

/// The dispatcher's near callback: pairs with a trigger go to Impl::testTriggerPair, the rest to
/// Bullet's own narrow phase.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

/// Closest points of the segment p + t·d (t in 0..1) and the box of half extents h around the
/// origin, all in the box's frame: the squared distance, 0 when they meet. The squared distance
/// along the segment is convex and quadratic between the points where the segment crosses a
/// face plane, so its least value is on one of those pieces.
btScalar segmentToBox(const btVector3& p, const btVector3& d, const btVector3& h, btVector3& onSegment,
                      btVector3& onBox);
/// As segmentToBox for the solid cylinder of radius r and half height h along axis `up`. The
/// distance is convex along the segment; the points where the segment crosses the side or a cap
/// plane cut it into pieces in which the nearest part of the cylinder is its side, a cap, or a
/// rim, and each piece's least value is found in closed form (side, cap) or by halving (rim).
btScalar segmentToCylinder(const btVector3& p, const btVector3& d, btScalar r, btScalar h, int up,
                           btVector3& onSegment, btVector3& onCylinder);

/// Has the dispatcher meet capsules with boxes and cylinders in closed form (CapsuleContacts.cpp);
/// `keep` holds what it registers for as long as the dispatcher lives.
void useCapsuleContacts(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config,
                        std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>>& keep);

/// Builds the Bullet shapes and mass parts of a description; logs and repairs bad dimensions.
ShapeSet buildShapes(const ShapeDesc& desc, const std::string& who);
/// The name given, or "collider USERID", as log lines name it.
std::string describe(const char* what, const std::string& name, uint64_t user);

}  // namespace physics_detail

struct PhysicsWorld::Impl {
    WorldDesc desc;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> ownAlgorithms;  // registered with the dispatcher
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    SlotPool<physics_detail::BodyRec> bodies;
    SlotPool<physics_detail::ColliderRec> colliders;

    std::vector<physics_detail::PairState> touching, found, next;  // reused every substep
    std::vector<physics_detail::PairState> triggerHits;             // this substep's, from testTriggerPair
    std::vector<PhysicsEvent> events;
    uint64_t stepIndex = 0;

    explicit Impl(const WorldDesc& d);
    ~Impl();

    physics_detail::BodyRec* body(BodyId id);
    const physics_detail::BodyRec* body(BodyId id) const;
    physics_detail::ColliderRec* collider(ColliderId id);
    const physics_detail::ColliderRec* collider(ColliderId id) const;
    ColliderId colliderHandle(uint32_t slot) const { return {slot, colliders.generation(slot)}; }

    /// The collider slot behind a Bullet object and (for a body's compound) a child index.
    uint32_t colliderOf(const btCollisionObject* o, int childIndex) const;

    void rebuildBody(uint32_t slot);
    void addBodyToWorld(uint32_t slot);
    void removeBodyFromWorld(uint32_t slot);
    void addColliderObject(uint32_t slot);
    void removeColliderObject(uint32_t slot);
    void placeAttachedTriggers(const physics_detail::BodyRec& b);
    void wakeBodiesAround(const btVector3& min, const btVector3& max);
    /// Gives a static object moved by hand its new bounds in the broad phase; `min`/`max` are its
    /// shape's box where it now stands.
    void moveStaticProxy(btCollisionObject* o, const btVector3& min, const btVector3& max);
    void destroyColliderSlot(uint32_t slot, bool rebuildOwner);

    /// How many substeps the step of `dt` takes (see WorldDesc::substepTravel).
    int substepsFor(float dt) const;
    void collectPairs();
    void diffPairs();
    /// A pair with a trigger in it needs to know only whether the two touch, not how deep: a GJK
    /// distance per pair of leaves (no penetration depth, no contact manifold, no algorithm kept),
    /// stopping at the first pair of colliders found touching. Adds to `triggerHits`; `asleep`
    /// (both objects sleeping) carries over what touched before instead of testing.
    void testTriggerPair(const btCollisionObject* a, const btCollisionObject* b, bool asleep);
    bool isTrigger(const btCollisionObject* o) const;
};
