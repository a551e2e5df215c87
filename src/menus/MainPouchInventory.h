#pragma once
#include <vector>

#include "platform/core/Component.h"

/// Carries the main pouch's slot lists for the scene; nothing in the game reads them.
class MainPouchInventory : public Component {
public:
    std::vector<ObjectRef> mainPouch;
    std::vector<ObjectRef> spaceObj;
    bool pin1 = false, pin2 = false;
};
