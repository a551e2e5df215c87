#pragma once
#include "platform/core/Component.h"

/// The sliding board under the rack: while switched on it ping-pongs along its local x between
/// leftPos and rightPos at 0.8 units per second, as a function of game time alone.
class MoveBoard : public Component {
public:
    static Instance<MoveBoard> instance;

    bool moveBoard = false;  ///< switched by the rack layout at the score thresholds
    int leftPos = 0;         ///< set to -6 on the first frame
    int rightPos = 0;        ///< set to 6 on the first frame

    void onCreate() override;  // registers instance
    void onFirstFrame() override;
    void onFrame(float dt) override;

    /// Rises from 0 to `length` over v in [0, length], falls back over [length, 2 length], repeats.
    static float pingpong(float v, float length);
};
