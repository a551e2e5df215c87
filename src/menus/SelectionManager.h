#pragma once
#include "platform/core/Component.h"

/// Makes the loadout's floor and ring the ones the play scene shows and throws, and points the
/// follow camera at that ring. Acts once, at creation: the scene places it after the camera and
/// before the rings, so the chosen ring is the one whose components register.
class SelectionManager : public Component {
public:
    // Designer values, in declaration order: floors by floor number, rings by ring number.
    ObjectRef woodFloor, basketballFloor, playhallFloor;
    ObjectRef whiteRing, blueRing, lifeRing, nepalRing, donutRing;

    void onCreate() override;

private:
    void show(ObjectRef& o, bool shown, const char* fieldName);
};
