#pragma once
// The 3D view: items sorted into the opaque and glass passes, then drawn rectangle by rectangle
// (only what changed) into the view's own target, with the sky filling what is left. Used only
// inside platform/render.

#include <vector>

#include "platform/render/detail/GpuResources.h"
#include "platform/render/detail/RenderFrame.h"
#include "platform/render/detail/Shaders.h"
#include "platform/render/detail/ShadowPass.h"

namespace render::detail {

struct ScenePass {
    GLuint fbo = 0, color = 0, depth = 0;
    // With anti-aliasing the view is drawn here and resolved into `fbo` where it changed.
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    bool msTextured = false;  // msColor is a multisampled texture, resolved by `resolveProgram`
    LazyProgram resolveProgram;
    GLint resolveSamples = -1, resolveCount = -1;
    int width = 0, height = 0, samples = 1;
    bool msFailed = false;  // the driver would not have the samples asked for: not asked again
    std::vector<DrawRef> opaque, transparent;
    struct Run {
        uint32_t first, count;  // indices
        bool shadowed;
    };
    std::vector<Run> runs;  // a grid's cells, as drawn

    ScenePass() = default;
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;
    ~ScenePass();

    /// The view's target at w x h, remade when the size changed; false (logged once) when it
    /// cannot be made. `bgra`: stored the way the CPU reads it back. `wantSamples` above 1 adds
    /// the multisampled target, left out (logged once) where the driver will not have it.
    bool ensureTarget(int w, int h, bool bgra, int wantSamples);
    /// Sorts the visible items into the passes, and every shadow caster into `casters`.
    void collect(const std::vector<RenderItem>& items, const CameraParams& cam, const FrameView& view,
                 const RenderOptions& options, GpuResources& gpu, std::vector<DrawRef>& casters, RenderStats& stats);
    /// The light, sky and fog of the frame into `fu` (the shadow's part is already there).
    static void setViewUniforms(const CameraParams& cam, const LightParams& light, const Mat4& viewProj, FrameUniforms& fu);
    /// Draws the `dirty` rectangles of the view (`whole`: the one rectangle is all of it).
    void draw(const FrameView& view, const CameraParams& cam, const FrameUniforms& fu, const std::vector<PixelRect>& dirty,
              bool whole, const ShadowFrame& shadowFrame, const ShadowPass& shadow, const RenderOptions& options,
              GpuResources& gpu, StageClock& clock, RenderStats& stats);
    /// The changed rectangles from the samples into `fbo`, once everything of the view (the
    /// particles too, which need the samples' depth) is drawn.
    void resolve(const FrameView& view, const std::vector<PixelRect>& dirty, bool whole, const GpuResources& gpu);

private:
    void destroyTarget();
    void destroyMultisampled();
    bool makeMultisampled(int w, int h, int wantSamples);
    void drawOpaque(const Plane* cull, bool whole, bool shadows, const ShadowPass& shadow, const FrameUniforms& fu,
                    const RenderOptions& options, GpuResources& gpu, RenderStats& stats);
    void drawSky(const CameraParams& cam, const Mat4& inverseViewProj, const FrameUniforms& fu, GpuResources& gpu,
                 RenderStats& stats);
    void drawTransparent(const Plane* cull, bool whole, const FrameUniforms& fu, GpuResources& gpu, RenderStats& stats);
    bool drawOne(const DrawRef& d, const FrameUniforms& fu, GpuResources& gpu, RenderStats& stats);
    int drawGrid(const DrawRef& d, const FrameUniforms& fu, const Plane planes[6], bool shadows, bool shadowAll,
                 const ShadowPass& shadow, GpuResources& gpu, int& draws);
};

}  // namespace render::detail
