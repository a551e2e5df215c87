#pragma once
// What one frame's stages hand each other. Used only inside platform/render.

#include "platform/render/Renderer.h"
#include "platform/render/detail/ViewMath.h"

namespace render::detail {

/// The frame's sizes and camera, worked out once at its start.
struct FrameView {
    int sw = 1, sh = 1;  // the window's drawable
    int vw = 1, vh = 1;  // the 3D view
    bool offscreen = false;  // the view has its own target (else it is drawn straight to the window)
    int samples = 1;         // a pixel of the view's target holds
    float aspect = 1;
    Mat4 viewProj;
    Plane planes[6];
};

/// The light's box for this frame, when anything casts a shadow into the view.
struct ShadowFrame {
    bool on = false;
    Mat4 lightVP;
    float texelWorld = 0;  // world size of a shadow-map texel
};

/// With profiling on, each stage is waited for and charged its process CPU time.
class StageClock {
public:
    StageClock(bool on, RenderStats& stats) : m_on(on), m_stats(stats) { restart(); }
    /// Charges the time since the last mark to `stage`.
    void mark(RenderStage stage);

private:
    void restart();
    bool m_on;
    RenderStats& m_stats;
    double m_start = 0;
};

}  // namespace render::detail
