/*
 * Turns UTF-8 text and named icons into screen rectangles paired with places in one growing atlas.
 * Measuring and layout share a path: bytes are decoded, split into lines and summed from advances
 * and kerning in bake pixels, then scaled by size / kBakePx. Of the two, only layout needs pixels,
 * so a glyph comes from memory, the disk cache or a fresh bake when it is first placed. The const
 * measuring methods write to the same tables and line buffer as layout, so calls must not overlap.
 */
#include "platform/render/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Hash.h"
#include "platform/core/Log.h"
#include "platform/render/detail/Icons.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include "stb_truetype.h"
#pragma GCC diagnostic pop

namespace {

// Glyphs are baked once at this em size; the distance field scales them to any size.
constexpr float kBakePx = 40.0f;
// Empty border around each glyph in bake pixels. It matches the reach of kDistanceScale: 128 / 6
// is about 21.3 per pixel, so the value 128 on the outline falls to 0 just 6 pixels outside. A
// smaller pad would cut the field off early.
constexpr int kPad = 6;
constexpr int kIconCell = 72;
constexpr int kIconPad = 6;

const char* const kFontDirs[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/",
                                 "/usr/share/fonts/dejavu/", "/usr/local/share/fonts/"};

// A width of 0 marks a glyph with nothing to draw, either because it is blank or because the atlas
// had no room; its advance still counts.
struct Glyph {
    bool baked = false;
    int x = 0, y = 0, w = 0, h = 0;  // atlas rectangle (empty for blanks)
    float xoff = 0, yoff = 0;        // bake pixels from pen position to the rectangle's top left
    float advance = 0;               // bake pixels
};

// A font file mapped rather than read: only the tables and glyphs in use are ever paged in, and
// they are the page cache's own pages, not a private copy.
struct MappedFile {
    const unsigned char* data = nullptr;
    size_t size = 0;
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    // The source is emptied so that its destructor does not unmap pages the new owner still uses.
    MappedFile(MappedFile&& o) noexcept : data(o.data), size(o.size) { o.data = nullptr; o.size = 0; }
    MappedFile& operator=(MappedFile&& o) noexcept {
        if (this != &o) {
            unmap();
            data = o.data;
            size = o.size;
            o.data = nullptr;
            o.size = 0;
        }
        return *this;
    }
    ~MappedFile() { unmap(); }
    void unmap() {
        if (data) munmap(const_cast<unsigned char*>(data), size);
        data = nullptr;
        size = 0;
    }
    // False (and nothing mapped) when the file cannot be opened or is empty.
    bool map(const std::string& path) {
        unmap();
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st{};
        if (fstat(fd, &st) == 0 && st.st_size > 0) {
            void* p = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                data = static_cast<const unsigned char*>(p);
                size = size_t(st.st_size);
            }
        }
        ::close(fd);
        return data != nullptr;
    }
};

// info keeps pointers into the mapped file, so the two must live and be replaced together. Moving
// a Font keeps the pointers right, since the mapped address does not change.
struct Font {
    MappedFile file;
    stbtt_fontinfo info{};
    bool ok = false;
    float scale = 0;  // font units to bake pixels
    float ascent = 0, descent = 0, lineGap = 0;  // bake pixels
    std::unordered_map<uint32_t, Glyph> glyphs;
    std::unordered_map<uint64_t, float> kern;
    std::unordered_map<uint32_t, float> advances;
};

// Decodes one code point and moves i past it; i must be below s.size() on entry. At least one byte
// is consumed, so callers' loops end even on broken input. For 0xC3 0xA9, extra is 1, the lead
// gives 0xC3 & 0x1F = 3, and (3 << 6) | 0x29 = 0xE9.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : 0;
    if (extra == 0) return 0xFFFD;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is left unread, so an ASCII letter after a cut-off
        // sequence still comes out as itself on the next call.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

}  // namespace

// Baked distance fields of earlier runs, so a warm start draws text without baking.
struct CachedGlyph {
    int w = 0, h = 0;
    float xoff = 0, yoff = 0, advance = 0;
    std::vector<uint8_t> data;
};

// Compared as raw bytes with the start of the cache file, so a difference in bake size, pad,
// distance scale or font file size discards the old records. A change to the record format needs a
// new magic value to do the same.
struct GlyphCacheHeader {
    char magic[8] = {'M', 'R', 'T', 'G', 'L', 'Y', '0', '3'};
    float bakePx = kBakePx;
    int32_t pad = kPad;
    float distanceScale = TextRenderer::kDistanceScale;
    int32_t reserved = 0;  // keeps the struct free of padding, which memcmp would see
    uint64_t fontSizes[2] = {0, 0};
};

