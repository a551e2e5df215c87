#include "menus/ItemsSelections.h"

#include "menus/BagManager.h"
#include "platform/content/Registry.h"

Instance<ItemsSelections> ItemsSelections::instance;

void ItemsSelections::onCreate() { instance.claimSurvivor(this); }

void ItemsSelections::onFirstFrame() { onFrame(0); }

void ItemsSelections::onFrame(float) {
    // Once the loadout screen is gone the last picks stay: they are what the play scene reads.
    const BagManager* bag = BagManager::instance.get();
    if (!bag) return;
    primaryPouch = bag->toggle;
    frontPouch = bag->toggleFrontPouch;
    secondaryPouch = bag->toggleSecPouch;
}

REGISTER_COMPONENT(ItemsSelections, field("primaryPouch", &ItemsSelections::primaryPouch),
                   field("frontPouch", &ItemsSelections::frontPouch),
                   field("secondaryPouch", &ItemsSelections::secondaryPouch));
