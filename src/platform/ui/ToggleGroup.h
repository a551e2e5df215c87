#pragma once
// Makes the toggles that name it mutually exclusive: switching one on switches the others off.

#include <vector>

#include "platform/core/Component.h"

class Toggle;

class ToggleGroup : public Component {
public:
    // Designer values.
    bool allowSwitchOff = false;  ///< whether a tap may switch off the toggle that is on

    /// The live toggles whose `group` is this one, in creation order.
    std::vector<Toggle*> toggles() const;
    bool anyOn() const;
    /// Switches every other toggle of the group off (each fires its own change event).
    void notifyOn(Toggle& on);
};
