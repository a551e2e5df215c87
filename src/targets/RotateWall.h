#pragma once
#include "platform/core/Component.h"

/// An obstacle that turns about its own vertical axis at 60 degrees per second, without end.
class RotateWall : public Component {
public:
    float maxPos = 0;
    float minPos = 0;
    bool move = false;

    void onFrame(float dt) override;
};
