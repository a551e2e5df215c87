#pragma once
#include "platform/core/Component.h"

/// Puts its object at a new random spot right of the centre each time it is shown.
class Right : public Component {
public:
    void onActivate() override;
};
