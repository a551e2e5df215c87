/*
 * Turns linear progress into eased progress and translates between easings and their scene-file
 * names. `ease()` settles the endpoints and then dispatches to one formula in `Ease`, which can
 * also be called directly. Most "out" curves are their "in" curve turned around, or the reverse,
 * and the in-out ones join two half-size pieces at 0.5. The names come from one table searched in
 * both directions.
 */
#include "platform/anim/Easing.h"

#include <cmath>

#include "platform/core/Math.h"

namespace {
// The usual overshoot of a back curve: about 10 % past the end.
constexpr float kBack = 1.70158f;
// Larger because each half of the in-out curve is scaled by 0.5: this constant overshoots by about
// 20 % at full size, which halves to the same 10 %.
constexpr float kBackInOut = kBack * 1.525f;

struct Named {
    Easing easing;
    std::string_view name;
};
// A new easing needs a row here, a case in `ease()` and its name in the `easingNames()` text,
// which is written out separately.
constexpr Named kNames[] = {
    {Easing::Step, "step"},           {Easing::Linear, "linear"},         {Easing::EaseIn, "easeIn"},
    {Easing::EaseOut, "easeOut"},     {Easing::EaseInOut, "easeInOut"},   {Easing::BackIn, "backIn"},
    {Easing::BackOut, "backOut"},     {Easing::BackInOut, "backInOut"},   {Easing::BounceIn, "bounceIn"},
    {Easing::BounceOut, "bounceOut"}, {Easing::BounceInOut, "bounceInOut"}, {Easing::ElasticIn, "elasticIn"},
    {Easing::ElasticOut, "elasticOut"}, {Easing::ElasticInOut, "elasticInOut"},
};
}  // namespace

namespace Ease {
float linear(float t) { return t; }

float in(float t) { return t * t * t; }
float out(float t) {
    float u = 1 - t;
    return 1 - u * u * u;
}
// Both halves give 0.5 at the middle: 4 * 0.125 on the left, 1 - 1 / 2 on the right.
float inOut(float t) {
    if (t < 0.5f) return 4 * t * t * t;
    float u = 2 - 2 * t;
    return 1 - u * u * u / 2;
}

// Below zero until t reaches about 0.63; at t = 0.5 it gives about -0.088, so `backOut` gives
// about 1.088 there.
float backIn(float t) { return t * t * ((kBack + 1) * t - kBack); }
float backOut(float t) { return 1 - backIn(1 - t); }
float backInOut(float t) {
    if (t < 0.5f) {
        float u = 2 * t;
        return 0.5f * u * u * ((kBackInOut + 1) * u - kBackInOut);
    }
    float u = 2 * t - 2;
    return 0.5f * (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2);
}

float bounceOut(float t) {
    // Four parabolic hops of shrinking height; the last one lands on 1.
    constexpr float n = 7.5625f, d = 2.75f;
    // Each hop starts and ends at 1: here n * t * t reaches 1 at t = 1 / d. The later branches
    // shift t to the middle of their hop and add its lowest height, so at the same point the
    // second gives 0.25 + 0.75.
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float bounceIn(float t) { return 1 - bounceOut(1 - t); }
float bounceInOut(float t) { return t < 0.5f ? 0.5f * bounceIn(2 * t) : 0.5f * bounceOut(2 * t - 1) + 0.5f; }

float elasticIn(float t) {
    // The formula gives about -0.0005 at t = 0, so the ends are set by hand for direct callers
    // too.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
}
float elasticOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
}
float elasticInOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float c = 2 * kPi / 4.5f;
    // At t = 0.5 the sine's argument is a quarter turn below zero, so both branches meet at 0.5.
    if (t < 0.5f) return -0.5f * std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c);
    return 0.5f * std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c) + 1;
}
}  // namespace Ease

float ease(Easing e, float t) {
    // Exact endpoints for every curve, whatever rounding the formulas do near them.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (e) {
    // t is below 1 here, so the start value still holds.
    case Easing::Step: return 0;
    case Easing::Linear: return t;
    case Easing::EaseIn: return Ease::in(t);
    case Easing::EaseOut: return Ease::out(t);
    case Easing::EaseInOut: return Ease::inOut(t);
    case Easing::BackIn: return Ease::backIn(t);
    case Easing::BackOut: return Ease::backOut(t);
    case Easing::BackInOut: return Ease::backInOut(t);
    case Easing::BounceIn: return Ease::bounceIn(t);
    case Easing::BounceOut: return Ease::bounceOut(t);
    case Easing::BounceInOut: return Ease::bounceInOut(t);
    case Easing::ElasticIn: return Ease::elasticIn(t);
    case Easing::ElasticOut: return Ease::elasticOut(t);
    case Easing::ElasticInOut: return Ease::elasticInOut(t);
    }
    // Reached only by a value outside the enum, which is treated as linear.
    return t;
}

std::string_view easingName(Easing e) {
    for (const Named& n : kNames)
        if (n.easing == e) return n.name;
    return "linear";
}

// Exact, case-sensitive match; `out` is left untouched when the name is unknown.
bool easingFromName(std::string_view name, Easing& out) {
    for (const Named& n : kNames)
        if (n.name == name) {
            out = n.easing;
            return true;
        }
    return false;
}

std::string_view easingNames() {
    return "step, linear, easeIn, easeOut, easeInOut, backIn, backOut, backInOut, bounceIn, bounceOut, "
           "bounceInOut, elasticIn, elasticOut, elasticInOut";
}
