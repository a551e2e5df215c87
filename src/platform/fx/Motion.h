#pragma once
// The player's "Reduce motion" choice: effects that would fly about or spin hold still instead.
// Read from the setting "reduceMotion" (0 or 1, shipped in assets/settings.json, overridable in the
// user's settings.json); a screen's toggle may change it for the run through MotionOptions.

#include "platform/core/Component.h"

namespace Motion {
/// True when effects should not move: bursts become a brief flash, spinning stops.
bool reduced();
/// Overrides the setting for the rest of the run.
void setReduced(bool on);
/// Forgets an override, so the setting counts again; for tests.
void resetOverride();
}  // namespace Motion

/// The field an options toggle binds to: `reduceMotion` shows the current choice, and the handler
/// `ReduceMotion(bool)` changes it.
class MotionOptions : public Component {
public:
    bool reduceMotion = false;

    void onActivate() override;  // shows the choice in force
    void ReduceMotion(bool on);
};
