/*
 * Uploads meshes, builds shader programs on demand and issues the draw call for an item. Meshes
 * are cached by id and refreshed when their revision changes; mesh programs are cached by material
 * kind and by whether they look up shadows. To draw, a caller gets a mesh and a program, makes the
 * program current with bindProgram(), then calls drawItem(), which relies on that program still
 * being in use. The frame number decides when shared uniforms are sent again, so it has to change
 * from one frame to the next.
 */
#include "platform/render/detail/GpuResources.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/render/detail/ShaderWarmer.h"
#include "platform/render/detail/Shaders.h"
#include "platform/render/detail/ViewMath.h"

namespace render::detail {

// The offsets come from Vertex itself, so reordering its fields is harmless, but a changed type or
// component count must be repeated here. Colour bytes are normalised: 255 reaches the shader as
// 1.0.
void setMeshVertexLayout(GLuint vao, GLuint vbo) {
    setVertexLayout(vao, vbo, sizeof(Vertex),
                    {{kAttrPosition, 3, GL_FLOAT, false, offsetof(Vertex, position)},
                     {kAttrNormal, 3, GL_FLOAT, false, offsetof(Vertex, normal)},
                     {kAttrUv, 2, GL_FLOAT, false, offsetof(Vertex, uv)},
                     {kAttrColor, 4, GL_UNSIGNED_BYTE, true, offsetof(Vertex, color)}});
}

GpuResources::~GpuResources() {
    // With the table unloaded the delete functions are null, so the names are left alone.
    if (!glLoaded()) return;
    for (auto& m : meshes) {
        // A slot is null when its id lies below a requested one but was never asked for itself.
        if (!m) continue;
        if (m->vao) gl.DeleteVertexArrays(1, &m->vao);
        if (m->vbo) gl.DeleteBuffers(1, &m->vbo);
        if (m->ibo) gl.DeleteBuffers(1, &m->ibo);
    }
    for (auto& set : programs)
        for (MeshProgram& p : set)
            if (p.id) gl.DeleteProgram(p.id);
    for (GLuint p : {shadowProg, skyProg, upscale.id})
        if (p) gl.DeleteProgram(p);
    if (emptyVao) gl.DeleteVertexArrays(1, &emptyVao);
}

GpuMesh* GpuResources::gpuMesh(MeshId id) {
    const MeshData* d = Meshes::data(id);
    if (!d) return nullptr;
    // Ids index the vector directly: asking for id 5 with three slots grows it to six. Only the
    // unique_ptrs move then, so GpuMesh pointers handed out earlier stay valid.
    if (meshes.size() <= id) meshes.resize(size_t(id) + 1);
    if (!meshes[id]) meshes[id] = std::make_unique<GpuMesh>();
    GpuMesh& g = *meshes[id];
    uint32_t rev = Meshes::revision(id);
    // An equal revision means the buffers are current. Otherwise the same GL names are filled
    // again, so a changed mesh keeps its vertex array.
    if (g.revision == rev) return &g;
    if (!g.vao) {
        gl.GenVertexArrays(1, &g.vao);
        gl.GenBuffers(1, &g.vbo);
        gl.GenBuffers(1, &g.ibo);
    }
    // The vertex array is bound first because it records the index buffer binding. It is unbound
    // at the end so that a later index buffer bind cannot alter this mesh.
    gl.BindVertexArray(g.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(d->vertices.size() * sizeof(Vertex)), d->vertices.data(), GL_STATIC_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d->indices.size() * sizeof(uint32_t)), d->indices.data(), GL_STATIC_DRAW);
    setMeshVertexLayout(g.vao, g.vbo);
    gl.BindVertexArray(0);
    g.count = GLsizei(d->indices.size());
    g.revision = rev;
    g.empty = d->indices.empty();
    // The sphere encloses the bounding box: its radius is half the diagonal, so a box from -1 to 1
    // on each axis gives about 1.73.
    g.centre = (d->boundsMin + d->boundsMax) * 0.5f;
    g.radius = ((d->boundsMax - d->boundsMin) * 0.5f).length();
    g.gridCells = d->gridCells;
    g.boundsMin = d->boundsMin;
    g.boundsMax = d->boundsMax;
    return &g;
}

