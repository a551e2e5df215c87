/*
 * Moves an object up and down by stepping its local y each frame, with the direction kept in
 * `move` between frames.
 */
#include "targets/MoveWall.h"

#include "platform/content/Registry.h"

// The bounds are tested before the direction, so a wall outside its range heads back in whatever
// `towardsMax` says.
float MoveWall::bounce(float v, float minPos, float maxPos, bool& towardsMax, float dt) {
    if (v >= maxPos) {
        towardsMax = false;
        return v - dt;
    }
    if (v <= minPos) {
        towardsMax = true;
        return v + dt;
    }
    return towardsMax ? v + dt : v - dt;
}

void MoveWall::onFrame(float dt) {
    Vec3 p = object().localPosition();
    p.y = bounce(p.y, minPos, maxPos, move, dt);
    object().setLocalPosition(p);
}

REGISTER_COMPONENT(MoveWall, field("timer", &MoveWall::timer), field("maxPos", &MoveWall::maxPos),
                   field("minPos", &MoveWall::minPos), field("move", &MoveWall::move));
