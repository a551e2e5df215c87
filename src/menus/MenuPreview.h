#pragma once
#include <vector>

#include "platform/core/Component.h"

/// The turning ring on its floor behind a menu: shows the ring and floor of the loadout holder and
/// turns the ring slowly. With no holder, or nothing chosen yet, the scene's own choice stays.
class MenuPreview : public Component {
public:
    std::vector<ObjectRef> rings;   ///< in ring-number order: white, blue, life, nepal, donut
    std::vector<ObjectRef> floors;  ///< in floor-number order: wood, basketball, play hall
    ObjectRef turntable;            ///< turned about its own up axis
    float degreesPerSecond = 30;

    void onCreate() override;
    void onFrame(float dt) override;
};
