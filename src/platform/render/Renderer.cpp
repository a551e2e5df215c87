#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <sys/resource.h>

#include "platform/core/Hash.h"
#include "platform/core/Log.h"
#include "platform/render/GlPainter.h"
#include "platform/render/Window.h"
#include "platform/render/detail/Gl.h"
#include "platform/render/detail/Shaders.h"
#include "platform/render/detail/Stretch.h"
#include "platform/render/detail/UiBackend.h"

using namespace render::detail;

namespace {
// Process CPU time in milliseconds: the rasteriser's threads count too.
double processCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-3;
}

constexpr int kShadowSize = 1024;
// Below these bounding radii in 3D-view pixels an item is drawn with its coarse or tiny mesh.
constexpr float kCoarsePixels = 40;
constexpr float kTinyPixels = 24;
// A shadow caster smaller than this radius in shadow-map texels casts with its tiny mesh.
constexpr float kTinyCasterTexels = 40;

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    uint32_t revision = 0;
    Vec3 centre{};
    float radius = 0;
    bool empty = true;
    int gridCells = 0;  // see MeshData::gridCells
    Vec3 boundsMin{}, boundsMax{};
};

struct MeshProgram {
    GLuint id = 0;
    bool failed = false;
    uint64_t stamp = 0;  // frame whose shared uniforms are set
    GLint model = -1, normalMat = -1, viewProj = -1, shadowMat = -1, shadowOffset = -1, camPos = -1,
          lightDir = -1, lightColor = -1, skyAmb = -1, groundAmb = -1, skyTop = -1, skyHorizon = -1, fog = -1,
          tint = -1, params = -1, shadowMap = -1, shadowTexel = -1;
};

struct DrawRef {
    const RenderItem* item;
    const MaterialDesc* material;
    GpuMesh* mesh;
    float depth;  // distance of the bounds' centre from the eye
    int kind;
    float order = 0;  // opaque draw order: near and small first, so the depth test spares hidden pixels
    Vec3 centre{};    // world bounding sphere
    float radius = 0;
    bool shadowed = false;  // some caster's shadow may fall on it: drawn with shadow lookups
};

// Pixels of the 3D view, GL's way up: [x0, x1) x [y0, y1) from the bottom left.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long area() const { return empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
};

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool touch(const PixelRect& a, const PixelRect& b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }

struct ItemTrace {
    uint64_t state;
    PixelRect rect;
};

// Traces in the order diffTraces() walks them.
void sortTraces(std::vector<ItemTrace>& traces) {
    std::sort(traces.begin(), traces.end(), [](const ItemTrace& a, const ItemTrace& b) { return a.state < b.state; });
}

// The eight corners of the box [lo, hi] under `model`.
void boxCorners(const Mat4& model, Vec3 lo, Vec3 hi, Vec3 out[8]) {
    for (int i = 0; i < 8; ++i) out[i] = model.transformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
}

// The rectangles to redraw, into `dirty`: wherever an item was last frame and is no more, or is
// now and was not (both lists sorted by state). False when that is most of the w x h pixels (it is
// then cheaper to draw them all).
bool diffTraces(const std::vector<ItemTrace>& now, const std::vector<ItemTrace>& before, int w, int h,
                std::vector<PixelRect>& dirty) {
    dirty.clear();
    size_t i = 0, j = 0;
    while (i < now.size() || j < before.size()) {
        if (j == before.size() || (i < now.size() && now[i].state < before[j].state)) {
            if (!now[i].rect.empty()) dirty.push_back(now[i].rect);
            ++i;
        } else if (i == now.size() || before[j].state < now[i].state) {
            if (!before[j].rect.empty()) dirty.push_back(before[j].rect);
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    // Rectangles that touch, or waste little when joined, become one; at most four stay.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t a = 0; a < dirty.size() && !joined; ++a)
            for (size_t b = a + 1; b < dirty.size() && !joined; ++b) {
                PixelRect u = unite(dirty[a], dirty[b]);
                if (touch(dirty[a], dirty[b]) || u.area() * 4 <= (dirty[a].area() + dirty[b].area()) * 5) {
                    dirty[a] = u;
                    dirty.erase(dirty.begin() + long(b));
                    joined = true;
                }
            }
    }
    while (dirty.size() > 4) {
        size_t ba = 0, bb = 1;
        long best = -1;
        for (size_t a = 0; a < dirty.size(); ++a)
            for (size_t b = a + 1; b < dirty.size(); ++b) {
                long grow = unite(dirty[a], dirty[b]).area() - dirty[a].area() - dirty[b].area();
                if (best < 0 || grow < best) {
                    best = grow;
                    ba = a;
                    bb = b;
                }
            }
        dirty[ba] = unite(dirty[ba], dirty[bb]);
        dirty.erase(dirty.begin() + long(bb));
    }
    long total = 0;
    for (const PixelRect& r : dirty) total += r.area();
    return total * 10 <= long(w) * long(h) * 6;
}

// A box in light space: across the light (u, v) and along it (t, growing away from the light).
struct LightBox {
    float u0, u1, v0, v1, t0, t1;
};

struct Plane {
    float a, b, c, d;
};

Vec3 lin(Color c) { return {c.r, c.g, c.b}; }

float maxScale(const Mat4& m) {
    auto l = [&](int c) { return std::sqrt(m.m[c][0] * m.m[c][0] + m.m[c][1] * m.m[c][1] + m.m[c][2] * m.m[c][2]); };
    return std::max(l(0), std::max(l(1), l(2)));
}

// Inverse transpose of the upper 3x3, column-major, for normals.
void normalMatrix(const Mat4& t, float out[9]) {
    float a = t.m[0][0], b = t.m[1][0], c = t.m[2][0];
    float d = t.m[0][1], e = t.m[1][1], f = t.m[2][1];
    float g = t.m[0][2], h = t.m[1][2], i = t.m[2][2];
    float c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
    float c10 = -(b * i - c * h), c11 = a * i - c * g, c12 = -(a * h - b * g);
    float c20 = b * f - c * e, c21 = -(a * f - c * d), c22 = a * e - b * d;
    float det = a * c00 + b * c01 + c * c02;
    float k = std::fabs(det) > 1e-20f ? 1.0f / det : 1.0f;
    // The inverse transpose is the cofactor matrix over det; store it column-major.
    float r[3][3] = {{c00 * k, c01 * k, c02 * k}, {c10 * k, c11 * k, c12 * k}, {c20 * k, c21 * k, c22 * k}};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) out[col * 3 + row] = r[row][col];
}

void frustumPlanes(const Mat4& vp, Plane out[6]) {
    auto row = [&](int r) { return Vec4{vp.m[0][r], vp.m[1][r], vp.m[2][r], vp.m[3][r]}; };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto mk = [](Vec4 a, Vec4 b, float s) {
        Plane p{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w};
        float l = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
        if (l > 0) p = {p.a / l, p.b / l, p.c / l, p.d / l};
        return p;
    };
    out[0] = mk(r3, r0, 1);
    out[1] = mk(r3, r0, -1);
    out[2] = mk(r3, r1, 1);
    out[3] = mk(r3, r1, -1);
    out[4] = mk(r3, r2, 1);
    out[5] = mk(r3, r2, -1);
}

