/*
 * Sums the angle over time and rebuilds the whole rotation from it every frame.
 */
#include "bonus/RotateHeart.h"

#include "platform/content/Registry.h"
#include "platform/core/Object.h"
#include "platform/fx/Motion.h"

void RotateHeart::onFrame(float dt) {
    if (!Motion::reduced()) rot += dt * 20;
    object().setRotation(Quat::axisAngle(Vec3::up(), rot));
}

REGISTER_COMPONENT(RotateHeart);
