#pragma once
// A scroll view: dragging inside it moves the `content` rectangle within the `viewport`. Clamped
// movement keeps the content's edges from coming inside the viewport's; elastic lets it stretch past
// and springs back on release; unrestricted lets it go anywhere. After a release the content glides
// on and slows down (inertia). Scroll time is unscaled: a paused game still scrolls its menus.

#include "platform/core/Ref.h"
#include "platform/core/Component.h"
#include "platform/ui/UiRect.h"

class RectTransform;

enum class ScrollMovement { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component {
public:
    // Designer values.
    Ref<RectTransform> content;   ///< may be replaced at any time (menus switch lists this way)
    Ref<RectTransform> viewport;  ///< the visible area; defaults to the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Clamped;
    float elasticity = 0.1f;       ///< seconds an elastic spring-back takes, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  ///< velocity kept after one second
    float scrollSensitivity = 120;    ///< canvas units one wheel notch moves the content

    /// Where the view is along the content: 0 left/bottom .. 1 right/top, per axis. An axis whose
    /// content is not larger than the viewport reads 0, or 1 once the content is pushed past its start.
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    /// Moves the content's anchored position (held inside the bounds when movement is clamped).
    void setContentPosition(Vec2 anchored);
    /// How far the content must move (content's parent units) to be back inside the bounds.
    Vec2 boundsOffset() const;
    Vec2 velocity() const { return m_velocity; }
    void stopMovement() { m_velocity = {}; }
    /// Turns the wheel by `notches` (+y up, +x right) over the view: the content moves by
    /// `scrollSensitivity` a notch, never past its edges; a view that scrolls only sideways takes the
    /// up-down wheel as left-right.
    void scrollBy(Vec2 notches);
    bool dragging() const { return m_dragging; }

    void onFrame(float dt) override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

private:
    RectTransform* view() const;
    /// The content's and the viewport's rectangles in the viewport's space; false without both.
    bool bounds(UiRect& contentBox, UiRect& viewBox) const;
    Vec2 offsetFor(Vec2 delta) const;
    /// Viewport-space movement to the content's parent units.
    Vec2 toContentUnits(Vec2 d) const;

    bool m_dragging = false;
    Vec2 m_pointerStart{};  // viewport space
    Vec2 m_contentStart{};  // anchored position at the drag's start
    Vec2 m_velocity{};      // content parent units per second
    Vec2 m_previous{};      // anchored position at the last frame
};
