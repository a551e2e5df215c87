#pragma once
#include "platform/core/Component.h"

/// Turns a star lying tilted by -90 degrees about x at 10 degrees a second about its own z; holds
/// still with reduced motion.
class RotationStar : public Component {
public:
    void onFrame(float dt) override;
    float angle() const { return x; }

private:
    float x = 0;  // degrees
};
