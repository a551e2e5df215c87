#include "platform/render/detail/ShaderWarmer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>
#include <sched.h>

#include <algorithm>
#include <cstdint>

#include "platform/render/detail/GpuResources.h"
#include "platform/render/detail/ScenePass.h"
#include "platform/render/detail/ShaderCache.h"
#include "platform/render/detail/ShadowPass.h"

namespace render::detail {

namespace {

// A context without a window or surface, on a display of its own, so it can be current on this
// thread whatever the window's video system holds on the drawing thread. The GL entry points the
// renderer loaded dispatch to the calling thread's context, so the renderer's own code runs here.
struct BareContext {
    void* lib = nullptr;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    PFNEGLMAKECURRENTPROC makeCurrent = nullptr;
    PFNEGLDESTROYCONTEXTPROC destroyContext = nullptr;
    PFNEGLTERMINATEPROC terminate = nullptr;
    PFNEGLRELEASETHREADPROC releaseThread = nullptr;

    bool open() {
        lib = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return false;
        auto sym = [&](const char* name) { return dlsym(lib, name); };
        auto getProc = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(sym("eglGetProcAddress"));
        auto initialize = reinterpret_cast<PFNEGLINITIALIZEPROC>(sym("eglInitialize"));
        auto bindApi = reinterpret_cast<PFNEGLBINDAPIPROC>(sym("eglBindAPI"));
        auto createContext = reinterpret_cast<PFNEGLCREATECONTEXTPROC>(sym("eglCreateContext"));
        makeCurrent = reinterpret_cast<PFNEGLMAKECURRENTPROC>(sym("eglMakeCurrent"));
        destroyContext = reinterpret_cast<PFNEGLDESTROYCONTEXTPROC>(sym("eglDestroyContext"));
        terminate = reinterpret_cast<PFNEGLTERMINATEPROC>(sym("eglTerminate"));
        releaseThread = reinterpret_cast<PFNEGLRELEASETHREADPROC>(sym("eglReleaseThread"));
        if (!getProc || !initialize || !bindApi || !createContext || !makeCurrent || !destroyContext || !terminate ||
            !releaseThread)
            return false;
        auto platformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(getProc("eglGetPlatformDisplayEXT"));
        if (!platformDisplay) return false;
        display = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY) return false;
        EGLint major = 0, minor = 0;
        if (!initialize(display, &major, &minor)) {
            display = EGL_NO_DISPLAY;
            return false;
        }
        if (!bindApi(EGL_OPENGL_ES_API)) return false;
        // The version the window's context asks for: the shaders compile the same way.
        const EGLint attrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        context = createContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attrs);
        if (context == EGL_NO_CONTEXT) return false;
        return makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
    }

    ~BareContext() {
        if (display != EGL_NO_DISPLAY) {
            makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (context != EGL_NO_CONTEXT) destroyContext(display, context);
            terminate(display);
            releaseThread();
        }
        // The driver stays loaded (see Window.cpp), and so does its front end.
    }
};

// The view's target is small here. Of its size the rasteriser builds code only for whether each
// side is a power of two (a texture lookup's wrapping), so that is kept.
int smallSide(int side) { return side > 0 && (side & (side - 1)) == 0 ? 16 : 24; }

bool isMesh(WarmStep::Pass pass) { return pass == WarmStep::Pass::Opaque || pass == WarmStep::Pass::Transparent; }

}  // namespace

/// The warmer's copy of what the first frame draws with.
struct WarmScene {
    GpuResources gpu;
    ShadowPass shadow;
    ScenePass scene;
    GLuint vao = 0, vbo = 0, ibo = 0;  // one triangle each way round, in the meshes' layout

    ~WarmScene() {
        if (vao) gl.DeleteVertexArrays(1, &vao);
        if (vbo) gl.DeleteBuffers(1, &vbo);
        if (ibo) gl.DeleteBuffers(1, &ibo);
    }
};

namespace {

// The mesh programs' vertex function, with a pixel function that reads every input the way every
// material's does (so the vertex function keeps all its outputs, as theirs does) and costs the
// rasteriser next to nothing to build.
bool drawMeshVertexFunction(WarmScene& w) {
    GLuint fbo = 0, color = 0, depth = 0;
    bool ok = makeTarget(16, 16, fbo, color, depth, false);
    GLuint program = ok ? buildProgram(meshVertexSource(true), meshInputsFragmentSource(), nullptr) : 0;
    if (program) {
        gl.UseProgram(program);
        GLint model = gl.GetUniformLocation(program, "uModel"), viewProj = gl.GetUniformLocation(program, "uViewProj");
        gl.UniformMatrix4fv(model, 1, GL_FALSE, Mat4::identity().data());
        gl.UniformMatrix4fv(viewProj, 1, GL_FALSE, Mat4::identity().data());
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl.Viewport(0, 0, 16, 16);
        gl.BindVertexArray(w.vao);
        gl.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        gl.BindVertexArray(0);
        gl.Finish();
        gl.DeleteProgram(program);
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (fbo) gl.DeleteFramebuffers(1, &fbo);
    if (color) gl.DeleteTextures(1, &color);
    if (depth) gl.DeleteRenderbuffers(1, &depth);
    return program != 0;
}

}  // namespace

bool ShaderWarmer::worthwhile(bool softwareRasteriser) {
    if (!softwareRasteriser || !shaderCacheWasEmpty()) return false;
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 1;
}

ShaderWarmer::ShaderWarmer() {
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // Without the thread the frame builds everything itself, as it would anyway.
    }
}

