/*
 * Copies the loadout screen's mode number on each frame while that screen exists; afterwards the
 * last number stays for later scenes.
 */
#include "menus/LevelSelection.h"

#include "menus/BagManager.h"
#include "platform/content/Registry.h"

Instance<LevelSelection> LevelSelection::instance;

void LevelSelection::onCreate() { instance.claimSurvivor(this); }

void LevelSelection::onFrame(float) {
    if (const BagManager* bag = BagManager::instance.get()) levels = bag->toggleSecPouch;
}

REGISTER_COMPONENT(LevelSelection, field("levels", &LevelSelection::levels));
