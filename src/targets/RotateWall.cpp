/*
 * Turns the object by 60 * dt each frame, so its speed does not depend on the frame rate.
 */
#include "targets/RotateWall.h"

#include "platform/content/Registry.h"

void RotateWall::onFrame(float dt) { object().rotateLocal(Vec3::up(), 60 * dt); }

REGISTER_COMPONENT(RotateWall, field("maxPos", &RotateWall::maxPos), field("minPos", &RotateWall::minPos),
                   field("move", &RotateWall::move));