// The program to draw with. A program without shadow lookups only saves time, so one that is
// not built yet is built at most one a frame, and never in a frame that had to build others
// (the first above all): until then the shadowed program stands in, drawing the same pixels.
MeshProgram* GpuResources::drawProgram(MaterialKind kind, bool shadowed) {
    if (!shadowed) {
        MeshProgram& plain = programs[0][size_t(kind)];
        if (plain.id) return &plain;
        // program() raises compiledThisFrame, so a second plain program has to wait while the
        // count stands. A plain program that failed also falls through to the shadowed one.
        if (!plain.failed && frame > 1 && compiledThisFrame == 0) return program(kind, false);
    }
    return program(kind, true);
}

MeshProgram* GpuResources::program(MaterialKind kind, bool shadowed) {
    MeshProgram& p = programs[shadowed ? 1 : 0][size_t(kind)];
    // A failure is remembered, so a broken shader is built and logged once instead of at each
    // request.
    if (p.id || p.failed) return p.id ? &p : nullptr;
    // Counted before the build, so a failed attempt also holds back the optional builds in
    // drawProgram().
    ++compiledThisFrame;
    if (warmer) warmer->reached(WarmStep::Pass::Opaque, kind);
    std::string log;
    p.id = buildProgram(meshVertexSource(shadowed), meshFragmentSource(kind, shadowed), &log);
    if (!p.id) {
        p.failed = true;
        Log::line(std::string("render: the \"") + Materials::kindName(kind) + "\" shader does not build: " + log);
        return nullptr;
    }
    ++compiled;
    // A uniform the linked program does not use yields -1, which the glUniform calls ignore. That
    // lets all kinds and both variants share this list.
    auto loc = [&](const char* n) { return gl.GetUniformLocation(p.id, n); };
    p.model = loc("uModel");
    p.normalMat = loc("uNormalMat");
    p.viewProj = loc("uViewProj");
    p.shadowMat = loc("uShadowMat");
    p.shadowOffset = loc("uShadowOffset");
    p.camPos = loc("uCamPos");
    p.lightDir = loc("uLightDir");
    p.lightColor = loc("uLightColor");
    p.skyAmb = loc("uSkyAmb");
    p.groundAmb = loc("uGroundAmb");
    p.skyTop = loc("uSkyTop");
    p.skyHorizon = loc("uSkyHorizon");
    p.fog = loc("uFog");
    p.tint = loc("uTint");
    p.params = loc("uParams");
    p.shadowMap = loc("uShadowMap");
    p.shadowTexel = loc("uShadowTexel");
    // A uniform keeps its value in the program, and this one depends on the kind alone, so setting
    // it once at build time is enough. The program has to be current for that.
    gl.UseProgram(p.id);
    gl.Uniform1f(loc("uFlatLight"), flatLit(kind) ? 1.0f : 0.0f);
    return &p;
}

bool GpuResources::buildFixedPrograms() {
    std::string log;
    shadowProg = buildProgram(shadowVertexSource(), shadowFragmentSource(), &log);
    if (!shadowProg) {
        Log::line("render: the shadow shader does not build: " + log);
        return false;
    }
    shadowModel = gl.GetUniformLocation(shadowProg, "uModel");
    shadowLightVP = gl.GetUniformLocation(shadowProg, "uLightViewProj");
    skyProg = buildProgram(skyVertexSource(), skyFragmentSource(), &log);
    if (!skyProg) {
        Log::line("render: the sky shader does not build: " + log);
        return false;
    }
    skyInv = gl.GetUniformLocation(skyProg, "uInvViewProj");
    skyCam = gl.GetUniformLocation(skyProg, "uCamPos");
    skyTop = gl.GetUniformLocation(skyProg, "uSkyTop");
    skyHorizon = gl.GetUniformLocation(skyProg, "uSkyHorizon");
    skyGround = gl.GetUniformLocation(skyProg, "uGround");
    gl.GenVertexArrays(1, &emptyVao);
    return true;
}

bool GpuResources::upscaleProgram() {
    // Once there is an id or a recorded failure, the earlier result is returned without another
    // attempt.
    if (upscale.id || upscale.failed) return upscale.id != 0;
    if (!upscale.ensure(upscaleVertexSource(), upscaleFragmentSource(), "upscale")) return false;
    upscaleScene = gl.GetUniformLocation(upscale.id, "uScene");
    return true;
}

