/*
 * Asks for the click sound, then loads the scene whose name the button hands over.
 */
#include "menus/GoBack.h"

#include "audio/SoundManager.h"
#include "platform/content/Registry.h"
#include "platform/core/World.h"

void GoBack::GoingBack(const std::string& name) {
    SoundManager::clickIfRegistered();
    world().loadScene(name);
}

REGISTER_COMPONENT(GoBack, handler("GoingBack", &GoBack::GoingBack));
