#pragma once
#include "platform/core/Component.h"

/// Opens an item's lock once its threshold is met: hides `locked` and shows `unlocked`. Only ever
/// unlocks, so an overlay the screen already hides is left alone, and so is `unlocked`. `user` names
/// the component in the log line about a missing object.
void openLockOverlay(Component& owner, const char* user, const ObjectRef& locked, const ObjectRef& unlocked);
