/*
 * Turns the aim held by Lock into a bar on the ground: while Lock reports aiming, the target's z
 * sets both the bar's length and how far forward it sits. The scale last used stays in temp, where
 * powerBar reads the length and passes it to power for the number it shows.
 */
#include "throw/ScalePower.h"

#include <cmath>

#include "platform/content/Registry.h"
#include "throw/Lock.h"

Instance<ScalePower> ScalePower::instance;

namespace {
constexpr float kShortest = 8, kLongest = 15;
constexpr float kNearest = 8, kFarthest = 13;
constexpr Vec3 kRestScale{2, 2, kShortest};

float clampTo(float v, float lo, float hi) {
    if (v <= lo) return lo;
    if (v >= hi) return hi;
    return v;
}
}  // namespace

void ScalePower::onCreate() { instance.claim(this); }

void ScalePower::onFirstFrame() {
    min = 8;
    max = 12;
}

// An aim at z = 10 gives 12; 6 or less gives 8, and 13 or more gives 15.
float ScalePower::barLength(float z) { return clampTo(z + 2, kShortest, kLongest); }

double ScalePower::power(float length) {
    // Divided in single precision first: the shown number is rounded from that value, not from an
    // exact third.
    const double p = static_cast<double>(length / 3.0f);
    // A length of 10 becomes 333.33, is rounded to 333 and comes back as 3.33.
    return std::nearbyint(p * 100.0) / 100.0;  // the default rounding mode takes halves to even
}

void ScalePower::onFrame(float) {
    bool aiming = false;
    float z = 0;
    Lock::instance.use("ScalePower", [&](Lock& l) {
        aiming = l.shoot;
        z = l.target.z;
    });
    Object& bar = object();
    Vec3 at = bar.localPosition();
    if (!aiming) {
        bar.setLocalScale(kRestScale);
        at.z = kNearest;
    } else {
        temp = {2, 2, barLength(z)};
        bar.setLocalScale(temp);
        at.z = clampTo(z, kNearest, kFarthest);
    }
    bar.setLocalPosition(at);
}

REGISTER_COMPONENT(ScalePower, field("temp", &ScalePower::temp), field("min", &ScalePower::min),
                   field("max", &ScalePower::max));
