#pragma once
#include <vector>

#include "platform/core/Component.h"

/// While the player aims, shows where the ring will come down: the marker's z stops at 13 while the
/// racks stand farther out, so the marker alone tells only the direction. The flight is worked out
/// from the same values the ring's throw reads (the aim's power range, the ring's forward factor,
/// `height`, the body's mass and drag); the wind is left out, the wind display tells it.
class AimGuide : public Component {
public:
    ObjectRef landingMark;       ///< put where the ring comes down, shown only while aiming
    std::vector<ObjectRef> dots; ///< spread evenly in time along the flight, shown with the mark
    float landingHeight = -0.8f; ///< the ring's centre height when it lies on the deck
    float gravity = 9.81f;       ///< m/s², downwards, as the physics world pulls

    struct Throw {
        Vec3 start{};
        Vec3 facing{0, 0, 1};  ///< horizontal, as the ring turns to the marker
        float max = 15, force = 6.5f, height = 0, mass = 1, drag = 0;
        float step = 0.02f;    ///< physics step: the throw's forces last one step
        float gravity = 9.81f;
        float landingHeight = -0.8f;
    };
    struct Flight {
        Vec3 landing{};
        bool lands = false; ///< false when the path never falls to the landing height in 10 s
    };
    /// The free flight of a throw, stepped as the physics steps it (gravity and damping per substep).
    /// `path`, when given, receives the position after each substep.
    static Flight predict(const Throw& t, std::vector<Vec3>* path = nullptr);

    void onFrame(float dt) override;

private:
    void show(bool on);
    std::vector<Vec3> m_path;
};
