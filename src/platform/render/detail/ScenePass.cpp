/*
 * Draws the 3D view from per-frame lists of references to render items. Items are first sorted
 * into an opaque and a transparent list, with shadow casters going to a list of the caller's, then
 * the lists are replayed for each changed rectangle, with the sky between them. The target has to
 * exist before drawing, and with anti-aliasing its samples reach the plain target in a separate
 * resolve after drawing. The lists point into the caller's items, so those must stay in place from
 * sorting to drawing. GL state is shared between the steps: the sky, for one, leaves depth writes
 * off for the transparent pass.
 */
#include "platform/render/detail/ScenePass.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/detail/ShaderWarmer.h"

namespace render::detail {

namespace {
// Below these bounding radii in 3D-view pixels an item is drawn with its coarse or tiny mesh.
constexpr float kCoarsePixels = 40;
// Has to stay below kCoarsePixels, as collect tests it first: an item of 30 pixels gets the coarse
// mesh, one of 20 the tiny mesh, or the coarse one when the options leave tiny meshes out.
constexpr float kTinyPixels = 24;

// The planes of the part of the view's frustum that projects into `r`.
void rectPlanes(const PixelRect& r, int vw, int vh, const Mat4& viewProj, Plane out[6]) {
    // Pixel edges become clip-space edges from -1 to 1. In a view 800 wide, a rectangle from x 200
    // to 400 gives -0.5 and 0.
    float nx0 = float(r.x0) / float(vw) * 2 - 1, nx1 = float(r.x1) / float(vw) * 2 - 1;
    float ny0 = float(r.y0) / float(vh) * 2 - 1, ny1 = float(r.y1) / float(vh) * 2 - 1;
    Mat4 crop = Mat4::identity();
    // Scale and shift that stretch the rectangle over the full -1 to 1 range. For edges -0.5 and 0
    // the scale is 4 and the shift 1, so -0.5 lands on -1 and 0 on 1. The rectangle needs a width
    // and a height, since both are divided by.
    crop.m[0][0] = 2 / (nx1 - nx0);
    crop.m[3][0] = -(nx1 + nx0) / (nx1 - nx0);
    crop.m[1][1] = 2 / (ny1 - ny0);
    crop.m[3][1] = -(ny1 + ny0) / (ny1 - ny0);
    // The crop comes after the projection and leaves depth alone, so the near and far planes stay
    // those of the view.
    frustumPlanes(crop * viewProj, out);
}
}  // namespace

ScenePass::~ScenePass() {
    if (!glLoaded()) return;
    destroyTarget();
    // The resolve program does not depend on the view's size, so it outlives destroyTarget and is
    // deleted here.
    if (resolveProgram.id) gl.DeleteProgram(resolveProgram.id);
}

// Copes with a half-built target, as names still 0 are skipped. Zeroing the names and sizes
// afterwards makes a second call harmless and keeps ensureTarget from taking the old target for a
// current one.
void ScenePass::destroyTarget() {
    destroyMultisampled();
    if (fbo) gl.DeleteFramebuffers(1, &fbo);
    if (color) gl.DeleteTextures(1, &color);
    if (depth) gl.DeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    width = height = 0;
}

void ScenePass::destroyMultisampled() {
    if (msFbo) gl.DeleteFramebuffers(1, &msFbo);
    // The same name field holds a texture or a renderbuffer, and msTextured tells which. The old
    // colour must therefore be deleted before makeMultisampled sets the flag again.
    if (msColor && msTextured) gl.DeleteTextures(1, &msColor);
    else if (msColor) gl.DeleteRenderbuffers(1, &msColor);
    if (msDepth) gl.DeleteRenderbuffers(1, &msDepth);
    msFbo = msColor = msDepth = 0;
    samples = 1;
}

// Builds the multisampled framebuffer with as many samples as the driver allows, up to those
// wanted. On failure it may leave objects behind, which the caller clears with destroyTarget;
// `samples` changes only on success.
bool ScenePass::makeMultisampled(int w, int h, int wantSamples) {
    GLint most = 1;
    gl.GetIntegerv(GL_MAX_SAMPLES, &most);
    int n = std::min(wantSamples, int(most));
    // One sample smooths nothing, so this counts as a failure and the view falls back to its plain
    // target.
    if (n < 2) return false;
    // Where the context can sample it, the colour is a texture that the view's own program resolves;
    // elsewhere a renderbuffer that the driver resolves.
    msTextured = gl.TexStorage2DMultisample != nullptr;
    if (msTextured) {
        gl.GenTextures(1, &msColor);
        gl.BindTexture(GL_TEXTURE_2D_MULTISAMPLE, msColor);
        // Fixed sample locations (the last argument) are needed because the depth is a
        // renderbuffer: GL calls a framebuffer that mixes the two kinds incomplete without them.
        gl.TexStorage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, n, GL_RGBA8, w, h, GL_TRUE);
        gl.BindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    } else {
        gl.GenRenderbuffers(1, &msColor);
        gl.BindRenderbuffer(GL_RENDERBUFFER, msColor);
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, w, h);
    }
    gl.GenRenderbuffers(1, &msDepth);
    gl.BindRenderbuffer(GL_RENDERBUFFER, msDepth);
    // The depth must have the same sample count as the colour, or the framebuffer is incomplete.
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH_COMPONENT24, w, h);
    gl.GenFramebuffers(1, &msFbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, msFbo);
    if (msTextured)
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, msColor, 0);
    else
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
    bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && gl.GetError() == GL_NO_ERROR;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) return false;
    samples = n;
    return true;
}

