#pragma once
// Easing curves: maps of progress t in [0, 1] to eased progress, 0 at t = 0 and 1 at t = 1.
// Back and elastic curves leave [0, 1] on the way (overshoot); callers lerp with the result
// unclamped. Animation clips name them in scene files; game code may call them too.

#include <string_view>

namespace Ease {
float linear(float t);
// Cubic.
float in(float t);
float out(float t);
float inOut(float t);
// Overshoot: pulls back before starting (in) or shoots past the end and settles (out).
float backIn(float t);
float backOut(float t);
float backInOut(float t);
// Bounces on the end (out) or the start (in), like a dropped ball.
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
// A damped spring.
float elasticIn(float t);
float elasticOut(float t);
float elasticInOut(float t);
}  // namespace Ease

/// An easing by name, as clips store it per key. Step holds the start value until the segment's end.
enum class Easing : unsigned char {
    Step, Linear, EaseIn, EaseOut, EaseInOut, BackIn, BackOut, BackInOut,
    BounceIn, BounceOut, BounceInOut, ElasticIn, ElasticOut, ElasticInOut,
};

/// Eased progress for `t` (clamped to [0, 1]), exactly 0 and 1 at the ends; Step gives 0 below 1.
float ease(Easing e, float t);
/// The scene-file name of an easing ("step", "linear", "easeIn", "easeOut", "easeInOut", "backIn",
/// "backOut", "backInOut", "bounceIn", "bounceOut", "bounceInOut", "elasticIn", "elasticOut", "elasticInOut").
std::string_view easingName(Easing e);
/// Looks a name up; false for an unknown one.
bool easingFromName(std::string_view name, Easing& out);
/// Every name, comma separated, for messages.
std::string_view easingNames();
