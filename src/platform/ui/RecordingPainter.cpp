/*
 * Appends one Command per draw or clip call, in call order, so a caller can search or count them
 * afterwards. Measuring text records nothing.
 */
#include "platform/ui/RecordingPainter.h"

// The pointer goes into the commands vector, so a later draw call or clear() can leave it
// dangling.
const RecordingPainter::Command* RecordingPainter::find(std::string_view text) const {
    for (const Command& c : commands)
        if ((c.kind == Kind::Text || c.kind == Kind::Icon) && c.text == text) return &c;
    return nullptr;
}

size_t RecordingPainter::count(Kind kind) const {
    size_t n = 0;
    for (const Command& c : commands) n += c.kind == kind;
    return n;
}

void RecordingPainter::drawRect(const UiRect& rect, const RectStyle& style) {
    Command c;
    c.kind = Kind::Rect;
    c.rect = rect;
    c.rectStyle = style;
    c.color = style.fill;
    commands.push_back(std::move(c));
}

void RecordingPainter::drawText(const UiRect& rect, std::string_view text, const TextStyle& style) {
    Command c;
    c.kind = Kind::Text;
    c.rect = rect;
    c.textStyle = style;
    // The view may not outlive this call, so the command keeps its own copy of the characters.
    c.text = std::string(text);
    c.color = style.color;
    commands.push_back(std::move(c));
}

void RecordingPainter::drawIcon(std::string_view name, const UiRect& rect, Color color, bool flipX, bool flipY) {
    Command c;
    c.kind = Kind::Icon;
    c.rect = rect;
    c.text = std::string(name);
    c.color = color;
    c.flipX = flipX;
    c.flipY = flipY;
    commands.push_back(std::move(c));
}

void RecordingPainter::pushClip(const UiRect& rect) {
    Command c;
    c.kind = Kind::PushClip;
    c.rect = rect;
    commands.push_back(std::move(c));
}

// Pops are recorded as they come, without checking for a matching push.
void RecordingPainter::popClip() {
    Command c;
    c.kind = Kind::PopClip;
    commands.push_back(std::move(c));
}

float RecordingPainter::measureText(std::string_view text, float size, bool bold) {
    size_t chars = 0;
    // Skips UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts once: at size 20 it
    // measures 10, or 11 in bold.
    for (char ch : text) chars += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return static_cast<float>(chars) * size * (bold ? 0.55f : 0.5f);
}