// The entries of fonts are regular, then bold. glyph() tells the face from the entry's address, so
// a Font passed to it must be one of these two.
struct TextRenderer::Impl {
    Font fonts[2];
    std::string cachePath;  // empty: no disk cache
    bool cacheLoaded = false;
    std::unordered_map<uint64_t, CachedGlyph> cache;
    // A HUD's glyphs and icons fill a few shelves: the atlas starts a quarter full height and
    // grows when it must, rather than clearing and uploading rows nothing is drawn from.
    int width = 1024, height = 256;
    // One byte per pixel, width * height in size, row by row. The width never changes, so growing
    // only adds rows at the end and existing glyphs keep their positions.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(1024) * 256, 0);
    // The next free spot on the open shelf and the tallest item on it so far. Starting at 1 and
    // adding 1 after each item leaves an empty pixel between neighbours, so smooth texture
    // sampling at an edge does not pick up the next glyph.
    int shelfX = 1, shelfY = 1, shelfH = 0;
    int dirtyFirst = 0, dirtyLast = 0;
    uint32_t generation = 1;
    std::unordered_map<std::string, Glyph> iconGlyphs;
    bool atlasFullLogged = false;

    Font& font(bool bold) {
        Font& want = fonts[bold ? 1 : 0];
        return want.ok ? want : fonts[0];
    }

    void markDirty(int y0, int y1) {
        if (dirtyFirst == dirtyLast) {
            dirtyFirst = y0;
            dirtyLast = y1;
        } else {
            dirtyFirst = std::min(dirtyFirst, y0);
            dirtyLast = std::max(dirtyLast, y1);
        }
    }

    // Shelf packing; the atlas doubles its height when full (up to 4096 rows).
    bool allocate(int w, int h, int& x, int& y) {
        if (shelfX + w + 1 > width) {
            shelfY += shelfH + 1;
            shelfX = 1;
            shelfH = 0;
        }
        while (shelfY + h + 1 > height) {
            if (height >= 4096) {
                if (!atlasFullLogged) Log::line("render: the glyph atlas is full; further glyphs are not drawn");
                atlasFullLogged = true;
                return false;
            }
            // Doubling goes 256, 512, 1024, 2048, 4096, so generation rises at most four times.
            // The texture has to be made anew after each, hence all rows are marked dirty, not
            // just the added ones.
            height *= 2;
            pixels.resize(size_t(width) * size_t(height), 0);
            ++generation;
            dirtyFirst = 0;
            dirtyLast = height;
        }
        x = shelfX;
        y = shelfY;
        shelfX += w + 1;
        shelfH = std::max(shelfH, h);
        return true;
    }

    void blit(const unsigned char* src, int w, int h, int x, int y) {
        for (int r = 0; r < h; ++r) std::copy(src + size_t(r) * size_t(w), src + size_t(r + 1) * size_t(w), pixels.data() + size_t(y + r) * size_t(width) + size_t(x));
        markDirty(y, y + h);
    }

