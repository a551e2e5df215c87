#pragma once
#include "platform/core/Component.h"

/// Puts its object at a new random spot left of the centre each time it is shown.
class Left : public Component {
public:
    void onActivate() override;
};
