#pragma once
// What the renderer keeps on the GPU: meshes, the mesh programs (built on first use) and the fixed
// programs, and how an item is drawn with them. Used only inside platform/render.

#include <memory>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/detail/Gl.h"
#include "platform/render/detail/Shaders.h"

namespace render::detail {

class ShaderWarmer;

/// Texels along each side of the shadow map.
constexpr int kShadowSize = 1024;

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    uint32_t revision = 0;
    Vec3 centre{};
    float radius = 0;
    bool empty = true;
    int gridCells = 0;  // see MeshData::gridCells
    Vec3 boundsMin{}, boundsMax{};
};

struct MeshProgram {
    GLuint id = 0;
    bool failed = false;
    uint64_t stamp = 0;  // frame whose shared uniforms are set
    GLint model = -1, normalMat = -1, viewProj = -1, shadowMat = -1, shadowOffset = -1, camPos = -1,
          lightDir = -1, lightColor = -1, skyAmb = -1, groundAmb = -1, skyTop = -1, skyHorizon = -1, fog = -1,
          tint = -1, params = -1, shadowMap = -1, shadowTexel = -1;
};

/// One item as a pass draws it.
struct DrawRef {
    const RenderItem* item;
    const MaterialDesc* material;
    GpuMesh* mesh;
    float depth;  // distance of the bounds' centre from the eye
    int kind;
    float order = 0;  // opaque draw order: near and small first, so the depth test spares hidden pixels
    Vec3 centre{};    // world bounding sphere
    float radius = 0;
    bool shadowed = false;  // some caster's shadow may fall on it: drawn with shadow lookups
};

/// Everything a frame's mesh programs share.
struct FrameUniforms {
    Mat4 viewProj, shadowMat;
    Vec3 camPos, lightDir, lightColor, skyAmb, groundAmb, skyTop, skyHorizon;
    float fogStart = 0, fogInv = 0, shadowOffset = 0;
    bool coarseShadows = false;  // one shadow comparison a pixel (a moving camera's frames)
};

struct GpuResources {
    std::vector<std::unique_ptr<GpuMesh>> meshes;  // stable addresses: draw lists point into it
    MeshProgram programs[2][size_t(MaterialKind::Count)];  // [shadowed]
    GLuint shadowProg = 0;
    GLint shadowModel = -1, shadowLightVP = -1;
    GLuint skyProg = 0;
    GLint skyInv = -1, skyCam = -1, skyTop = -1, skyHorizon = -1, skyGround = -1;
    // The stretch to the window as a draw of our own rather than a framebuffer blit: its program
    // lands in the shader cache, the driver's blit shaders are built anew at every start. Built
    // when first needed (never, where the CPU stretches the view).
    LazyProgram upscale;
    GLint upscaleScene = -1;
    GLuint emptyVao = 0;  // for the full-screen triangles, which have no vertex data
    uint64_t frame = 0;   // set shared uniforms once a frame per program
    int compiled = 0, compiledThisFrame = 0;
    ShaderWarmer* warmer = nullptr;  // told of each mesh program the frame comes to

    GpuResources() = default;
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;
    ~GpuResources();

    /// The mesh on the GPU, uploaded again when its data changed; nullptr for an unknown id.
    GpuMesh* gpuMesh(MeshId id);
    /// The program to draw `kind` with (see the .cpp for which); nullptr when none builds.
    MeshProgram* drawProgram(MaterialKind kind, bool shadowed);
    /// The program of `kind`, built now when it is not yet; nullptr when it does not build.
    MeshProgram* program(MaterialKind kind, bool shadowed);
    /// The shadow and sky programs, which every frame needs; false (logged) when one does not build.
    bool buildFixedPrograms();
    /// The upscale program, built when first asked for; false (logged once) when it does not build.
    bool upscaleProgram();

    /// Uses `p`, setting this frame's shared uniforms on its first use in the frame.
    void bindProgram(MeshProgram& p, const FrameUniforms& u);
    void setItemUniforms(const DrawRef& d, MeshProgram& p);
    void drawItem(const DrawRef& d, MeshProgram& p);
};

/// Binds `vao` with `vbo` (left bound) laid out as a buffer of Vertex.
void setMeshVertexLayout(GLuint vao, GLuint vbo);

/// A colour texture with a depth buffer as a framebuffer; false when it is incomplete (the names
/// made so far are left for the caller to delete).
bool makeTarget(int w, int h, GLuint& fbo, GLuint& color, GLuint& depth, bool mipmaps, bool bgra = false);

}  // namespace render::detail
