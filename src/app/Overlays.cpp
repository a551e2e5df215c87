/*
 * Draws the app's pause veil and message card with UiPainter, taking the measures from the screen
 * size so that they scale with it. The notice wraps its text before it draws the card, because the
 * number of lines sets the card's height.
 */
#include "app/Overlays.h"

#include <sstream>

#include "platform/ui/UiPainter.h"

namespace Overlays {
// Painted back to front: the veil over the whole screen, then the panel, then its text. A corner
// radius of half the height gives the panel round ends.
void paused(UiPainter& p, Vec2 size) {
    p.drawRect({0, 0, size.x, size.y}, RectStyle{Color{0.05f, 0.08f, 0.15f, 0.55f}});
    float h = size.y * 0.09f;
    UiRect panel{size.x * 0.2f, size.y * 0.5f - h * 0.5f, size.x * 0.6f, h};
    RectStyle pill;
    pill.fill = Color{1, 1, 1, 0.95f};
    pill.cornerRadius = h * 0.5f;
    pill.shadow = h * 0.06f;
    p.drawRect(panel, pill);
    TextStyle text;
    text.size = h * 0.5f;
    text.color = Color{0.13f, 0.2f, 0.35f, 1};
    text.bold = true;
    p.drawText(panel, "Paused", text);
}

// Reading by words folds runs of blanks and line breaks into one space, and blank text gives no
// lines.
std::vector<std::string> wrap(UiPainter& p, const std::string& text, float size, float width) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        // A word wider than the card (a long file path) is broken where it must, character by character.
        while (p.measureText(word, size, false) > width && word.size() > 1) {
            // At least one character is taken even if it is wider than the line, so the word
            // shrinks each round and the loop ends.
            size_t fit = 1;
            while (fit < word.size() && p.measureText(word.substr(0, fit + 1), size, false) <= width) ++fit;
            if (!line.empty()) lines.push_back(line);
            lines.push_back(word.substr(0, fit));
            line.clear();
            word = word.substr(fit);
        }
        std::string candidate = line.empty() ? word : line + " " + word;
        // The test for an empty line keeps a single character that is too wide from pushing a
        // blank line before it.
        if (!line.empty() && p.measureText(candidate, size, false) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void notice(UiPainter& p, Vec2 size, const std::string& message, float fade) {
    float textSize = size.y * 0.022f;
    float pad = textSize * 0.9f;
    float width = size.x * 0.86f;
    // The wrap width leaves out both pads, matching the box that drawText gets below.
    std::vector<std::string> lines = wrap(p, message, textSize, width - 2 * pad);
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
    float h = static_cast<float>(lines.size()) * textSize * kTextLineHeight + 2 * pad;
    UiRect card{(size.x - width) * 0.5f, size.y * 0.12f, width, h};
    RectStyle style;
    style.fill = Color{0.12f, 0.14f, 0.2f, 0.92f * fade};
    style.cornerRadius = textSize;
    style.shadow = textSize * 0.3f;
    p.drawRect(card, style);
    TextStyle text;
    text.size = textSize;
    text.align = TextAlign::MiddleCenter;
    text.color = Color{1, 1, 1, fade};
    p.drawText({card.x + pad, card.y + pad, card.w - 2 * pad, card.h - 2 * pad}, joined, text);
}
}  // namespace Overlays
