#pragma once
#include "platform/core/Component.h"

/// A marker that scenes may put on a toy's trigger object; it does nothing, the ring runs the catch.
class ToyBonus : public Component {};
