// Meshes drawn alone into images for the UI (the shop's and the preview's cards).

#include <algorithm>
#include <cmath>

#include "platform/render/detail/RendererImpl.h"
#include "platform/render/detail/UiBackend.h"

using namespace render::detail;

// Draws the mesh once into an offscreen target of its own and hands the colour texture to the
// painter under `name`. Each false return comes before that hand-over, so a failed call registers
// no image.
bool Renderer::makeThumbnail(const std::string& name, MeshId mesh, MaterialId material, Color tint, int sizePx,
                             Quat rotation) {
    Impl& im = *m_impl;
    GpuMesh* g = im.gpu.gpuMesh(mesh);
    if (!g || g->empty || sizePx <= 0) return false;
    const MaterialDesc* mat = Materials::get(material);
    if (!mat) mat = Materials::get(Materials::find("color"));
    MeshProgram* p = im.gpu.program(mat->kind, false);  // lit from the front, no shadow map
    if (!p) return false;
    // Rendered at twice the asked size, at most 1024 a side: 200 gives 400, 600 gives 1024.
    int size = std::min(sizePx * 2, 1024);
    GLuint fbo = 0, color = 0, depth = 0;
    if (!makeTarget(size, size, fbo, color, depth, true)) {
        // The names start at 0, so just the objects that were made before the failure are deleted.
        if (fbo) gl.DeleteFramebuffers(1, &fbo);
        if (depth) gl.DeleteRenderbuffers(1, &depth);
        if (color) gl.DeleteTextures(1, &color);
        return false;
    }
    // Frame the bounding sphere, seen from -z.
    RenderItem item;
    item.mesh = mesh;
    item.material = material;
    item.tint = tint;
    // The translation acts first and puts the sphere's centre at the origin, so the rotation turns
    // the mesh on the spot.
    item.model = Mat4::rotation(rotation) * Mat4::translation(-g->centre);
    float fov = 30;
    // A sphere fits a cone of half angle 15 degrees at radius / sin(15), about 3.86 radii; the 2%
    // margin makes it 3.94. The mesh then lies between 2.94 and 4.94 radii from the eye, well
    // inside the near and far planes at 0.39 and 11.8.
    float dist = g->radius / std::sin(fov * 0.5f * kDegToRad) * 1.02f;
    Vec3 eye{0, 0, -dist};
    FrameUniforms fu;
    fu.viewProj = Mat4::perspective(fov, 1, dist * 0.1f, dist * 3) * Mat4::view(eye, Quat::identity());
    fu.shadowMat = noShadow();
    fu.camPos = eye;
    fu.lightDir = Vec3{-0.45f, 0.7f, -0.55f}.normalized();
    fu.lightColor = {1.5f, 1.45f, 1.4f};
    fu.skyAmb = {0.55f, 0.6f, 0.7f};
    fu.groundAmb = {0.35f, 0.3f, 0.28f};
    fu.skyTop = lin(srgb(0x6BB8FF));
    fu.skyHorizon = lin(srgb(0xE4F2FF));
    ++im.gpu.frame;  // fresh shared uniforms for this view
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.Viewport(0, 0, size, size);
    gl.ClearColor(0, 0, 0, 0);
    gl.ClearDepthf(1);
    // The depth mask also governs glClear: with it off, the depth buffer would keep undefined
    // contents.
    gl.DepthMask(GL_TRUE);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.Enable(GL_DEPTH_TEST);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    gl.FrontFace(GL_CW);
    bool blend = Materials::transparent(mat->kind) || tint.a < 0.999f;
    if (blend) {
        gl.Enable(GL_BLEND);
        // Blending for premultiplied colour, matching the premultiplied flag given to adoptTexture
        // below.
        gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, im.shadow.tex);
    im.gpu.bindProgram(*p, fu);
    DrawRef d{&item, mat, g, 0, int(mat->kind)};
    im.gpu.drawItem(d, *p);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.BindVertexArray(0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(1, &fbo);
    gl.DeleteRenderbuffers(1, &depth);
    gl.BindTexture(GL_TEXTURE_2D, color);
    // Has to follow the draw, as the smaller levels are computed from the finished picture.
    gl.GenerateMipmap(GL_TEXTURE_2D);
    // The texture's rows run bottom up; the painter flips images whose origin is GL's.
    im.painter->impl().adoptTexture(name, color, size, size, true, true);
    return true;
}
