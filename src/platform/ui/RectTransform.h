#pragma once
// Where a UI element sits: a rectangle laid out against its parent's rectangle by anchors, a pivot,
// an anchored position and a size, in canvas reference pixels with y up. The object's 3D transform
// plays no part in UI layout; the rectangle carries its own scale (a negative x or y mirrors).
//
// Computed values (rect, canvas and screen rectangles) are brought up to date when they are read:
// a change to a rectangle makes it and the rectangles below it stale, a re-parenting or a new screen
// size every rectangle. A read of an unchanged one costs two comparisons while no rectangle changed,
// else a look at the rectangles above it, once per change.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/ui/UiRect.h"

class Canvas;

class RectTransform : public Component {
public:
    // --- Designer values --------------------------------------------------------------------
    /// Anchors as fractions of the parent rectangle (0,0 bottom left .. 1,1 top right).
    Vec2 anchorMin() const { return m_anchorMin; }
    Vec2 anchorMax() const { return m_anchorMax; }
    void setAnchorMin(Vec2 a);
    void setAnchorMax(Vec2 a);
    void setAnchors(Vec2 min, Vec2 max);
    /// The point the rectangle is placed and scaled about, as a fraction of its own size.
    Vec2 pivot() const { return m_pivot; }
    void setPivot(Vec2 p);
    /// The pivot's offset from the anchors' reference point, in parent units.
    Vec2 anchoredPosition() const { return m_anchoredPosition; }
    void setAnchoredPosition(Vec2 p);
    /// The size where the anchors meet; with stretched anchors, what is added to their span
    /// (so {0, 0} fills the anchored area exactly).
    Vec2 size() const { return m_size; }
    void setSize(Vec2 s);
    /// Scale about the pivot, applied to children too. z is kept for callers that set 3-vectors.
    Vec3 localScale() const { return m_scale; }
    void setLocalScale(Vec3 s);

    // --- Computed ---------------------------------------------------------------------------
    /// The rectangle in its own space: min corner relative to the pivot, and the laid-out size.
    UiRect rect() const;
    float width() const { return rect().w; }
    float height() const { return rect().h; }
    /// The rectangle in its canvas' space (reference pixels, origin bottom left, y up), scale applied.
    UiRect canvasRect() const;
    /// The rectangle in screen pixels (origin top left, y down), as it is drawn and hit.
    UiRect screenRect() const;
    Vec2 screenCenter() const { return screenRect().center(); }
    /// Whether the accumulated scale is negative on that axis (the picture is drawn mirrored).
    bool mirroredX() const;
    bool mirroredY() const;
    /// The scale from this rectangle's own units to canvas units (every scale above it and its own).
    Vec2 lossyScale() const;
    /// The same for the parent's units, the units of the anchored position.
    Vec2 parentScale() const;
    /// A screen point (pixels, top left) in this rectangle's own space: relative to the pivot, y up,
    /// in the rectangle's unscaled units. False (and `local` untouched) when a scale of 0 makes the
    /// rectangle flat, or it is not under a canvas.
    bool screenPointToLocal(Vec2 screen, Vec2& local) const;
    /// A point of the rectangle's own space in screen pixels.
    Vec2 localToScreen(Vec2 local) const;
    bool containsScreenPoint(Vec2 screen) const { return screenRect().contains(screen); }

    /// The pivot in canvas space (z is 0). Setting it moves the anchored position.
    Vec3 position() const;
    void setPosition(Vec3 p);
    /// The pivot relative to the parent rectangle's pivot, in parent units (z is 0).
    Vec3 localPosition() const;
    void setLocalPosition(Vec3 p);

    /// The root canvas this rectangle is laid out in, or nullptr when it is under none.
    Canvas* canvas() const;
    /// The nearest rectangle above this one, or nullptr (directly under a canvas without one).
    RectTransform* parentRect() const;

    /// Brings the computed values up to date (reads do this themselves; the layout pass calls it).
    void updateLayout() const;

    void onCreate() override;

    /// Grows whenever any rectangle changes; what was computed under an older value is stale.
    static uint64_t layoutEpoch();
    /// Marks every rectangle stale (a screen or canvas change, an element shown or hidden).
    static void invalidateAll();

private:
    void recompute() const;
    /// Whether the computed values still hold; brings the parents up to date to tell.
    bool current() const;
    void changed();

    Vec2 m_anchorMin{0.5f, 0.5f}, m_anchorMax{0.5f, 0.5f};
    Vec2 m_pivot{0.5f, 0.5f};
    Vec2 m_anchoredPosition{};
    Vec2 m_size{100, 100};
    Vec3 m_scale{1, 1, 1};

    // Computed.
    uint64_t m_ownEpoch = 1;                // the layout epoch of this rectangle's last own change
    mutable uint64_t m_epoch = 0;           // the every-rectangle epoch computed under
    mutable uint64_t m_seenOwn = 0;         // m_ownEpoch then
    mutable uint64_t m_seenVersion = 0;     // the object's transform version then
    mutable uint64_t m_seenParent = 0;      // the parent rectangle's m_computed then
    mutable uint64_t m_computed = 0;        // grows with every recompute; children compare it
    mutable uint64_t m_verified = 0;        // the layout epoch this was last found current under
    mutable const Canvas* m_canvas = nullptr;
    mutable const RectTransform* m_parent = nullptr;
    mutable UiRect m_rect{};           // own space
    mutable Vec2 m_anchorRef{};        // anchors' reference point, parent space
    mutable Vec2 m_parentPivot{};      // parent's pivot in canvas space
    mutable Vec2 m_parentScale{1, 1};  // parent's accumulated scale
    mutable Vec2 m_pivotCanvas{};      // own pivot in canvas space
    mutable Vec2 m_scaleCanvas{1, 1};  // own accumulated scale
};
