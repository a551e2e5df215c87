#pragma once
#include "platform/core/Component.h"

/// Switches its object off 10 seconds of game time after its first frame (the object stays, hidden).
class KillParticle : public Component {
public:
    static constexpr float kSeconds = 10;

    void onFirstFrame() override;
    void onFrame(float dt) override;
    void onDeactivate() override;  // a wait cut short by hiding does not resume

private:
    bool m_waiting = false;
    float m_elapsed = 0;
};
