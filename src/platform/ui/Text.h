#pragma once
// A text label on a canvas. Lines are broken where the rectangle is too narrow (`wrap`) and at
// '\n'; what does not fit is drawn past the rectangle, cut, or cut with an ellipsis ("…").

#include <string>
#include <string_view>

#include "platform/ui/Graphic.h"
#include "platform/ui/UiPainter.h"

enum class TextOverflow { Overflow, Truncate, Ellipsis };

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }  // labels let presses through to what they sit on

    // Designer values.
    std::string text;
    float fontSize = 48;  ///< in canvas reference pixels
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = true;
    TextOverflow overflow = TextOverflow::Overflow;
    bool bold = false;

    const std::string& getText() const { return text; }
    void setText(std::string t) { text = std::move(t); }

    /// The lines as drawn at `pixelSize` in a box of `width` × `height` pixels; cached until the text
    /// or the box changes. Valid until the next call.
    const std::string& lines(UiPainter& measure, float pixelSize, float width, float height) const;

private:
    mutable std::string m_lines, m_linesOf;
    mutable float m_linesSize = -1, m_linesWidth = -1, m_linesHeight = -1;
    mutable bool m_linesBold = false, m_linesWrap = false;
    mutable TextOverflow m_linesOverflow = TextOverflow::Overflow;
};

/// Breaks `text` into lines for a box of `width` × `height` pixels at `pixelSize`: at '\n', and at
/// spaces (or inside a word too long for a line) when `wrap` is set. Truncate and Ellipsis keep the
/// lines that fit the height (at least one) and the width of unwrapped lines; Ellipsis ends a cut
/// line with "…". Returns the lines joined by '\n'.
std::string breakTextLines(std::string_view text, float pixelSize, bool bold, float width, float height, bool wrap,
                           TextOverflow overflow, UiPainter& measure);
