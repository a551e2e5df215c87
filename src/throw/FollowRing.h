#pragma once
#include "platform/core/Component.h"

class Text;

/// The play camera: stands still behind the pad, or, once its button is toggled, follows the
/// thrown ring from 7 units behind and tilts towards `tiltAngle` when the ring is far out.
class FollowRing : public Component {
public:
    static Instance<FollowRing> instance;

    // Designer values and state, in declaration order.
    ObjectRef target;        ///< the object followed: the ring
    float smooth = 2;        ///< rate of the tilt towards `tiltAngle` while following
    float tiltAngle = 0;     ///< pitch about world x, degrees, while following a ring far out
    Vec3 offset{};           ///< camera minus target on the first frame; nothing reads it
    bool togleCamera = false;  ///< following is on
    Ref<Text> onCam;         ///< the toggle button's label

    void onCreate() override;  // registers instance
    void onFirstFrame() override;
    void onPhysicsStep(float step) override;

    /// The toggle button's handler: switches between the fixed and the following camera.
    void FolloRing();

    /// The fixed camera's pitch, degrees about world x.
    static constexpr float kFixedPitch = 42;

private:
    void setLabel(const char* text);
    bool m_toldNoTarget = false;
};
