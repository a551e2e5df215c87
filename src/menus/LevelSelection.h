#pragma once
#include "platform/core/Component.h"

/// The mode holder: keeps the chosen mode number across scene loads, so the play scene can read it
/// after the loadout screen is gone. 0 means nothing chosen yet.
class LevelSelection : public Component {
public:
    static Instance<LevelSelection> instance;

    int levels = 0;  ///< mode number: 1 bottles, 2 beer bottles, 3 bowling pins, 4 bucket

    void onCreate() override;  // keeps the first holder of the run, a later copy removes itself
    void onFrame(float dt) override;  // copies the loadout screen's mode while it is there
};
