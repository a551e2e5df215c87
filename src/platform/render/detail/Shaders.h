#pragma once
// Shader sources and program building. Used only inside platform/render.

#include <initializer_list>
#include <string>

#include "platform/render/Materials.h"
#include "platform/render/detail/Gl.h"

namespace render::detail {

/// Vertex attribute slots shared by every mesh program.
enum : GLuint { kAttrPosition = 0, kAttrNormal = 1, kAttrUv = 2, kAttrColor = 3 };

/// The floors' kinds light per vertex (they are flat); the rest per pixel.
bool flatLit(MaterialKind kind);
/// One vertex source for every kind (the floors' lighting is switched on by uFlatLight = 1).
std::string meshVertexSource(bool shadowed);
/// Two programs per material kind, with and without shadow lookups: the kind's pattern and shading
/// are compiled in, nothing branches on it (a software rasteriser runs both sides of a branch).
std::string meshFragmentSource(MaterialKind kind, bool shadowed);
/// A pixel function that only reads every input of the shadowed mesh programs, whole: linked with
/// their vertex source it leaves that function as theirs.
const char* meshInputsFragmentSource();
const char* shadowVertexSource();
const char* shadowFragmentSource();
const char* skyVertexSource();
const char* skyFragmentSource();
const char* upscaleVertexSource();
const char* upscaleFragmentSource();
const char* resolveVertexSource();
const char* resolveFragmentSource();
const char* particleVertexSource();
const char* particleFragmentSource();

// UI: rounded shapes, distance-field glyphs and icons, images.
enum : GLuint { kUiPos = 0, kUiA = 1, kUiB = 2, kUiC = 3, kUiD = 4, kUiE = 5 };
const char* uiShapeVertexSource();
const char* uiShapeFragmentSource();
const char* uiSdfVertexSource();
const char* uiSdfFragmentSource();
const char* uiImageVertexSource();
const char* uiImageFragmentSource();

/// Compiles and links; 0 on failure with the driver's message in `log`.
GLuint buildProgram(const std::string& vertex, const std::string& fragment, std::string* log);

/// A program built when first needed rather than at start-up (most runs never need it).
struct LazyProgram {
    GLuint id = 0;
    bool failed = false;
    /// Builds it on the first call; false from then on when it does not build (logged once as
    /// "render: the `what` shader does not build").
    bool ensure(const char* vertex, const char* fragment, const char* what);
};

/// One attribute of an interleaved vertex buffer.
struct VertexAttr {
    GLuint slot;
    GLint size;
    GLenum type;
    bool normalized;
    size_t offset;
};

/// Binds `vao` with `vbo` as its vertex buffer (left bound) laid out as `attrs`, `stride` bytes a vertex.
void setVertexLayout(GLuint vao, GLuint vbo, GLsizei stride, std::initializer_list<VertexAttr> attrs);

}  // namespace render::detail
