#pragma once
#include <string>

#include "platform/core/Component.h"

class Text;

/// The bonus cycle of the play scene: a countdown to the next bonus, then a window in which one toy
/// of the bonus platform is shown and can be caught; then both clocks start again from 60 seconds.
class BonusTimerControl : public Component {
public:
    static Instance<BonusTimerControl> instance;

    float timer = 0;             ///< seconds left in the countdown; 0 during the window
    float waitingTime = 0;       ///< seconds left in the window
    std::string timerFormatted;  ///< the last time text made
    Ref<Text> text;              ///< shows the countdown
    Ref<Text> bonusLeft;         ///< shows the time left in the window
    int toySwitch = 0;           ///< 1 while the bonus toy may be shown

    void onCreate() override;  // registers instance
    void onFirstFrame() override;
    void onFrame(float dt) override;

    /// Minutes and zero-padded seconds ("1:00", "0:09") of `seconds`, rounded to the millisecond.
    static std::string timeText(float seconds);

private:
    void show(const Ref<Text>& label, const std::string& s);
};
