/*
 * Collects a frame's drawing as quads in pixel coordinates and replays it through OpenGL in call
 * order. The drawing calls turn rectangles, glyphs, lines and images into six vertices apiece, in
 * one of three vertex lists, and a shared command list records which run of vertices to draw with
 * which texture and clip. Opacity and clip are fixed when a quad is recorded, so later pushes and
 * pops do not touch it. begin() empties the lists and sets the screen size, the drawing calls fill
 * them, and flush() uploads and draws them, leaving them filled until the next begin().
 */
#include "platform/render/GlPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Geometry.h"
#include "platform/render/detail/Icons.h"
#include "platform/render/detail/Shaders.h"
#include "platform/render/detail/UiBackend.h"

using namespace render::detail;

namespace {

// Takes the cosine and sine ready-made, so a quad computes them once for its four corners. As y
// points down, a positive angle turns clockwise on screen: (1, 0) at 90 degrees becomes (0, 1),
// which lies below.
Vec2 rotate(Vec2 v, float c, float s) { return {v.x * c - v.y * s, v.x * s + v.y * c}; }

}  // namespace

// --- Backend ----------------------------------------------------------------------------------

std::unique_ptr<GlPainter::Impl> GlPainter::Impl::create() {
    auto im = std::make_unique<Impl>();
    im->fonts = &TextRenderer::shared();
    std::string log;
    im->shapeProg = buildProgram(uiShapeVertexSource(), uiShapeFragmentSource(), &log);
    if (im->shapeProg) im->sdfProg = buildProgram(uiSdfVertexSource(), uiSdfFragmentSource(), &log);
    // The second program is built only if the first one was, so this single test catches the
    // failure of either, and the log holds the text of whichever failed.
    if (!im->sdfProg) {
        Log::line("render: the UI shaders do not build: " + log);
        return nullptr;
    }
    im->shapeScreen = gl.GetUniformLocation(im->shapeProg, "uScreen");
    im->sdfScreen = gl.GetUniformLocation(im->sdfProg, "uScreen");
    im->sdfAtlasInv = gl.GetUniformLocation(im->sdfProg, "uAtlasInv");
    im->sdfAtlas = gl.GetUniformLocation(im->sdfProg, "uAtlas");
    im->sdfDistance = gl.GetUniformLocation(im->sdfProg, "uDistanceScale");

    gl.GenVertexArrays(3, im->vao);
    gl.GenBuffers(3, im->vbo);
    // An offset names the first member of a group, so the attribute at radius also reads outline,
    // softness and radial fill behind it. Reordering the vertex struct therefore breaks the
    // layout. The packed colours arrive in the shader as values from 0 to 1.
    setVertexLayout(im->vao[0], im->vbo[0], sizeof(ShapeVertex),
                    {{kUiPos, 2, GL_FLOAT, false, offsetof(ShapeVertex, x)},
                     {kUiA, 2, GL_FLOAT, false, offsetof(ShapeVertex, lx)},
                     {kUiB, 2, GL_FLOAT, false, offsetof(ShapeVertex, hx)},
                     {kUiC, 4, GL_FLOAT, false, offsetof(ShapeVertex, radius)},
                     {kUiD, 4, GL_UNSIGNED_BYTE, true, offsetof(ShapeVertex, fill)},
                     {kUiE, 4, GL_UNSIGNED_BYTE, true, offsetof(ShapeVertex, outlineColor)}});
    // The four floats from scale on are scale, outline, softness and a filler that sdfQuad sets to
    // 0.
    setVertexLayout(im->vao[1], im->vbo[1], sizeof(SdfVertex),
                    {{kUiPos, 2, GL_FLOAT, false, offsetof(SdfVertex, x)},
                     {kUiA, 2, GL_FLOAT, false, offsetof(SdfVertex, u)},
                     {kUiB, 4, GL_FLOAT, false, offsetof(SdfVertex, scale)},
                     {kUiC, 4, GL_UNSIGNED_BYTE, true, offsetof(SdfVertex, color)},
                     {kUiD, 4, GL_UNSIGNED_BYTE, true, offsetof(SdfVertex, outlineColor)}});
    setVertexLayout(im->vao[2], im->vbo[2], sizeof(ImageVertex),
                    {{kUiPos, 2, GL_FLOAT, false, offsetof(ImageVertex, x)},
                     {kUiA, 2, GL_FLOAT, false, offsetof(ImageVertex, u)},
                     {kUiB, 4, GL_UNSIGNED_BYTE, true, offsetof(ImageVertex, color)}});
    gl.BindVertexArray(0);
    // begin() clears these lists but keeps their capacity, so they grow again only in a frame that
    // needs more than any before it.
    im->shapes.reserve(4096);
    im->sdfs.reserve(8192);
    im->imageVerts.reserve(512);
    im->commands.reserve(512);
    return im;
}

