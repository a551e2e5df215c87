/*
 * Registers the empty marker under its class, with no fields.
 */
#include "bonus/BonusToys.h"

#include "platform/content/Registry.h"

REGISTER_COMPONENT(BonusToys);
