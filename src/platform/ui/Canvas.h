#pragma once
// The root of a screen layout. Elements are the objects below it that carry a RectTransform; the
// canvas scales its reference resolution to the screen so a layout keeps its proportions on any
// window: the scale is taken from the width, the height, or between the two by `match`.

#include "platform/core/Component.h"
#include "platform/ui/UiRect.h"

class Canvas : public Component {
public:
    // Designer values.
    Vec2 referenceResolution{1080, 1920};  ///< the layout's design size in reference pixels
    float match = 0.5f;                    ///< 0 scale by width, 1 by height, between: geometric blend
    int sortOrder = 0;                     ///< higher draws on top and gets the pointer first

    /// Screen pixels per reference pixel.
    float scaleFactor() const;
    /// The canvas' size in reference pixels (the screen divided by the scale).
    Vec2 size() const;
    /// The canvas' own rectangle in its space: origin bottom left.
    UiRect rect() const { Vec2 s = size(); return {0, 0, s.x, s.y}; }
    /// Canvas space (y up) to screen pixels (y down) and back.
    Vec2 canvasToScreen(Vec2 p) const;
    Vec2 screenToCanvas(Vec2 p) const;
    UiRect canvasToScreen(const UiRect& r) const;
    /// True when no object above this one carries a Canvas (nested canvases are plain groups).
    bool isRoot() const;
    /// Re-reads the screen size and the designer values; a change marks every rectangle stale.
    void refresh() const;

    void onCreate() override;

private:
    mutable Vec2 m_screen{-1, -1};
    mutable Vec2 m_reference{};
    mutable float m_match = -1;
    mutable float m_scale = 1;
};
