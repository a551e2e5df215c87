#pragma once
// A value between a minimum and a maximum, shown by a fill rectangle and a draggable handle whose
// anchors follow the value. Every change of the value — a drag, the keyboard, the console, game code,
// a new range that clamps it — fires onValueChanged once with the new value; setting the value it
// already has fires nothing. With wholeNumbers the value is rounded.

#include "platform/content/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    // Designer values.
    Ref<RectTransform> fillRect;    ///< stretched from the start to the value
    Ref<RectTransform> handleRect;  ///< placed at the value; its parent is the area it slides in
    SliderDirection direction = SliderDirection::LeftToRight;
    Event onValueChanged;           ///< with the new value (float)

    float minValue() const { return m_min; }
    float maxValue() const { return m_max; }
    bool wholeNumbers() const { return m_whole; }
    float value() const { return m_value; }
    void setMinValue(float v);
    void setMaxValue(float v);
    void setWholeNumbers(bool whole);
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    /// The value as 0..1 of the range (0 for an empty range).
    float normalizedValue() const;
    void setNormalizedValue(float n);

    bool horizontal() const { return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft; }
    bool reversed() const { return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom; }

    void onCreate() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    /// Puts the fill and handle anchors where the value is.
    void syncVisuals() const;

protected:
    bool navigateKey(int dx, int dy) override;

private:
    void set(float v, bool notify);
    float clampValue(float v) const;
    RectTransform* slideArea() const;
    void valueFromPointer(Vec2 screen);

    float m_min = 0, m_max = 1, m_value = 0;
    bool m_whole = false;
    Vec2 m_grab{};  // where the handle was taken, relative to its centre, in the slide area's space
};
