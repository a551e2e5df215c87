#pragma once
#include "platform/core/Component.h"

/// Holds the exit dialog across scene loads: the first dialog of the run serves every later scene,
/// and the copies that later scenes bring remove themselves.
class CloseAppUI : public Component {
public:
    static Instance<CloseAppUI> instance;

    void onCreate() override { instance.claimSurvivor(this); }
};