// Builds the image program on first need. The uniform locations are read once, right after the
// build; later calls return on the first line, with false if the build is marked as failed, so it
// is not repeated for each command.
bool GlPainter::Impl::imageProgram() {
    if (imageProg.id || imageProg.failed) return imageProg.id != 0;
    // Images are not drawn when it does not build.
    if (!imageProg.ensure(uiImageVertexSource(), uiImageFragmentSource(), "UI image")) return false;
    GLuint prog = imageProg.id;
    imageScreen = gl.GetUniformLocation(prog, "uScreen");
    imageTex = gl.GetUniformLocation(prog, "uImage");
    imagePremul = gl.GetUniformLocation(prog, "uPremultiplied");
    return true;
}

// Needs the GL context that made the objects to be current. Without loaded GL functions there is
// nothing to call, so it leaves at once. Adopted textures are deleted here together with uploaded
// ones.
GlPainter::Impl::~Impl() {
    if (!glLoaded()) return;
    for (GLuint p : {shapeProg, sdfProg, imageProg.id})
        if (p) gl.DeleteProgram(p);
    gl.DeleteVertexArrays(3, vao);
    gl.DeleteBuffers(3, vbo);
    if (atlasTex) gl.DeleteTextures(1, &atlasTex);
    for (auto& [name, img] : images)
        if (img.texture) gl.DeleteTextures(1, &img.texture);
}

// Also drops clips and opacity levels left open by the previous frame, so an unmatched push cannot
// leak into this one. The size is held to at least 1 by 1.
void GlPainter::Impl::begin(Vec2 s) {
    screen = {std::max(1.0f, s.x), std::max(1.0f, s.y)};
    shapes.clear();
    sdfs.clear();
    imageVerts.clear();
    commands.clear();
    clipRects.clear();
    clipStack.clear();
    opacityStack.clear();
    opacity = 1;
}

// Applies the group opacity at the moment of recording: a colour with alpha 0.8 inside a group at
// 0.5 is stored with 0.4.
uint32_t GlPainter::Impl::pack(Color c) const { return packColor(c.withAlpha(clampf(c.a * opacity, 0, 1))); }

namespace {
// Call it right after pushing exactly six vertices, since it takes the last six of the list as the
// new quad. The quad joins the last command if state matches and the vertices follow on: a command
// at 0 with 12 vertices and a list of 18 gives 0 + 12 + 6 = 18, so its count becomes 18. Only the
// last command is looked at, as joining an earlier one would change the drawing order.
template <class V>
void addCommand(std::vector<GlPainter::Impl::Command>& cmds, GlPainter::Impl::Kind kind, GLuint tex, bool premul,
                const std::vector<V>& verts, int clip) {
    uint32_t end = uint32_t(verts.size());
    if (!cmds.empty()) {
        auto& last = cmds.back();
        if (last.kind == kind && last.texture == tex && last.premultiplied == premul && last.clip == clip &&
            last.first + last.count + 6 == end) {
            last.count += 6;
            return;
        }
    }
    cmds.push_back({kind, tex, premul, end - 6, 6, clip});
}
}  // namespace

