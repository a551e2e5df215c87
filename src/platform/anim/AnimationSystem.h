#pragma once
// The animation step of the frame: after every per-frame hook, each active animator of the world
// takes its transition, advances, fires the events it passed and writes its clip's values.

#include "platform/core/World.h"

class AnimationSystem : public System {
public:
    /// Animators in "unscaledTime" mode advance by the unscaled frame time (menus that play while
    /// the time scale is 0); the rest by `dt`, the scaled frame time.
    void animate(World& world, float dt) override;
};
