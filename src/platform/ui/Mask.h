#pragma once
// Clips the element's children to its rectangle, when drawn and when hit: a press outside the mask
// does not reach what it hides.

#include "platform/core/Component.h"

class Mask : public Component {
public:
    // Designer values.
    bool showMaskGraphic = true;  ///< whether the mask's own image is drawn

    void onCreate() override;
};