    // Looks in memory, then in the disk cache, then bakes. The returned reference stays valid
    // while other glyphs are added, because unordered_map does not move its elements when it
    // grows.
    const Glyph& glyph(Font& f, uint32_t cp) {
        auto it = f.glyphs.find(cp);
        if (it != f.glyphs.end()) return it->second;
        Glyph g;
        int index = stbtt_FindGlyphIndex(&f.info, int(cp));
        // Without the test for '?', a font lacking that character too would recurse for ever;
        // instead its glyph 0 is baked.
        if (index == 0 && cp != '?') {
            // Not in the font: show a question mark rather than nothing.
            Glyph q = glyph(f, '?');
            return f.glyphs[cp] = q;
        }
        int face = &f == &fonts[1] ? 1 : 0;
        // The code point takes the low 32 bits and the face the next one: bold 'A' (0x41) becomes
        // 0x100000041. When bold falls back to regular, f is fonts[0], so both requests share the
        // face 0 record.
        uint64_t key = (uint64_t(face) << 32) | cp;
        loadCache();
        auto hit = cache.find(key);
        if (hit != cache.end()) {
            const CachedGlyph& c = hit->second;
            place(g, c.data.data(), c.w, c.h, c.xoff, c.yoff);
            g.advance = c.advance;
            g.baked = true;
            return f.glyphs[cp] = g;
        }
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&f.info, index, &adv, &lsb);
        g.advance = float(adv) * f.scale;
        int w = 0, h = 0, xo = 0, yo = 0;
        // 128 is the value on the outline, with higher values inside. Blank glyphs such as the
        // space give no bitmap; they are still stored with size 0, so a later run finds them
        // without baking.
        unsigned char* sdf = stbtt_GetGlyphSDF(&f.info, f.scale, index, kPad, 128, kDistanceScale, &w, &h, &xo, &yo);
        if (!sdf) w = h = 0;
        place(g, sdf, w, h, float(xo), float(yo));
        store(face, cp, sdf, w, h, float(xo), float(yo), g.advance);
        if (sdf) stbtt_FreeSDF(sdf, nullptr);
        g.baked = true;
        return f.glyphs[cp] = g;
    }

    void place(Glyph& g, const unsigned char* sdf, int w, int h, float xoff, float yoff) {
        // Leaving g untouched keeps its width at 0, which layout takes as nothing to draw. The
        // glyph is remembered in that state, so a full atlas is not tried again for it.
        if (!sdf || w <= 0 || h <= 0) return;
        int x = 0, y = 0;
        if (!allocate(w, h, x, y)) return;
        blit(sdf, w, h, x, y);
        g.x = x;
        g.y = y;
        g.w = w;
        g.h = h;
        g.xoff = xoff;
        g.yoff = yoff;
    }

    GlyphCacheHeader header() const {
        GlyphCacheHeader h;
        for (int i = 0; i < 2; ++i) h.fontSizes[i] = fonts[i].ok ? fonts[i].file.size : 0;
        return h;
    }

    // Reads the records of earlier runs; a file for other fonts or settings is started afresh.
    void loadCache() {
        if (cacheLoaded || cachePath.empty()) return;
        cacheLoaded = true;
        GlyphCacheHeader want = header(), got;
        FILE* f = std::fopen(cachePath.c_str(), "rb");
        bool valid = f && std::fread(&got, sizeof(got), 1, f) == 1 && std::memcmp(&got, &want, sizeof(got)) == 0;
        // Each record is a face byte, a 4-byte code point, two 2-byte sizes, three floats, the
        // pixels and a 4-byte checksum: a 30 by 40 glyph takes 21 + 1200 + 4 = 1225 bytes. store()
        // writes the same layout, so both must change together.
        while (valid) {
            uint8_t face = 0;
            uint32_t cp = 0;
            int16_t wh[2] = {0, 0};
            float m[3] = {0, 0, 0};
            if (std::fread(&face, 1, 1, f) != 1 || std::fread(&cp, 4, 1, f) != 1 || std::fread(wh, 2, 2, f) != 2 ||
                std::fread(m, 4, 3, f) != 3)
                break;
            // The limits come before the vector is sized, so a damaged record cannot ask for more
            // than 512 * 512 bytes.
            if (face > 1 || wh[0] < 0 || wh[1] < 0 || wh[0] > 512 || wh[1] > 512) break;
            CachedGlyph c{wh[0], wh[1], m[0], m[1], m[2], std::vector<uint8_t>(size_t(wh[0]) * size_t(wh[1]))};
            uint32_t sum = 0;
            if (!c.data.empty() && std::fread(c.data.data(), 1, c.data.size(), f) != c.data.size()) break;
            if (std::fread(&sum, 4, 1, f) != 1 || sum != checksum(face, cp, c.data)) break;  // torn or foreign
            cache[(uint64_t(face) << 32) | cp] = std::move(c);
        }
        if (f) std::fclose(f);
        if (!valid) {
            std::error_code ec;
            std::filesystem::create_directories(std::filesystem::path(cachePath).parent_path(), ec);
            FILE* out = std::fopen(cachePath.c_str(), "wb");
            if (!out || std::fwrite(&want, sizeof(want), 1, out) != 1) cachePath.clear();  // no cache then
            if (out) std::fclose(out);
        }
    }

    void store(int face, uint32_t cp, const unsigned char* sdf, int w, int h, float xoff, float yoff, float advance) {
        if (cachePath.empty()) return;
        FILE* f = std::fopen(cachePath.c_str(), "ab");
        if (!f) return;
        uint8_t fc = uint8_t(face);
        int16_t wh[2] = {int16_t(w), int16_t(h)};
        float m[3] = {xoff, yoff, advance};
        std::fwrite(&fc, 1, 1, f);
        std::fwrite(&cp, 4, 1, f);
        std::fwrite(wh, 2, 2, f);
        std::fwrite(m, 4, 3, f);
        std::vector<uint8_t> data;
        if (sdf && w > 0 && h > 0) {
            data.assign(sdf, sdf + size_t(w) * size_t(h));
            std::fwrite(data.data(), 1, data.size(), f);
        }
        uint32_t sum = checksum(face, cp, data);
        std::fwrite(&sum, 4, 1, f);
        std::fclose(f);
    }

    // Taking face as an int matters: the reader holds it as a uint8_t and the writer as an int,
    // and both must feed the hash the same type.
    static uint32_t checksum(int face, uint32_t cp, const std::vector<uint8_t>& data) {
        return uint32_t(Fnv1a().add(face).add(cp).bytes(data.data(), data.size()).h);
    }

    // The advance alone, for measuring: no distance field is baked for it.
    float advance(Font& f, uint32_t cp) {
        auto it = f.glyphs.find(cp);
        if (it != f.glyphs.end()) return it->second.advance;
        auto a = f.advances.find(cp);
        if (a != f.advances.end()) return a->second;
        int index = stbtt_FindGlyphIndex(&f.info, int(cp));
        // Missing characters take the width of '?', because glyph() draws that in their place;
        // otherwise measured and drawn lines would differ.
        if (index == 0 && cp != '?') return f.advances[cp] = advance(f, '?');
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&f.info, index, &adv, &lsb);
        return f.advances[cp] = float(adv) * f.scale;
    }

    float kerning(Font& f, uint32_t a, uint32_t b) {
        uint64_t key = (uint64_t(a) << 32) | b;
        auto it = f.kern.find(key);
        if (it != f.kern.end()) return it->second;
        float k = float(stbtt_GetCodepointKernAdvance(&f.info, int(a), int(b))) * f.scale;
        f.kern[key] = k;
        return k;
    }

    // One laid-out line: byte range and width in bake pixels.
    struct Line {
        size_t begin, end;
        float width;
    };
    std::vector<Line> lines;  // reused by every call, so drawing text allocates nothing

    // Must add up as layout() moves its pen: kerning before the advance, and none before the first
    // character. If only one changes, centred and right-aligned text drifts from its place.
    float runWidth(Font& f, std::string_view s) {
        float w = 0;
        uint32_t prev = 0;
        for (size_t i = 0; i < s.size();) {
            uint32_t cp = nextCodepoint(s, i);
            if (prev) w += kerning(f, prev, cp);
            w += advance(f, cp);
            prev = cp;
        }
        return w;
    }

    // Appends lines as byte offsets into the whole text, not into the paragraph. Empty text gives
    // one empty line, and a trailing newline adds another, so "a\n" is two lines when not wrapped.
    void breakLines(Font& f, std::string_view text, bool wrap, float maxWidthBake, std::vector<Line>& out) {
        size_t start = 0;
        while (start <= text.size()) {
            size_t nl = text.find('\n', start);
            size_t end = nl == std::string_view::npos ? text.size() : nl;
            std::string_view para = text.substr(start, end - start);
            if (!wrap || maxWidthBake <= 0) {
                out.push_back({start, end, runWidth(f, para)});
            } else {
                size_t lineBegin = 0;
                while (lineBegin <= para.size()) {
                    // Take words while they fit; a single long word goes on its own line.
                    size_t lineEnd = lineBegin, pos = lineBegin;
                    float lineWidth = 0;
                    while (pos <= para.size()) {
                        size_t sp = para.find(' ', pos);
                        size_t wordEnd = sp == std::string_view::npos ? para.size() : sp;
                        // Measured from the start of the line rather than word by word, so spaces
                        // and kerning across them count. With room for "aa bb" only, "aa bb cc" is
                        // tried up to bytes 2, 5 and 8; the last is too wide, so the line is [0,
                        // 5) and the next starts at 6.
                        float w = runWidth(f, para.substr(lineBegin, wordEnd - lineBegin));
                        // The second condition accepts the first word whatever its width. Without
                        // it a word wider than the limit would give empty lines and lose its
                        // characters.
                        if (w > maxWidthBake && lineEnd > lineBegin) break;
                        lineEnd = wordEnd;
                        lineWidth = w;
                        if (sp == std::string_view::npos) {
                            pos = para.size() + 1;
                            break;
                        }
                        pos = sp + 1;
                    }
                    out.push_back({start + lineBegin, start + lineEnd, lineWidth});
                    if (lineEnd >= para.size()) break;
                    lineBegin = lineEnd + 1;
                    while (lineBegin < para.size() && para[lineBegin] == ' ') ++lineBegin;
                }
            }
            if (nl == std::string_view::npos) break;
            start = nl + 1;
        }
    }
};

