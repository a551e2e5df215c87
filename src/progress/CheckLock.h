#pragma once
#include "platform/core/Component.h"

/// A lock overlay on an item that unlocks by total throws: once the stored total reaches
/// `thisShots`, the overlay goes and the unlocked look is shown. Decided once per screen creation.
class CheckLock : public Component {
public:
    static Instance<CheckLock> instance;

    ObjectRef locked;        ///< shown while the item is locked
    ObjectRef unlocked;      ///< shown once it is unlocked
    int loadshotsCount = 0;  ///< the stored total, read at creation
    int thisShots = 0;       ///< the total the item needs

    void onCreate() override;  // registers instance, reads the total
    void onFirstFrame() override;
};
