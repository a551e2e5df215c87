#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Image;

/// The on-screen joystick: the knob follows the finger within the background, and the direction
/// it reports never grows longer than 1. Nothing in the game steers by it yet.
class VirtualController : public Component {
public:
    static Instance<VirtualController> instance;

    Vec2 InputDirection{};
    bool leftBtn = false;
    bool rightBtn = false;

    void onCreate() override;  // registers instance
    void onFirstFrame() override;
    void onPointerDown(const PointerEvent& e) override { stick(e); }
    void onPointerDrag(const PointerEvent& e) override { stick(e); }
    void onPointerUp(const PointerEvent& e) override;

private:
    void stick(const PointerEvent& e);

    Ref<Image> bgImg;
    Ref<Image> joystickImg;
};
