#pragma once
// An on/off switch. Every change of `isOn` — a tap, keyboard activation, the console, game code —
// fires onValueChanged once with the new value; setting the value it already has fires nothing.

#include "platform/content/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"

class ToggleGroup;

class Toggle : public Selectable {
public:
    // Designer values.
    Ref<ToggleGroup> group;
    Ref<Graphic> graphic;  ///< the check mark, shown while on
    Event onValueChanged;  ///< with the new value (bool)

    bool isOn() const { return m_isOn; }
    void setIsOn(bool on) { set(on, true); }
    void setIsOnWithoutNotify(bool on) { set(on, false); }

    /// As a tap: flips the value, except that a toggle that is on in a group that does not allow
    /// switching off stays on. False when the toggle is not usable.
    bool click() override;

    void onCreate() override;
    /// Shows or hides the check mark for the current value.
    void syncGraphic() const;

protected:
    void pointerClick() override { click(); }

private:
    void set(bool on, bool notify);
    bool m_isOn = false;
};
