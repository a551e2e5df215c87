#pragma once
// Starts particles at its object's place: a burst on the first frame after each time the object is
// shown (a spawned effect template bursts where it was put) and, with `rate` above 0, a steady
// stream while it stays shown. With reduced motion a burst is one brief flash where it would have
// started, and no stream runs.

#include <string>

#include "platform/core/Component.h"
#include "platform/fx/Particles.h"

class ParticleEmitter : public Component {
public:
    // Designer values; see BurstDesc for units.
    std::string shape = "confetti";  ///< "confetti", "heart", "spark" or "flash"
    int count = 60;
    float lifetime = 2, lifetimeJitter = 0.3f;
    float speed = 6, speedJitter = 0.4f;
    float spread = 50;
    Vec3 gravity{0, -9.81f, 0};
    float drag = 1.2f;
    float sizeStart = 0.25f, sizeEnd = 0.2f;
    Color colorStart{1, 1, 1, 1}, colorEnd{1, 1, 1, 0};
    bool randomHue = false;
    float spin = 360;
    float radius = 0;
    float rate = 0;               ///< particles per second while shown; 0 = bursts only
    bool burstOnActivate = true;

    void onActivate() override;
    void onFrame(float dt) override;

    /// One burst now, from the object's world position, its up as the cone's axis. Returns how many
    /// particles started (a flash counts as one).
    int Burst();

    bool validate(std::string& place, std::string& err) const;

private:
    BurstDesc desc(int n) const;
    ParticleSystem* system();
    float m_owed = 0;  // stream particles due but not yet started
    bool m_burstDue = false;
};

/// The shape a name stands for; false for an unknown name.
bool particleShapeByName(const std::string& name, ParticleShape& out);
