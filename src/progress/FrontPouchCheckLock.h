#pragma once
#include "platform/core/Component.h"

/// A lock overlay on an item that unlocks by best score: once any mode's stored best reaches
/// `thisShots`, the overlay goes and the unlocked look is shown. Decided once per screen creation.
class FrontPouchCheckLock : public Component {
public:
    static Instance<FrontPouchCheckLock> instance;

    ObjectRef locked;   ///< shown while the item is locked
    ObjectRef unlocked; ///< shown once it is unlocked
    int loadHighScoreCount = 0;  ///< the best of mode 1 at creation
    int easyScore = 0, normalScore = 0, hardScore = 0, funScore = 0;  ///< the bests of modes 1 to 4, first frame
    int thisShots = 0;  ///< the best score the item needs

    void onCreate() override;  // registers instance
    void onFirstFrame() override;
};
