#pragma once
#include "platform/core/Component.h"

/// A copy of `clone` at the world pose of `target`, without a parent, shown. A template is kept
/// hidden in the scene so that it never bursts by itself; its copy bursts where it is put.
/// Logs (naming `user` and the spawner's object) and returns nullptr when either is missing.
Object* spawnEffect(Component& spawner, const char* user, const ObjectRef& clone, const ObjectRef& target);
