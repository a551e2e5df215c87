#pragma once
// A painter that keeps what it was asked to draw, for tests and tools that check the UI without a
// GPU. Text is measured as a fixed advance per character (0.5 em, 0.55 em bold).

#include <string>
#include <vector>

#include "platform/ui/UiPainter.h"

class RecordingPainter : public UiPainter {
public:
    enum class Kind { Rect, Text, Icon, PushClip, PopClip };
    struct Command {
        Kind kind = Kind::Rect;
        UiRect rect{};
        RectStyle rectStyle{};
        TextStyle textStyle{};
        std::string text;  ///< the text, or the icon name
        Color color{};     ///< the fill, text or icon colour
        bool flipX = false, flipY = false;
    };

    std::vector<Command> commands;

    void clear() { commands.clear(); }
    /// The first command that draws `text` (or the icon of that name); nullptr when there is none.
    const Command* find(std::string_view text) const;
    size_t count(Kind kind) const;

    void drawRect(const UiRect& rect, const RectStyle& style) override;
    void drawText(const UiRect& rect, std::string_view text, const TextStyle& style) override;
    void drawIcon(std::string_view name, const UiRect& rect, Color color, bool flipX, bool flipY) override;
    void pushClip(const UiRect& rect) override;
    void popClip() override;
    float measureText(std::string_view text, float size, bool bold) override;
};
