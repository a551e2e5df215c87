#pragma once
// The seam between the UI toolkit and whatever draws it. UiSystem::paint walks the shown canvases
// and calls a painter with finished rectangles in screen pixels (origin top left, y down), back to
// front; a painter only draws. The GL renderer implements it; tests record the calls.
//
// What the toolkit has already done, so a painter need not:
//   - layout, scale and mirroring: every rectangle is final and axis-aligned in screen pixels;
//   - colours: tints of buttons and toggles and the element's alpha are multiplied in;
//   - sprites: "rounded", "pill", "circle", "panel" arrive as RectStyle values, "icon:NAME" as drawIcon;
//   - linear fills (an image filled 40 % from the left) arrive as a smaller rectangle;
//   - text: lines are broken (wrapping, '\n') and shortened with an ellipsis where asked.

#include <string_view>

#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

/// Where text sits in its rectangle.
enum class TextAlign { TopLeft, TopCenter, TopRight, MiddleLeft, MiddleCenter, MiddleRight, BottomLeft, BottomCenter, BottomRight };

inline int horizontalOf(TextAlign a) { return static_cast<int>(a) % 3; }  ///< 0 left, 1 centre, 2 right
inline int verticalOf(TextAlign a) { return static_cast<int>(a) / 3; }    ///< 0 top, 1 middle, 2 bottom

/// Line height as a multiple of the font's pixel size; painters space lines by it, the toolkit
/// counts lines that fit with it.
constexpr float kTextLineHeight = 1.2f;

/// How a rectangle is filled. Sizes in screen pixels.
struct RectStyle {
    Color fill{1, 1, 1, 1};
    float cornerRadius = 0;       ///< 0 square corners; clamped by the painter to half the shorter side
    bool ellipse = false;         ///< an ellipse inscribed in the rectangle (corner radius ignored)
    Color outline{0, 0, 0, 0};    ///< drawn inside the edge, following the corners
    float outlineWidth = 0;
    float shadow = 0;             ///< soft drop shadow this many pixels down and right; 0 none
    bool gradient = false;        ///< vertical blend from `fill` at the top to `gradientBottom`
    Color gradientBottom{1, 1, 1, 1};
    float radialFill = 1;         ///< below 1: only this fraction is filled, clockwise from 12 o'clock
};

struct TextStyle {
    float size = 16;              ///< pixel size of the font (em height)
    TextAlign align = TextAlign::MiddleCenter;
    Color color{1, 1, 1, 1};
    bool bold = false;
};

class UiPainter {
public:
    virtual ~UiPainter() = default;
    virtual void drawRect(const UiRect& rect, const RectStyle& style) = 0;
    /// `text` is UTF-8 with lines separated by '\n', each drawn unbroken, aligned in `rect` as asked;
    /// the block of lines (kTextLineHeight × size each) is placed vertically by the alignment too.
    virtual void drawText(const UiRect& rect, std::string_view text, const TextStyle& style) = 0;
    /// A named procedural picture fitted into `rect`, e.g. "star", "heart", "lock", "arrow" (points to
    /// +x unmirrored), "back", "play", "pause", "sound", "music", "mute", "check", "close", "gear",
    /// "trophy", "cart", "ring", "info", "share", "wind", "toy". Unknown names draw a filled circle.
    virtual void drawIcon(std::string_view name, const UiRect& rect, Color color, bool flipX, bool flipY) = 0;
    /// Clips what follows to `rect` intersected with the current clip, until the matching popClip.
    virtual void pushClip(const UiRect& rect) = 0;
    virtual void popClip() = 0;
    /// Width in pixels of one line of UTF-8 `text` at pixel `size`.
    virtual float measureText(std::string_view text, float size, bool bold) = 0;
};