bool ScenePass::ensureTarget(int w, int h, bool bgra, int wantSamples) {
    int want = std::max(1, wantSamples);
    // After a refusal `samples` is 1 while more are still wanted. The msFailed test accepts the
    // plain target then; without it the target would be rebuilt on each call.
    if (w == width && h == height && fbo && (want == samples || (want > 1 && msFailed))) return true;
    destroyTarget();
    // Samples resolve only into a target stored like them, and the drivers at hand have no
    // multisampled BGRA: with anti-aliasing the view is kept as RGBA and read back swizzled.
    bool ms = want > 1 && !msFailed;
    if (!makeTarget(w, h, fbo, color, depth, false, bgra && !ms)) {
        Log::once("render: the 3D view's target could not be made; drawing straight to the window");
        destroyTarget();
        return false;
    }
    if (ms && !makeMultisampled(w, h, want)) {
        Log::once("render: no multisampled target for the 3D view; its edges are drawn without anti-aliasing");
        // The flag is set before the retry, so the nested call goes without samples and cannot
        // come back here. The plain target is dropped as well, because it was made as RGBA and the
        // retry may store it as BGRA.
        msFailed = true;
        destroyTarget();
        return ensureTarget(w, h, bgra, want);
    }
    // Making a target for one sample forgets the refusal, so a later wish for more asks the driver
    // again.
    if (want == 1) msFailed = false;
    width = w;
    height = h;
    return true;
}

