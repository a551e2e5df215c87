#include "menus/MenuManager.h"

#include "audio/SoundManager.h"
#include "platform/content/Registry.h"
#include "platform/core/World.h"

// The click player is expected in every scene with a menu button; a run that lacks it (a --scene
// start into a bare scene) still moves on rather than leaving the player on a dead button.
void MenuManager::Menus(const std::string& name) {
    SoundManager::clickIfRegistered();
    world().loadScene(name);
}

REGISTER_COMPONENT(MenuManager, handler("Menus", &MenuManager::Menus));
