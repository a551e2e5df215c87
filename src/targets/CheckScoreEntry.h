#pragma once
#include <vector>

#include "platform/core/Component.h"

/// Shows the scoring triggers of the current mode again once the ring is back on its pad.
class CheckScoreEntry : public Component {
public:
    static Instance<CheckScoreEntry> instance;

    // The objects carrying the CheckScore triggers, one array per mode.
    std::vector<ObjectRef> bottles;     ///< mode 1
    std::vector<ObjectRef> beerBottle;  ///< mode 2
    std::vector<ObjectRef> pinBottle;   ///< mode 3
    std::vector<ObjectRef> bucket;      ///< mode 4
    bool scoredCheck = false;           ///< true from a throw's first point until the ring is put back

    void onCreate() override;  // registers instance
    void onFrame(float dt) override;

private:
    bool m_toldEmptyEntry = false;
};
