#pragma once
// The physics room in the frame: mirrors rigid bodies and colliders into a PhysicsWorld, steps it,
// writes flying bodies back to their objects, delivers contact and trigger callbacks, and turns
// pointer presses into press, drag and release callbacks on the object under the pointer.
//
// Install once per world: world.ownSystem(std::make_unique<PhysicsSystem>()). The UI's input seam
// must run before this one, so that a press the UI took (Input::pressTakenByUi) skips the 3D objects.

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SlotPool.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

class Collider;
class RigidBody;

struct RaycastHit {
    Object* object = nullptr;       ///< the hit collider's object; valid until objects are destroyed
    Collider* collider = nullptr;
    Vec3 point{}, normal{};
    float distance = 0;
};

class PhysicsSystem : public System {
public:
    explicit PhysicsSystem(const WorldDesc& desc = {});
    ~PhysicsSystem() override;

    /// The world's physics system, or nullptr when none is installed.
    static PhysicsSystem* of(const World& world) { return world.system<PhysicsSystem>(); }

    PhysicsWorld& physics() { return m_physics; }
    /// Whether ray casts (the pointer's included) hit triggers; true by default.
    void setRaysHitTriggers(bool hit) { m_physics.setRaysHitTriggers(hit); }

    /// Nearest collider along the ray within `maxDistance`, skipping the ignore-raycast layer (2).
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask = ~0u);
    /// The same from the main camera through a screen point (pixels, origin top left).
    bool raycastFromScreen(Vec2 point, RaycastHit& hit, float maxDistance = 1000);

    // --- System seams ---
    void simulate(World& world, float step) override;
    void input(World& world) override;

    // --- For RigidBody and the colliders ---
    void add(RigidBody& rb);
    void remove(RigidBody& rb);
    void add(Collider& c);
    void remove(Collider& c);
    /// The body of `rb`, brought to its object's pose and settings now; an invalid id when absent.
    BodyId bodyOf(RigidBody& rb, bool sync);

    /// The body of `rb` without syncing; an invalid id when absent.
    BodyId peekBody(const RigidBody& rb) const;

private:
    struct BodyEntry {
        RigidBody* rb = nullptr;
        BodyId id;
        uint64_t version = 0;  // the object's transform version the body last matched
        BodyDesc made;         // the rigid body's settings the body has now
    };
    struct ColliderEntry {
        Collider* collider = nullptr;  // null once retired
        ObjectRef object;              // kept while retired, so its last pairs can still be reported
        ColliderId id;
        uint32_t owner = 0xffffffffu;  // body entry, or none for a static collider
        uint64_t ownerStamp = 0;       // m_bodyStamp when `owner` was looked up
        uint64_t ownerHierarchy = 0;   // World::hierarchyVersion() then
        uint64_t version = 0;
        // What the Bullet collider was made from: the component's shape key, trigger flag, owning
        // body entry and generation, and scale.
        uint64_t key = 0, madeFor = 0;
        bool trigger = false;
        Vec3 madeScale{1, 1, 1};
        Vec3 scale{1, 1, 1};       // the object's lossy scale at transform version `scaleVersion`
        uint64_t scaleVersion = 0;
        Pose local;
        float friction = 0, bounciness = 0;
        int layer = 0;
    };

    void sync();
    void syncBody(BodyEntry& e, bool teleport);
    /// `hierarchy`: the world's hierarchy version now.
    void syncCollider(uint32_t slot, uint64_t hierarchy);
    void syncMaterial(ColliderEntry& e, const Collider& c, const Object& o);
    void writeBack();
    void deliver(const std::vector<PhysicsEvent>& events);
    void tellOthersNow(ColliderEntry& e, Object& dying);
    void retire(uint32_t slot);
    Object* objectOf(uint64_t user) const;
    void pointerEvent(Object& o, int kind, const Input& in);

    PhysicsWorld m_physics;
    World* m_world = nullptr;
    SlotPool<BodyEntry> m_bodies;
    // A removed collider's slot stays taken until the step after, so its last pairs can be ended.
    SlotPool<ColliderEntry> m_colliders;
    std::vector<uint32_t> m_retired;
    std::vector<PhysicsEvent> m_delivering;
    uint64_t m_bodyStamp = 1;  // grows whenever a rigid body joins or leaves
    ObjectRef m_pressed;
    Vec2 m_lastPointer{};
};

/// Ray casts through the current world's physics system, for components.
namespace Physics {
/// False (and no hit) when nothing is hit or no physics system is installed.
bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask = ~0u);
bool screenRaycast(Vec2 point, RaycastHit& hit, float maxDistance = 1000);
}  // namespace Physics
