/*
 * Registers the marker by name alone, with no fields or handlers.
 */
#include "progress/PinsCheckLock.h"

#include "platform/content/Registry.h"

REGISTER_COMPONENT(PinsCheckLock);
