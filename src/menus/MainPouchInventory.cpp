/*
 * Registers the slot lists and the two pin flags as fields; the component has no behaviour of its
 * own.
 */
#include "menus/MainPouchInventory.h"

#include "platform/content/Registry.h"

REGISTER_COMPONENT(MainPouchInventory, field("mainPouch", &MainPouchInventory::mainPouch),
                   field("spaceObj", &MainPouchInventory::spaceObj), field("pin1", &MainPouchInventory::pin1),
                   field("pin2", &MainPouchInventory::pin2));
