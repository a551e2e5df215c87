#pragma once
#include "platform/core/Component.h"

/// Bursts hearts at `target` when a toy is caught: a copy of `clone` each time the bonus
/// platform's heart flag is found set, which it then clears.
class HeartParticle : public Component {
public:
    ObjectRef clone;
    ObjectRef target;

    /// The heart flag of the registered bonus platform (`playHeart`), or nullptr while none is
    /// registered. The bonus platform's own file sets this once at start-up, so that the effects
    /// need not know the platform's class; a plain pointer, so a static initialiser may set it.
    static bool* (*heartFlag)();

    void onFrame(float dt) override;
};
