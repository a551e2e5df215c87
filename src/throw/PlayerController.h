#pragma once
#include "platform/core/Component.h"

class Slider;

/// The power slider: an input from 0 to 12 that sets the aim distance and the ring's forward
/// strength directly, and keeps the aim raised so the ring faces its target. It does not throw.
class PlayerController : public Component {
public:
    // Designer values, in declaration order.
    Ref<Slider> powerSlider;
    ObjectRef targetPad;

    void onFirstFrame() override;
    void onFrame(float dt) override;

    /// Writes the slider's value into the aim and the ring; also the slider's value-changed handler.
    void PowerSlider();

private:
    void holdRange(Slider& s);
    bool m_toldNoSlider = false;
};
