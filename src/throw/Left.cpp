/*
 * Draws a new local position at each activation and writes it through the RectTransform if there
 * is one, otherwise to the object.
 */
#include "throw/Left.h"

#include "platform/content/Registry.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/ui/RectTransform.h"

void Left::onActivate() {
    Vec3 p{static_cast<float>(Random::range(-120, -80)), static_cast<float>(Random::range(0, 100)), 0};
    if (auto* r = object().get<RectTransform>()) r->setLocalPosition(p);
    else object().setLocalPosition(p);
}

REGISTER_COMPONENT(Left);
