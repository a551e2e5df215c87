#include "platform/anim/Animator.h"

#include "platform/content/Registry.h"

REGISTER_COMPONENT(Animator);
