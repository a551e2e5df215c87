#pragma once
// The renderer's state, stage by stage. Used only inside platform/render.

#include <memory>

#include "platform/render/GlPainter.h"
#include "platform/render/Renderer.h"
#include "platform/render/detail/ChangeTracking.h"
#include "platform/render/detail/GpuResources.h"
#include "platform/render/detail/ParticlePass.h"
#include "platform/render/detail/Present.h"
#include "platform/render/detail/ScenePass.h"
#include "platform/render/detail/ShaderWarmer.h"
#include "platform/render/detail/ShadowPass.h"

struct Renderer::Impl {
    render::detail::GpuResources gpu;
    render::detail::ShadowPass shadow;
    render::detail::ScenePass scene;
    render::detail::ViewChanges changes;
    render::detail::Present present;
    render::detail::ParticlePass particles;
    std::unique_ptr<GlPainter> painter;
    Vec2 screen{};
    bool profiling = false;
    Mat4 lastView;  // the camera's, last frame
    bool hasLastView = false;
    // Of the 3D view, when the options leave it to the renderer.
    int stillSamples = 4, movingSamples = 4;
    // Last, so its thread has stopped before the rest goes.
    std::unique_ptr<render::detail::ShaderWarmer> warmer;
};