// Sends every shadow lookup beyond the far plane, which reads as lit.
Mat4 noShadow() {
    Mat4 m;
    for (auto& col : m.m)
        for (float& x : col) x = 0;
    m.m[3][2] = 2.0f;
    m.m[3][3] = 1.0f;
    return m;
}

bool hasExtension(const char* name) {
    const GLubyte* e = gl.GetString(GL_EXTENSIONS);
    if (!e) return false;
    std::string all = " " + std::string(reinterpret_cast<const char*>(e)) + " ";
    return all.find(" " + std::string(name) + " ") != std::string::npos;
}

// Mesa's CPU rasterisers: there a textured pass over the window costs more than stretching the
// image on the CPU, and reading a target back costs no more than a copy.
bool softwareRasteriser(const Window& w) {
    const std::string& d = w.glDescription();
    return d.find("llvmpipe") != std::string::npos || d.find("softpipe") != std::string::npos;
}

bool sphereVisible(const Plane planes[6], Vec3 c, float r) {
    for (int i = 0; i < 6; ++i)
        if (planes[i].a * c.x + planes[i].b * c.y + planes[i].c * c.z + planes[i].d < -r) return false;
    return true;
}

}  // namespace

struct Renderer::Impl {
    Window* window = nullptr;
    std::vector<std::unique_ptr<GpuMesh>> meshes;  // stable addresses: draw lists point into it
    MeshProgram programs[2][size_t(MaterialKind::Count)];  // [shadowed]
    GLuint shadowProg = 0;
    GLint shadowModel = -1, shadowLightVP = -1;
    GLuint skyProg = 0;
    GLint skyInv = -1, skyCam = -1, skyTop = -1, skyHorizon = -1, skyGround = -1;
    GLuint upscaleProg = 0;
    GLint upscaleScene = -1;
    bool upscaleFailed = false;
    GLuint emptyVao = 0;
    GLuint shadowTex = 0, shadowFbo = 0;
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int sceneW = 0, sceneH = 0;
    // The software rasteriser's way to the window: the 3D view read back, stretched on the CPU,
    // uploaded and copied into the window's buffer by a blit it does as a memory copy.
    bool cpuStretch = false;
    GLuint windowTex = 0, windowFbo = 0;
    int windowW = 0, windowH = 0;
    std::vector<uint8_t> sceneBytes, windowBytes;  // a band of view rows read back, and stretched
    std::pair<int, int> stretchedFrom{0, 0};       // the view size the window copy was made from
    std::vector<std::pair<int, int>> bands, rows;  // view rows read back, window rows stretched
    std::unique_ptr<GlPainter> painter;
    uint64_t frame = 0;
    int compiled = 0, compiledThisFrame = 0;
    std::vector<DrawRef> opaque, transparent, casters;
    // The casters' bounds in light space: a caster's shadow is its box swept on along the light.
    std::vector<LightBox> casterBoxes;
    Vec3 lightU{1, 0, 0}, lightV{0, 0, 1}, lightT{0, -1, 0};
    float shadowMargin = 0;  // how far the shadow filter reaches beyond a caster's outline
    struct Run {
        uint32_t first, count;  // indices
        bool shadowed;
    };
    std::vector<Run> runs;
    Vec2 screen{};
    bool profiling = false;
    double stageStart = 0;
    // The shadow map's picture: the light's box it was drawn for and where each caster is in it.
    std::vector<ItemTrace> shadowTraces, lastShadowTraces;
    std::vector<PixelRect> shadowDirty, casterRects;
    uint64_t shadowBoxKey = 0;
    bool shadowValid = false;
    struct ShadowBox {
        float cx = 0, cy = 0, extent = 0, zNear = 0, zFar = 0;
        Vec3 direction{};
        bool valid = false;
    } shadowBox;

    // Redrawing only what changed. Each item leaves a trace: its state and the view pixels it
    // and its shadow cover. Where this frame's traces differ from the last one's, the view is
    // redrawn under a scissor; the rest of the target still holds the last frame.
    std::vector<ItemTrace> traces, lastTraces;
    uint64_t viewKey = 0;    // camera, light, sizes and options the target's picture was drawn with
    bool viewValid = false;  // the target holds a whole picture for viewKey
    bool windowValid = false;  // the window copy holds that picture stretched
    std::vector<PixelRect> dirty;
    std::vector<std::pair<Vec3, Vec3>> worldBoxes;

    ~Impl() {
        if (!glLoaded()) return;
        for (auto& m : meshes) {
            if (!m) continue;
            if (m->vao) gl.DeleteVertexArrays(1, &m->vao);
            if (m->vbo) gl.DeleteBuffers(1, &m->vbo);
            if (m->ibo) gl.DeleteBuffers(1, &m->ibo);
        }
        for (auto& set : programs)
            for (MeshProgram& p : set)
                if (p.id) gl.DeleteProgram(p.id);
        if (shadowProg) gl.DeleteProgram(shadowProg);
        if (skyProg) gl.DeleteProgram(skyProg);
        if (upscaleProg) gl.DeleteProgram(upscaleProg);
        if (emptyVao) gl.DeleteVertexArrays(1, &emptyVao);
        if (shadowTex) gl.DeleteTextures(1, &shadowTex);
        if (shadowFbo) gl.DeleteFramebuffers(1, &shadowFbo);
        destroySceneTarget();
        destroyWindowCopy();
    }

    void destroyWindowCopy() {
        if (windowFbo) gl.DeleteFramebuffers(1, &windowFbo);
        if (windowTex) gl.DeleteTextures(1, &windowTex);
        windowFbo = windowTex = 0;
        windowW = windowH = 0;
    }

