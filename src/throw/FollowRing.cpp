/*
 * Places the camera on each physics step in one of two modes, which the button handler switches
 * through togleCamera. Both modes keep the camera's height and set x and z directly; only the
 * rotation is blended.
 */
#include "throw/FollowRing.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

Instance<FollowRing> FollowRing::instance;

void FollowRing::onCreate() { instance.claim(this); }

void FollowRing::onFirstFrame() {
    if (Object* t = target.get()) offset = object().position() - t->position();
}

void FollowRing::FolloRing() {
    SoundManager::clickIfRegistered();
    togleCamera = !togleCamera;
}

void FollowRing::setLabel(const char* text) {
    if (Text* label = onCam.get()) label->setText(text);
}

void FollowRing::onPhysicsStep(float step) {
    Object& cam = object();
    Vec3 pos = cam.position();
    // The pitch is taken at once from a physics step of a hundredth of a second up.
    float snap = std::min(step * 100.0f, 1.0f);
    // A step of 0.02 gives 2, capped at 1, so slerp arrives at once; 0.005 would go half way.
    Quat fixedPitch = Quat::euler({kFixedPitch, 0, 0});
    if (!togleCamera) {
        setLabel("ON");
        cam.setPosition({0, pos.y, -7});
        cam.setRotation(slerp(cam.rotation(), fixedPitch, snap));
        return;
    }
    setLabel("OFF");
    Object* t = target.get();
    if (!t) {
        if (!m_toldNoTarget) {
            m_toldNoTarget = true;
            Log::line("FollowRing on " + object().path() + ": field target names no object; the camera stays where it is");
        }
        return;
    }
    Vec3 ring = t->position();
    float z = ring.z - 7;
    cam.setPosition({ring.x, pos.y, z});
    // A ring at z 7 or beyond tilts the camera gradually: a step of 0.02 with smooth 2 covers 0.04
    // of the remaining turn. At ring z 1 or less the fixed pitch returns. In between neither
    // branch runs and the rotation is kept, so the camera does not flicker between the two
    // pitches.
    if (z >= 0)
        cam.setRotation(slerp(cam.rotation(), Quat::euler({tiltAngle, 0, 0}), std::min(step * smooth, 1.0f)));
    else if (z <= -6)
        cam.setRotation(slerp(cam.rotation(), fixedPitch, snap));
}

REGISTER_COMPONENT(FollowRing, field("target", &FollowRing::target), field("smooth", &FollowRing::smooth),
                   field("tiltAngle", &FollowRing::tiltAngle), field("offset", &FollowRing::offset),
                   field("togleCamera", &FollowRing::togleCamera), field("onCam", &FollowRing::onCam),
                   handler("FolloRing", &FollowRing::FolloRing));
