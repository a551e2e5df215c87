#include "menus/ItemsSelections.h"

#include "platform/content/Registry.h"

Instance<ItemsSelections> ItemsSelections::instance;

void ItemsSelections::onCreate() { instance.claimSurvivor(this); }

REGISTER_COMPONENT(ItemsSelections, field("primaryPouch", &ItemsSelections::primaryPouch),
                   field("frontPouch", &ItemsSelections::frontPouch),
                   field("secondaryPouch", &ItemsSelections::secondaryPouch));
