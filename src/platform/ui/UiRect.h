#pragma once
// An axis-aligned rectangle of the UI: a min corner and a size.
// In canvas space (y up) the min corner is the bottom left; in screen space (y down) the top left.

#include "platform/core/Math.h"

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;

    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + w, y + h}; }
    constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr Vec2 size() const { return {w, h}; }
    /// Edges count as inside, so a press on the border of a button hits it.
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    /// The overlap of two rectangles (zero size when they do not meet).
    constexpr UiRect intersect(const UiRect& o) const {
        float x0 = x > o.x ? x : o.x, y0 = y > o.y ? y : o.y;
        float x1 = x + w < o.x + o.w ? x + w : o.x + o.w, y1 = y + h < o.y + o.h ? y + h : o.y + o.h;
        return {x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
    }
    constexpr bool operator==(const UiRect&) const = default;
};