// The changed rectangles from the samples into the view's own target, where the window's copy
// is taken from.
void ScenePass::resolve(const FrameView& view, const std::vector<PixelRect>& dirty, bool whole, const GpuResources& gpu) {
    // Without a multisampled framebuffer the view was drawn straight to its final place, and
    // nothing is left to do.
    if (!view.offscreen || !msFbo) return;
    if (gpu.warmer) gpu.warmer->reached(WarmStep::Pass::Resolve);
    if (msTextured && resolveProgram.ensure(resolveVertexSource(), resolveFragmentSource(), "resolve")) {
        // The uniform locations start at -1 and are looked up once the program has been built.
        if (resolveSamples < 0) {
            resolveSamples = gl.GetUniformLocation(resolveProgram.id, "uSamples");
            resolveCount = gl.GetUniformLocation(resolveProgram.id, "uCount");
        }
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl.Viewport(0, 0, view.vw, view.vh);
        gl.UseProgram(resolveProgram.id);
        gl.Uniform1i(resolveSamples, 0);
        gl.Uniform1i(resolveCount, samples);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D_MULTISAMPLE, msColor);
        gl.BindVertexArray(gpu.emptyVao);
        if (whole) {
            gl.DrawArrays(GL_TRIANGLES, 0, 3);
        } else {
            // The same triangle is drawn for each rectangle and the scissor cuts it down to the
            // changed pixels. The test is switched off afterwards so that it does not clip later
            // drawing.
            gl.Enable(GL_SCISSOR_TEST);
            for (const PixelRect& r : dirty) {
                gl.Scissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
                gl.DrawArrays(GL_TRIANGLES, 0, 3);
            }
            gl.Disable(GL_SCISSOR_TEST);
        }
        gl.BindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        return;
    }
    // Reached when the colour is a renderbuffer or the resolve program does not build. Source and
    // destination rectangles are equal because a multisample blit cannot scale.
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    if (whole) {
        gl.BlitFramebuffer(0, 0, view.vw, view.vh, 0, 0, view.vw, view.vh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
        for (const PixelRect& r : dirty)
            gl.BlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Both ways of resolving end with `fbo` bound. Present::toWindow begins by discarding the
    // depth of whatever framebuffer is bound.
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
}

void ScenePass::collect(const std::vector<RenderItem>& items, const CameraParams& cam, const FrameView& view,
                        const RenderOptions& options, GpuResources& gpu, std::vector<DrawRef>& casters,
                        RenderStats& stats) {
    // Clearing keeps the vectors' storage, so later frames can refill them without allocating.
    opaque.clear();
    transparent.clear();
    casters.clear();
    float tanHalf = std::tan(cam.fovY * kDegToRad * 0.5f);
    for (const RenderItem& it : items) {
        // An item with no mesh or a tint faded to nothing is dropped before the caster list too,
        // so it casts no shadow.
        if (it.mesh == kNoMesh || it.tint.a <= 0.0f) continue;
        GpuMesh* g = gpu.gpuMesh(it.mesh);
        if (!g || g->empty) continue;
        const MaterialDesc* mat = Materials::get(it.material);
        if (!mat) mat = Materials::get(Materials::find("color"));
        DrawRef d{&it, mat, g, 0, int(mat->kind)};
        // Shadows are soft and low in resolution: the coarse copy casts the same shadow (small
        // casters their tiny one, chosen once the shadow map's scale is known).
        GpuMesh* coarse = gpu.gpuMesh(Meshes::coarse(it.mesh));
        if (!coarse || coarse->empty) coarse = g;
        // Casters are taken before the visibility test, since something outside the view can throw
        // its shadow into it. Only the tint's alpha counts here, so an item with a see-through
        // material is still listed. The copy is made before centre, depth and radius are filled
        // in.
        if (it.castsShadow && it.tint.a >= 0.999f) {
            casters.push_back(d);
            casters.back().mesh = coarse;
        }
        Vec3 c = it.model.transformPoint(g->centre);
        // The largest scale of the model matrix keeps the sphere around the mesh even when the
        // axes are scaled differently.
        float r = g->radius * maxScale(it.model);
        if (!sphereVisible(view.planes, c, r)) {
            ++stats.itemsCulled;
            continue;
        }
        d.depth = (c - cam.position).length();
        // Distance to the far side of the sphere. A floor centred 5 away with radius 40 gets 45
        // and is drawn after a crate 10 away with radius 1, which gets 11, so the depth test can
        // skip the floor behind the crate.
        d.order = d.depth + r;
        d.centre = c;
        d.radius = r;
        // Small on screen: fewer triangles, which a software rasteriser pays for dearly.
        float pixels = r / std::max(0.01f, d.depth * tanHalf) * float(view.vh) * 0.5f;
        // With a 60 degree field of view and 720 rows, a radius of 0.5 at distance 20 is about 16
        // pixels: tiny. At distance 10 it is about 31, coarse, and at 5 about 62, the full mesh.
        // The lower bound of 0.01 avoids dividing by zero at the camera.
        if (pixels < kTinyPixels && options.tinyMeshes) {
            GpuMesh* tiny = gpu.gpuMesh(Meshes::tiny(it.mesh));
            // A missing tiny mesh falls back to the coarse one, which is itself the full mesh
            // where no coarse copy exists.
            d.mesh = tiny && !tiny->empty ? tiny : coarse;
            ++stats.itemsCoarse;
        } else if (pixels < kCoarsePixels) {
            d.mesh = coarse;
            ++stats.itemsCoarse;
        }
        // Tint and material alpha multiply: 0.9 and 0.9 make 0.81, which needs blending.
        if (Materials::transparent(mat->kind) || it.tint.a * mat->color.a < 0.999f)
            transparent.push_back(d);
        else
            opaque.push_back(d);
    }
    // Opaque items go near to far, to let the depth test reject hidden pixels; transparent ones go
    // far to near by their centres, because blending depends on the order.
    std::sort(opaque.begin(), opaque.end(), [](const DrawRef& a, const DrawRef& b) { return a.order < b.order; });
    std::sort(transparent.begin(), transparent.end(), [](const DrawRef& a, const DrawRef& b) { return a.depth > b.depth; });
    stats.itemsDrawn = int(opaque.size() + transparent.size());
    stats.shadowCasters = int(casters.size());
}

void ScenePass::setViewUniforms(const CameraParams& cam, const LightParams& light, const Mat4& viewProj,
                                FrameUniforms& fu) {
    // The light's direction is turned round to point towards the light. A zero direction becomes
    // straight up.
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
    // Fog from 50 to 150 gives 0.01. A start that is not positive, or an end not beyond it, gives
    // 0 and avoids dividing by an empty range.
    fu.fogInv = (cam.fogStart > 0 && cam.fogEnd > cam.fogStart) ? 1.0f / (cam.fogEnd - cam.fogStart) : 0.0f;
}

// Finishes one rectangle before the next: depth clear, opaque items, sky, transparent items. The
// colour is not cleared, as the sky overwrites what the opaque items leave open.
void ScenePass::draw(const FrameView& view, const CameraParams& cam, const FrameUniforms& fu,
                     const std::vector<PixelRect>& dirty, bool whole, const ShadowFrame& shadowFrame,
                     const ShadowPass& shadow, const RenderOptions& options, GpuResources& gpu, StageClock& clock,
                     RenderStats& stats) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, !view.offscreen ? 0 : msFbo ? msFbo : fbo);
    gl.Viewport(0, 0, view.vw, view.vh);
    Mat4 inv = view.viewProj.inverse();
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, shadow.tex);
    for (const PixelRect& r : dirty) {
        // A rectangle's own frustum leaves out what cannot reach it.
        Plane part[6];
        const Plane* cull = view.planes;
        // When the whole view is drawn, collect has already tested the items against these same
        // planes, so the passes skip their own test.
        if (!whole) {
            gl.Enable(GL_SCISSOR_TEST);
            gl.Scissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            rectPlanes(r, view.vw, view.vh, view.viewProj, part);
            cull = part;
        }
        gl.Enable(GL_DEPTH_TEST);
        // Depth writes must be on before the clear, because a depth clear obeys the mask. It obeys
        // the scissor too, so depth outside the rectangle is kept.
        gl.DepthMask(GL_TRUE);
        gl.ClearDepthf(1.0f);
        gl.Clear(GL_DEPTH_BUFFER_BIT);
        gl.Enable(GL_CULL_FACE);
        gl.CullFace(GL_BACK);
        gl.FrontFace(GL_CW);  // the view matrix mirrors the left-handed world (see Mat4::view)
        drawOpaque(cull, whole, shadowFrame.on, shadow, fu, options, gpu, stats);
        clock.mark(RenderStage::Opaque);
        drawSky(cam, inv, fu, gpu, stats);
        clock.mark(RenderStage::Sky);
        drawTransparent(cull, whole, fu, gpu, stats);
        clock.mark(RenderStage::Transparent);
    }
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.BindVertexArray(0);
}

