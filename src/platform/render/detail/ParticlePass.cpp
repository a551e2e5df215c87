/*
 * Draws particles as camera-facing squares in one blended draw call and works out which pixels
 * they touch. In a frame, markChanged() first adds their area to the rectangles to redraw, then
 * draw() takes the particle span, writes four vertices per particle and submits them. The order
 * matters because draw() empties the span that markChanged() reads. The program and buffers are
 * made in ensure() at the first draw that has particles, and the buffers grow when more quads are
 * needed.
 */
#include "platform/render/detail/ParticlePass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Log.h"
#include "platform/render/detail/Shaders.h"

namespace render::detail {

namespace {

constexpr int kFloatsPerVertex = 12;  // centre 3, corner 2, colour 4, uv and shape 3
constexpr int kFloatsPerQuad = kFloatsPerVertex * 4;

}  // namespace

// Projects one world box around all the particles, so the result may be larger than what they
// really cover. The larger of the start and end sizes is used, which holds at either end of a
// particle's life. No particles give an empty rectangle.
PixelRect particleArea(std::span<const Particle> particles, const Mat4& viewProj, int w, int h) {
    if (particles.empty()) return {};
    Vec3 lo = particles[0].position, hi = lo;
    for (const Particle& p : particles) {
        // A turned square reaches its corners: half the size times the square root of two.
        float r = std::max(p.sizeStart, p.sizeEnd) * 0.7072f;
        lo = {std::min(lo.x, p.position.x - r), std::min(lo.y, p.position.y - r), std::min(lo.z, p.position.z - r)};
        hi = {std::max(hi.x, p.position.x + r), std::max(hi.y, p.position.y + r), std::max(hi.z, p.position.z + r)};
    }
    Vec3 corners[8];
    boxCorners(Mat4::identity(), lo, hi, corners);
    return coverage(viewProj, corners, 8, w, h);
}

ParticlePass::~ParticlePass() {
    if (!glLoaded()) return;
    if (program) gl.DeleteProgram(program);
    if (vbo) gl.DeleteBuffers(1, &vbo);
    if (ibo) gl.DeleteBuffers(1, &ibo);
    if (vao) gl.DeleteVertexArrays(1, &vao);
}

bool ParticlePass::ensure(int quads) {
    // After a failed build each later call gives up here, so the message is logged once.
    if (failed) return false;
    if (!program) {
        std::string log;
        program = buildProgram(particleVertexSource(), particleFragmentSource(), &log);
        if (!program) {
            failed = true;
            Log::line("render: the particle shader does not build; particles are not drawn: " + log);
            return false;
        }
        uViewProj = gl.GetUniformLocation(program, "uViewProj");
        uRight = gl.GetUniformLocation(program, "uRight");
        uUp = gl.GetUniformLocation(program, "uUp");
        gl.GenVertexArrays(1, &vao);
        gl.GenBuffers(1, &vbo);
        gl.GenBuffers(1, &ibo);
        // The stride is 48 bytes, and the attributes start at bytes 0, 12, 20 and 36. This must
        // match the order in which draw() writes the floats.
        constexpr GLsizei stride = kFloatsPerVertex * sizeof(float);
        setVertexLayout(vao, vbo, stride,
                        {{0, 3, GL_FLOAT, false, 0}, {1, 2, GL_FLOAT, false, 3 * sizeof(float)},
                         {2, 4, GL_FLOAT, false, 5 * sizeof(float)}, {3, 3, GL_FLOAT, false, 9 * sizeof(float)}});
    }
    if (quads <= quadCapacity) return true;
    // Grows to the pool's size once; later frames reuse the buffers and the CPU copy.
    quadCapacity = std::max(quads, 256);
    vertices.resize(size_t(quadCapacity) * kFloatsPerQuad);
    std::vector<uint16_t> idx;
    // draw() asks for at most 16384 quads, which makes 65536 vertices, the last with index 65535:
    // exactly what 16 bits can hold.
    MRT_ASSERT(quadCapacity * 4 <= 65536, "particle quads must be indexable with 16 bits");
    idx.reserve(size_t(quadCapacity) * 6);
    for (int q = 0; q < quadCapacity; ++q) {
        // Two triangles share each quad's diagonal: quad 2 gets indices 8, 9, 10 and 8, 10, 11.
        auto b = uint16_t(q * 4);
        for (uint16_t k : {uint16_t(0), uint16_t(1), uint16_t(2), uint16_t(0), uint16_t(2), uint16_t(3)})
            idx.push_back(uint16_t(b + k));
    }
    gl.BindVertexArray(vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), nullptr, GL_DYNAMIC_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint16_t)), idx.data(), GL_STATIC_DRAW);
    gl.BindVertexArray(0);
    return true;
}