void GpuResources::bindProgram(MeshProgram& p, const FrameUniforms& u) {
    gl.UseProgram(p.id);
    // Programs keep their uniforms, so later binds in the same frame skip the upload. All calls
    // within a frame must therefore pass the same values in u; different ones would be ignored. A
    // new program has stamp 0, so frame must not be 0 at its first use.
    if (p.stamp == frame) return;
    p.stamp = frame;
    gl.UniformMatrix4fv(p.viewProj, 1, GL_FALSE, u.viewProj.data());
    gl.UniformMatrix4fv(p.shadowMat, 1, GL_FALSE, u.shadowMat.data());
    gl.Uniform1f(p.shadowOffset, u.shadowOffset);
    gl.Uniform3f(p.camPos, u.camPos.x, u.camPos.y, u.camPos.z);
    gl.Uniform3f(p.lightDir, u.lightDir.x, u.lightDir.y, u.lightDir.z);
    gl.Uniform3f(p.lightColor, u.lightColor.x, u.lightColor.y, u.lightColor.z);
    gl.Uniform3f(p.skyAmb, u.skyAmb.x, u.skyAmb.y, u.skyAmb.z);
    gl.Uniform3f(p.groundAmb, u.groundAmb.x, u.groundAmb.y, u.groundAmb.z);
    gl.Uniform3f(p.skyTop, u.skyTop.x, u.skyTop.y, u.skyTop.z);
    gl.Uniform3f(p.skyHorizon, u.skyHorizon.x, u.skyHorizon.y, u.skyHorizon.z);
    gl.Uniform2f(p.fog, u.fogStart, u.fogInv);
    gl.Uniform1i(p.shadowMap, 0);
    // The sign carries the coarse-shadow flag and the size stays one texel: 1/1024, or -1/1024
    // when coarse.
    float texel = (u.coarseShadows ? -1.0f : 1.0f) / kShadowSize;
    gl.Uniform2f(p.shadowTexel, texel, texel);
}

void GpuResources::setItemUniforms(const DrawRef& d, MeshProgram& p) {
    const RenderItem& it = *d.item;
    float nm[9];
    normalMatrix(it.model, nm);
    gl.UniformMatrix4fv(p.model, 1, GL_FALSE, it.model.data());
    gl.UniformMatrix3fv(p.normalMat, 1, GL_FALSE, nm);
    const MaterialDesc& m = *d.material;
    // Material and item colours multiply per channel: a red of 0.5 under a tint of 0.5 gives 0.25.
    // A pattern scale of zero or less is sent as 1.
    gl.Uniform4f(p.tint, m.color.r * it.tint.r, m.color.g * it.tint.g, m.color.b * it.tint.b, m.color.a * it.tint.a);
    gl.Uniform4f(p.params, m.gloss, m.specular, m.patternScale > 0 ? m.patternScale : 1.0f, 0);
}

void GpuResources::drawItem(const DrawRef& d, MeshProgram& p) {
    setItemUniforms(d, p);
    gl.BindVertexArray(d.mesh->vao);
    // The null pointer is a byte offset of 0 into the index buffer recorded in the vertex array,
    // whose indices are 32 bits wide.
    gl.DrawElements(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr);
}

bool makeTarget(int w, int h, GLuint& fbo, GLuint& color, GLuint& depth, bool mipmaps, bool bgra) {
    gl.GenTextures(1, &color);
    gl.BindTexture(GL_TEXTURE_2D, color);
    if (bgra)
        gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(GL_BGRA_EXT), w, h, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
    else
        gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(GL_RGBA8), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 gets storage here. With mipmaps on, the caller must generate the other levels
    // before sampling, or the texture counts as incomplete.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(GL_LINEAR));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(GL_CLAMP_TO_EDGE));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(GL_CLAMP_TO_EDGE));
    gl.GenRenderbuffers(1, &depth);
    gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    gl.GenFramebuffers(1, &fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Framebuffer 0 is bound again on success and failure alike, while the texture and
    // renderbuffer stay bound.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

}  // namespace render::detail
