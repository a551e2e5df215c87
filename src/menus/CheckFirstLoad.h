#pragma once
#include "platform/core/Component.h"

/// The first-run flag reader: one for the whole run, so the play scene knows whether the player has
/// ever thrown, however often it is loaded.
class CheckFirstLoad : public Component {
public:
    static Instance<CheckFirstLoad> instance;

    int loadTimes = 0;
    int lastLoad = 0;  ///< the last value read under "saveFirst"; 1 once the first throw is stored

    void onCreate() override;  // keeps the first reader of the run, a later copy removes itself
    void onFirstFrame() override;
    void onFrame(float dt) override;
};