TextRenderer& TextRenderer::shared() {
    static TextRenderer t;
    return t;
}

void TextRenderer::setCacheFolder(const std::string& folder) {
    m_impl->cachePath = folder.empty() ? std::string() : (std::filesystem::path(folder) / "glyphs.bin").string();
    m_impl->cacheLoaded = false;
}

TextRenderer::TextRenderer() : m_impl(std::make_unique<Impl>()) {
    auto find = [](const char* file) -> std::string {
        for (const char* dir : kFontDirs) {
            std::string p = std::string(dir) + file;
            if (FILE* f = std::fopen(p.c_str(), "rb")) {
                std::fclose(f);
                return p;
            }
        }
        return {};
    };
    std::string regular = find("DejaVuSans.ttf"), bold = find("DejaVuSans-Bold.ttf");
    if (regular.empty())
        Log::line("render: DejaVuSans.ttf not found in the system font folders; text is not drawn "
                  "(install fonts-dejavu-core)");
    else
        loadFont(false, regular);
    if (!bold.empty()) loadFont(true, bold);
}

TextRenderer::~TextRenderer() = default;

bool TextRenderer::loadFont(bool bold, const std::string& path) {
    Font& f = m_impl->fonts[bold ? 1 : 0];
    f = Font{};
    if (!f.file.map(path)) {
        Log::line("render: font " + path + ": cannot be opened, or is empty");
        return false;
    }
    // The table directory must lie inside the file before the font's own offsets are trusted.
    int offset = f.file.size >= 12 ? stbtt_GetFontOffsetForIndex(f.file.data, 0) : -1;
    if (offset < 0 || size_t(offset) + 12 > f.file.size || !stbtt_InitFont(&f.info, f.file.data, offset)) {
        Log::line("render: font " + path + ": not a TrueType font");
        f = Font{};
        return false;
    }
    // Maps the em, not the ascent-to-descent height, to 40 pixels: a font with 2048 units per em
    // gets 40 / 2048, about 0.0195.
    f.scale = stbtt_ScaleForMappingEmToPixels(&f.info, kBakePx);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&f.info, &asc, &desc, &gap);
    // stb_truetype gives descent as a negative number, which is why layout() subtracts it to get
    // the full height.
    f.ascent = float(asc) * f.scale;
    f.descent = float(desc) * f.scale;
    f.lineGap = float(gap) * f.scale;
    f.ok = true;
    return true;
}