// One item with its material's program; false when that program does not build.
bool ScenePass::drawOne(const DrawRef& d, const FrameUniforms& fu, GpuResources& gpu, RenderStats& stats) {
    MeshProgram* p = gpu.drawProgram(MaterialKind(d.kind), d.shadowed);
    if (!p) return false;
    gpu.bindProgram(*p, fu);
    gpu.drawItem(d, *p);
    ++stats.drawCalls;
    stats.triangles += d.mesh->count / 3;
    return true;
}

void ScenePass::drawOpaque(const Plane* cull, bool whole, bool shadows, const ShadowPass& shadow,
                           const FrameUniforms& fu, const RenderOptions& options, GpuResources& gpu,
                           RenderStats& stats) {
    for (const DrawRef& d : opaque) {
        if (!whole && !sphereVisible(cull, d.centre, d.radius)) continue;
        // A grid picks its shadow lookups per cell instead of through the item's `shadowed` flag,
        // and is not counted in shadowedItems.
        if (d.mesh->gridCells > 0) {
            stats.triangles += drawGrid(d, fu, cull, shadows, !options.shadowCulling, shadow, gpu, stats.drawCalls);
            continue;
        }
        if (drawOne(d, fu, gpu, stats)) stats.shadowedItems += d.shadowed ? 1 : 0;
    }
}