// `half` is the true half size and goes to the shader unchanged, while `expand` enlarges only the
// quad, leaving pixels around the shape for soft edges and shadows.
void GlPainter::Impl::shape(Vec2 c, Vec2 half, float angle, float radius, float outline, float soft, float radial,
                            Color top, Color bottom, Color outlineColor, float expand) {
    float ca = std::cos(angle * kDegToRad), sa = std::sin(angle * kDegToRad);
    Vec2 e{half.x + expand, half.y + expand};
    const Vec2 corners[4] = {{-e.x, -e.y}, {e.x, -e.y}, {e.x, e.y}, {-e.x, e.y}};
    uint32_t ft = pack(top), fb = pack(bottom), oc = pack(outlineColor);
    // A negative radius is the mark for an ellipse and must pass unchanged. Others are cut to the
    // shorter half side: 30 on a half size of 50 by 10 becomes 10.
    if (radius >= 0) radius = std::min(radius, std::min(half.x, half.y));
    // The position is turned, but the corner is also passed unturned, so the shader can measure
    // the shape in its own upright frame. Upper corners get the top colour and lower ones the
    // bottom colour, which blends into a vertical gradient.
    auto v = [&](int i) {
        Vec2 p = c + rotate(corners[i], ca, sa);
        return ShapeVertex{p.x, p.y, corners[i].x, corners[i].y, half.x, half.y, radius, outline,
                           soft, radial, corners[i].y < 0 ? ft : fb, oc};
    };
    for (int i : {0, 1, 2, 0, 2, 3}) shapes.push_back(v(i));
    // Stores an index into clipRects, or -1 for no clip.
    int clip = clipStack.empty() ? -1 : clipStack.back();
    addCommand(commands, Kind::Shape, 0, false, shapes, clip);
}

// The offset is added after the rotation, so a shadow keeps its direction on screen whatever the
// angle of the glyph.
void GlPainter::Impl::sdfQuad(const PlacedGlyph& g, float angle, Color color, float outline, Color outlineColor,
                              float soft, Vec2 offset, bool flipX, bool flipY) {
    float ca = std::cos(angle * kDegToRad), sa = std::sin(angle * kDegToRad);
    Vec2 c{(g.x0 + g.x1) * 0.5f, (g.y0 + g.y1) * 0.5f};
    Vec2 h{(g.x1 - g.x0) * 0.5f, (g.y1 - g.y0) * 0.5f};
    const Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    // Mirroring swaps texture coordinates and leaves the corners in place, so the glyph still
    // covers the same pixels.
    float u0 = flipX ? g.u1 : g.u0, u1 = flipX ? g.u0 : g.u1, v0 = flipY ? g.v1 : g.v0, v1 = flipY ? g.v0 : g.v1;
    const Vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    uint32_t col = pack(color), oc = pack(outlineColor);
    auto v = [&](int i) {
        Vec2 p = c + offset + rotate(corners[i], ca, sa);
        return SdfVertex{p.x, p.y, uvs[i].x, uvs[i].y, g.scale, outline, soft, 0, col, oc};
    };
    for (int i : {0, 1, 2, 0, 2, 3}) sdfs.push_back(v(i));
    int clip = clipStack.empty() ? -1 : clipStack.back();
    addCommand(commands, Kind::Sdf, 0, false, sdfs, clip);
}

void GlPainter::Impl::imageQuad(const Image& img, GLuint texture, const UiRect& r, Color tint) {
    // Normally v = 0, the first row uploaded, sits at the top of the rectangle. Textures marked as
    // flipped hold their rows bottom up and get v the other way round.
    float v0 = img.flipped ? 1.0f : 0.0f, v1 = img.flipped ? 0.0f : 1.0f;
    uint32_t col = pack(tint);
    const ImageVertex q[4] = {{r.x, r.y, 0, v0, col}, {r.x + r.w, r.y, 1, v0, col}, {r.x + r.w, r.y + r.h, 1, v1, col},
                              {r.x, r.y + r.h, 0, v1, col}};
    for (int i : {0, 1, 2, 0, 2, 3}) imageVerts.push_back(q[i]);
    int clip = clipStack.empty() ? -1 : clipStack.back();
    addCommand(commands, Kind::Image, texture, img.premultiplied, imageVerts, clip);
}