// When the whole view is redrawn, the list and the pixel count stay untouched and only lastRect is
// updated.
void ParticlePass::markChanged(const FrameView& view, std::vector<PixelRect>& dirty, bool whole, RenderStats& stats) {
    PixelRect now = particleArea(particles, view.viewProj, view.vw, view.vh);
    if (!whole) {
        // Each rectangle is drawn on its own, so overlapping ones would draw the scene under the
        // particles twice: this frame's area, last frame's and whatever they touch become one.
        PixelRect area = now.empty() ? lastRect : lastRect.empty() ? now : unite(now, lastRect);
        if (!area.empty()) {
            for (size_t i = 0; i < dirty.size();) {
                if (touch(dirty[i], area)) {
                    area = unite(area, dirty[i]);
                    dirty[i] = dirty.back();
                    dirty.pop_back();
                    // The grown area may now touch a rectangle that was passed over before, so the
                    // search starts again. Each restart follows a removal, so the loop ends.
                    i = 0;
                } else {
                    ++i;
                }
            }
            dirty.push_back(area);
            // Merging changed the list, so the pixel count is summed afresh.
            stats.redrawnPixels = 0;
            for (const PixelRect& r : dirty) stats.redrawnPixels += int(r.area());
        }
    }
    // Kept after a whole redraw too, and even when empty, so that the next frame can erase what
    // this one draws.
    lastRect = now;
}

void ParticlePass::draw(const FrameView& view, const CameraParams& cam, RenderStats& stats) {
    // The span points into the caller's pool, which need not outlive this frame.
    std::span<const Particle> now = particles;
    particles = {};
    if (now.empty()) return;
    // Particles beyond the first 16384 are left out, to stay within the 16-bit indices.
    int n = std::min(int(now.size()), 16384);
    if (!ensure(n)) return;
    float* v = vertices.data();
    static constexpr float kCorner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < n; ++i) {
        const Particle& p = now[size_t(i)];
        float half = p.size() * 0.5f;
        // The angle is in degrees; the factor is pi/180. With size 2 and angle 90, c is about 0
        // and s is 1, so corner (1, -1) turns to (1, 1).
        float a = p.angle * 0.01745329f, c = std::cos(a) * half, s = std::sin(a) * half;
        Color col = p.color();
        float shape = float(int(p.shape));
        for (const auto& k : kCorner) {
            *v++ = p.position.x;
            *v++ = p.position.y;
            *v++ = p.position.z;
            *v++ = k[0] * c - k[1] * s;
            *v++ = k[0] * s + k[1] * c;
            *v++ = col.r;
            *v++ = col.g;
            *v++ = col.b;
            *v++ = col.a;
            *v++ = k[0];
            *v++ = k[1];
            *v++ = shape;
        }
    }
    // The view's rows are the camera's right and up in the world.
    const Mat4& vm = cam.view;
    Vec3 right{vm.m[0][0], vm.m[1][0], vm.m[2][0]}, up{vm.m[0][1], vm.m[1][1], vm.m[2][1]};
    gl.Viewport(0, 0, view.vw, view.vh);
    gl.UseProgram(program);
    gl.UniformMatrix4fv(uViewProj, 1, GL_FALSE, &view.viewProj.m[0][0]);
    gl.Uniform3f(uRight, right.x, right.y, right.z);
    gl.Uniform3f(uUp, up.x, up.y, up.z);
    gl.BindVertexArray(vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(size_t(n) * kFloatsPerQuad * sizeof(float)), vertices.data());
    // Particles are tested against the scene's depth but do not write their own, so they cannot
    // hide one another. Their colour is added without scaling by alpha, which only dims what lies
    // behind.
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    // The target's alpha is left as the scene wrote it.
    gl.BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    gl.DrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, nullptr);
    ++stats.drawCalls;
    stats.triangles += n * 2;
    // Depth writes must come back on, because a later depth clear obeys the mask as well. Face
    // culling is left off.
    gl.Disable(GL_BLEND);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_DEPTH_TEST);
    gl.BindVertexArray(0);
}

}  // namespace render::detail
