/*
 * Keeps a number within a range and shows it through the anchors of a fill and a handle. Pointer,
 * keyboard and range changes all end in set, which clamps, drops unchanged values, moves the
 * anchors and then fires the event. A press on the handle stores its grab offset in m_grab, which
 * later drags subtract.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/content/Registry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/detail/UiFields.h"

void Slider::onCreate() {
    Selectable::onCreate();
    syncVisuals();
}

float Slider::clampValue(float v) const {
    // The limits may be given in either order, so they are sorted before clamping.
    float lo = std::fmin(m_min, m_max), hi = std::fmax(m_min, m_max);
    v = clampf(v, lo, hi);
    return m_whole ? std::round(v) : v;
}

void Slider::set(float v, bool notify) {
    // NaN equals nothing, so the check for an unchanged value could not stop it.
    if (!std::isfinite(v)) return;
    v = clampValue(v);
    if (v == m_value) return;
    m_value = v;
    // Done before the event, so handlers find the value and the anchors in agreement.
    syncVisuals();
    if (notify) {
        EventArg arg;
        arg.value = v;
        onValueChanged.invoke(arg);
    }
}

void Slider::setMinValue(float v) {
    if (v == m_min || !std::isfinite(v)) return;
    m_min = v;
    set(m_value, true);
    // set returns early when the value still fits, yet its place has moved: 5 is halfway in 0..10
    // but a quarter of the way in 0..20.
    syncVisuals();
}

void Slider::setMaxValue(float v) {
    if (v == m_max || !std::isfinite(v)) return;
    m_max = v;
    set(m_value, true);
    syncVisuals();
}

void Slider::setWholeNumbers(bool whole) {
    if (whole == m_whole) return;
    m_whole = whole;
    set(m_value, true);
    syncVisuals();
}

float Slider::normalizedValue() const {
    if (m_max == m_min) return 0;
    // Also holds for a range that runs downwards: with min 10 and max 0, a value of 7 gives 0.3.
    return clampf((m_value - m_min) / (m_max - m_min), 0, 1);
}

void Slider::setNormalizedValue(float n) { setValue(m_min + (m_max - m_min) * clampf(n, 0, 1)); }

// Writes anchors as fractions of the parent and leaves the cross axis at 0..1. At 0.3 the fill
// covers 0..0.3, or 0.7..1 when reversed, and the handle's two anchors meet at 0.3 or 0.7.
void Slider::syncVisuals() const {
    float n = normalizedValue();
    int axis = horizontal() ? 0 : 1;
    auto along = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (RectTransform* fill = fillRect.get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        if (reversed())
            along(lo, 1 - n);
        else
            along(hi, n);
        fill->setAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        float at = reversed() ? 1 - n : n;
        along(lo, at);
        along(hi, at);
        handle->setAnchors(lo, hi);
    }
}

// The handle's anchors are relative to its parent, so that rectangle comes first when turning a
// pointer position into a value.
RectTransform* Slider::slideArea() const {
    if (RectTransform* h = handleRect.get())
        if (RectTransform* p = h->parentRect()) return p;
    if (RectTransform* f = fillRect.get())
        if (RectTransform* p = f->parentRect()) return p;
    return object().get<RectTransform>();
}

void Slider::valueFromPointer(Vec2 screen) {
    RectTransform* area = slideArea();
    Vec2 local;
    if (!area || !area->screenPointToLocal(screen, local)) return;
    UiRect r = area->rect();
    local = local - m_grab;
    // With r.x at -100 and a width of 200, a local x of 50 gives 0.75, or 0.25 once reversed. An
    // area without size gives 0.
    float n = horizontal() ? (r.w > 0 ? (local.x - r.x) / r.w : 0) : (r.h > 0 ? (local.y - r.y) / r.h : 0);
    n = clampf(n, 0, 1);
    setNormalizedValue(reversed() ? 1 - n : n);
}

void Slider::onPointerDown(const PointerEvent& e) {
    if (!usable()) return;
    // Otherwise a press on the track would use the offset of an earlier handle grab.
    m_grab = {};
    RectTransform* handle = handleRect.get();
    RectTransform* area = slideArea();
    // Taking the handle keeps the point under the finger on it; a press elsewhere jumps there.
    if (handle && area && handle->object().activeInHierarchy() && handle->containsScreenPoint(e.position)) {
        Vec2 at, centre;
        // With the centre at 40 and the finger at 46 the grab is 6, so dragging to 66 puts the
        // centre at 60. The press itself leaves the value alone.
        if (area->screenPointToLocal(e.position, at) && area->screenPointToLocal(handle->screenCenter(), centre)) m_grab = at - centre;
        return;
    }
    valueFromPointer(e.position);
}

void Slider::onPointerDrag(const PointerEvent& e) {
    if (!usable()) return;
    valueFromPointer(e.position);
}

bool Slider::navigateKey(int dx, int dy) {
    int d = horizontal() ? dx : dy;
    // An arrow across the slider's axis is reported as unused.
    if (d == 0) return false;
    // Keeps the handle moving the way the arrow points.
    if (reversed()) d = -d;
    float step = m_whole ? 1.0f : (m_max - m_min) * 0.1f;
    setValue(m_value + static_cast<float>(d) * step);
    return true;
}

namespace {
const UiFields::Choice<SliderDirection> kDirections[] = {{"leftToRight", SliderDirection::LeftToRight},
                                                         {"rightToLeft", SliderDirection::RightToLeft},
                                                         {"bottomToTop", SliderDirection::BottomToTop},
                                                         {"topToBottom", SliderDirection::TopToBottom}};
}  // namespace

// The range comes before the value, so a copy made field by field keeps the value it had.
REGISTER_COMPONENT(Slider, field("interactable", &Slider::interactable), field("targetGraphic", &Slider::targetGraphic),
                   field("normalColor", &Slider::normalColor), field("highlightedColor", &Slider::highlightedColor),
                   field("pressedColor", &Slider::pressedColor), field("disabledColor", &Slider::disabledColor),
                   property("minValue", &Slider::minValue, &Slider::setMinValue), property("maxValue", &Slider::maxValue, &Slider::setMaxValue),
                   property("wholeNumbers", &Slider::wholeNumbers, &Slider::setWholeNumbers),
                   property("value", &Slider::value, &Slider::setValue), field("fillRect", &Slider::fillRect),
                   field("handleRect", &Slider::handleRect), UiFields::choice("direction", &Slider::direction, kDirections),
                   field("onValueChanged", &Slider::onValueChanged),
                   UiFields::choiceCheck());