    bool ensureWindowCopy(int w, int h) {
        if (w == windowW && h == windowH && windowFbo) return true;
        destroyWindowCopy();
        gl.GenTextures(1, &windowTex);
        gl.BindTexture(GL_TEXTURE_2D, windowTex);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(GL_BGRA_EXT), w, h, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(GL_NEAREST));
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(GL_NEAREST));
        gl.GenFramebuffers(1, &windowFbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, windowFbo);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, windowTex, 0);
        bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && gl.GetError() == GL_NO_ERROR;
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            destroyWindowCopy();
            return false;
        }
        windowW = w;
        windowH = h;
        windowValid = false;
        return true;
    }

    // The 3D view (vw x vh) into the window's buffer (sw x sh) through the CPU: the rows of the
    // view's dirty rectangles are read back and stretched, the rest kept from the last frame.
    // False when the copy target cannot be made; the caller then draws the view stretched instead.
    bool stretchThroughCpu(int vw, int vh, int sw, int sh) {
        if (!ensureWindowCopy(sw, sh)) return false;
        bool all = !windowValid || stretchedFrom != std::pair{vw, vh};
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
        gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl.BindTexture(GL_TEXTURE_2D, windowTex);
        // Window rows (counted top first: the window's buffer keeps its rows that way round, so
        // the blit below, which turns the image over, is a plain copy for the rasteriser) whose
        // filter reaches into a changed view row (GL's way up).
        rows.clear();
        if (all) {
            rows.push_back({0, sh});
        } else {
            for (const PixelRect& r : dirty) {
                int g0 = std::max(0, int(std::floor(float(r.y0 - 1) * float(sh) / float(vh))) - 1);
                int g1 = std::min(sh, int(std::ceil(float(r.y1 + 1) * float(sh) / float(vh))) + 1);
                rows.push_back({sh - g1, sh - g0});
            }
            std::sort(rows.begin(), rows.end());
        }
        // A band at a time, from just the view rows it is made of: two small buffers serve.
        constexpr int kBand = 96;
        for (size_t i = 0; i < rows.size();) {
            auto [r0, r1] = rows[i];
            for (++i; i < rows.size() && rows[i].first <= r1; ++i) r1 = std::max(r1, rows[i].second);
            for (int b0 = r0; b0 < r1; b0 += kBand) {
                int b1 = std::min(r1, b0 + kBand), s0 = 0, s1 = 0;
                sourceRows(vh, sh, true, b0, b1, s0, s1);
                sceneBytes.resize(size_t(s1 - s0) * size_t(vw) * 4);
                windowBytes.resize(size_t(b1 - b0) * size_t(sw) * 4);
                gl.ReadPixels(0, s0, vw, s1 - s0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, sceneBytes.data());
                stretchBilinear(sceneBytes.data(), vw, vh, s0, s1 - s0, windowBytes.data(), sw, sh, true, b0, b1);
                gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, b0, sw, b1 - b0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, windowBytes.data());
            }
        }
        stretchedFrom = {vw, vh};
        windowValid = true;
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, windowFbo);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl.BlitFramebuffer(0, sh, sw, 0, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        return true;
    }

    void destroySceneTarget() {
        if (sceneFbo) gl.DeleteFramebuffers(1, &sceneFbo);
        if (sceneColor) gl.DeleteTextures(1, &sceneColor);
        if (sceneDepth) gl.DeleteRenderbuffers(1, &sceneDepth);
        sceneFbo = sceneColor = sceneDepth = 0;
        sceneW = sceneH = 0;
    }

    bool makeTarget(int w, int h, GLuint& fbo, GLuint& color, GLuint& depth, bool mipmaps, bool bgra = false) {
        gl.GenTextures(1, &color);
        gl.BindTexture(GL_TEXTURE_2D, color);
        if (bgra)
            gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(GL_BGRA_EXT), w, h, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
        else
            gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(GL_RGBA8), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(GL_LINEAR));
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(GL_CLAMP_TO_EDGE));
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(GL_CLAMP_TO_EDGE));
        gl.GenRenderbuffers(1, &depth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        gl.GenFramebuffers(1, &fbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        return ok;
    }

    bool ensureSceneTarget(int w, int h) {
        if (w == sceneW && h == sceneH && sceneFbo) return true;
        destroySceneTarget();
        // Read back as it is stored when the CPU stretches it.
        if (!makeTarget(w, h, sceneFbo, sceneColor, sceneDepth, false, cpuStretch)) {
            Log::once("render: the 3D view's target could not be made; drawing straight to the window");
            destroySceneTarget();
            return false;
        }
        sceneW = w;
        sceneH = h;
        return true;
    }

    bool makeShadowMap() {
        gl.GenTextures(1, &shadowTex);
        gl.BindTexture(GL_TEXTURE_2D, shadowTex);
        // Sixteen bits resolve about a millimetre over the light's box, plenty for shadows, and
        // halve what clearing and drawing the map moves through memory.
        gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(GL_DEPTH_COMPONENT16), kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                      GL_UNSIGNED_SHORT, nullptr);
        // Linear filtering with comparison: each lookup blends the four nearest depth tests.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(GL_LINEAR));
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(GL_LINEAR));
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(GL_CLAMP_TO_EDGE));
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(GL_CLAMP_TO_EDGE));
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GLint(GL_COMPARE_REF_TO_TEXTURE));
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GLint(GL_LEQUAL));
        gl.GenFramebuffers(1, &shadowFbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        return ok;
    }

    GpuMesh* gpuMesh(MeshId id) {
        const MeshData* d = Meshes::data(id);
        if (!d) return nullptr;
        if (meshes.size() <= id) meshes.resize(size_t(id) + 1);
        if (!meshes[id]) meshes[id] = std::make_unique<GpuMesh>();
        GpuMesh& g = *meshes[id];
        uint32_t rev = Meshes::revision(id);
        if (g.revision == rev) return &g;
        if (!g.vao) {
            gl.GenVertexArrays(1, &g.vao);
            gl.GenBuffers(1, &g.vbo);
            gl.GenBuffers(1, &g.ibo);
        }
        gl.BindVertexArray(g.vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(d->vertices.size() * sizeof(Vertex)), d->vertices.data(), GL_STATIC_DRAW);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d->indices.size() * sizeof(uint32_t)), d->indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(Vertex);
        gl.EnableVertexAttribArray(kAttrPosition);
        gl.VertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
        gl.EnableVertexAttribArray(kAttrNormal);
        gl.VertexAttribPointer(kAttrNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, normal)));
        gl.EnableVertexAttribArray(kAttrUv);
        gl.VertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
        gl.EnableVertexAttribArray(kAttrColor);
        gl.VertexAttribPointer(kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(Vertex, color)));
        gl.BindVertexArray(0);
        g.count = GLsizei(d->indices.size());
        g.revision = rev;
        g.empty = d->indices.empty();
        g.centre = (d->boundsMin + d->boundsMax) * 0.5f;
        g.radius = ((d->boundsMax - d->boundsMin) * 0.5f).length();
        g.gridCells = d->gridCells;
        g.boundsMin = d->boundsMin;
        g.boundsMax = d->boundsMax;
        return &g;
    }

    // The program to draw with. A program without shadow lookups only saves time, so one that is
    // not built yet is built at most one a frame, and never in a frame that had to build others
    // (the first above all): until then the shadowed program stands in, drawing the same pixels.
    MeshProgram* drawProgram(MaterialKind kind, bool shadowed) {
        if (!shadowed) {
            MeshProgram& plain = programs[0][size_t(kind)];
            if (plain.id) return &plain;
            if (!plain.failed && frame > 1 && compiledThisFrame == 0) return program(kind, false);
        }
        return program(kind, true);
    }

    MeshProgram* program(MaterialKind kind, bool shadowed) {
        MeshProgram& p = programs[shadowed ? 1 : 0][size_t(kind)];
        if (p.id || p.failed) return p.id ? &p : nullptr;
        ++compiledThisFrame;
        std::string log;
        p.id = buildProgram(meshVertexSource(kind, shadowed), meshFragmentSource(kind, shadowed), &log);
        if (!p.id) {
            p.failed = true;
            Log::line(std::string("render: the \"") + Materials::kindName(kind) + "\" shader does not build: " + log);
            return nullptr;
        }
        ++compiled;
        auto loc = [&](const char* n) { return gl.GetUniformLocation(p.id, n); };
        p.model = loc("uModel");
        p.normalMat = loc("uNormalMat");
        p.viewProj = loc("uViewProj");
        p.shadowMat = loc("uShadowMat");
        p.shadowOffset = loc("uShadowOffset");
        p.camPos = loc("uCamPos");
        p.lightDir = loc("uLightDir");
        p.lightColor = loc("uLightColor");
        p.skyAmb = loc("uSkyAmb");
        p.groundAmb = loc("uGroundAmb");
        p.skyTop = loc("uSkyTop");
        p.skyHorizon = loc("uSkyHorizon");
        p.fog = loc("uFog");
        p.tint = loc("uTint");
        p.params = loc("uParams");
        p.shadowMap = loc("uShadowMap");
        p.shadowTexel = loc("uShadowTexel");
        return &p;
    }

    bool buildFixedPrograms() {
        std::string log;
        shadowProg = buildProgram(shadowVertexSource(), shadowFragmentSource(), &log);
        if (!shadowProg) {
            Log::line("render: the shadow shader does not build: " + log);
            return false;
        }
        shadowModel = gl.GetUniformLocation(shadowProg, "uModel");
        shadowLightVP = gl.GetUniformLocation(shadowProg, "uLightViewProj");
        skyProg = buildProgram(skyVertexSource(), skyFragmentSource(), &log);
        if (!skyProg) {
            Log::line("render: the sky shader does not build: " + log);
            return false;
        }
        skyInv = gl.GetUniformLocation(skyProg, "uInvViewProj");
        skyCam = gl.GetUniformLocation(skyProg, "uCamPos");
        skyTop = gl.GetUniformLocation(skyProg, "uSkyTop");
        skyHorizon = gl.GetUniformLocation(skyProg, "uSkyHorizon");
        skyGround = gl.GetUniformLocation(skyProg, "uGround");
        gl.GenVertexArrays(1, &emptyVao);
        return true;
    }

    // The stretch to the window as a draw of our own rather than a framebuffer blit: its program
    // lands in the shader cache, the driver's blit shaders are built anew at every start. Built
    // when first needed (never, where the CPU stretches the view).
    bool upscaleProgram() {
        if (upscaleProg || upscaleFailed) return upscaleProg != 0;
        std::string log;
        upscaleProg = buildProgram(upscaleVertexSource(), upscaleFragmentSource(), &log);
        if (!upscaleProg) {
            upscaleFailed = true;
            Log::line("render: the upscale shader does not build: " + log);
            return false;
        }
        upscaleScene = gl.GetUniformLocation(upscaleProg, "uScene");
        return true;
    }

    // Everything a frame's mesh programs share.
    struct FrameUniforms {
        Mat4 viewProj, shadowMat;
        Vec3 camPos, lightDir, lightColor, skyAmb, groundAmb, skyTop, skyHorizon;
        float fogStart = 0, fogInv = 0, shadowOffset = 0;
    };

    void bindProgram(MeshProgram& p, const FrameUniforms& u) {
        gl.UseProgram(p.id);
        if (p.stamp == frame) return;
        p.stamp = frame;
        gl.UniformMatrix4fv(p.viewProj, 1, GL_FALSE, u.viewProj.data());
        gl.UniformMatrix4fv(p.shadowMat, 1, GL_FALSE, u.shadowMat.data());
        gl.Uniform1f(p.shadowOffset, u.shadowOffset);
        gl.Uniform3f(p.camPos, u.camPos.x, u.camPos.y, u.camPos.z);
        gl.Uniform3f(p.lightDir, u.lightDir.x, u.lightDir.y, u.lightDir.z);
        gl.Uniform3f(p.lightColor, u.lightColor.x, u.lightColor.y, u.lightColor.z);
        gl.Uniform3f(p.skyAmb, u.skyAmb.x, u.skyAmb.y, u.skyAmb.z);
        gl.Uniform3f(p.groundAmb, u.groundAmb.x, u.groundAmb.y, u.groundAmb.z);
        gl.Uniform3f(p.skyTop, u.skyTop.x, u.skyTop.y, u.skyTop.z);
        gl.Uniform3f(p.skyHorizon, u.skyHorizon.x, u.skyHorizon.y, u.skyHorizon.z);
        gl.Uniform2f(p.fog, u.fogStart, u.fogInv);
        gl.Uniform1i(p.shadowMap, 0);
        gl.Uniform2f(p.shadowTexel, 1.0f / kShadowSize, 1.0f / kShadowSize);
    }

    void setItemUniforms(const DrawRef& d, MeshProgram& p) {
        const RenderItem& it = *d.item;
        float nm[9];
        normalMatrix(it.model, nm);
        gl.UniformMatrix4fv(p.model, 1, GL_FALSE, it.model.data());
        gl.UniformMatrix3fv(p.normalMat, 1, GL_FALSE, nm);
        const MaterialDesc& m = *d.material;
        gl.Uniform4f(p.tint, m.color.r * it.tint.r, m.color.g * it.tint.g, m.color.b * it.tint.b, m.color.a * it.tint.a);
        gl.Uniform4f(p.params, m.gloss, m.specular, m.patternScale > 0 ? m.patternScale : 1.0f, 0);
    }

    void drawItem(const DrawRef& d, MeshProgram& p) {
        setItemUniforms(d, p);
        gl.BindVertexArray(d.mesh->vao);
        gl.DrawElements(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr);
    }

    void setLight(Vec3 travel) {
        lightT = travel.normalized();
        Vec3 up = std::fabs(lightT.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
        lightU = cross(up, lightT).normalized();
        lightV = cross(lightT, lightU);
    }

    // Light-space bounds of a model-space box under `model`.
    LightBox lightBox(const Mat4& model, Vec3 lo, Vec3 hi) const {
        LightBox b{1e30f, -1e30f, 1e30f, -1e30f, 1e30f, -1e30f};
        Vec3 corners[8];
        boxCorners(model, lo, hi, corners);
        for (Vec3 p : corners) {
            float u = dot(p, lightU), v = dot(p, lightV), t = dot(p, lightT);
            b = {std::min(b.u0, u), std::max(b.u1, u), std::min(b.v0, v), std::max(b.v1, v), std::min(b.t0, t), std::max(b.t1, t)};
        }
        return b;
    }

    // Whether a caster's shadow can reach the box: some caster overlaps it across the light (with
    // the filter's reach) and lies nearer the light than its far end.
    bool mayBeShadowed(const LightBox& r) const {
        for (const LightBox& k : casterBoxes)
            if (r.u1 >= k.u0 - shadowMargin && r.u0 <= k.u1 + shadowMargin && r.v1 >= k.v0 - shadowMargin &&
                r.v0 <= k.v1 + shadowMargin && r.t1 >= k.t0)
                return true;
        return false;
    }

    // A grid (the floor) cell by cell: cells outside the view are left out, and only cells a shadow
    // may reach pay for the shadow lookups. Neighbouring cells alike are drawn as one range.
    // Returns the triangles drawn; `draws` grows by the draw calls made.
    int drawGrid(const DrawRef& d, const FrameUniforms& fu, const Plane planes[6], bool shadows, bool shadowAll, int& draws) {
        const GpuMesh& g = *d.mesh;
        const int n = g.gridCells;
        const Mat4& model = d.item->model;
        float sx = (g.boundsMax.x - g.boundsMin.x) / float(n), sz = (g.boundsMax.z - g.boundsMin.z) / float(n);
        float cellRadius = 0.5f * std::sqrt(sx * sx + sz * sz) * maxScale(model);
        runs.clear();
        auto add = [&](uint32_t cell, bool shadowed) {
            if (!runs.empty() && runs.back().shadowed == shadowed && runs.back().first + runs.back().count == cell * 6)
                runs.back().count += 6;
            else
                runs.push_back({cell * 6, 6, shadowed});
        };
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < n; ++i) {
                Vec3 lo{g.boundsMin.x + float(i) * sx, g.boundsMin.y, g.boundsMin.z + float(k) * sz};
                Vec3 hi{lo.x + sx, g.boundsMax.y, lo.z + sz};
                if (!sphereVisible(planes, model.transformPoint((lo + hi) * 0.5f), cellRadius)) continue;
                add(uint32_t(k * n + i), shadows && (shadowAll || mayBeShadowed(lightBox(model, lo, hi))));
            }
        int tris = 0;
        gl.BindVertexArray(g.vao);
        for (int pass = 0; pass < 2; ++pass) {
            MeshProgram* p = nullptr;
            for (const Run& r : runs) {
                if (r.shadowed != (pass == 1)) continue;
                if (!p) {
                    p = drawProgram(MaterialKind(d.kind), pass == 1);
                    if (!p) break;
                    bindProgram(*p, fu);
                    setItemUniforms(d, *p);
                    gl.BindVertexArray(g.vao);
                }
                gl.DrawElements(GL_TRIANGLES, GLsizei(r.count), GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(uintptr_t(r.first) * sizeof(uint32_t)));
                ++draws;
                tris += int(r.count / 3);
            }
        }
        return tris;
    }

    // The view pixels the points cover, with two pixels to spare, out to even pixels (derivatives
    // are taken over 2x2 pixel quads); the whole view when one of them is behind the eye.
    static PixelRect coverage(const Mat4& viewProj, const Vec3* pts, int n, int vw, int vh) {
        const auto& m = viewProj.m;
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (int i = 0; i < n; ++i) {
            Vec3 p = pts[i];
            float cx = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
            float cy = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
            float cw = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
            if (cw < 1e-3f) return {0, 0, vw, vh};
            float px = (cx / cw * 0.5f + 0.5f) * float(vw), py = (cy / cw * 0.5f + 0.5f) * float(vh);
            x0 = std::min(x0, px);
            x1 = std::max(x1, px);
            y0 = std::min(y0, py);
            y1 = std::max(y1, py);
        }
        auto clampTo = [](float v, int hi) { return int(std::max(-4.0f, std::min(float(hi) + 4.0f, v))); };
        PixelRect r{clampTo(std::floor(x0), vw) - 2, clampTo(std::floor(y0), vh) - 2, clampTo(std::ceil(x1), vw) + 3,
                    clampTo(std::ceil(y1), vh) + 3};
        r = {std::max(0, r.x0 & ~1), std::max(0, r.y0 & ~1), std::min(vw, r.x1 & ~1), std::min(vh, r.y1 & ~1)};
        return r;
    }

    // Every item's state and the view pixels it covers, its shadow included (the caster's box
    // swept along the light down to the lowest thing in the scene).
    void buildTraces(const std::vector<RenderItem>& items, const Mat4& viewProj, int vw, int vh, bool shadows) {
        traces.clear();
        worldBoxes.clear();
        float ground = 1e30f;
        for (const RenderItem& it : items) {
            const GpuMesh* g = it.mesh == kNoMesh || it.tint.a <= 0.0f ? nullptr : gpuMesh(it.mesh);
            if (!g || g->empty) {
                worldBoxes.push_back({{1, 1, 1}, {0, 0, 0}});  // empty
                continue;
            }
            Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
            Vec3 corners[8];
            boxCorners(it.model, g->boundsMin, g->boundsMax, corners);
            for (Vec3 p : corners) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
            worldBoxes.push_back({lo, hi});
            ground = std::min(ground, lo.y);
        }
        for (size_t k = 0; k < items.size(); ++k) {
            const RenderItem& it = items[k];
            const std::pair<Vec3, Vec3>& box = worldBoxes[k];
            if (box.first.x > box.second.x) continue;  // nothing drawn
            const MaterialDesc* mat = Materials::get(it.material);
            Fnv1a h;
            h.add(it.mesh);
            h.add(Meshes::revision(it.mesh));
            h.add(it.material);
            if (mat) {
                h.add(mat->kind);
                h.add(mat->color);
                h.add(mat->gloss);
                h.add(mat->specular);
                h.add(mat->patternScale);
            }
            h.add(it.model);
            h.add(it.tint);
            bool casts = shadows && it.castsShadow && it.tint.a >= 0.999f;
            h.add(casts);
            Vec3 lo = box.first, hi = box.second;
            Vec3 pts[16];
            int n = 0;
            PixelRect r;
            if (casts) {
                lo -= Vec3{shadowMargin, shadowMargin, shadowMargin};
                hi += Vec3{shadowMargin, shadowMargin, shadowMargin};
            }
            for (int i = 0; i < 8; ++i) pts[n++] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
            if (casts && lightT.y > -0.05f) {
                r = {0, 0, vw, vh};  // a grazing light throws shadows too far to bound
            } else {
                if (casts)
                    for (int i = 0; i < 8; ++i) pts[n + i] = pts[i] + lightT * (std::max(0.0f, pts[i].y - ground) / -lightT.y);
                r = coverage(viewProj, pts, casts ? 16 : 8, vw, vh);
            }
            traces.push_back({h.h, r});
        }
        sortTraces(traces);
    }

    // Fits the light's orthographic box around the shadow casters within the visible region.
    bool shadowMatrix(const CameraParams& cam, const LightParams& light, float aspect, Mat4& lightVP, float& texelWorld) {
        if (casters.empty()) return false;
        Vec3 dir = light.direction.normalized();
        if (dir.isZero()) return false;
        Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
        Mat4 lv = Mat4::view({0, 0, 0}, Quat::lookRotation(dir, up));
        // The visible region: the camera's frustum out to the shadow distance.
        Mat4 camInv = cam.view.inverse();
        float tanY = std::tan(cam.fovY * kDegToRad * 0.5f), tanX = tanY * aspect;
        float farD = std::min(cam.farClip, std::max(cam.nearClip + 1.0f, light.shadowDistance));
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        auto grow = [&](Vec3 p, float r) {
            lo = {std::min(lo.x, p.x - r), std::min(lo.y, p.y - r), std::min(lo.z, p.z - r)};
            hi = {std::max(hi.x, p.x + r), std::max(hi.y, p.y + r), std::max(hi.z, p.z + r)};
        };
        for (float dist : {cam.nearClip, farD})
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f}) {
                    // Camera space looks down -z in GL terms.
                    Vec3 pc{sx * tanX * dist, sy * tanY * dist, -dist};
                    grow(lv.transformPoint(camInv.transformPoint(pc)), 0);
                }
        Vec3 vlo = lo, vhi = hi;
        lo = {1e30f, 1e30f, 1e30f};
        hi = {-1e30f, -1e30f, -1e30f};
        for (const DrawRef& d : casters) {
            Vec3 c = d.item->model.transformPoint(d.mesh->centre);
            grow(lv.transformPoint(c), d.mesh->radius * maxScale(d.item->model));
        }
        float x0 = std::max(lo.x, vlo.x), x1 = std::min(hi.x, vhi.x);
        float y0 = std::max(lo.y, vlo.y), y1 = std::min(hi.y, vhi.y);
        if (x0 >= x1 || y0 >= y1) return false;
        // View space looks down -z: near is the largest z.
        float zNear = -(std::max(hi.z, vhi.z) + 1.0f), zFar = -(std::min(lo.z, vlo.z) - 1.0f);
        float need = std::max(x1 - x0, y1 - y0);
        // The last box is kept while what has to fit still fits and it is not much too big: moving
        // casters then leave the shadow map's texels (and every still shadow) where they were.
        ShadowBox& b = shadowBox;
        bool keep = b.valid && b.direction == dir && x0 >= b.cx - b.extent * 0.5f && x1 <= b.cx + b.extent * 0.5f &&
                    y0 >= b.cy - b.extent * 0.5f && y1 <= b.cy + b.extent * 0.5f && zNear >= b.zNear && zFar <= b.zFar &&
                    b.extent <= need * 1.35f + 2.0f;
        if (!keep) {
            // A square box on a coarse size grid with some room to spare, its centre on the texel
            // grid: the shadow edges keep still while things move a little or the camera turns.
            b.extent = std::ceil((need * 1.1f + 1.0f) / 2.0f) * 2.0f;
            float texel = b.extent / float(kShadowSize);
            b.cx = std::floor((x0 + x1) * 0.5f / texel) * texel;
            b.cy = std::floor((y0 + y1) * 0.5f / texel) * texel;
            b.zNear = zNear - 2.0f;
            b.zFar = zFar + 2.0f;
            b.direction = dir;
            b.valid = true;
        }
        texelWorld = b.extent / float(kShadowSize);
        float h = b.extent * 0.5f;
        Mat4 proj = Mat4::orthographic(b.cx - h, b.cx + h, b.cy - h, b.cy + h, b.zNear, b.zFar);
        lightVP = proj * lv;
        return true;
    }
};

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create(Window& window) {
    if (!glLoaded()) {
        Log::line("render: no GL context; the renderer needs an open window");
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
    r->m_window = &window;
    r->m_impl = std::make_unique<Impl>();
    Impl& im = *r->m_impl;
    im.window = &window;
    im.cpuStretch = softwareRasteriser(window) && hasExtension("GL_EXT_texture_format_BGRA8888") &&
                    hasExtension("GL_EXT_read_format_bgra");
    if (!im.buildFixedPrograms()) return nullptr;
    if (!im.makeShadowMap()) {
        Log::line("render: the shadow map could not be made");
        return nullptr;
    }
    auto backend = GlPainter::Impl::create();
    if (!backend) return nullptr;
    im.painter = std::make_unique<GlPainter>(std::move(backend));
    return r;
}

void Renderer::setSceneScale(float scale) { m_sceneScale = clampf(scale, 0.25f, 1.0f); }

Vec2 Renderer::screenSize() const { return m_impl->screen; }

GlPainter& Renderer::painter() { return *m_impl->painter; }

void Renderer::warmUp() {
    for (int k = 0; k < int(MaterialKind::Count); ++k)
        for (bool shadowed : {false, true}) m_impl->program(MaterialKind(k), shadowed);
}

void Renderer::drawFrame(const std::vector<RenderItem>& items, const CameraParams& cam, const LightParams& light,
                         const std::function<void(GlPainter&)>& ui) {
    Impl& im = *m_impl;
    ++im.frame;
    im.compiledThisFrame = 0;
    m_stats = {};
    // With profiling on, each stage is waited for and charged its CPU time.
    auto stage = [&](RenderStage st) {
        if (!im.profiling) return;
        gl.Finish();
        double now = processCpuMs();
        if (st != RenderStage::Count) m_stats.stageCpuMs[int(st)] += float(now - im.stageStart);
        im.stageStart = now;
    };
    stage(RenderStage::Count);
    Vec2 screen = m_window->drawableSize();
    im.screen = screen;
    int sw = std::max(1, int(screen.x)), sh = std::max(1, int(screen.y));
    int vw = std::max(1, int(std::lround(float(sw) * m_sceneScale)));
    int vh = std::max(1, int(std::lround(float(sh) * m_sceneScale)));
    // The window's buffer has no depth: the 3D view always goes through its own target.
    bool offscreen = im.ensureSceneTarget(vw, vh);
    if (!offscreen) {
        vw = sw;
        vh = sh;
    }
    m_stats.sceneWidth = vw;
    m_stats.sceneHeight = vh;

    float aspect = float(vw) / float(vh);
    Mat4 proj = Mat4::perspective(cam.fovY, aspect, cam.nearClip, cam.farClip);
    Mat4 viewProj = proj * cam.view;
    Plane planes[6];
    frustumPlanes(viewProj, planes);

    // Sort the items into passes.
    im.opaque.clear();
    im.transparent.clear();
    im.casters.clear();
    float tanHalf = std::tan(cam.fovY * kDegToRad * 0.5f);
    for (const RenderItem& it : items) {
        if (it.mesh == kNoMesh || it.tint.a <= 0.0f) continue;
        GpuMesh* g = im.gpuMesh(it.mesh);
        if (!g || g->empty) continue;
        const MaterialDesc* mat = Materials::get(it.material);
        if (!mat) mat = Materials::get(Materials::find("color"));
        DrawRef d{&it, mat, g, 0, int(mat->kind)};
        // Shadows are soft and low in resolution: the coarse copy casts the same shadow (small
        // casters their tiny one, chosen once the shadow map's scale is known).
        GpuMesh* coarse = im.gpuMesh(Meshes::coarse(it.mesh));
        if (!coarse || coarse->empty) coarse = g;
        if (it.castsShadow && it.tint.a >= 0.999f) {
            im.casters.push_back(d);
            im.casters.back().mesh = coarse;
        }
        Vec3 c = it.model.transformPoint(g->centre);
        float r = g->radius * maxScale(it.model);
        if (!sphereVisible(planes, c, r)) {
            ++m_stats.itemsCulled;
            continue;
        }
        d.depth = (c - cam.position).length();
        d.order = d.depth + r;
        d.centre = c;
        d.radius = r;
        // Small on screen: fewer triangles, which a software rasteriser pays for dearly.
        float pixels = r / std::max(0.01f, d.depth * tanHalf) * float(vh) * 0.5f;
        if (pixels < kTinyPixels && m_options.tinyMeshes) {
            GpuMesh* tiny = im.gpuMesh(Meshes::tiny(it.mesh));
            d.mesh = tiny && !tiny->empty ? tiny : coarse;
            ++m_stats.itemsCoarse;
        } else if (pixels < kCoarsePixels) {
            d.mesh = coarse;
            ++m_stats.itemsCoarse;
        }
        if (Materials::transparent(mat->kind) || it.tint.a * mat->color.a < 0.999f)
            im.transparent.push_back(d);
        else
            im.opaque.push_back(d);
    }
    std::sort(im.opaque.begin(), im.opaque.end(), [](const DrawRef& a, const DrawRef& b) { return a.order < b.order; });
    std::sort(im.transparent.begin(), im.transparent.end(), [](const DrawRef& a, const DrawRef& b) { return a.depth > b.depth; });
    m_stats.itemsDrawn = int(im.opaque.size() + im.transparent.size());
    m_stats.shadowCasters = int(im.casters.size());

    // Shadow map.
    Impl::FrameUniforms fu;
    Mat4 lightVP;
    float texelWorld = 0;
    bool shadows = im.shadowMatrix(cam, light, aspect, lightVP, texelWorld);
    if (shadows && m_options.tinyMeshes)
        for (DrawRef& d : im.casters)
            if (d.mesh->radius * maxScale(d.item->model) < kTinyCasterTexels * texelWorld) {
                GpuMesh* tiny = im.gpuMesh(Meshes::tiny(d.item->mesh));
                if (tiny && !tiny->empty) d.mesh = tiny;
            }
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_SCISSOR_TEST);
    // Which items a shadow can reach; the rest are drawn without shadow lookups.
    im.casterBoxes.clear();
    if (shadows) {
        im.setLight(light.direction);
        im.shadowMargin = texelWorld * 4.0f;
    }
    if (shadows && !m_options.shadowCulling) {
        for (auto* list : {&im.opaque, &im.transparent})
            for (DrawRef& d : *list) d.shadowed = true;
    } else if (shadows) {
        for (const DrawRef& d : im.casters) im.casterBoxes.push_back(im.lightBox(d.item->model, d.mesh->boundsMin, d.mesh->boundsMax));
        for (auto* list : {&im.opaque, &im.transparent})
            for (DrawRef& d : *list) d.shadowed = im.mayBeShadowed(im.lightBox(d.item->model, d.mesh->boundsMin, d.mesh->boundsMax));
    }
    if (shadows) {
        Mat4 bias = Mat4::translation({0.5f, 0.5f, 0.5f}) * Mat4::scaling({0.5f, 0.5f, 0.5f});
        fu.shadowMat = bias * lightVP;
        fu.shadowOffset = texelWorld * 1.5f;
        // The shadow map too is redrawn only where a caster moved, came or went (or whole, when
        // the light's box changed).
        Fnv1a box;
        box.add(lightVP);
        im.shadowTraces.clear();
        im.casterRects.clear();
        for (const DrawRef& d : im.casters) {
            Fnv1a h;
            h.add(d.mesh);
            h.add(d.mesh->revision);
            h.add(d.item->model);
            Vec3 pts[8];
            boxCorners(d.item->model, d.mesh->boundsMin, d.mesh->boundsMax, pts);
            PixelRect r = Impl::coverage(lightVP, pts, 8, kShadowSize, kShadowSize);
            im.casterRects.push_back(r);
            im.shadowTraces.push_back({h.h, r});
        }
        sortTraces(im.shadowTraces);
        bool wholeMap = !m_options.incremental || !im.shadowValid || box.h != im.shadowBoxKey ||
                        !diffTraces(im.shadowTraces, im.lastShadowTraces, kShadowSize, kShadowSize, im.shadowDirty);
        std::swap(im.shadowTraces, im.lastShadowTraces);
        im.shadowBoxKey = box.h;
        im.shadowValid = true;
        if (wholeMap) im.shadowDirty.assign(1, PixelRect{0, 0, kShadowSize, kShadowSize});
        if (!im.shadowDirty.empty()) {
            gl.BindFramebuffer(GL_FRAMEBUFFER, im.shadowFbo);
            gl.Viewport(0, 0, kShadowSize, kShadowSize);
            gl.DepthMask(GL_TRUE);
            gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            gl.ClearDepthf(1.0f);
            gl.Disable(GL_CULL_FACE);
            gl.Enable(GL_POLYGON_OFFSET_FILL);
            gl.PolygonOffset(1.5f, 3.0f);
            gl.UseProgram(im.shadowProg);
            gl.UniformMatrix4fv(im.shadowLightVP, 1, GL_FALSE, lightVP.data());
            for (const PixelRect& r : im.shadowDirty) {
                if (!wholeMap) {
                    gl.Enable(GL_SCISSOR_TEST);
                    gl.Scissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
                }
                gl.Clear(GL_DEPTH_BUFFER_BIT);
                for (size_t k = 0; k < im.casters.size(); ++k) {
                    if (!wholeMap && !touch(im.casterRects[k], r)) continue;
                    const DrawRef& d = im.casters[k];
                    gl.UniformMatrix4fv(im.shadowModel, 1, GL_FALSE, d.item->model.data());
                    gl.BindVertexArray(d.mesh->vao);
                    gl.DrawElements(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr);
                    ++m_stats.drawCalls;
                    m_stats.shadowTriangles += d.mesh->count / 3;
                }
                m_stats.redrawnShadowTexels += int(r.area());
            }
            gl.Disable(GL_SCISSOR_TEST);
            gl.Disable(GL_POLYGON_OFFSET_FILL);
            gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
    } else {
        im.shadowValid = false;
        fu.shadowMat = noShadow();
    }

    stage(RenderStage::Shadow);
    // What to draw: the whole view, or only where something changed since the last frame.
    bool incremental = offscreen && m_options.incremental;
    Fnv1a view;
    view.add(cam.view);
    view.add(cam.position);
    for (float f : {cam.fovY, cam.nearClip, cam.farClip, cam.fogStart, cam.fogEnd, light.intensity, light.shadowDistance}) view.add(f);
    for (Color c : {cam.skyHorizon, cam.skyTop, light.color, light.ambient, light.groundAmbient}) view.add(c);
    view.add(light.direction);
    view.add(vw);
    view.add(vh);
    view.add(shadows);
    if (shadows) view.add(lightVP);
    view.add(m_options.shadowCulling);
    view.add(m_options.tinyMeshes);
    bool whole = true;
    if (incremental) {
        im.buildTraces(items, viewProj, vw, vh, shadows);
        whole = !im.viewValid || view.h != im.viewKey || !diffTraces(im.traces, im.lastTraces, vw, vh, im.dirty);
        std::swap(im.traces, im.lastTraces);
    }
    im.viewKey = view.h;
    im.viewValid = incremental;
    if (whole) {
        im.dirty.assign(1, PixelRect{0, 0, vw, vh});
        m_stats.wholeView = true;
    }
    for (const PixelRect& r : im.dirty) m_stats.redrawnPixels += int(r.area());

    // The 3D view, rectangle by rectangle.
    gl.BindFramebuffer(GL_FRAMEBUFFER, offscreen ? im.sceneFbo : 0);
    gl.Viewport(0, 0, vw, vh);
    Vec3 ldir = (-light.direction).normalized();
    if (ldir.isZero()) ldir = {0, 1, 0};
    fu.viewProj = viewProj;
    fu.camPos = cam.position;
    fu.lightDir = ldir;
    fu.lightColor = lin(light.color) * light.intensity;
    fu.skyAmb = lin(light.ambient);
    fu.groundAmb = lin(light.groundAmbient);
    fu.skyTop = lin(cam.skyTop);
    fu.skyHorizon = lin(cam.skyHorizon);
    fu.fogStart = cam.fogStart;
    fu.fogInv = (cam.fogStart > 0 && cam.fogEnd > cam.fogStart) ? 1.0f / (cam.fogEnd - cam.fogStart) : 0.0f;
    Mat4 inv = viewProj.inverse();
    Vec3 ground = fu.groundAmb * 1.2f;
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, im.shadowTex);
    for (const PixelRect& r : im.dirty) {
        // A rectangle's own frustum leaves out what cannot reach it.
        Plane part[6];
        const Plane* cull = planes;
        if (!whole) {
            gl.Enable(GL_SCISSOR_TEST);
            gl.Scissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            float nx0 = float(r.x0) / float(vw) * 2 - 1, nx1 = float(r.x1) / float(vw) * 2 - 1;
            float ny0 = float(r.y0) / float(vh) * 2 - 1, ny1 = float(r.y1) / float(vh) * 2 - 1;
            Mat4 crop = Mat4::identity();
            crop.m[0][0] = 2 / (nx1 - nx0);
            crop.m[3][0] = -(nx1 + nx0) / (nx1 - nx0);
            crop.m[1][1] = 2 / (ny1 - ny0);
            crop.m[3][1] = -(ny1 + ny0) / (ny1 - ny0);
            frustumPlanes(crop * viewProj, part);
            cull = part;
        }
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthMask(GL_TRUE);
        gl.ClearDepthf(1.0f);
        gl.Clear(GL_DEPTH_BUFFER_BIT);
        gl.Enable(GL_CULL_FACE);
        gl.CullFace(GL_BACK);
        gl.FrontFace(GL_CW);  // the view matrix mirrors the left-handed world (see Mat4::view)
        // One item with its material's program; false when that program does not build.
        auto draw = [&](const DrawRef& d) {
            MeshProgram* p = im.drawProgram(MaterialKind(d.kind), d.shadowed);
            if (!p) return false;
            im.bindProgram(*p, fu);
            im.drawItem(d, *p);
            ++m_stats.drawCalls;
            m_stats.triangles += d.mesh->count / 3;
            return true;
        };
        for (const DrawRef& d : im.opaque) {
            if (!whole && !sphereVisible(cull, d.centre, d.radius)) continue;
            if (d.mesh->gridCells > 0) {
                m_stats.triangles += im.drawGrid(d, fu, cull, shadows, !m_options.shadowCulling, m_stats.drawCalls);
                continue;
            }
            if (draw(d)) m_stats.shadowedItems += d.shadowed ? 1 : 0;
        }
        stage(RenderStage::Opaque);
        // The sky fills what is left, at the far plane: the depth test skips every covered pixel.
        gl.DepthMask(GL_FALSE);
        gl.Disable(GL_CULL_FACE);
        gl.UseProgram(im.skyProg);
        gl.UniformMatrix4fv(im.skyInv, 1, GL_FALSE, inv.data());
        gl.Uniform3f(im.skyCam, cam.position.x, cam.position.y, cam.position.z);
        gl.Uniform3f(im.skyTop, fu.skyTop.x, fu.skyTop.y, fu.skyTop.z);
        gl.Uniform3f(im.skyHorizon, fu.skyHorizon.x, fu.skyHorizon.y, fu.skyHorizon.z);
        gl.Uniform3f(im.skyGround, ground.x, ground.y, ground.z);
        gl.BindVertexArray(im.emptyVao);
        gl.DrawArrays(GL_TRIANGLES, 0, 3);
        ++m_stats.drawCalls;
        gl.Enable(GL_CULL_FACE);
        stage(RenderStage::Sky);
        // Glass and faded items: one pass, back to front, blended over what is behind.
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (const DrawRef& d : im.transparent)
            if (whole || sphereVisible(cull, d.centre, d.radius)) draw(d);
        gl.DepthMask(GL_TRUE);
        gl.Disable(GL_BLEND);
        stage(RenderStage::Transparent);
    }
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.BindVertexArray(0);

    if (offscreen) {
        GLenum depth = GL_DEPTH_ATTACHMENT;
        gl.InvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
        if (im.cpuStretch && m_options.cpuStretch && im.stretchThroughCpu(vw, vh, sw, sh)) {
            ++m_stats.drawCalls;
        } else if (im.upscaleProgram()) {
            im.windowValid = false;
            gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
            gl.Viewport(0, 0, sw, sh);
            gl.UseProgram(im.upscaleProg);
            gl.Uniform1i(im.upscaleScene, 0);
            gl.ActiveTexture(GL_TEXTURE0);
            gl.BindTexture(GL_TEXTURE_2D, im.sceneColor);
            gl.BindVertexArray(im.emptyVao);
            gl.DrawArrays(GL_TRIANGLES, 0, 3);
            ++m_stats.drawCalls;
        }
    }
    stage(RenderStage::Upscale);
    // UI at full resolution.
    gl.Viewport(0, 0, sw, sh);
    GlPainter::Impl& ub = im.painter->impl();
    ub.begin(screen);
    if (ui) ui(*im.painter);
    m_stats.drawCalls += ub.flush();
    stage(RenderStage::Ui);
    m_stats.programsCompiled = im.compiled;
}

