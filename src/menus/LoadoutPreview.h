#pragma once
#include <vector>

#include "platform/core/Component.h"

/// The loadout screen's 3D preview: shows the floor and ring of the current picks and turns the
/// ring slowly, so the player sees what will be thrown before leaving the screen.
class LoadoutPreview : public Component {
public:
    // Designer values, in declaration order.
    std::vector<ObjectRef> floors;  ///< by floor number
    std::vector<ObjectRef> rings;   ///< by ring number
    ObjectRef turntable;            ///< turned about y; the rings stand on it
    float degreesPerSecond = 30;

    void onFrame(float dt) override;

private:
    static void showOnly(std::vector<ObjectRef>& items, int number);
    int m_floor = -1, m_ring = -1;
};
