#pragma once
// What the SDK simulators share: their clock of delayed answers, and the screens they draw over the
// game (a house-ad banner, the interstitial, the social dialogs), laid out by code in screen pixels.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

class UiPainter;

/// Answers due later on the simulators' clock. The clock is wall time, not game time: a dialog
/// sets the time scale to 0, and its own answers must still arrive.
class SdkTimeline {
public:
    /// Runs `f` once `delaySeconds` have passed from now (0: at the next advance).
    void after(double delaySeconds, std::function<void()> f);
    /// Moves the clock to `now` and runs what is due, earliest first (in order of asking on ties).
    /// A call may ask for more; those due by `now` run in the same advance.
    void advance(double now);
    double now() const { return m_now; }
    size_t pending() const { return m_items.size(); }

private:
    struct Item {
        double due;
        uint64_t order;
        std::function<void()> f;
    };
    std::vector<Item> m_items;
    double m_now = 0;
    uint64_t m_order = 0;
};

namespace SdkScreens {
/// Marks every ad the simulator draws, so nobody takes it for a real one.
inline constexpr std::string_view kSimulatedAd = "Simulated ad";

/// Screen pixels per SDK size unit: one on a small screen, more on a large one.
float unitScale(Vec2 screen);

struct DialogLayout {
    UiRect card, title, body, cancel, accept;
};
DialogLayout dialog(Vec2 screen);

struct InterstitialLayout {
    UiRect card, close;
};
InterstitialLayout interstitial(Vec2 screen);

void drawBanner(UiPainter& p, const UiRect& where);
void drawInterstitial(UiPainter& p, Vec2 screen);
/// A modal card over a dimmed game: a title, body lines (the first one larger), two buttons.
void drawDialog(UiPainter& p, Vec2 screen, std::string_view title, const std::vector<std::string>& lines,
                std::string_view cancelLabel, std::string_view acceptLabel);
}  // namespace SdkScreens
