#pragma once
#include "platform/core/Component.h"

/// An obstacle that goes side to side along its local x at one unit per second, turning at the bounds.
class MoveWallSide : public Component {
public:
    float maxPos = 0;   ///< right turning point (local x)
    float minPos = 0;   ///< left turning point (local x)
    bool move = false;  ///< true while going towards maxPos

    void onFrame(float dt) override;
};
