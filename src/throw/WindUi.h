#pragma once
#include "platform/core/Component.h"

class RectTransform;
class Text;

/// Shows the wind of the coming throw: an arrow that points the way it pushes and its strength.
class WindUi : public Component {
public:
    Ref<RectTransform> windDir;  ///< the arrow; its picture points to +x, mirrored for a push to -x
    Ref<Text> windPower;         ///< the strength, 1 to 3

    void onFrame(float dt) override;
};
