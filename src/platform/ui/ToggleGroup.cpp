/*
 * Finds a group's members by scanning the world's components for live toggles that point to it. No
 * member list is stored, so a toggle that changes group or is destroyed needs no bookkeeping here.
 */
#include "platform/ui/ToggleGroup.h"

#include "platform/content/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/Toggle.h"

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (Component* c : world().components())
        if (auto* t = dynamic_cast<Toggle*>(c); t && !t->destroyed() && t->group.get() == this) out.push_back(t);
    return out;
}

bool ToggleGroup::anyOn() const {
    for (Toggle* t : toggles())
        if (t->isOn()) return true;
    return false;
}

void ToggleGroup::notifyOn(Toggle& on) {
    for (Toggle* t : toggles())
        if (t != &on && t->isOn()) t->setIsOn(false);
}

REGISTER_COMPONENT(ToggleGroup, field("allowSwitchOff", &ToggleGroup::allowSwitchOff));
