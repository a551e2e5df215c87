/*
 * Swaps two panels by the bonus timer: a value above 0 shows the countdown, 0 or less the window.
 */
#include "bonus/BonusHud.h"

#include "bonus/BonusTimerControl.h"
#include "platform/content/Registry.h"

void BonusHud::onFrame(float) {
    const BonusTimerControl* t = BonusTimerControl::instance.get();
    if (!t) return;
    const bool window = t->timer <= 0;
    // Comparing first means setActive runs only on a change.
    if (Object* o = countdownPanel.get(); o && o->activeSelf() == window) o->setActive(!window);
    if (Object* o = windowPanel.get(); o && o->activeSelf() != window) o->setActive(window);
}

REGISTER_COMPONENT(BonusHud, field("countdownPanel", &BonusHud::countdownPanel), field("windowPanel", &BonusHud::windowPanel));
