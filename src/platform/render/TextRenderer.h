#pragma once
// Fonts and the glyph atlas: DejaVu Sans and Sans Bold through stb_truetype, baked once as signed
// distance fields so text scales to any size, with kerning. Sizes are em heights in pixels, lines
// are kTextLineHeight × size apart, as the UI toolkit lays them out. Works without a window, so
// layout and measuring run headless too; the GL painter uploads the atlas when it draws.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/UiPainter.h"

/// A glyph or icon placed for drawing: a screen rectangle and its atlas rectangle in atlas pixels
/// (the atlas only ever grows downwards, so these stay valid).
struct PlacedGlyph {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    float scale;  ///< screen pixels per atlas pixel
};

class TextRenderer {
public:
    /// The process-wide instance; loads the fonts from the system font folders on first use.
    static TextRenderer& shared();

    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    /// Keeps baked glyphs in `folder`/glyphs.bin across runs (Paths::cacheDir() or a tool's own
    /// folder; empty: no disk cache). Call before the first text is drawn.
    void setCacheFolder(const std::string& folder);

    /// Loads a TrueType file as the regular or bold face; logs and returns false when it cannot be read.
    bool loadFont(bool bold, const std::string& path);
    bool hasFont(bool bold) const;

    /// Width in pixels of the widest line of `text` at em size `size`.
    float measure(std::string_view text, float size, bool bold) const;
    /// Width and height of the block of lines, broken at spaces to fit `wrapWidth` when above 0.
    Vec2 measureBlock(std::string_view text, float size, bool bold, float wrapWidth = 0) const;
    /// Lays `text` out in `box`, appending one PlacedGlyph per visible glyph. Lines break at '\n'
    /// and, when `wrapWidth` is above 0, at spaces.
    void layout(std::string_view text, const UiRect& box, float size, TextAlign align, bool bold, float wrapWidth,
                std::vector<PlacedGlyph>& out);

    /// The atlas place of a code-drawn icon, fitted square into the middle of `box`.
    bool placeIcon(std::string_view name, const UiRect& box, PlacedGlyph& out);

    // --- The atlas, for the painter ---------------------------------------------------------
    int atlasWidth() const;
    int atlasHeight() const;
    const std::vector<uint8_t>& atlasPixels() const;
    /// Rows [first, last) changed since the last markClean(); first == last when nothing did.
    void dirtyRows(int& first, int& last) const;
    void markClean();
    /// Grows when the atlas is reallocated (then the whole texture must be re-made).
    uint32_t atlasGeneration() const;

    /// Atlas value per pixel of distance: value = 128 + distance_px * this (positive inside).
    static constexpr float kDistanceScale = 128.0f / 6.0f;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
