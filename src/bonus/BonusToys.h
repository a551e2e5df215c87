#pragma once
#include "platform/core/Component.h"

/// A marker that scenes may put on bonus objects; it does nothing.
class BonusToys : public Component {};
