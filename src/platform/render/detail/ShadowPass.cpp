#include "platform/render/detail/ShadowPass.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Hash.h"

namespace render::detail {

namespace {
// A shadow caster smaller than this radius in shadow-map texels casts with its tiny mesh.
constexpr float kTinyCasterTexels = 40;
}  // namespace

ShadowPass::~ShadowPass() {
    if (!glLoaded()) return;
    if (tex) gl.DeleteTextures(1, &tex);
    if (fbo) gl.DeleteFramebuffers(1, &fbo);
}

bool ShadowPass::make() {
    gl.GenTextures(1, &tex);
    gl.BindTexture(GL_TEXTURE_2D, tex);
    // Sixteen bits resolve about a millimetre over the light's box, plenty for shadows, and
    // halve what clearing and drawing the map moves through memory.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(GL_DEPTH_COMPONENT16), kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                  GL_UNSIGNED_SHORT, nullptr);
    // Linear filtering with comparison: each lookup blends the four nearest depth tests.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(GL_LINEAR));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(GL_LINEAR));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(GL_CLAMP_TO_EDGE));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(GL_CLAMP_TO_EDGE));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GLint(GL_COMPARE_REF_TO_TEXTURE));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GLint(GL_LEQUAL));
    gl.GenFramebuffers(1, &fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

void ShadowPass::setLight(Vec3 travel) {
    lightT = travel.normalized();
    Vec3 up = std::fabs(lightT.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    lightU = cross(up, lightT).normalized();
    lightV = cross(lightT, lightU);
}

LightBox ShadowPass::lightBox(const Mat4& model, Vec3 lo, Vec3 hi) const {
    LightBox b{1e30f, -1e30f, 1e30f, -1e30f, 1e30f, -1e30f};
    Vec3 corners[8];
    boxCorners(model, lo, hi, corners);
    for (Vec3 p : corners) {
        float u = dot(p, lightU), v = dot(p, lightV), t = dot(p, lightT);
        b = {std::min(b.u0, u), std::max(b.u1, u), std::min(b.v0, v), std::max(b.v1, v), std::min(b.t0, t), std::max(b.t1, t)};
    }
    return b;
}

// Whether a caster's shadow can reach the box: some caster overlaps it across the light (with
// the filter's reach) and lies nearer the light than its far end.
bool ShadowPass::mayBeShadowed(const LightBox& r) const {
    for (const LightBox& k : casterBoxes)
        if (r.u1 >= k.u0 - margin && r.u0 <= k.u1 + margin && r.v1 >= k.v0 - margin &&
            r.v0 <= k.v1 + margin && r.t1 >= k.t0)
            return true;
    return false;
}

// Fits the light's orthographic box around the shadow casters within the visible region.
bool ShadowPass::fit(const CameraParams& cam, const LightParams& light, float aspect, Mat4& lightVP, float& texelWorld) {
    if (casters.empty()) return false;
    Vec3 dir = light.direction.normalized();
    if (dir.isZero()) return false;
    Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    Mat4 lv = Mat4::view({0, 0, 0}, Quat::lookRotation(dir, up));
    // The visible region: the camera's frustum out to the shadow distance.
    Mat4 camInv = cam.view.inverse();
    float tanY = std::tan(cam.fovY * kDegToRad * 0.5f), tanX = tanY * aspect;
    float farD = std::min(cam.farClip, std::max(cam.nearClip + 1.0f, light.shadowDistance));
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    auto grow = [&](Vec3 p, float r) {
        lo = {std::min(lo.x, p.x - r), std::min(lo.y, p.y - r), std::min(lo.z, p.z - r)};
        hi = {std::max(hi.x, p.x + r), std::max(hi.y, p.y + r), std::max(hi.z, p.z + r)};
    };
    for (float dist : {cam.nearClip, farD})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                // Camera space looks down -z in GL terms.
                Vec3 pc{sx * tanX * dist, sy * tanY * dist, -dist};
                grow(lv.transformPoint(camInv.transformPoint(pc)), 0);
            }
    Vec3 vlo = lo, vhi = hi;
    lo = {1e30f, 1e30f, 1e30f};
    hi = {-1e30f, -1e30f, -1e30f};
    for (const DrawRef& d : casters) {
        Vec3 c = d.item->model.transformPoint(d.mesh->centre);
        grow(lv.transformPoint(c), d.mesh->radius * maxScale(d.item->model));
    }
    float x0 = std::max(lo.x, vlo.x), x1 = std::min(hi.x, vhi.x);
    float y0 = std::max(lo.y, vlo.y), y1 = std::min(hi.y, vhi.y);
    if (x0 >= x1 || y0 >= y1) return false;
    // View space looks down -z: near is the largest z.
    float zNear = -(std::max(hi.z, vhi.z) + 1.0f), zFar = -(std::min(lo.z, vlo.z) - 1.0f);
    float need = std::max(x1 - x0, y1 - y0);
    // The last box is kept while what has to fit still fits and it is not much too big: moving
    // casters then leave the shadow map's texels (and every still shadow) where they were.
    Box& b = box;
    bool keep = b.valid && b.direction == dir && x0 >= b.cx - b.extent * 0.5f && x1 <= b.cx + b.extent * 0.5f &&
                y0 >= b.cy - b.extent * 0.5f && y1 <= b.cy + b.extent * 0.5f && zNear >= b.zNear && zFar <= b.zFar &&
                b.extent <= need * 1.35f + 2.0f;
    if (!keep) {
        // A square box on a coarse size grid with some room to spare, its centre on the texel
        // grid: the shadow edges keep still while things move a little or the camera turns.
        b.extent = std::ceil((need * 1.1f + 1.0f) / 2.0f) * 2.0f;
        float texel = b.extent / float(kShadowSize);
        b.cx = std::floor((x0 + x1) * 0.5f / texel) * texel;
        b.cy = std::floor((y0 + y1) * 0.5f / texel) * texel;
        b.zNear = zNear - 2.0f;
        b.zFar = zFar + 2.0f;
        b.direction = dir;
        b.valid = true;
    }
    texelWorld = b.extent / float(kShadowSize);
    float h = b.extent * 0.5f;
    Mat4 proj = Mat4::orthographic(b.cx - h, b.cx + h, b.cy - h, b.cy + h, b.zNear, b.zFar);
    lightVP = proj * lv;
    return true;
}

ShadowFrame ShadowPass::prepare(const CameraParams& cam, const LightParams& light, float aspect,
                                const RenderOptions& options, GpuResources& gpu) {
    ShadowFrame f;
    f.on = fit(cam, light, aspect, f.lightVP, f.texelWorld);
    if (f.on && options.tinyMeshes)
        for (DrawRef& d : casters)
            if (d.mesh->radius * maxScale(d.item->model) < kTinyCasterTexels * f.texelWorld) {
                GpuMesh* tiny = gpu.gpuMesh(Meshes::tiny(d.item->mesh));
                if (tiny && !tiny->empty) d.mesh = tiny;
            }
    return f;
}

void ShadowPass::markShadowed(const ShadowFrame& frame, const LightParams& light, const RenderOptions& options,
                              std::vector<DrawRef>& opaque, std::vector<DrawRef>& transparent) {
    casterBoxes.clear();
    if (!frame.on) return;
    setLight(light.direction);
    margin = frame.texelWorld * 4.0f;
    if (!options.shadowCulling) {
        for (auto* list : {&opaque, &transparent})
            for (DrawRef& d : *list) d.shadowed = true;
        return;
    }
    for (const DrawRef& d : casters) casterBoxes.push_back(lightBox(d.item->model, d.mesh->boundsMin, d.mesh->boundsMax));
    for (auto* list : {&opaque, &transparent})
        for (DrawRef& d : *list) d.shadowed = mayBeShadowed(lightBox(d.item->model, d.mesh->boundsMin, d.mesh->boundsMax));
}

void ShadowPass::draw(const ShadowFrame& frame, const RenderOptions& options, FrameUniforms& fu, GpuResources& gpu,
                      RenderStats& stats) {
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_SCISSOR_TEST);
    if (!frame.on) {
        valid = false;
        fu.shadowMat = noShadow();
        return;
    }
    const Mat4& lightVP = frame.lightVP;
    Mat4 bias = Mat4::translation({0.5f, 0.5f, 0.5f}) * Mat4::scaling({0.5f, 0.5f, 0.5f});
    fu.shadowMat = bias * lightVP;
    fu.shadowOffset = frame.texelWorld * 1.5f;
    // The map too is redrawn only where a caster moved, came or went (or whole, when the light's
    // box changed).
    Fnv1a key;
    key.add(lightVP);
    traces.clear();
    casterRects.clear();
    for (const DrawRef& d : casters) {
        Fnv1a h;
        h.add(d.mesh);
        h.add(d.mesh->revision);
        h.add(d.item->model);
        Vec3 pts[8];
        boxCorners(d.item->model, d.mesh->boundsMin, d.mesh->boundsMax, pts);
        PixelRect r = coverage(lightVP, pts, 8, kShadowSize, kShadowSize);
        casterRects.push_back(r);
        traces.push_back({h.h, r});
    }
    sortTraces(traces);
    bool wholeMap = !options.incremental || !valid || key.h != boxKey ||
                    !diffTraces(traces, lastTraces, kShadowSize, kShadowSize, dirty);
    std::swap(traces, lastTraces);
    boxKey = key.h;
    valid = true;
    if (wholeMap) dirty.assign(1, PixelRect{0, 0, kShadowSize, kShadowSize});
    if (dirty.empty()) return;
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.Viewport(0, 0, kShadowSize, kShadowSize);
    gl.DepthMask(GL_TRUE);
    gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl.ClearDepthf(1.0f);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    gl.PolygonOffset(1.5f, 3.0f);
    gl.UseProgram(gpu.shadowProg);
    gl.UniformMatrix4fv(gpu.shadowLightVP, 1, GL_FALSE, lightVP.data());
    for (const PixelRect& r : dirty) {
        if (!wholeMap) {
            gl.Enable(GL_SCISSOR_TEST);
            gl.Scissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        }
        gl.Clear(GL_DEPTH_BUFFER_BIT);
        for (size_t k = 0; k < casters.size(); ++k) {
            if (!wholeMap && !touch(casterRects[k], r)) continue;
            const DrawRef& d = casters[k];
            gl.UniformMatrix4fv(gpu.shadowModel, 1, GL_FALSE, d.item->model.data());
            gl.BindVertexArray(d.mesh->vao);
            gl.DrawElements(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            stats.shadowTriangles += d.mesh->count / 3;
        }
        stats.redrawnShadowTexels += int(r.area());
    }
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_POLYGON_OFFSET_FILL);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

}  // namespace render::detail
