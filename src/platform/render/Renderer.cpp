#include "platform/render/Renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/resource.h>

#include "platform/core/Log.h"
#include "platform/render/Window.h"
#include "platform/render/detail/Gl.h"
#include "platform/render/detail/RendererImpl.h"
#include "platform/render/detail/UiBackend.h"

using namespace render::detail;

namespace {

// Process CPU time in milliseconds: the rasteriser's threads count too.
double processCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-3;
}

bool hasExtension(const char* name) {
    const GLubyte* e = gl.GetString(GL_EXTENSIONS);
    if (!e) return false;
    // The list is words separated by single spaces; a name must match a whole word.
    std::string_view all(reinterpret_cast<const char*>(e)), want(name);
    for (size_t at = all.find(want); at != std::string_view::npos; at = all.find(want, at + 1)) {
        bool startsWord = at == 0 || all[at - 1] == ' ';
        bool endsWord = at + want.size() == all.size() || all[at + want.size()] == ' ';
        if (startsWord && endsWord) return true;
    }
    return false;
}

// Mesa's CPU rasterisers: there a textured pass over the window costs more than stretching the
// image on the CPU, and reading a target back costs no more than a copy.
bool softwareRasteriser(const Window& w) {
    const std::string& d = w.glDescription();
    return d.find("llvmpipe") != std::string::npos || d.find("softpipe") != std::string::npos;
}

}  // namespace

namespace render::detail {

void StageClock::restart() {
    if (!m_on) return;
    gl.Finish();
    m_start = processCpuMs();
}

void StageClock::mark(RenderStage stage) {
    if (!m_on) return;
    gl.Finish();
    double now = processCpuMs();
    m_stats.stageCpuMs[int(stage)] += float(now - m_start);
    m_start = now;
}

}  // namespace render::detail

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
    bool software = softwareRasteriser(window);
    im.present.cpuStretch = software && hasExtension("GL_EXT_texture_format_BGRA8888") &&
                            hasExtension("GL_EXT_read_format_bgra");
    im.movingSamples = software ? 1 : 4;
    // One warmer a process: it is for the start after an install, when the cache is empty.
    static std::atomic<bool> warmerUsed{false};
    if (ShaderWarmer::worthwhile(software) && !warmerUsed.exchange(true)) {
        im.warmer = std::make_unique<ShaderWarmer>();
        im.gpu.warmer = im.warmer.get();
    }
    if (!im.gpu.buildFixedPrograms()) return nullptr;
    if (!im.shadow.make()) {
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
        for (bool shadowed : {false, true}) m_impl->gpu.program(MaterialKind(k), shadowed);
}

namespace {

// The frame's sizes and camera; the view gets its own target at its scale of the window (the
// window's buffer has no depth), or is drawn straight to the window when that cannot be had.
FrameView frameView(Vec2 screen, float sceneScale, const CameraParams& cam, ScenePass& scene, bool bgra,
                    int samples) {
    FrameView v;
    v.sw = std::max(1, int(screen.x));
    v.sh = std::max(1, int(screen.y));
    v.vw = std::max(1, int(std::lround(float(v.sw) * sceneScale)));
    v.vh = std::max(1, int(std::lround(float(v.sh) * sceneScale)));
    v.offscreen = scene.ensureTarget(v.vw, v.vh, bgra, samples);
    v.samples = v.offscreen ? scene.samples : 1;
    if (!v.offscreen) {
        v.vw = v.sw;
        v.vh = v.sh;
    }
    v.aspect = float(v.vw) / float(v.vh);
    v.viewProj = Mat4::perspective(cam.fovY, v.aspect, cam.nearClip, cam.farClip) * cam.view;
    frustumPlanes(v.viewProj, v.planes);
    return v;
}

}  // namespace

namespace {

// The first frame's pixel programs in the order it builds them: the opaque items' materials as
// they come, the sky, the glass, the resolve of the samples.
void startWarmer(Renderer::Impl& im, const FrameView& view) {
    std::vector<WarmStep> steps;
    auto addMaterials = [&](const std::vector<DrawRef>& list, WarmStep::Pass pass) {
        for (const DrawRef& d : list) {
            MaterialKind kind = MaterialKind(d.kind);
            auto same = [&](const WarmStep& s) { return s.kind == kind && s.pass != WarmStep::Pass::Sky; };
            if (std::none_of(steps.begin(), steps.end(), same)) steps.push_back({pass, kind});
        }
    };
    addMaterials(im.scene.opaque, WarmStep::Pass::Opaque);
    steps.push_back({WarmStep::Pass::Sky});
    addMaterials(im.scene.transparent, WarmStep::Pass::Transparent);
    if (view.offscreen && view.samples > 1 && im.scene.msTextured) steps.push_back({WarmStep::Pass::Resolve});
    im.warmer->begin(std::move(steps), WarmTarget{im.present.cpuStretch, view.samples, view.vw, view.vh});
}

}  // namespace

