#pragma once
#include "platform/core/Component.h"

/// The power meter's bar on the ground: it stretches forward with the aim distance while a drag is
/// under way and lies at its shortest otherwise.
class ScalePower : public Component {
public:
    static Instance<ScalePower> instance;

    // State, in declaration order.
    Vec3 temp{};     ///< the scale last given while aiming; z is the bar length
    float min = 0;
    float max = 0;

    void onCreate() override;  // registers instance
    void onFirstFrame() override;
    void onFrame(float dt) override;

    /// The bar length for an aim distance: z + 2, held within 8..15.
    static float barLength(float z);
    /// The number the displays show for a bar length: length / 3 to two places, halves to even,
    /// so 2.67 at the shortest bar and 5 at the longest.
    static double power(float length);
};
