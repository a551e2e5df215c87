#pragma once
// What the shop's two list limiters share: their bounds rule and how they find their rectangle.

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

namespace scrollbounds {
/// `lowest` and `highest` as the shop's bounds are written: the highest is applied first, so with
/// the two crossed the value always lands on `lowest`.
inline float hold(float v, float lowest, float highest) {
    const float held = std::min(v, highest);
    return held <= lowest ? lowest : held;
}
/// A list never comes in front of its canvas.
inline float holdDepth(float z) { return z <= 0 ? 0.0f : z; }

/// The rectangle of `content`, or null with one line naming the limiter.
inline RectTransform* rectOf(const ObjectRef& content, const Object& limiter, const char* type) {
    Object* o = content.get();
    RectTransform* rect = o ? o->get<RectTransform>() : nullptr;
    if (!rect) Log::line(std::string(type) + " on " + limiter.path() + ": field contentUi names no rectangle; nothing is limited");
    return rect;
}
}  // namespace scrollbounds