void Renderer::drawFrame(const std::vector<RenderItem>& items, const CameraParams& cam, const LightParams& light,
                         const std::function<void(GlPainter&)>& ui) {
    Impl& im = *m_impl;
    std::vector<std::string> thumbnails = std::move(im.painter->impl().wantedThumbnails);
    im.painter->impl().wantedThumbnails.clear();
    for (const std::string& t : thumbnails)
        makeThumbnail(t, Meshes::build(std::string_view(t).substr(6)), Materials::find("plastic"), {1, 1, 1, 1}, 160);
    ++im.gpu.frame;
    im.gpu.compiledThisFrame = 0;
    m_stats = {};
    StageClock clock(im.profiling, m_stats);
    im.screen = m_window->drawableSize();
    // Read back as it is stored when the CPU stretches the view.
    bool moving = im.hasLastView && std::memcmp(&im.lastView, &cam.view, sizeof cam.view) != 0;
    im.lastView = cam.view;
    im.hasLastView = true;
    float scale = moving ? std::min(m_sceneScale, clampf(m_options.movingScale, 0.25f, 1.0f)) : m_sceneScale;
    FrameView view = frameView(im.screen, scale, cam, im.scene, im.present.cpuStretch,
                               m_options.antialiasSamples > 0 ? m_options.antialiasSamples
                               : moving                        ? im.movingSamples
                                                               : im.stillSamples);
    m_stats.sceneWidth = view.vw;
    m_stats.sceneHeight = view.vh;
    m_stats.sceneSamples = view.samples;

    im.scene.collect(items, cam, view, m_options, im.gpu, im.shadow.casters, m_stats);
    if (im.gpu.frame == 1 && im.warmer) startWarmer(im, view);
    ShadowFrame shadow = im.shadow.prepare(cam, light, view.aspect, m_options, im.gpu);
    im.shadow.markShadowed(shadow, light, m_options, im.scene.opaque, im.scene.transparent);
    FrameUniforms fu;
    im.shadow.draw(shadow, m_options, fu, im.gpu, m_stats);
    clock.mark(RenderStage::Shadow);

    bool whole = im.changes.plan(items, cam, light, view, shadow, im.shadow.lightT, im.shadow.margin, m_options,
                                 im.gpu, m_stats);
    im.particles.markChanged(view, im.changes.dirty, whole, m_stats);
    ScenePass::setViewUniforms(cam, light, view.viewProj, fu);
    // The coarser moving view is drawn without samples (unless asked for): its shadows too.
    fu.coarseShadows = moving && view.samples == 1;
    im.scene.draw(view, cam, fu, im.changes.dirty, whole, shadow, im.shadow, m_options, im.gpu, clock, m_stats);
    im.particles.draw(view, cam, m_stats);
    im.scene.resolve(view, im.changes.dirty, whole, im.gpu);

    im.present.toWindow(view, im.scene.fbo, im.scene.color, im.changes.dirty, m_options, im.gpu, m_stats);
    clock.mark(RenderStage::Upscale);

    // UI at full resolution.
    gl.Viewport(0, 0, view.sw, view.sh);
    GlPainter::Impl& ub = im.painter->impl();
    ub.begin(im.screen);
    if (ui) ui(*im.painter);
    m_stats.drawCalls += ub.flush();
    clock.mark(RenderStage::Ui);
    m_stats.programsCompiled = im.gpu.compiled;
}

bool Renderer::screenshot(const std::string& path) { return m_window->saveImage(path); }

void Renderer::setParticles(std::span<const Particle> particles) { m_impl->particles.particles = particles; }

void Renderer::finish() { gl.Finish(); }

void Renderer::setProfiling(bool on) { m_impl->profiling = on; }

void Renderer::addImage(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba) {
    m_impl->painter->impl().addImage(name, width, height, rgba, false);
}

bool Renderer::hasImage(std::string_view name) const { return m_impl->painter->impl().hasImage(name); }
