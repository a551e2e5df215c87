/*
 * Breaks a label's text into the lines to draw and caches them. breakTextLines splits at newlines,
 * lets Breaker wrap each paragraph to the width, then drops lines beyond the height and shortens
 * those that are too wide. Text::lines repeats this only when the text, box or style differs from
 * the last call.
 */
#include "platform/ui/Text.h"

#include <cmath>
#include <vector>

#include "platform/content/Registry.h"
#include "platform/ui/detail/UiFields.h"

namespace {
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

// Moves from the start of one UTF-8 character to the next by skipping continuation bytes
// (10xxxxxx). A two-byte character at 0 gives 2.
size_t nextCodepoint(std::string_view s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

// Removes bytes from the back up to and including a lead byte, so no partial character is left
// behind.
void popCodepoint(std::string& s) {
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) return;
    }
}

// Holds the settings of one breaking pass. `measure` is a reference, so the painter must outlive
// it.
struct Breaker {
    UiPainter& measure;
    float size;
    bool bold;
    float width;

    // The slack keeps a line that fits exactly from being broken by rounding.
    bool fits(std::string_view s) const { return measure.measureText(s, size, bold) <= width + 0.01f; }

    /// Cuts `line` until it fits, with an ellipsis at its end when `mark`.
    void shorten(std::string& line, bool mark) const {
        if (!mark) {
            while (!line.empty() && !fits(line)) popCodepoint(line);
            return;
        }
        while (!line.empty() && !fits(line + std::string(kEllipsis))) popCodepoint(line);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // Added even when nothing else is left, so a box narrower than the ellipsis still gets
        // one. Spaces before it were removed, so no gap shows.
        line += kEllipsis;
    }

    // Fills each line with as many words as fit. Runs of spaces become one and those at the ends
    // vanish: with room for five equal characters, "ab  cd efg" gives "ab cd" and "efg".
    void wrapParagraph(std::string_view para, std::vector<std::string>& out) const {
        std::string line;
        size_t i = 0;
        while (i < para.size()) {
            while (i < para.size() && para[i] == ' ') ++i;
            if (i >= para.size()) break;
            size_t j = para.find(' ', i);
            if (j == std::string_view::npos) j = para.size();
            std::string_view word = para.substr(i, j - i);
            i = j;
            std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            if (fits(candidate)) {
                line = std::move(candidate);
                continue;
            }
            if (!line.empty()) out.push_back(std::move(line));
            // A moved-from string has an unspecified value, so it is cleared before reuse.
            line.clear();
            if (fits(word)) {
                line = std::string(word);
                continue;
            }
            // A word wider than the box is broken between characters; each piece holds at least one.
            for (size_t k = 0; k < word.size();) {
                size_t n = nextCodepoint(word, k);
                std::string_view cp = word.substr(k, n - k);
                // The check for an empty line lets a character wider than the box through, so the
                // loop always advances. The last piece stays in `line`, where the next word may
                // join it.
                if (!line.empty() && !fits(line + std::string(cp))) out.push_back(std::move(line)), line.clear();
                line += cp;
                k = n;
            }
        }
        // Runs for an empty paragraph as well, which keeps blank lines.
        out.push_back(std::move(line));
    }
};
}  // namespace

std::string breakTextLines(std::string_view text, float pixelSize, bool bold, float width, float height, bool wrap,
                           TextOverflow overflow, UiPainter& measure) {
    Breaker b{measure, pixelSize, bold, width};
    // Without a positive width, wrapping would put every character on its own line.
    bool wrapping = wrap && width > 0;
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (wrapping)
            b.wrapParagraph(para, lines);
        else
            lines.emplace_back(para);
        // Tested after the paragraph is added, so empty text gives one empty line and a trailing
        // newline adds one.
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }

    if (overflow != TextOverflow::Overflow) {
        bool mark = overflow == TextOverflow::Ellipsis;
        float lineHeight = kTextLineHeight * pixelSize;
        // At a line height of 20, a height of 50 holds two lines and 59.995 still holds three.
        // Without a usable line height nothing is dropped.
        size_t fitting = lineHeight > 0 ? static_cast<size_t>(std::floor((height + 0.01f) / lineHeight)) : lines.size();
        if (fitting < 1) fitting = 1;
        bool cut = lines.size() > fitting;
        if (cut) lines.resize(fitting);
        for (size_t i = 0; i < lines.size(); ++i) {
            bool last = i + 1 == lines.size();
            // The last kept line goes through shorten even if it fits, because the ellipsis must
            // show that lines after it were dropped.
            if (last && cut)
                b.shorten(lines[i], mark);
            else if (width > 0 && !b.fits(lines[i]))
                b.shorten(lines[i], mark);
        }
    }

    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

const std::string& Text::lines(UiPainter& measure, float pixelSize, float width, float height) const {
    // The text and style fields are public and can be written directly, so changes are found by
    // comparing them with the copies saved at the last build.
    if (m_linesOf != text || m_linesSize != pixelSize || m_linesWidth != width || m_linesHeight != height || m_linesBold != bold ||
        m_linesWrap != wrap || m_linesOverflow != overflow) {
        m_lines = breakTextLines(text, pixelSize, bold, width, height, wrap, overflow, measure);
        m_linesOf = text;
        m_linesSize = pixelSize;
        m_linesWidth = width;
        m_linesHeight = height;
        m_linesBold = bold;
        m_linesWrap = wrap;
        m_linesOverflow = overflow;
    }
    return m_lines;
}

namespace {
const UiFields::Choice<TextAlign> kAlignments[] = {
    {"topLeft", TextAlign::TopLeft},       {"topCenter", TextAlign::TopCenter},       {"topRight", TextAlign::TopRight},
    {"middleLeft", TextAlign::MiddleLeft}, {"middleCenter", TextAlign::MiddleCenter}, {"middleRight", TextAlign::MiddleRight},
    {"bottomLeft", TextAlign::BottomLeft}, {"bottomCenter", TextAlign::BottomCenter}, {"bottomRight", TextAlign::BottomRight}};
const UiFields::Choice<TextOverflow> kOverflows[] = {
    {"overflow", TextOverflow::Overflow}, {"truncate", TextOverflow::Truncate}, {"ellipsis", TextOverflow::Ellipsis}};
}  // namespace

REGISTER_COMPONENT(Text, field("text", &Text::text), field("fontSize", &Text::fontSize), field("color", &Text::color),
                   UiFields::choice("alignment", &Text::alignment, kAlignments), field("wrap", &Text::wrap),
                   UiFields::choice("overflow", &Text::overflow, kOverflows), field("bold", &Text::bold),
                   field("raycastTarget", &Text::raycastTarget),
                   UiFields::choiceCheck());
