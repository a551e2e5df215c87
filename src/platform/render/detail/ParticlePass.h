#pragma once
// The particles of the frame as camera-facing quads, all in one draw over the 3D view. Their
// screen area (this frame's and last frame's) is added to the view's changed rectangles, so that
// redrawing only what changed clears the old particles and draws the new ones. Used only inside
// platform/render.

#include <span>
#include <vector>

#include "platform/fx/Particles.h"
#include "platform/render/detail/Gl.h"
#include "platform/render/detail/RenderFrame.h"
#include "platform/render/detail/ViewMath.h"

namespace render::detail {

struct ParticlePass {
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
    GLint uViewProj = -1, uRight = -1, uUp = -1;
    bool failed = false;
    int quadCapacity = 0;            // quads the buffers hold
    std::vector<float> vertices;     // reused every frame
    PixelRect lastRect;              // where last frame's particles were drawn
    std::span<const Particle> particles;  // this frame's, set by the renderer's caller

    ParticlePass() = default;
    ParticlePass(const ParticlePass&) = delete;
    ParticlePass& operator=(const ParticlePass&) = delete;
    ~ParticlePass();

    /// Adds this frame's and last frame's particle area to `dirty` (unless the whole view is drawn
    /// anyway), and counts it in the stats' redrawn pixels.
    void markChanged(const FrameView& view, std::vector<PixelRect>& dirty, bool whole, RenderStats& stats);
    /// Draws the particles into the bound view target, tested against its depth; one draw call.
    /// Forgets them afterwards: each frame's are set anew.
    void draw(const FrameView& view, const CameraParams& cam, RenderStats& stats);

private:
    bool ensure(int quads);
};

/// The view pixels `particles` can cover (empty when there are none).
PixelRect particleArea(std::span<const Particle> particles, const Mat4& viewProj, int w, int h);

}  // namespace render::detail
