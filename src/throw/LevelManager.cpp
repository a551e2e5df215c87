/*
 * Sets up the wind once, on the first frame, from the chosen level: from level 4 the zone and its
 * displays are on, below that off. After that it copies the ring's windOn to the wind box while a
 * ring exists. Without a level holder the set-up is skipped, but the copying still runs.
 */
#include "throw/LevelManager.h"

#include "menus/LevelSelection.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/physics/Colliders.h"
#include "throw/Shoot.h"

void LevelManager::onFirstFrame() {
    const LevelSelection* holder = LevelSelection::instance.get();
    if (!holder) return;
    const bool windMode = holder->levels >= 4;
    if (BoxCollider* zone = wind.get()) {
        if (zone->enabled() != windMode) zone->setEnabled(windMode);
    } else {
        Log::line("LevelManager on " + object().path() + ": field wind names no box collider; the wind zone is left as it is");
    }
    // Shown here means shown in the scene: a display under a hidden parent counts as hidden.
    for (const ObjectRef& ref : windUi)
        if (Object* o = ref.get(); o && o->activeInHierarchy() != windMode) o->setActive(windMode);
}

void LevelManager::onFrame(float) {
    const Shoot* ring = Shoot::instance.get();
    if (!ring) return;
    if (Object* box = windBox.get()) box->setActive(ring->windOn);
}

REGISTER_COMPONENT(LevelManager, field("wind", &LevelManager::wind), field("windBox", &LevelManager::windBox),
                   field("windUi", &LevelManager::windUi));
