// Text layout and the code-drawn icons, without a window.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/render/GlPainter.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/detail/Icons.h"

// Checks how text is measured, laid out and wrapped, how font files are loaded, and how icons are
// baked into distance-field cells. The measuring, layout and wrapping tests share the renderer
// from TextRenderer::shared() and skip when it has no regular face. The damaged-font test builds a
// renderer of its own for each case, so a refused load cannot disturb the shared one. Expected
// positions come from measured widths and line heights with some tolerance, not from stored pixel
// values.
TEST(Text, WidthGrowsWithSizeAndKerningTightensPairs) {
    TextRenderer& t = TextRenderer::shared();
    if (!t.hasFont(false)) GTEST_SKIP() << "DejaVuSans.ttf is not installed (fonts-dejavu-core)";
    float w24 = t.measure("Score 3", 24, false), w48 = t.measure("Score 3", 48, false);
    EXPECT_GT(w24, 40);
    // Seven characters may drift by only half a pixel in total, so rounding each advance to a
    // whole pixel could fail here.
    EXPECT_NEAR(w48, 2 * w24, 0.5f);
    EXPECT_GT(t.measure("Score 3", 24, true), w24);  // bold is wider
    // The pair has to be at least half a pixel narrower than its two letters measured apart, which
    // only kerning can bring about.
    EXPECT_LT(t.measure("AV", 40, false), t.measure("A", 40, false) + t.measure("V", 40, false) - 0.5f);
    // The widest line counts.
    EXPECT_NEAR(t.measure("ab\nabcdef", 20, false), t.measure("abcdef", 20, false), 1e-3f);
    EXPECT_EQ(t.measure("", 20, false), 0);
}

TEST(Text, LayoutAlignsLinesInTheirBox) {
    TextRenderer& t = TextRenderer::shared();
    if (!t.hasFont(false)) GTEST_SKIP() << "DejaVuSans.ttf is not installed (fonts-dejavu-core)";
    // The box spans x 100 to 400 and y 50 to 150, so its centre is (250, 100); the ranges below
    // are built from these numbers.
    UiRect box{100, 50, 300, 100};
    struct Case {
        TextAlign align;
        float minX, maxX, minY, maxY;  // where the glyphs' extent must lie
    };
    // With a width of 70, glyph centres may lie in x from 99 to 172 for TopLeft, 213 to 287 for
    // MiddleCenter and 328 to 401 for BottomRight.
    float w = t.measure("Hello", 30, false);
    for (const Case& c : {Case{TextAlign::TopLeft, 99, 100 + w + 2, 50, 50 + 36},
                          Case{TextAlign::MiddleCenter, 250 - w / 2 - 2, 250 + w / 2 + 2, 100 - 18, 100 + 18},
                          Case{TextAlign::BottomRight, 400 - w - 2, 401, 150 - 36, 150}}) {
        SCOPED_TRACE(int(c.align));
        std::vector<PlacedGlyph> g;
        t.layout("Hello", box, 30, c.align, false, 0, g);
        // An assertion, because the loop below would pass without checking anything if no glyphs
        // came back.
        ASSERT_EQ(g.size(), 5u);
        for (const PlacedGlyph& p : g) {
            // The distance-field padding lies outside the ink; check the ink's middle.
            float cx = (p.x0 + p.x1) / 2, cy = (p.y0 + p.y1) / 2;
            EXPECT_GE(cx, c.minX);
            EXPECT_LE(cx, c.maxX);
            EXPECT_GE(cy, c.minY);
            EXPECT_LE(cy, c.maxY);
        }
    }
    // Two lines stack kTextLineHeight × size apart; spaces make no quads.
    std::vector<PlacedGlyph> g;
    t.layout("A\nA", box, 20, TextAlign::TopLeft, false, 0, g);
    ASSERT_EQ(g.size(), 2u);
    // Both lines hold the same letter, so its offset within the line cancels out and only the line
    // advance of 20 times kTextLineHeight is left.
    EXPECT_NEAR(g[1].y0 - g[0].y0, kTextLineHeight * 20, 0.01f);
    g.clear();
    t.layout("a b", box, 20, TextAlign::TopLeft, false, 0, g);
    EXPECT_EQ(g.size(), 2u);
}

