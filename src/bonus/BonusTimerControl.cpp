/*
 * Runs two clocks in turn, one step a frame: while timer is above 0 it falls and waitingTime
 * rests; at 0 timer is held there and waitingTime falls until it too runs out, when both are set
 * to 60. toySwitch marks the window as open and keeps the platform from being asked for a toy on
 * every frame of it.
 */
#include "bonus/BonusTimerControl.h"

#include <cmath>
#include <cstdio>

#include "bonus/BonusPlatform.h"
#include "platform/content/Registry.h"
#include "platform/ui/Text.h"

Instance<BonusTimerControl> BonusTimerControl::instance;

void BonusTimerControl::onCreate() { instance.claim(this); }

void BonusTimerControl::onFirstFrame() { show(bonusLeft, "0:00"); }

std::string BonusTimerControl::timeText(float seconds) {
    // llround rounds a half away from zero, as the duration's millisecond rounding does.
    const long long ms = std::llround(static_cast<double>(seconds) * 1000.0);
    // Whole units are cut, not rounded: 65.9 s is 65900 ms and gives "1:05", while 59.9996 s has
    // already become 60000 ms and gives "1:00". Minutes wrap at 60, so a full hour reads "0:00".
    const long long minutes = ms / 60000 % 60, secs = ms / 1000 % 60;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%lld:%s%02lld", minutes < 0 ? "-" : "", minutes < 0 ? -minutes : minutes,
                  secs < 0 ? "-" : "", secs < 0 ? -secs : secs);
    return buf;
}

void BonusTimerControl::show(const Ref<Text>& label, const std::string& s) {
    if (Text* t = label.get()) t->setText(s);
}

void BonusTimerControl::onFrame(float dt) {
    timer -= dt;
    timerFormatted = timeText(timer);
    show(text, timerFormatted);
    if (timer <= 0) {
        show(text, "0:00");
        timer = 0;
        if (toySwitch == 0) {
            toySwitch = 1;
            BonusPlatform::instance.use("BonusTimerControl", [](BonusPlatform& p) {
                p.MoveToy();
                p.Randomize();
            });
        }
    }
    // The window clock sits at exactly 60 throughout the countdown, which keeps the toys hidden.
    const float w = waitingTime;
    // On a window's opening frame this clears the 1 set just above; the next frame, with the clock
    // below 60, sets it again and places a toy once more.
    if (w == 60.0f) toySwitch = 0;
    if (timer == 0 && w <= 60.0f) {
        waitingTime = w - dt;
        timerFormatted = timeText(waitingTime);
        show(bonusLeft, timerFormatted);
        if (waitingTime <= 0) {
            show(bonusLeft, "0:00");
            timer = 60;
            waitingTime = 60;
        }
    }
}

REGISTER_COMPONENT(BonusTimerControl, field("timer", &BonusTimerControl::timer),
                   field("waitingTime", &BonusTimerControl::waitingTime),
                   field("timerFormatted", &BonusTimerControl::timerFormatted), field("text", &BonusTimerControl::text),
                   field("bonusLeft", &BonusTimerControl::bonusLeft), field("toySwitch", &BonusTimerControl::toySwitch));