bool TextRenderer::hasFont(bool bold) const { return m_impl->fonts[bold ? 1 : 0].ok; }

float TextRenderer::measure(std::string_view text, float size, bool bold) const {
    Font& f = m_impl->font(bold);
    if (!f.ok || size <= 0) return 0;
    std::vector<Impl::Line>& lines = m_impl->lines;
    lines.clear();
    m_impl->breakLines(f, text, false, 0, lines);
    float w = 0;
    for (const auto& l : lines) w = std::max(w, l.width);
    return w * size / kBakePx;
}

Vec2 TextRenderer::measureBlock(std::string_view text, float size, bool bold, float wrapWidth) const {
    Font& f = m_impl->font(bold);
    if (!f.ok || size <= 0) return {};
    float k = size / kBakePx;
    std::vector<Impl::Line>& lines = m_impl->lines;
    lines.clear();
    m_impl->breakLines(f, text, wrapWidth > 0, wrapWidth / k, lines);
    float w = 0;
    for (const auto& l : lines) w = std::max(w, l.width);
    return {w * k, kTextLineHeight * size * float(lines.size())};
}

void TextRenderer::layout(std::string_view text, const UiRect& box, float size, TextAlign align, bool bold,
                          float wrapWidth, std::vector<PlacedGlyph>& out) {
    Font& f = m_impl->font(bold);
    if (!f.ok || size <= 0 || text.empty()) return;
    float k = size / kBakePx;
    std::vector<Impl::Line>& lines = m_impl->lines;
    lines.clear();
    m_impl->breakLines(f, text, wrapWidth > 0, wrapWidth / k, lines);
    float lineH = kTextLineHeight * size;
    float blockH = lineH * float(lines.size());
    int h = horizontalOf(align), v = verticalOf(align);
    float top = box.y;
    if (v == 1) top = box.y + (box.h - blockH) * 0.5f;
    if (v == 2) top = box.y + box.h - blockH;
    // The font's ascent-to-descent box sits in the middle of each line.
    float inLine = (lineH - (f.ascent - f.descent) * k) * 0.5f + f.ascent * k;
    for (size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        float w = line.width * k;
        float x = box.x;
        if (h == 1) x = box.x + (box.w - w) * 0.5f;
        if (h == 2) x = box.x + box.w - w;
        // With a 24 pixel line, ascent 18 and descent -5 after scaling, inLine is (24 - 23) / 2 +
        // 18 = 18.5 below the line's top.
        float baseline = top + lineH * float(li) + inLine;
        float pen = 0;
        uint32_t prev = 0;
        std::string_view s = text.substr(line.begin, line.end - line.begin);
        for (size_t i = 0; i < s.size();) {
            uint32_t cp = nextCodepoint(s, i);
            if (prev) pen += m_impl->kerning(f, prev, cp);
            const Glyph& g = m_impl->glyph(f, cp);
            if (g.w > 0) {
                PlacedGlyph pg;
                pg.x0 = x + (pen + g.xoff) * k;
                pg.y0 = baseline + g.yoff * k;
                pg.x1 = pg.x0 + float(g.w) * k;
                pg.y1 = pg.y0 + float(g.h) * k;
                // Kept in atlas pixels rather than 0 to 1, so a rectangle placed earlier stays
                // right when a later glyph makes the atlas taller.
                pg.u0 = float(g.x);
                pg.v0 = float(g.y);
                pg.u1 = float(g.x + g.w);
                pg.v1 = float(g.y + g.h);
                pg.scale = k;
                out.push_back(pg);
            }
            pen += g.advance;
            prev = cp;
        }
    }
}

