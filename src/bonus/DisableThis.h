#pragma once
#include "platform/core/Component.h"

class Animator;

/// A banner shown for five seconds from each activation; its animator's "BonusPlay" is raised for
/// the last two of them.
class DisableThis : public Component {
public:
    float time = 0;  ///< seconds since the last activation
    Ref<Animator> anim;

    void onActivate() override;
    void onFrame(float dt) override;
};
