/*
 * Steps the object's local x each frame through MoveWall::bounce, so both walls share one turning
 * rule; `move` keeps the direction.
 */
#include "targets/MoveWallSide.h"

#include "platform/content/Registry.h"
#include "targets/MoveWall.h"

void MoveWallSide::onFrame(float dt) {
    Vec3 p = object().localPosition();
    p.x = MoveWall::bounce(p.x, minPos, maxPos, move, dt);
    object().setLocalPosition(p);
}

REGISTER_COMPONENT(MoveWallSide, field("maxPos", &MoveWallSide::maxPos), field("minPos", &MoveWallSide::minPos),
                   field("move", &MoveWallSide::move));
