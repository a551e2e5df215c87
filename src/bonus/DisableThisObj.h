#pragma once
#include "platform/core/Component.h"

class Animator;

/// An unlock panel shown for five seconds from each activation, then lowered ("RingUnlock") and hidden.
class DisableThisObj : public Component {
public:
    float time = 0;  ///< seconds since the last activation
    Ref<Animator> anim;

    void onActivate() override;
    void onFrame(float dt) override;
};
