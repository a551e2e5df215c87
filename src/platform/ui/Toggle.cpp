/*
 * Holds an on/off value, shows it through the alpha of `graphic` and reports changes through
 * onValueChanged. A tap enters at click; set updates the value and graphic, then the group, then
 * the listeners.
 */
#include "platform/ui/Toggle.h"

#include "platform/content/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/ToggleGroup.h"

void Toggle::onCreate() {
    Selectable::onCreate();
    syncGraphic();
}

void Toggle::syncGraphic() const {
    if (Graphic* g = graphic.get()) g->alpha = m_isOn ? 1.0f : 0.0f;
}

void Toggle::set(bool on, bool notify) {
    if (m_isOn == on) return;
    m_isOn = on;
    syncGraphic();
    // The others go off first, so by the time this toggle's handlers run the group is consistent.
    if (on)
        if (ToggleGroup* g = group.get()) g->notifyOn(*this);
    // The group call may run code that switches this toggle again; the event is then skipped,
    // since its value would be stale.
    if (notify && m_isOn == on) {
        EventArg arg;
        arg.value = on;
        onValueChanged.invoke(arg);
    }
}

bool Toggle::click() {
    if (!usable()) return false;
    ToggleGroup* g = group.get();
    // The group needs one toggle on, so the tap counts as handled but changes nothing.
    if (m_isOn && g && !g->allowSwitchOff) return true;
    setIsOn(!m_isOn);
    return true;
}

REGISTER_COMPONENT(Toggle, field("interactable", &Toggle::interactable), field("targetGraphic", &Toggle::targetGraphic),
                   field("normalColor", &Toggle::normalColor), field("highlightedColor", &Toggle::highlightedColor),
                   field("pressedColor", &Toggle::pressedColor), field("disabledColor", &Toggle::disabledColor),
                   property("isOn", &Toggle::isOn, &Toggle::setIsOn), field("group", &Toggle::group), field("graphic", &Toggle::graphic),
                   field("onValueChanged", &Toggle::onValueChanged));
