#include "menus/OptionsController.h"

#include "audio/SoundManager.h"
#include "platform/content/Registry.h"
#include "platform/core/World.h"

void OptionsController::OptionsMenu(const std::string& name) {
    SoundManager::clickIfRegistered();
    world().loadScene(name);
}

void OptionsController::Credits() {
    SoundManager::clickIfRegistered();
    // Shown in the scene, not the own flag: a panel under a hidden parent counts as hidden and is shown.
    if (Object* panel = creditsUI.get()) panel->setActive(!panel->activeInHierarchy());
}

void OptionsController::CloseCredits() { Credits(); }

REGISTER_COMPONENT(OptionsController, field("creditsUI", &OptionsController::creditsUI),
                   handler("OptionsMenu", &OptionsController::OptionsMenu), handler("Credits", &OptionsController::Credits),
                   handler("CloseCredits", &OptionsController::CloseCredits));
