#pragma once
#include "platform/core/Component.h"

class Slider;

/// The power meter's slider: follows the bar's length while a drag is under way, 0 otherwise.
class powerBar : public Component {
public:
    static Instance<powerBar> instance;

    // Designer values and state, in declaration order.
    double t = 0;          ///< the power shown
    Ref<Slider> slider;    ///< the slider it drives; its range is the scene's
    bool shoot = false;

    void onCreate() override;  // registers instance
    void onFrame(float dt) override;

private:
    bool m_toldNoSlider = false;
};
