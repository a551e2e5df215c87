#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animator.h"

void AnimationSystem::animate(World& world, float dt) {
    const std::vector<Animator*>& all = Animator::live();
    // Animators made by this frame's event handlers start next frame; the bound is re-read in case a
    // handler loaded a scene at once and freed some.
    const size_t count = all.size();
    for (size_t i = 0; i < count && i < all.size(); ++i) {
        Animator* a = all[i];
        if (&a->world() != &world || !a->isActiveAndEnabled() || a->destroyed()) continue;
        a->update(a->unscaledTime() ? world.time().unscaledFrameTime : dt);
    }
}
