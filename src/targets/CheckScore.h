#pragma once
#include "platform/core/Component.h"

/// A target's scoring trigger: the ring's scoring collider entering it scores one point. A trigger
/// that scored hides itself so it cannot count twice in one throw; CheckScoreEntry shows it again.
class CheckScore : public Component {
public:
    static Instance<CheckScore> instance;  ///< the first trigger created in the scene

    int comboCount = 0;  ///< points scored on this trigger since the ring last reset it

    void onCreate() override;  // registers instance
    void onTriggerEnter(const Contact& c) override;
};
