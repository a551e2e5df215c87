#pragma once
#include "platform/core/Component.h"

/// Counts the throws of the current ad cycle: every point and every miss adds one.
class CountShotADs : public Component {
public:
    static Instance<CountShotADs> instance;

    int shotForAds = 0;  ///< 0..16; GameScript starts the cycle over at 16
    int shotReset = 0;

    void onCreate() override;  // registers instance
};
