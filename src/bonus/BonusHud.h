#pragma once
#include "platform/core/Component.h"

/// Shows the bonus clock that matters now: the countdown pill until the bonus opens, the bonus pill
/// while a toy can be caught. The clocks' labels themselves are written by the bonus timer.
class BonusHud : public Component {
public:
    ObjectRef countdownPanel;  ///< holds the countdown label
    ObjectRef windowPanel;     ///< holds the label of the time left in the bonus

    void onFrame(float dt) override;
};
