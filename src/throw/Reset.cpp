/*
 * Plays the click, then has the world load the play scene by its name.
 */
#include "throw/Reset.h"

#include "audio/SoundManager.h"
#include "platform/content/Registry.h"
#include "platform/core/World.h"

void Reset::Reseta() {
    SoundManager::clickIfRegistered();
    world().loadScene("SwipeTest");
}

REGISTER_COMPONENT(Reset, handler("Reseta", &Reset::Reseta));