// Returns the number of draw calls. With no commands it leaves before touching any GL state. The
// atlas and vertex uploads come first because the loop below draws from them.
int GlPainter::Impl::flush() {
    if (commands.empty()) return 0;
    // The glyph atlas: whole on first use or after it grew, else only the rows that changed.
    if (!sdfs.empty()) {
        // The changed rows run from first up to, but not including, last; equal values mean there
        // is nothing to upload.
        int first = 0, last = 0;
        fonts->dirtyRows(first, last);
        // The atlas has one byte per pixel, so a row may have a length that is no multiple of
        // four. With GL's default alignment of 4 such rows would be read skewed.
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (!atlasTex || atlasGeneration != fonts->atlasGeneration()) {
            if (!atlasTex) gl.GenTextures(1, &atlasTex);
            gl.BindTexture(GL_TEXTURE_2D, atlasTex);
            gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(GL_R8), fonts->atlasWidth(), fonts->atlasHeight(), 0, GL_RED,
                          GL_UNSIGNED_BYTE, fonts->atlasPixels().data());
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(GL_LINEAR));
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(GL_LINEAR));
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(GL_CLAMP_TO_EDGE));
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(GL_CLAMP_TO_EDGE));
            // Generation and height are stored together with the upload, so the next flush can
            // tell whether the texture still fits, and the shader's atlas scale matches the
            // texture in use.
            atlasGeneration = fonts->atlasGeneration();
            atlasHeight = fonts->atlasHeight();
            fonts->markClean();
        } else if (last > first) {
            gl.BindTexture(GL_TEXTURE_2D, atlasTex);
            gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, first, fonts->atlasWidth(), last - first, GL_RED, GL_UNSIGNED_BYTE,
                             fonts->atlasPixels().data() + size_t(first) * size_t(fonts->atlasWidth()));
            fonts->markClean();
        }
    }
    // Replaces the whole buffer on each flush, so the driver can hand out new storage instead of
    // waiting for draws that still read the old one.
    auto upload = [&](int k, const void* data, size_t bytes) {
        if (!bytes) return;
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo[k]);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), data, GL_STREAM_DRAW);
    };
    upload(0, shapes.data(), shapes.size() * sizeof(ShapeVertex));
    upload(1, sdfs.data(), sdfs.size() * sizeof(SdfVertex));
    upload(2, imageVerts.data(), imageVerts.size() * sizeof(ImageVertex));

    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    // This blend mode expects colours already multiplied by their alpha from the fragment shaders.
    gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.ActiveTexture(GL_TEXTURE0);
    int draws = 0;
    // -2 is neither a clip index nor the -1 for no clip, so the first command drawn always sets
    // the scissor state, whatever was left from before.
    int currentClip = -2;
    int currentKind = -1;
    for (const Command& c : commands) {
        // If the image program does not build, image commands are skipped and the rest of the UI
        // is still drawn.
        if (c.kind == Kind::Image && !imageProgram()) continue;
        if (c.clip != currentClip) {
            if (c.clip < 0) {
                gl.Disable(GL_SCISSOR_TEST);
            } else {
                const UiRect& r = clipRects[size_t(c.clip)];
                gl.Enable(GL_SCISSOR_TEST);
                // Rounds outwards so partly covered edge pixels stay visible, then turns y over,
                // as GL counts the scissor box from the bottom. On a screen 600 high, a clip at y
                // 10.5 with height 20 covers rows 10 to 31 and gives a box at 600 - 31 = 569, 21
                // high. GL rejects negative sizes, hence the lower limit of 0.
                int x0 = int(std::floor(r.x)), y0 = int(std::floor(r.y));
                int x1 = int(std::ceil(r.x + r.w)), y1 = int(std::ceil(r.y + r.h));
                gl.Scissor(x0, int(screen.y) - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
            }
            currentClip = c.clip;
        }
        // Commands of the same kind in a row share program, uniforms and vertex array. The glyph
        // case binds the atlas again because an image command may have replaced it on the same
        // texture unit.
        if (int(c.kind) != currentKind) {
            currentKind = int(c.kind);
            switch (c.kind) {
            case Kind::Shape:
                gl.UseProgram(shapeProg);
                gl.Uniform2f(shapeScreen, screen.x, screen.y);
                gl.BindVertexArray(vao[0]);
                break;
            case Kind::Sdf:
                gl.UseProgram(sdfProg);
                gl.Uniform2f(sdfScreen, screen.x, screen.y);
                gl.Uniform2f(sdfAtlasInv, 1.0f / float(fonts->atlasWidth()), 1.0f / float(atlasHeight));
                gl.Uniform1i(sdfAtlas, 0);
                gl.Uniform1f(sdfDistance, TextRenderer::kDistanceScale);
                gl.BindTexture(GL_TEXTURE_2D, atlasTex);
                gl.BindVertexArray(vao[1]);
                break;
            case Kind::Image:
                gl.UseProgram(imageProg.id);
                gl.Uniform2f(imageScreen, screen.x, screen.y);
                gl.Uniform1i(imageTex, 0);
                gl.BindVertexArray(vao[2]);
                break;
            }
        }
        // Stands outside the switch because two image commands in a row can differ in texture or
        // alpha mode.
        if (c.kind == Kind::Image) {
            gl.BindTexture(GL_TEXTURE_2D, c.texture);
            gl.Uniform1f(imagePremul, c.premultiplied ? 1.0f : 0.0f);
        }
        gl.DrawArrays(GL_TRIANGLES, GLint(c.first), GLsizei(c.count));
        ++draws;
    }
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_BLEND);
    gl.BindVertexArray(0);
    return draws;
}

