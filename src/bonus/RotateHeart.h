#pragma once
#include "platform/core/Component.h"

/// Turns its object about the world's vertical at 20 degrees a second, upright; holds still with
/// reduced motion.
class RotateHeart : public Component {
public:
    void onFrame(float dt) override;
    float angle() const { return rot; }

private:
    float rot = 0;  // degrees, never wrapped
};
