/*
 * Sums the spin into x and writes tilt and spin together every frame.
 */
#include "bonus/RotationStar.h"

#include "platform/content/Registry.h"
#include "platform/core/Object.h"
#include "platform/fx/Motion.h"

void RotationStar::onFrame(float dt) {
    if (!Motion::reduced()) x += dt * 10;
    object().setLocalEulerAngles({-90, 0, x});
}

REGISTER_COMPONENT(RotationStar);