// Needs at least four bytes per pixel, so 64 by 64 takes 16384. The product is formed in size_t to
// keep large sizes from overflowing int. A known name keeps its texture id and gets new contents.
void GlPainter::Impl::addImage(const std::string& name, int w, int h, const std::vector<uint8_t>& rgba, bool premul) {
    if (w <= 0 || h <= 0 || rgba.size() < size_t(w) * size_t(h) * 4) {
        Log::line("render: image \"" + name + "\": the pixels do not match the size " + std::to_string(w) + "x" +
                  std::to_string(h));
        return;
    }
    Image& img = images[name];
    if (!img.texture) gl.GenTextures(1, &img.texture);
    gl.BindTexture(GL_TEXTURE_2D, img.texture);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(GL_RGBA8), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    gl.GenerateMipmap(GL_TEXTURE_2D);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(GL_LINEAR_MIPMAP_LINEAR));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(GL_LINEAR));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(GL_CLAMP_TO_EDGE));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(GL_CLAMP_TO_EDGE));
    img.width = w;
    img.height = h;
    img.premultiplied = premul;
    // The entry may have come from adoptTexture() with this set, so it is reset for the new rows.
    img.flipped = false;
}

// Takes over ownership of the texture: it is deleted with the painter or when another one replaces
// it under this name. Passing the same id again just updates the record. Filters and wrapping are
// left as the caller set them.
void GlPainter::Impl::adoptTexture(const std::string& name, GLuint texture, int w, int h, bool premul, bool flipped) {
    Image& img = images[name];
    if (img.texture && img.texture != texture) gl.DeleteTextures(1, &img.texture);
    img = {texture, w, h, premul, flipped};
}

// Looks at registered images first, so one named like a built-in replaces it. Making a built-in
// uploads a texture and so needs a current GL context. Returns null for other unknown names.
const GlPainter::Impl::Image* GlPainter::Impl::image(std::string_view name) {
    auto it = images.find(std::string(name));
    if (it != images.end()) return &it->second;
    // Built-in images are made on first use.
    int n = 0;
    std::vector<uint8_t> px;
    if (name == "white") {
        n = 4;
        px.assign(size_t(n * n * 4), 255);
    } else if (name == "glow" || name == "vignette") {
        n = name == "glow" ? 64 : 128;
        px.resize(size_t(n * n * 4));
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Maps pixel centres to the range -1 to 1, so the middle of an edge lies about 1
                // from the centre and a corner about 1.41.
                float dx = (float(x) + 0.5f) / float(n) * 2 - 1, dy = (float(y) + 0.5f) / float(n) * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                // The glow falls off with the square: at half the radius alpha is 0.25, and from 1
                // outwards it is 0. The vignette is clear up to 0.55, has 0.25 at distance 1 and
                // about 0.92 in the corners.
                float a = name == "glow" ? std::pow(clampf(1 - d, 0, 1), 2.0f)
                                         : clampf((d - 0.55f) / 0.9f, 0, 1) * clampf((d - 0.55f) / 0.9f, 0, 1);
                uint8_t* p = &px[size_t(y * n + x) * 4];
                uint8_t c = name == "glow" ? 255 : 0;
                p[0] = p[1] = p[2] = c;
                p[3] = uint8_t(a * 255);
            }
    } else {
        return nullptr;
    }
    // Not premultiplied: the colour stays full white or black in each pixel and only alpha varies.
    addImage(std::string(name), n, n, px, false);
    return &images[std::string(name)];
}

