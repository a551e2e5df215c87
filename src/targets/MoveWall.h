#pragma once
#include "platform/core/Component.h"

/// An obstacle that goes up and down along its local y at one unit per second, turning at the bounds.
class MoveWall : public Component {
public:
    float timer = 0;
    float maxPos = 0;   ///< upper turning height (local y)
    float minPos = 0;   ///< lower turning height (local y)
    bool move = false;  ///< true while going up

    void onFrame(float dt) override;

    /// One frame of the back-and-forth at one unit per second: at or past a bound it turns, otherwise
    /// it goes on in the direction of `towardsMax`. A long frame overshoots; the next one turns back.
    static float bounce(float v, float minPos, float maxPos, bool& towardsMax, float dt);
};
