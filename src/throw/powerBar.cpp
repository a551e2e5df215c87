/*
 * Shows the aim's power on a slider: Lock tells whether an aim is under way, ScalePower supplies
 * the bar length and the formula. The length comes from temp, which outlasts the aim, so the
 * aiming flag must decide whether it counts.
 */
#include "throw/powerBar.h"

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/ui/Slider.h"
#include "throw/Lock.h"
#include "throw/ScalePower.h"

Instance<powerBar> powerBar::instance;

void powerBar::onCreate() { instance.claim(this); }

void powerBar::onFrame(float) {
    bool aiming = false;
    Lock::instance.use("powerBar", [&](Lock& l) { aiming = l.shoot; });
    float length = 0;
    ScalePower::instance.use("powerBar", [&](ScalePower& bar) { length = bar.temp.z; });
    Slider* s = slider.get();
    // Told once; t is still kept up to date without a slider.
    if (!s && !m_toldNoSlider) {
        m_toldNoSlider = true;
        Log::line("powerBar on " + object().path() + ": the field slider names no slider; the power is not shown");
    }
    if (aiming) {
        // A length of 12 gives 4.
        t = ScalePower::power(length);
        if (s) s->setValue(static_cast<float>(t));
        // Unlike the label, the slider keeps the shortest bar's power; only t drops to 0.
        if (length <= 8.0f) t = 0;
    } else {
        t = 0;
        if (s) s->setValue(0);
    }
}

REGISTER_COMPONENT(powerBar, field("t", &powerBar::t), field("slider", &powerBar::slider), field("shoot", &powerBar::shoot));
