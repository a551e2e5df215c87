#pragma once
#include "platform/core/Component.h"

/// The loadout holder: keeps floor, ring and mode numbers across scene loads for the play scene.
/// Each is 1-based; 0 means nothing chosen yet.
class ItemsSelections : public Component {
public:
    static Instance<ItemsSelections> instance;

    int primaryPouch = 0;    ///< floor: 1 wood, 2 basketball, 3 play hall
    int frontPouch = 0;      ///< ring: 1 white, 2 blue, 3 life, 4 nepal, 5 donut
    int secondaryPouch = 0;  ///< mode: 1 bottles, 2 beer bottles, 3 bowling pins, 4 bucket

    void onCreate() override;  // keeps the first holder of the run, a later copy removes itself
    void onFirstFrame() override;
    void onFrame(float dt) override;  // copies the loadout screen's picks while it is there
};
