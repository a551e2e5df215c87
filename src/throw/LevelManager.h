#pragma once
#include <vector>

#include "platform/core/Component.h"

class BoxCollider;

/// Sets the play scene up for the chosen mode's wind: the wind zone and the wind displays exist only
/// in the bucket mode, and the wind box is shown while the wind blows on the ring.
class LevelManager : public Component {
public:
    Ref<BoxCollider> wind;          ///< the wind zone, tagged "Wind"
    ObjectRef windBox;              ///< shown while the wind blows
    std::vector<ObjectRef> windUi;  ///< shown only in the wind mode

    void onFirstFrame() override;
    void onFrame(float dt) override;
};