bool TextRenderer::placeIcon(std::string_view name, const UiRect& box, PlacedGlyph& out) {
    auto& icons = m_impl->iconGlyphs;
    auto it = icons.find(std::string(name));
    if (it == icons.end()) {
        std::vector<uint8_t> cell;
        Glyph g;
        // An unknown name is not remembered and returns here on each call. A known icon that finds
        // no room is stored with width 0 and is not tried again.
        if (!render::detail::bakeIcon(name, kIconCell, kIconPad, kDistanceScale, cell)) return false;
        int x = 0, y = 0;
        if (m_impl->allocate(kIconCell, kIconCell, x, y)) {
            m_impl->blit(cell.data(), kIconCell, kIconCell, x, y);
            g.x = x;
            g.y = y;
            g.w = g.h = kIconCell;
        }
        it = icons.emplace(std::string(name), g).first;
    }
    const Glyph& g = it->second;
    if (g.w == 0) return false;
    // Square icon centred in the box; the padding lies outside the box.
    float side = std::min(box.w, box.h);
    // Scaling the 60 drawn pixels, not the 72 of the cell, to the box side makes the drawing fill
    // it. For a 30 pixel box k is 0.5 and half is 18, so the quad is 36 wide and its margin
    // reaches 3 pixels beyond each edge.
    float k = side / float(kIconCell - 2 * kIconPad);
    float cx = box.x + box.w * 0.5f, cy = box.y + box.h * 0.5f, half = float(kIconCell) * 0.5f * k;
    out = {cx - half, cy - half, cx + half, cy + half, float(g.x), float(g.y), float(g.x + g.w), float(g.y + g.h), k};
    return true;
}

int TextRenderer::atlasWidth() const { return m_impl->width; }
int TextRenderer::atlasHeight() const { return m_impl->height; }
const std::vector<uint8_t>& TextRenderer::atlasPixels() const { return m_impl->pixels; }
void TextRenderer::dirtyRows(int& first, int& last) const {
    first = m_impl->dirtyFirst;
    last = m_impl->dirtyLast;
}
void TextRenderer::markClean() { m_impl->dirtyFirst = m_impl->dirtyLast = 0; }
uint32_t TextRenderer::atlasGeneration() const { return m_impl->generation; }
