#include "app/Systems.h"

#include "app/App.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

void installSystems(App& app) {
    World& world = app.world();
    (void)world;
    // One line per room, in the order their seams run within a frame.
    world.ownSystem(std::make_unique<UiSystem>());  // first: its input seam takes UI presses before the 3D pointer routing
    world.ownSystem(std::make_unique<AnimationSystem>());
}
