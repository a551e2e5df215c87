#include "platform/render/detail/Present.h"

#include <algorithm>
#include <cmath>

#include "platform/render/detail/Stretch.h"

namespace render::detail {

Present::~Present() {
    if (glLoaded()) destroyWindowCopy();
}

void Present::toWindow(const FrameView& view, GLuint sceneFbo, GLuint sceneColor, const std::vector<PixelRect>& dirty,
                       const RenderOptions& options, GpuResources& gpu, RenderStats& stats) {
    if (!view.offscreen) return;
    GLenum depth = GL_DEPTH_ATTACHMENT;
    gl.InvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
    if (cpuStretch && options.cpuStretch && stretchThroughCpu(view.vw, view.vh, view.sw, view.sh, sceneFbo, dirty)) {
        ++stats.drawCalls;
    } else if (gpu.upscaleProgram()) {
        windowValid = false;
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.Viewport(0, 0, view.sw, view.sh);
        gl.UseProgram(gpu.upscale.id);
        gl.Uniform1i(gpu.upscaleScene, 0);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, sceneColor);
        gl.BindVertexArray(gpu.emptyVao);
        gl.DrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
    }
}

void Present::destroyWindowCopy() {
    if (windowFbo) gl.DeleteFramebuffers(1, &windowFbo);
    if (windowTex) gl.DeleteTextures(1, &windowTex);
    windowFbo = windowTex = 0;
    windowW = windowH = 0;
}

bool Present::ensureWindowCopy(int w, int h) {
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
bool Present::stretchThroughCpu(int vw, int vh, int sw, int sh, GLuint sceneFbo, const std::vector<PixelRect>& dirty) {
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

}  // namespace render::detail
