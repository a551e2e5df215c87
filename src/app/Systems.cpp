#include "app/Systems.h"

#include "app/App.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/UiSystem.h"

void installSystems(App& app) {
    World& world = app.world();
    // In the order their seams run within a frame. The UI comes first: its input seam takes presses
    // on interactive elements before the physics room routes the pointer to 3D objects.
    world.ownSystem(std::make_unique<UiSystem>());
    world.ownSystem(std::make_unique<PhysicsSystem>());
    world.ownSystem(std::make_unique<AnimationSystem>());
    AudioDeviceDesc audio;
    // Headless runs keep time by the frame clock, so their sounds end with it rather than the sound card's.
    audio.silent = app.options().headless;
    world.ownSystem(std::make_unique<AudioSystem>(audio));
}
