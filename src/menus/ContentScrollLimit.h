#pragma once
#include "platform/core/Component.h"

class RectTransform;

/// Keeps a horizontal list inside its bounds. The names read the other way round: `maxPosX` is the
/// lowest x the list may take and `minPosX` the highest (the shop's bounds are written that way).
class ContentScrollLimit : public Component {
public:
    // Designer values, in declaration order.
    ObjectRef contentUi;  ///< the list's rectangle
    float maxPosX = 0;    ///< lowest allowed world x
    float minPosX = 0;    ///< highest allowed world x

    void onCreate() override;  // takes the rectangle of `contentUi`
    void onFrame(float dt) override;

    /// The limited world position; public for the limiter's tests.
    static Vec3 limit(Vec3 p, float lowest, float highest);

private:
    Ref<RectTransform> m_rect;
};