bool Renderer::screenshot(const std::string& path) { return m_window->saveImage(path); }

void Renderer::finish() { gl.Finish(); }

void Renderer::setProfiling(bool on) { m_impl->profiling = on; }

void Renderer::addImage(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba) {
    m_impl->painter->impl().addImage(name, width, height, rgba, false);
}

bool Renderer::hasImage(std::string_view name) const { return m_impl->painter->impl().hasImage(name); }

bool Renderer::makeThumbnail(const std::string& name, MeshId mesh, MaterialId material, Color tint, int sizePx,
                             Quat rotation) {
    Impl& im = *m_impl;
    GpuMesh* g = im.gpuMesh(mesh);
    if (!g || g->empty || sizePx <= 0) return false;
    const MaterialDesc* mat = Materials::get(material);
    if (!mat) mat = Materials::get(Materials::find("color"));
    MeshProgram* p = im.program(mat->kind, false);  // lit from the front, no shadow map
    if (!p) return false;
    int size = std::min(sizePx * 2, 1024);
    GLuint fbo = 0, color = 0, depth = 0;
    if (!im.makeTarget(size, size, fbo, color, depth, true)) {
        if (fbo) gl.DeleteFramebuffers(1, &fbo);
        if (depth) gl.DeleteRenderbuffers(1, &depth);
        if (color) gl.DeleteTextures(1, &color);
        return false;
    }
    // Frame the bounding sphere, seen from -z.
    RenderItem item;
    item.mesh = mesh;
    item.material = material;
    item.tint = tint;
    item.model = Mat4::rotation(rotation) * Mat4::translation(-g->centre);
    float fov = 30;
    float dist = g->radius / std::sin(fov * 0.5f * kDegToRad) * 1.02f;
    Vec3 eye{0, 0, -dist};
    Impl::FrameUniforms fu;
    fu.viewProj = Mat4::perspective(fov, 1, dist * 0.1f, dist * 3) * Mat4::view(eye, Quat::identity());
    fu.shadowMat = noShadow();
    fu.camPos = eye;
    fu.lightDir = Vec3{-0.45f, 0.7f, -0.55f}.normalized();
    fu.lightColor = {1.5f, 1.45f, 1.4f};
    fu.skyAmb = {0.55f, 0.6f, 0.7f};
    fu.groundAmb = {0.35f, 0.3f, 0.28f};
    fu.skyTop = lin(srgb(0x6BB8FF));
    fu.skyHorizon = lin(srgb(0xE4F2FF));
    ++im.frame;  // fresh shared uniforms for this view
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.Viewport(0, 0, size, size);
    gl.ClearColor(0, 0, 0, 0);
    gl.ClearDepthf(1);
    gl.DepthMask(GL_TRUE);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.Enable(GL_DEPTH_TEST);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    gl.FrontFace(GL_CW);
    bool blend = Materials::transparent(mat->kind) || tint.a < 0.999f;
    if (blend) {
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, im.shadowTex);
    im.bindProgram(*p, fu);
    DrawRef d{&item, mat, g, 0, int(mat->kind)};
    im.drawItem(d, *p);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.BindVertexArray(0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(1, &fbo);
    gl.DeleteRenderbuffers(1, &depth);
    gl.BindTexture(GL_TEXTURE_2D, color);
    gl.GenerateMipmap(GL_TEXTURE_2D);
    // The texture's rows run bottom up; the painter flips images whose origin is GL's.
    im.painter->impl().adoptTexture(name, color, size, size, true, true);
    return true;
}
