#pragma once
#include "platform/core/Component.h"

/// A lock overlay that hides itself once the stored total of throws reaches `achievementUnlocked`.
/// Decided once per screen creation.
class AchievementCheck : public Component {
public:
    ObjectRef locked;             ///< shown while the item is locked
    int loadshotsCount = 0;       ///< the stored total, read at creation
    int achievementUnlocked = 0;  ///< the total the item needs

    void onCreate() override;  // reads the total
    void onFirstFrame() override;
};
