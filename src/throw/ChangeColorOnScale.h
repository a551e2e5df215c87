#pragma once
#include <string>

#include "platform/core/Component.h"

class Text;

/// The power meter's number: the bar's power while a drag is under way, 0 at the shortest bar and
/// when no aim is under way.
class ChangeColorOnScale : public Component {
public:
    static Instance<ChangeColorOnScale> instance;

    // Designer values and state, in declaration order.
    double t = 0;     ///< the power shown
    Ref<Text> text;   ///< the label it writes
    bool shoot = false;

    void onCreate() override;  // registers instance
    void onFrame(float dt) override;

    /// A power as the label shows it: plain decimal digits, no trailing zeros ("0", "2.67", "4.5").
    static std::string powerText(double power);

private:
    void show(double power);
    bool m_toldNoLabel = false;
};
