#include "throw/PlayerController.h"

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/ui/Slider.h"
#include "throw/Lock.h"
#include "throw/Shoot.h"

void PlayerController::holdRange(Slider& s) {
    s.setMinValue(0);
    s.setMaxValue(12);
}

void PlayerController::onFirstFrame() {
    if (Slider* s = powerSlider.get()) {
        s->setValue(0);
        holdRange(*s);
    }
}

void PlayerController::onFrame(float) {
    if (Slider* s = powerSlider.get()) holdRange(*s);
    PowerSlider();
}

void PlayerController::PowerSlider() {
    Slider* s = powerSlider.get();
    if (!s) {
        if (!m_toldNoSlider) {
            m_toldNoSlider = true;
            Log::line("PlayerController on " + object().path() + ": the field powerSlider names no slider; it sets no power");
        }
        return;
    }
    const float value = s->value();
    Lock::instance.use("PlayerController", [value](Lock& l) {
        l.ready = true;
        l.shoot = true;
        l.target.z = value;
    });
    // Held as the ring holds it: the ring's own clamp may already have run this frame, and a slider
    // at its low end must not hand the next throw a strength below the ring's least.
    if (Shoot* ring = Shoot::instance.get()) ring->force = Shoot::clampForce(value);
}

REGISTER_COMPONENT(PlayerController, field("powerSlider", &PlayerController::powerSlider),
                   field("targetPad", &PlayerController::targetPad), handler("PowerSlider", &PlayerController::PowerSlider));
