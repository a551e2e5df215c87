#pragma once
// The GL implementation of the UI toolkit's painter: rounded, elliptic and pie-filled rectangles
// with outline, gradient and soft shadow; text in DejaVu Sans (regular and bold) at any size from a
// distance-field atlas, with kerning; icons drawn by code; clip rectangles. Beyond the toolkit's
// seam it draws lines, images by name, outlined or shadowed text and faded groups.
// Coordinates are drawable pixels, origin top left. The renderer hands the painter out for the UI
// part of a frame; what is drawn appears in call order.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiPainter.h"

/// Extra looks for text that the toolkit's TextStyle does not carry.
struct TextEffects {
    float outlineWidth = 0;  ///< pixels, up to about a sixth of the size
    Color outline{0, 0, 0, 1};
    Vec2 shadowOffset{0, 2};
    Color shadow{0, 0, 0, 0};  ///< a drop shadow when its alpha is above 0
    float shadowBlur = 1.5f;
};

class GlPainter : public UiPainter {
public:
    ~GlPainter() override;

    // --- The toolkit's seam -------------------------------------------------------------------
    void drawRect(const UiRect& rect, const RectStyle& style) override;
    void drawText(const UiRect& rect, std::string_view text, const TextStyle& style) override;
    /// Names: see iconNames(); an unknown name draws a filled circle.
    void drawIcon(std::string_view name, const UiRect& rect, Color color, bool flipX, bool flipY) override;
    void pushClip(const UiRect& rect) override;
    void popClip() override;
    float measureText(std::string_view text, float size, bool bold) override;

    // --- More ---------------------------------------------------------------------------------
    void drawText(const UiRect& rect, std::string_view text, const TextStyle& style, const TextEffects& effects);
    /// An icon turned by `degrees` (clockwise on screen) about the centre of `rect`.
    void drawIcon(std::string_view name, const UiRect& rect, Color color, float degrees);
    /// A line with round ends.
    void drawLine(Vec2 a, Vec2 b, float width, Color color);
    /// An image registered with Renderer::addImage or makeThumbnail, stretched over `rect`. Built
    /// in: "white", "glow" (soft round spot), "vignette" (dark edges). Unknown names draw nothing
    /// (logged once).
    void drawImage(std::string_view name, const UiRect& rect, Color tint = {1, 1, 1, 1});
    bool hasImage(std::string_view name);
    /// Multiplies the alpha of everything drawn until the matching popOpacity.
    void pushOpacity(float alpha);
    void popOpacity();
    /// The drawable size in pixels.
    Vec2 size() const;

    /// Every icon the painter draws by code.
    static const std::vector<std::string>& iconNames();

    struct Impl;
    explicit GlPainter(std::unique_ptr<Impl> impl);
    Impl& impl() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};
