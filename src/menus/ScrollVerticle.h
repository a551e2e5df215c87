#pragma once
#include "platform/core/Component.h"

class RectTransform;

/// Keeps a vertical list inside its bounds, in local space. As with the horizontal limiter,
/// `maxPosY` is the lowest y the list may take and `minPosY` the highest.
class ScrollVerticle : public Component {
public:
    // Designer values, in declaration order.
    ObjectRef contentUi;  ///< the list's rectangle
    float maxPosY = 0;    ///< lowest allowed local y
    float minPosY = 0;    ///< highest allowed local y

    void onCreate() override;  // takes the rectangle of `contentUi`
    void onFrame(float dt) override;

    /// The limited local position; public for the limiter's tests.
    static Vec3 limit(Vec3 p, float lowest, float highest);

private:
    Ref<RectTransform> m_rect;
};
