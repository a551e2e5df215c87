/*
 * Registers the empty marker under its class, with no handlers.
 */
#include "bonus/ToyBonus.h"

#include "platform/content/Registry.h"

REGISTER_COMPONENT(ToyBonus);
