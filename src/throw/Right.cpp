/*
 * Picks fresh coordinates on activation and writes them to the object's rectangle if it has one,
 * otherwise to its plain transform.
 */
#include "throw/Right.h"

#include "platform/content/Registry.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/ui/RectTransform.h"

void Right::onActivate() {
    Vec3 p{static_cast<float>(Random::range(80, 120)), static_cast<float>(Random::range(0, -100)), 0};
    if (auto* r = object().get<RectTransform>()) r->setLocalPosition(p);
    else object().setLocalPosition(p);
}

REGISTER_COMPONENT(Right);
