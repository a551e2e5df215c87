/*
 * Moves a content rectangle inside a view for drags, wheel notches and frame-by-frame motion, in
 * each case by setting the content's anchored position. bounds and offsetFor compare the two
 * rectangles in canvas space, and toContentUnits turns the result into the units anchored
 * positions use. A press records where finger and content were, drags place the content relative
 * to that, and release only clears m_dragging. onFrame measures the velocity during a drag and
 * uses it for the glide or spring afterwards.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/content/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/detail/UiFields.h"

namespace {
// Slack for edge comparisons, so float rounding does not count as being out of bounds.
constexpr float kEdge = 0.001f;
/// Speeds below this (units per second) stop.
constexpr float kRest = 1.0f;

/// How far an elastic view gives for a pull `over` past its edge: less and less, never the whole view.
float rubber(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    // With a view of 100, a pull of 100 gives 100 * (1 - 1 / 1.55), about 35, and a pull of 1000
    // about 85. The last factor restores the sign that fabs removed.
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

/// A critically damped spring towards `target` over about `smoothTime` seconds.
float smoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // Keeps the division below finite when the elasticity is 0.
    smoothTime = std::fmax(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when the step reached or crossed the target from either side. Snapping there and
    // clearing the speed prevents oscillation.
    if ((target - current > 0) == (out > target)) {
        out = target;
        speed = 0;
    }
    return out;
}

float& axis(Vec2& v, int a) { return a == 0 ? v.x : v.y; }
float axis(const Vec2& v, int a) { return a == 0 ? v.x : v.y; }
}  // namespace

RectTransform* ScrollRect::view() const {
    if (RectTransform* v = viewport.get()) return v;
    return object().get<RectTransform>();
}

bool ScrollRect::bounds(UiRect& contentBox, UiRect& viewBox) const {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v) return false;
    viewBox = v->canvasRect();
    contentBox = c->canvasRect();
    // Content smaller than the view counts as view-sized, placed about its pivot, so it rests at its
    // start (a top-pivoted list at the top) instead of wandering between the edges.
    Vec2 pivot = c->pivot();
    // The size grows to the view's, split by the pivot. For a height of 40 at y 10, pivot 1 and a
    // view of 100, y becomes -50, so the top edge stays at 50.
    if (contentBox.w < viewBox.w) {
        contentBox.x -= (viewBox.w - contentBox.w) * pivot.x;
        contentBox.w = viewBox.w;
    }
    if (contentBox.h < viewBox.h) {
        contentBox.y -= (viewBox.h - contentBox.h) * pivot.y;
        contentBox.h = viewBox.h;
    }
    return true;
}

// Gives the canvas-space correction needed if the content were first moved by `delta`. It is zero
// on a switched-off axis or when a rectangle is missing.
Vec2 ScrollRect::offsetFor(Vec2 delta) const {
    UiRect cb, vb;
    Vec2 offset{};
    if (!bounds(cb, vb)) return offset;
    for (int a = 0; a < 2; ++a) {
        if (!(a == 0 ? horizontal : vertical)) continue;
        float cmin = axis(cb.min(), a) + axis(delta, a), cmax = axis(cb.max(), a) + axis(delta, a);
        float minOffset = axis(vb.min(), a) - cmin, maxOffset = axis(vb.max(), a) - cmax;
        // With a view of 0..100 and content at 30..230 the offset is -30; with content at -120..80
        // it is 20. bounds makes the content at least view-sized, so both edges cannot be inside
        // at once.
        if (minOffset < -kEdge)
            axis(offset, a) = minOffset;
        else if (maxOffset > kEdge)
            axis(offset, a) = maxOffset;
    }
    return offset;
}

Vec2 ScrollRect::toContentUnits(Vec2 d) const {
    RectTransform* c = content.get();
    if (!c) return d;
    Vec2 s = c->parentScale();
    // A parent scale of 2 turns 30 canvas units into 15. An axis scaled to almost nothing yields 0
    // instead of a huge move.
    return {std::fabs(s.x) > 1e-6f ? d.x / s.x : 0, std::fabs(s.y) > 1e-6f ? d.y / s.y : 0};
}

Vec2 ScrollRect::boundsOffset() const { return toContentUnits(offsetFor({})); }

Vec2 ScrollRect::normalizedPosition() const {
    UiRect cb, vb;
    Vec2 out{};
    if (!bounds(cb, vb)) return out;
    for (int a = 0; a < 2; ++a) {
        float csize = axis(cb.size(), a), vsize = axis(vb.size(), a);
        float cmin = axis(cb.min(), a), vmin = axis(vb.min(), a);
        // There is no scroll range to divide by here, so the answer is just 0 or 1.
        if (csize <= vsize + kEdge)
            axis(out, a) = vmin > cmin + kEdge ? 1.0f : 0.0f;
        else
            axis(out, a) = (vmin - cmin) / (csize - vsize);
    }
    return out;
}

// The inverse of normalizedPosition: for a view at 0..100 and content 300 long, 0.25 puts the
// content's start at -50. `p` is not limited to 0..1 here, and the velocity is cleared so a glide
// does not carry the content off again.
void ScrollRect::setNormalizedPosition(Vec2 p) {
    RectTransform* c = content.get();
    UiRect cb, vb;
    if (!c || !bounds(cb, vb)) return;
    Vec2 move{};
    for (int a = 0; a < 2; ++a) {
        float csize = axis(cb.size(), a), vsize = axis(vb.size(), a);
        if (csize <= vsize) continue;
        float wantMin = axis(vb.min(), a) - axis(p, a) * (csize - vsize);
        axis(move, a) = wantMin - axis(cb.min(), a);
    }
    c->setAnchoredPosition(c->anchoredPosition() + toContentUnits(move));
    m_velocity = {};
}

void ScrollRect::setContentPosition(Vec2 anchored) {
    RectTransform* c = content.get();
    if (!c) return;
    c->setAnchoredPosition(anchored);
    // boundsOffset measures the content where it stands, so the position has to be applied before
    // it can be corrected.
    if (movementType == ScrollMovement::Clamped) c->setAnchoredPosition(anchored + boundsOffset());
}

void ScrollRect::scrollBy(Vec2 notches) {
    RectTransform* c = content.get();
    // A drag places the content from its own start point, which would undo a wheel step.
    if (!c || m_dragging) return;
    // Wheel up becomes a notch to the left, so the content moves right and shows what lies before
    // it.
    if (horizontal && !vertical && notches.x == 0) notches = {-notches.y, 0};
    // Turning the wheel up shows what is above: the content moves down (canvas y points up).
    Vec2 moved{horizontal ? -notches.x * scrollSensitivity : 0, vertical ? -notches.y * scrollSensitivity : 0};
    m_velocity = {};
    Vec2 want = c->anchoredPosition() + toContentUnits(moved);
    c->setAnchoredPosition(want);
    // Elastic views are held at the edge too; the wheel does not stretch them.
    if (movementType != ScrollMovement::Unrestricted) c->setAnchoredPosition(want + boundsOffset());
    m_previous = c->anchoredPosition();
}

void ScrollRect::onPointerDown(const PointerEvent& e) {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v || !v->canvas()) return;
    m_dragging = true;
    // Pressing on gliding content stops it.
    m_velocity = {};
    // From where the finger went down, so the content keeps under it even though the drag was only
    // handed over once the finger had travelled a little.
    m_pointerStart = v->canvas()->screenToCanvas(e.pressPosition);
    m_contentStart = c->anchoredPosition();
    m_previous = m_contentStart;
}

void ScrollRect::onPointerDrag(const PointerEvent& e) {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!m_dragging || !c || !v || !v->canvas()) return;
    Vec2 moved = toContentUnits(v->canvas()->screenToCanvas(e.position) - m_pointerStart);
    if (!horizontal) moved.x = 0;
    if (!vertical) moved.y = 0;
    // Worked out from the drag's start, not from the last event, so a finger that went past an
    // edge and comes back meets the content at the same point.
    Vec2 want = m_contentStart + moved;
    Vec2 s = c->parentScale();
    // offsetFor works in canvas units, so the step is multiplied by the parent scale going in and
    // divided by it coming out.
    Vec2 offset = toContentUnits(offsetFor({(want.x - c->anchoredPosition().x) * s.x, (want.y - c->anchoredPosition().y) * s.y}));
    if (movementType != ScrollMovement::Unrestricted) want = want + offset;
    // `want` is at the edge now, and rubber lets it out again in part: a pull of 30 past the edge
    // of a 100 view shows about 14.
    if (movementType == ScrollMovement::Elastic) {
        UiRect vb = v->canvasRect();
        Vec2 viewSize = toContentUnits(vb.size());
        for (int a = 0; a < 2; ++a)
            if (axis(offset, a) != 0) axis(want, a) -= rubber(axis(offset, a), std::fabs(axis(viewSize, a)));
    }
    c->setAnchoredPosition(want);
}

void ScrollRect::onPointerUp(const PointerEvent&) { m_dragging = false; }

void ScrollRect::onFrame(float) {
    RectTransform* c = content.get();
    if (!c) return;
    float dt = world().time().unscaledFrameTime;
    // The drag branch divides by dt.
    if (dt <= 0) return;
    Vec2 pos = c->anchoredPosition();
    if (!m_dragging) {
        Vec2 offset = boundsOffset();
        for (int a = 0; a < 2; ++a) {
            float& v = axis(m_velocity, a);
            // The spring takes precedence over the glide and works without inertia. It starts from
            // the release velocity, because smoothDamp reads and updates `v`.
            if (movementType == ScrollMovement::Elastic && std::fabs(axis(offset, a)) > kEdge) {
                float p = axis(pos, a);
                axis(pos, a) = smoothDamp(p, p + axis(offset, a), v, elasticity, dt);
            } else if (inertia) {
                // The power makes the slowdown independent of the frame rate: at 0.135, half a
                // second leaves about 37% of the speed. Decay alone would not reach zero, hence
                // the kRest cutoff.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < kRest) v = 0;
                axis(pos, a) += v * dt;
            } else {
                v = 0;
            }
        }
        // Runs on every undragged frame with time passed, so content that was replaced or resized
        // is also brought back inside.
        if (movementType == ScrollMovement::Clamped) {
            c->setAnchoredPosition(pos);
            pos = pos + boundsOffset();
        }
        c->setAnchoredPosition(pos);
    } else if (inertia) {
        Vec2 now{(pos.x - m_previous.x) / dt, (pos.y - m_previous.y) / dt};
        // Blends out jitter between frames: 0.016 s takes 16% of the new speed, 0.1 s or more all
        // of it. A finger held still before release lets the velocity fade, so the content does
        // not shoot off.
        float k = clampf(dt * 10, 0, 1);
        m_velocity = m_velocity + (now - m_velocity) * k;
    }
    m_previous = c->anchoredPosition();
}

namespace {
const UiFields::Choice<ScrollMovement> kMovements[] = {
    {"clamped", ScrollMovement::Clamped}, {"elastic", ScrollMovement::Elastic}, {"unrestricted", ScrollMovement::Unrestricted}};
}  // namespace

REGISTER_COMPONENT(ScrollRect, field("content", &ScrollRect::content), field("viewport", &ScrollRect::viewport),
                   field("horizontal", &ScrollRect::horizontal), field("vertical", &ScrollRect::vertical),
                   UiFields::choice("movementType", &ScrollRect::movementType, kMovements), field("elasticity", &ScrollRect::elasticity),
                   field("inertia", &ScrollRect::inertia), field("decelerationRate", &ScrollRect::decelerationRate),
                   field("scrollSensitivity", &ScrollRect::scrollSensitivity),
                   UiFields::choiceCheck());
