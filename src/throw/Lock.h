#pragma once
#include "platform/core/Component.h"

/// The drag aim on the aim marker: while the pointer pressed on the marker is held, the marker
/// glides towards the ground point under the pointer, and two power values grow from how far forward
/// that point lies. The release hands the throw to the ring and counts it.
class Lock : public Component {
public:
    static Instance<Lock> instance;

    // Designer values and state, in declaration order.
    int layermask = 0;
    float speed = 5;        ///< marker speed towards `target`, units per second of physics time
    Vec3 target{};          ///< ground point the marker moves to; y is 0, z held within 0..13
    bool ready = false;
    bool shoot = false;     ///< true from the first drag frame until the release
    float min = 0;
    float max = 0;          ///< power range of both throw forces, held within 15..37
    float pressTime = 0;    ///< sum of the target's z over the drag frames, held at 4 or less
    ObjectRef windObj;      ///< the wind display, hidden while a drag lasts
    bool dragging = false;  ///< a drag is under way and its release has not been handled

    void onCreate() override;  // registers instance
    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    void onPhysicsStep(float step) override;
    void onFrame(float dt) override;
    void onDeactivate() override;  // a drag under way ends without a throw

    /// `max` as the frame step holds it.
    static float clampMax(float max);
    /// The target's z as the frame step holds it.
    static float clampTargetZ(float z);

private:
    void dragFrame(Vec2 pointer);
    void endDrag();

    bool m_pressLost = false;  // the press under way outlived a drag that was cut short
};
