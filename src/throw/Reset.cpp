#include "throw/Reset.h"

#include "platform/content/Registry.h"
#include "platform/core/World.h"

void Reset::Reseta() { world().loadScene("SwipeTest"); }

REGISTER_COMPONENT(Reset, handler("Reseta", &Reset::Reseta));