ShaderWarmer::~ShaderWarmer() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_begun.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void ShaderWarmer::begin(std::vector<WarmStep> steps, WarmTarget target) {
    {
        std::lock_guard lock(m_mutex);
        if (m_hasSteps) return;
        m_steps = std::move(steps);
        m_target = target;
        m_hasSteps = true;
    }
    m_begun.notify_all();
}

int ShaderWarmer::finish() {
    if (m_thread.joinable()) m_thread.join();
    return m_drawn;
}

void ShaderWarmer::reached(WarmStep::Pass pass, MaterialKind kind) {
    std::lock_guard lock(m_mutex);
    for (size_t i = 0; i < m_steps.size(); ++i) {
        const WarmStep& s = m_steps[i];
        if (isMesh(pass) ? (isMesh(s.pass) && s.kind == kind) : s.pass == pass) {
            int at = int(i), was = m_reached.load();
            while (at > was && !m_reached.compare_exchange_weak(was, at)) {}
            return;
        }
    }
}

void ShaderWarmer::run() {
    BareContext context;
    if (!context.open()) return;
    WarmScene w;
    const Vertex corners[3] = {{{-1, -1, 0.5f}, {0, 0, 1}, {0, 0}, 0xffffffffu},
                               {{3, -1, 0.5f}, {0, 0, 1}, {1, 0}, 0xffffffffu},
                               {{-1, 3, 0.5f}, {0, 0, 1}, {0, 1}, 0xffffffffu}};
    const uint32_t order[6] = {0, 1, 2, 0, 2, 1};
    gl.GenVertexArrays(1, &w.vao);
    gl.GenBuffers(1, &w.vbo);
    gl.GenBuffers(1, &w.ibo);
    gl.BindVertexArray(w.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, w.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, w.ibo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof order, order, GL_STATIC_DRAW);
    setMeshVertexLayout(w.vao, w.vbo);
    gl.BindVertexArray(0);
    if (!drawMeshVertexFunction(w)) return;
    ++m_drawn;
    {
        std::unique_lock lock(m_mutex);
        m_begun.wait(lock, [this] { return m_hasSteps || m_stop; });
    }
    if (m_stop || !w.gpu.buildFixedPrograms() || !w.shadow.make() ||
        !w.scene.ensureTarget(smallSide(m_target.width), smallSide(m_target.height), m_target.bgra, m_target.samples))
        return;
    // From the end of the frame back, the materials first: the first of them also builds the
    // meshes' vertex function, which the frame needs early, at its first material.
    for (bool meshes : {true, false})
        for (int i = int(m_steps.size()) - 1; i >= 0 && !m_stop; --i) {
            const WarmStep& step = m_steps[size_t(i)];
            if (isMesh(step.pass) != meshes || i <= m_reached) continue;
            if (!draw(step, w)) return;
            // Done here, before the frame may come to look for it.
            gl.Finish();
            ++m_drawn;
        }
}

// The state each pass of Renderer::drawFrame draws with, as far as the rasteriser builds code
// for it: the target, depth and blend state and the textures the program samples.
bool ShaderWarmer::draw(const WarmStep& step, WarmScene& w) {
    const ScenePass& scene = w.scene;
    // Left so by the shadow pass.
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_SCISSOR_TEST);
    gl.BindFramebuffer(GL_FRAMEBUFFER, scene.msFbo ? scene.msFbo : scene.fbo);
    gl.Viewport(0, 0, scene.width, scene.height);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, w.shadow.tex);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    gl.FrontFace(GL_CW);
    switch (step.pass) {
    case WarmStep::Pass::Opaque:
    case WarmStep::Pass::Transparent: {
        bool glass = step.pass == WarmStep::Pass::Transparent;
        // Glass follows the sky, which leaves depth writes off.
        gl.DepthMask(glass ? GL_FALSE : GL_TRUE);
        if (glass) {
            gl.Enable(GL_BLEND);
            gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        MeshProgram* p = w.gpu.program(step.kind, true);
        if (!p) return false;
        gl.UseProgram(p->id);
        gl.UniformMatrix4fv(p->model, 1, GL_FALSE, Mat4::identity().data());
        gl.UniformMatrix4fv(p->viewProj, 1, GL_FALSE, Mat4::identity().data());
        gl.BindVertexArray(w.vao);
        gl.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        gl.DepthMask(GL_TRUE);
        gl.Disable(GL_BLEND);
        break;
    }
    case WarmStep::Pass::Sky:
        gl.DepthMask(GL_FALSE);
        gl.Disable(GL_CULL_FACE);
        gl.UseProgram(w.gpu.skyProg);
        gl.BindVertexArray(w.gpu.emptyVao);
        gl.DrawArrays(GL_TRIANGLES, 0, 3);
        gl.DepthMask(GL_TRUE);
        break;
    case WarmStep::Pass::Resolve: {
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_CULL_FACE);
        gl.BindVertexArray(0);
        FrameView view;
        view.vw = scene.width;
        view.vh = scene.height;
        view.offscreen = true;
        w.scene.resolve(view, {}, true, w.gpu);
        break;
    }
    }
    gl.BindVertexArray(0);
    return true;
}

}  // namespace render::detail
