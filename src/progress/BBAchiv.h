#pragma once
#include "platform/core/Component.h"

class Animator;

/// The small ceremony after the very first throw: shown while the stored total is exactly 1 and
/// "savingBB" is still 0; recorded for good only when its animation has run to the end.
class BBAchiv : public Component {
public:
    ObjectRef discoHall;       ///< the ceremony panel
    Ref<Animator> discoAnim;
    int checkShott = 0;        ///< "savingBB" in memory: 0 pending, 1 started
    int finishedShot = 0;
    int loadTotalShot = 0;     ///< the stored total, read at creation

    void onCreate() override;  // reads "savingBB" and the total
    void onFrame(float dt) override;

    /// Bound to the event at the end of the panel's animation.
    void AnimEnd();
};