// The sky fills what is left, at the far plane: the depth test skips every covered pixel.
void ScenePass::drawSky(const CameraParams& cam, const Mat4& inverseViewProj, const FrameUniforms& fu,
                        GpuResources& gpu, RenderStats& stats) {
    if (gpu.warmer) gpu.warmer->reached(WarmStep::Pass::Sky);
    Vec3 ground = fu.groundAmb * 1.2f;
    // Depth writes stay off after this method: the transparent pass relies on it, so that glass
    // tests against the depth without hiding what is drawn after it.
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_CULL_FACE);
    gl.UseProgram(gpu.skyProg);
    gl.UniformMatrix4fv(gpu.skyInv, 1, GL_FALSE, inverseViewProj.data());
    gl.Uniform3f(gpu.skyCam, cam.position.x, cam.position.y, cam.position.z);
    gl.Uniform3f(gpu.skyTop, fu.skyTop.x, fu.skyTop.y, fu.skyTop.z);
    gl.Uniform3f(gpu.skyHorizon, fu.skyHorizon.x, fu.skyHorizon.y, fu.skyHorizon.z);
    gl.Uniform3f(gpu.skyGround, ground.x, ground.y, ground.z);
    gl.BindVertexArray(gpu.emptyVao);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    gl.Enable(GL_CULL_FACE);
}

// Glass and faded items: one pass, back to front, blended over what is behind.
void ScenePass::drawTransparent(const Plane* cull, bool whole, const FrameUniforms& fu, GpuResources& gpu,
                                RenderStats& stats) {
    gl.Enable(GL_BLEND);
    // The shaders' colour must already be multiplied by its alpha. Colour 0.4 at alpha 0.25
    // arrives as 0.1, and over 0.8 gives 0.1 + 0.8 * 0.75 = 0.7.
    gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const DrawRef& d : transparent)
        if (whole || sphereVisible(cull, d.centre, d.radius)) drawOne(d, fu, gpu, stats);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
}

// A grid (the floor) cell by cell: cells outside the view are left out, and only cells a shadow
// may reach pay for the shadow lookups. Neighbouring cells alike are drawn as one range.
// Returns the triangles drawn; `draws` grows by the draw calls made.
int ScenePass::drawGrid(const DrawRef& d, const FrameUniforms& fu, const Plane planes[6], bool shadows, bool shadowAll,
                        const ShadowPass& shadow, GpuResources& gpu, int& draws) {
    const GpuMesh& g = *d.mesh;
    const int n = g.gridCells;
    const Mat4& model = d.item->model;
    float sx = (g.boundsMax.x - g.boundsMin.x) / float(n), sz = (g.boundsMax.z - g.boundsMin.z) / float(n);
    // Half a cell's diagonal, scaled: a cell of 3 by 4 gives 2.5. Height is left out, so the grid
    // is taken to be flat.
    float cellRadius = 0.5f * std::sqrt(sx * sx + sz * sz) * maxScale(model);
    runs.clear();
    auto add = [&](uint32_t cell, bool shadowed) {
        // Cells own six indices each, row after row, so a run grows when the new cell starts where
        // it ends. Cells 4 and 5 make first 24, count 12; cell 6 starts at 36 and joins if its
        // shadowing is the same. The end of one row can join the start of the next.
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
            add(uint32_t(k * n + i), shadows && (shadowAll || shadow.mayBeShadowed(shadow.lightBox(model, lo, hi))));
        }
    int tris = 0;
    gl.BindVertexArray(g.vao);
    // Unshadowed runs first, then shadowed ones, so that each program is bound at most once for
    // the grid, and not at all without runs of its kind.
    for (int pass = 0; pass < 2; ++pass) {
        MeshProgram* p = nullptr;
        for (const Run& r : runs) {
            if (r.shadowed != (pass == 1)) continue;
            if (!p) {
                p = gpu.drawProgram(MaterialKind(d.kind), pass == 1);
                // If this program does not build, its runs are left out while the other pass still
                // draws.
                if (!p) break;
                gpu.bindProgram(*p, fu);
                gpu.setItemUniforms(d, *p);
                gl.BindVertexArray(g.vao);
            }
            // The offset is in bytes: index 24 lies at byte 96.
            gl.DrawElements(GL_TRIANGLES, GLsizei(r.count), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(uintptr_t(r.first) * sizeof(uint32_t)));
            ++draws;
            tris += int(r.count / 3);
        }
    }
    return tris;
}

}  // namespace render::detail
