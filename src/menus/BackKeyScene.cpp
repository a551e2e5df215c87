/*
 * Handles a back press in order: click sound, then the overlay, then the scene change.
 */
#include "menus/BackKeyScene.h"

#include "audio/SoundManager.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

Instance<BackKeyScene> BackKeyScene::instance;

void BackKeyScene::goBack() {
    SoundManager::clickIfRegistered();
    // An overlay that is switched on under a hidden parent does not count as shown, so the press
    // goes on to the scene.
    if (Object* overlay = closeFirst.get(); overlay && overlay->activeInHierarchy()) {
        overlay->setActive(false);
        return;
    }
    if (scene.empty()) {
        Log::once("BackKeyScene on " + object().path() + ": no scene is set; the back key stays on this screen");
        return;
    }
    world().loadScene(scene);
}

REGISTER_COMPONENT(BackKeyScene, field("scene", &BackKeyScene::scene), field("closeFirst", &BackKeyScene::closeFirst));
