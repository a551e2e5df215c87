#pragma once
// The shadow map: one orthographic box along the light, fitted around the casters within the
// visible region, drawn (again only where a caster moved) before the view. Used only inside
// platform/render.

#include <vector>

#include "platform/render/detail/ChangeTracking.h"
#include "platform/render/detail/GpuResources.h"
#include "platform/render/detail/RenderFrame.h"

namespace render::detail {

// A box in light space: across the light (u, v) and along it (t, growing away from the light).
struct LightBox {
    float u0, u1, v0, v1, t0, t1;
};

struct ShadowPass {
    GLuint tex = 0, fbo = 0;
    std::vector<DrawRef> casters;  // this frame's, filled while the items are sorted into passes
    // The casters' bounds in light space: a caster's shadow is its box swept on along the light.
    std::vector<LightBox> casterBoxes;
    Vec3 lightU{1, 0, 0}, lightV{0, 0, 1}, lightT{0, -1, 0};
    float margin = 0;  // how far the shadow filter reaches beyond a caster's outline
    // The map's picture: the light's box it was drawn for and where each caster is in it.
    std::vector<ItemTrace> traces, lastTraces;
    std::vector<PixelRect> dirty, casterRects;
    uint64_t boxKey = 0;
    bool valid = false;
    struct Box {
        float cx = 0, cy = 0, extent = 0, zNear = 0, zFar = 0;
        Vec3 direction{};
        bool valid = false;
    } box;

    ShadowPass() = default;
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;
    ~ShadowPass();

    /// Makes the depth texture and its framebuffer; false when the driver will not have them.
    bool make();
    /// Fits this frame's light box; `on` is false when nothing casts a shadow into the view.
    ShadowFrame prepare(const CameraParams& cam, const LightParams& light, float aspect, const RenderOptions& options,
                        GpuResources& gpu);
    /// Marks which items a shadow can reach; the rest are drawn without shadow lookups.
    void markShadowed(const ShadowFrame& frame, const LightParams& light, const RenderOptions& options,
                      std::vector<DrawRef>& opaque, std::vector<DrawRef>& transparent);
    /// Redraws the map where casters changed and sets the shadow uniforms in `fu`.
    void draw(const ShadowFrame& frame, const RenderOptions& options, FrameUniforms& fu, GpuResources& gpu,
              RenderStats& stats);

    /// Light-space bounds of a model-space box under `model`.
    LightBox lightBox(const Mat4& model, Vec3 lo, Vec3 hi) const;
    /// Whether a caster's shadow can reach the box.
    bool mayBeShadowed(const LightBox& r) const;

private:
    bool fit(const CameraParams& cam, const LightParams& light, float aspect, Mat4& lightVP, float& texelWorld);
    void setLight(Vec3 travel);
};

}  // namespace render::detail
