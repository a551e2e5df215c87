#pragma once
#include "platform/core/Component.h"

/// Bursts confetti at `target` on the frame after a point: a copy of `clone` per raised flag.
class ConfettiPArticle : public Component {
public:
    ObjectRef clone;   ///< the effect template
    ObjectRef target;  ///< where copies appear, and how they are turned

    void onFrame(float dt) override;
};
