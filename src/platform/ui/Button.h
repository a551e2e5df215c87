#pragma once
// A button: a tap (press and release over it), keyboard activation or the console's `click` calls
// its onClick bindings once.

#include "platform/content/Event.h"
#include "platform/ui/Selectable.h"

class Button : public Selectable {
public:
    // Designer values.
    Event onClick;

    /// Calls onClick when the button is usable; false (nothing called) otherwise.
    bool click() override;

protected:
    void pointerClick() override { click(); }
};