// Asking for a built-in image creates it, so this too can make GL calls.
bool GlPainter::Impl::hasImage(std::string_view name) { return image(name) != nullptr; }

// --- Public API -------------------------------------------------------------------------------

GlPainter::GlPainter(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// Defined here because deleting the Impl needs its full type, which the public header only
// declares.
GlPainter::~GlPainter() = default;

// The shadow is recorded before the body so the body covers it. Empty rectangles and a radial fill
// of 0 or less draw nothing.
void GlPainter::drawRect(const UiRect& r, const RectStyle& s) {
    if (r.w <= 0 || r.h <= 0 || s.radialFill <= 0) return;
    Vec2 c = r.center(), half{r.w * 0.5f, r.h * 0.5f};
    float radius = s.ellipse ? -1.0f : std::min(std::max(0.0f, s.cornerRadius), std::min(half.x, half.y));
    float radial = std::min(s.radialFill, 1.0f);
    Color bottom = s.gradient ? s.gradientBottom : s.fill;
    if (s.shadow > 0 && std::max(s.fill.a, bottom.a) > 0) {
        // A soft drop shadow, down and right, as dark as the fill is opaque.
        Color sc{0, 0, 0, 0.28f * std::max(s.fill.a, bottom.a)};
        // For an opaque fill with shadow 4 the blur is 4.8, the offset is (2, 4) and the quad
        // grows by 5.8, so the faded edge is not cut off.
        float blur = std::max(1.5f, s.shadow * 1.2f);
        m_impl->shape(c + Vec2{s.shadow * 0.5f, s.shadow}, half, 0, radius, 0, blur, radial, sc, sc, sc, blur + 1);
    }
    bool hasOutline = s.outlineWidth > 0 && s.outline.a > 0;
    if (s.fill.a <= 0 && bottom.a <= 0 && !hasOutline) return;
    // An outline around a clear fill: fade towards the outline's colour so the inner edge stays clean.
    Color top = s.fill;
    if (top.a <= 0) top = s.outline.withAlpha(0);
    if (bottom.a <= 0) bottom = s.outline.withAlpha(0);
    m_impl->shape(c, half, 0, radius, hasOutline ? s.outlineWidth : 0, 0.5f, radial, top, bottom, s.outline, 1);
}

// Lays the string out once into the reused scratch list, then records it in one or two passes. The
// shadow pass covers the whole string first, so no letter's shadow falls on its neighbour.
void GlPainter::Impl::text(const UiRect& r, std::string_view str, const TextStyle& st, const TextEffects& fx) {
    scratch.clear();
    fonts->layout(str, r, st.size, st.align, st.bold, 0, scratch);
    if (scratch.empty()) return;
    // The limit grows with the glyph scale: at scale 0.5 an outline is held to 2.5 pixels.
    float outline = clampf(fx.outlineWidth, 0, 5.0f * scratch.front().scale);
    if (fx.shadow.a > 0)
        for (const PlacedGlyph& g : scratch) sdfQuad(g, 0, fx.shadow, outline, fx.shadow, std::max(0.5f, fx.shadowBlur), fx.shadowOffset);
    Color oc = outline > 0 ? fx.outline : st.color.withAlpha(0);
    for (const PlacedGlyph& g : scratch) sdfQuad(g, 0, st.color, outline, oc, 0.5f, {0, 0});
}

// Default effects have no outline width and a clear shadow, so this records a single pass.
void GlPainter::drawText(const UiRect& r, std::string_view text, const TextStyle& st) { m_impl->text(r, text, st, {}); }

void GlPainter::drawText(const UiRect& r, std::string_view text, const TextStyle& st, const TextEffects& fx) {
    m_impl->text(r, text, st, fx);
}

float GlPainter::measureText(std::string_view text, float size, bool bold) { return m_impl->fonts->measure(text, size, bold); }

void GlPainter::drawIcon(std::string_view name, const UiRect& r, Color color, bool flipX, bool flipY) {
    // An unknown thumbnail is put on the wanted list and nothing is drawn for now. The asked set
    // lets a name through only the first time, so drawing it again while it is pending does not
    // queue it twice.
    if (name.starts_with("thumb:")) {
        // A mesh's picture: drawn once the renderer has made it, a frame after it is first wanted.
        if (const Impl::Image* img = m_impl->image(name)) m_impl->imageQuad(*img, img->texture, r, color);
        else if (m_impl->askedThumbnails.insert(std::string(name)).second) m_impl->wantedThumbnails.emplace_back(name);
        return;
    }
    PlacedGlyph g;
    if (!m_impl->fonts->placeIcon(name, r, g)) {
        // The toolkit's contract: a picture that is not known still shows as a dot.
        float d = std::min(r.w, r.h);
        RectStyle dot;
        dot.fill = color;
        dot.ellipse = true;
        drawRect({r.x + (r.w - d) * 0.5f, r.y + (r.h - d) * 0.5f, d, d}, dot);
        return;
    }
    m_impl->sdfQuad(g, 0, color, 0, color.withAlpha(0), 0.5f, {0, 0}, flipX, flipY);
}

void GlPainter::drawIcon(std::string_view name, const UiRect& r, Color color, float degrees) {
    PlacedGlyph g;
    if (!m_impl->fonts->placeIcon(name, r, g)) {
        // The other overload takes care of thumbnails and the fallback dot; both are drawn without
        // the turn.
        drawIcon(name, r, color, false, false);
        return;
    }
    m_impl->sdfQuad(g, degrees, color, 0, color.withAlpha(0), 0.5f, {0, 0});
}

const std::vector<std::string>& GlPainter::iconNames() { return iconList(); }

// Drawn as a turned rectangle whose corner radius is half its width, which makes the ends round.
// It reaches half a width past both points: from (0, 0) to (30, 40) with width 4 the half size is
// 27 by 2. Equal points give a dot.
void GlPainter::drawLine(Vec2 a, Vec2 b, float width, Color color) {
    if (width <= 0) return;
    Vec2 d = b - a;
    float angle = std::atan2(d.y, d.x) * kRadToDeg;
    Vec2 half{d.length() * 0.5f + width * 0.5f, width * 0.5f};
    m_impl->shape((a + b) * 0.5f, half, angle, width * 0.5f, 0, 0.5f, 1, color, color, color, 1);
}

void GlPainter::drawImage(std::string_view name, const UiRect& r, Color tint) {
    const Impl::Image* img = m_impl->image(name);
    if (!img) {
        Log::once("render: unknown image \"" + std::string(name) + "\"");
        return;
    }
    m_impl->imageQuad(*img, img->texture, r, tint);
}

bool GlPainter::hasImage(std::string_view name) { return m_impl->hasImage(name); }

// Intersects with the clip in force, so a nested clip can only shrink the area. Recorded commands
// refer to rectangles by index, so these stay in clipRects until begin(), and popClip() shortens
// only the stack.
void GlPainter::pushClip(const UiRect& r) {
    Impl& im = *m_impl;
    UiRect c = r;
    if (!im.clipStack.empty()) c = c.intersect(im.clipRects[size_t(im.clipStack.back())]);
    im.clipRects.push_back(c);
    im.clipStack.push_back(int(im.clipRects.size() - 1));
}

void GlPainter::popClip() {
    if (!m_impl->clipStack.empty()) m_impl->clipStack.pop_back();
}

// Saves the old value instead of dividing it back out later, so a group with alpha 0 can be undone
// too. Nested groups multiply: 0.5 inside 0.5 gives 0.25.
void GlPainter::pushOpacity(float alpha) {
    m_impl->opacityStack.push_back(m_impl->opacity);
    m_impl->opacity *= clampf(alpha, 0, 1);
}

void GlPainter::popOpacity() {
    if (m_impl->opacityStack.empty()) return;
    m_impl->opacity = m_impl->opacityStack.back();
    m_impl->opacityStack.pop_back();
}

Vec2 GlPainter::size() const { return m_impl->screen; }
