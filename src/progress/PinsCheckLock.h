#pragma once
#include "platform/core/Component.h"

/// A marker a scene may put on a pin item's lock; it has no values and does nothing.
class PinsCheckLock : public Component {};
