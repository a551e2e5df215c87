#pragma once
#include <vector>

#include "platform/core/Component.h"

/// The toy banners of the play scene, one per toy, shown by a catch.
class BonusAchievement : public Component {
public:
    static Instance<BonusAchievement> instance;

    std::vector<ObjectRef> bonusAchivUI;  ///< banner n belongs to toy n

    void onCreate() override;  // registers instance
    void onFirstFrame() override;

    /// Shows banner n; a missing banner is told once in the log.
    void show(int n);
};
