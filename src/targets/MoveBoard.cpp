/*
 * Slides an object along its local x by turning the game clock into a triangle wave and adding the
 * left end. No position is accumulated: switching the flag off freezes the board, and switching it
 * on puts it wherever the clock says.
 */
#include "targets/MoveBoard.h"

#include <cmath>

#include "platform/content/Registry.h"
#include "platform/core/World.h"

Instance<MoveBoard> MoveBoard::instance;

void MoveBoard::onCreate() { instance.claim(this); }

void MoveBoard::onFirstFrame() {
    // The slide ends belong to the board, not to the scene.
    leftPos = -6;
    rightPos = 6;
}

float MoveBoard::pingpong(float v, float length) {
    if (!(length > 0)) return 0;  // a zero-length slide stands at its left end
    const float period = 2 * length;
    float m = std::fmod(v, period);
    if (m < 0) m += period;
    // With length 12, v = 15 gives m = 15 and 12 - |15 - 12| = 9, three units into the way back.
    return length - std::fabs(m - length);
}

void MoveBoard::onFrame(float) {
    if (!moveBoard) return;
    const float t = static_cast<float>(Clock::gameTime());
    const float x = pingpong(0.8f * t, static_cast<float>(rightPos - leftPos)) + static_cast<float>(leftPos);
    Vec3 p = object().localPosition();
    object().setLocalPosition(Vec3(x, p.y, p.z));
}

REGISTER_COMPONENT(MoveBoard, field("moveBoard", &MoveBoard::moveBoard), field("leftPos", &MoveBoard::leftPos),
                   field("rightPos", &MoveBoard::rightPos));
