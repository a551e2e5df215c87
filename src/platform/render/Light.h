#pragma once
// The scene's sun: a directional light shining along its object's forward (+z) axis, with the
// sky's ambient light. The first shown Light lights the scene; without one a default sun does.

#include "platform/core/Component.h"

class Light : public Component {
public:
    // Designer values.
    Color color{1.0f, 0.96f, 0.9f, 1};
    float intensity = 1.6f;
    Color ambient{0.5f, 0.58f, 0.7f, 1};        ///< from the sky, on upward-facing surfaces
    Color groundAmbient{0.3f, 0.25f, 0.2f, 1};  ///< bounced from the floor, on downward-facing ones
    float shadowDistance = 40;                  ///< how far from the camera shadows reach
};