TEST(Text, WrappingBreaksAtSpacesToFitTheWidth) {
    TextRenderer& t = TextRenderer::shared();
    if (!t.hasFont(false)) GTEST_SKIP() << "DejaVuSans.ttf is not installed (fonts-dejavu-core)";
    const char* text = "Catch every toy to fill the collection";
    Vec2 one = t.measureBlock(text, 20, false, 0);
    // The call above passes a width of 0 and is expected to stay on one line; this one has to
    // break the same text to fit 150.
    Vec2 wrapped = t.measureBlock(text, 20, false, 150);
    EXPECT_NEAR(one.y, kTextLineHeight * 20, 1e-3f);
    // Exactly two lines would equal the bound, so the small margin lets them pass the strict
    // comparison.
    EXPECT_GT(wrapped.y, 2 * kTextLineHeight * 20 - 1e-3f);
    EXPECT_LE(wrapped.x, 150);
    // A word longer than the width gets a line of its own rather than vanishing.
    Vec2 longWord = t.measureBlock("Supercalifragilistic", 20, false, 30);
    EXPECT_GT(longWord.x, 30);
    EXPECT_NEAR(longWord.y, kTextLineHeight * 20, 1e-3f);
}

TEST(Icons, EveryIconHasAnInsideAndAnOutside) {
    // The baking loop further down would pass without testing anything if this list were empty.
    ASSERT_FALSE(GlPainter::iconNames().empty());
    // The names the UI toolkit asks for.
    for (const char* n : {"star", "heart", "lock", "arrow", "back", "play", "pause", "sound", "music", "mute", "check",
                          "close", "gear", "trophy", "cart", "ring", "info", "share", "wind", "toy", "speaker"}) {
        bool found = false;
        for (const std::string& i : GlPainter::iconNames()) found |= i == n;
        EXPECT_TRUE(found) << n;
    }
    for (const std::string& name : GlPainter::iconNames()) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> cell;
        ASSERT_TRUE(render::detail::bakeIcon(name, 48, 4, TextRenderer::kDistanceScale, cell));
        size_t inside = 0, outside = 0;
        // A value of exactly 128 counts as outside.
        for (uint8_t v : cell) (v > 128 ? inside : outside)++;
        // More than a twentieth of the cell must be inside and more than a fifth outside, which
        // catches both a blank icon and a filled square. For 2304 bytes that means more than 115
        // and more than 460.
        EXPECT_GT(inside, cell.size() / 20);
        EXPECT_GT(outside, cell.size() / 5);
        // The border of the cell is outside the picture.
        EXPECT_LT(cell[0], 128);
        EXPECT_LT(cell[cell.size() - 1], 128);
    }
    std::vector<uint8_t> none;
    EXPECT_FALSE(render::detail::bakeIcon("teapot", 48, 4, TextRenderer::kDistanceScale, none));
}

// A font file that is missing, empty, cut short or not a font is refused and leaves no face behind;
// the good face loaded before it still measures.
TEST(Text, ADamagedFontFileIsRefusedAndTheFaceStaysEmpty) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("mrt-text-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    };
    // Stays empty when no folder below has the font; the refusals are still checked then, without
    // the steps that need a good face.
    std::string good;
    for (const char* d : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/", "/usr/share/fonts/dejavu/"})
        if (fs::exists(std::string(d) + "DejaVuSans.ttf")) good = std::string(d) + "DejaVuSans.ttf";
    struct Case {
        const char* what;
        std::string path;
    };
    std::string head;
    if (!good.empty()) {
        std::ifstream in(good, std::ios::binary);
        head.resize(8);
        in.read(head.data(), 8);
    }
    for (const Case& c : {Case{"missing", (dir / "none.ttf").string()}, Case{"empty", write("empty.ttf", "")},
                          Case{"text", write("text.ttf", "this is not a font at all")},
                          Case{"cut after its header", write("cut.ttf", head)}}) {
        SCOPED_TRACE(c.what);
        // A new renderer for each case, so the bold face starts out empty and hasFont(true) can
        // only reflect the load tried here.
        TextRenderer t;
        if (!good.empty()) {
            ASSERT_TRUE(t.loadFont(false, good));
        }
        EXPECT_FALSE(t.loadFont(true, c.path));
        EXPECT_FALSE(t.hasFont(true));
        if (!good.empty()) {
            EXPECT_GT(t.measure("Score", 20, true), 10);  // bold falls back to regular
        }
    }
    fs::remove_all(dir);
}
