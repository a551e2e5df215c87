// GLSL ES 3.00 sources, from the .glsl files in shaders/. Lighting is done in linear space and
// converted to sRGB at the end of each fragment; every program writes premultiplied alpha.

#include <vector>

#include "platform/core/Log.h"
#include "platform/render/detail/Shaders.h"
#include "ShaderText.h"

namespace render::detail {

namespace {

using namespace render::shaders;

// In MaterialKind order.
const char* const kMaterialMain[] = {
    kMaterialColorFrag,     kMaterialUnlitFrag,     kMaterialWoodFrag,      kMaterialCourtFrag,
    kMaterialHallFrag,      kMaterialGlassFrag,     kMaterialMetalFrag,     kMaterialPlasticFrag,
    kMaterialPaintedFrag,   kMaterialRingWhiteFrag, kMaterialRingBlueFrag,  kMaterialRingLifeFrag,
    kMaterialRingNepalFrag, kMaterialRingDonutFrag,
};

// The array takes its size from its initialiser, so a kind added without a shader stops the build
// here. Only the count is checked: two entries in the wrong order would still compile.
static_assert(sizeof(kMaterialMain) / sizeof(kMaterialMain[0]) == size_t(MaterialKind::Count),
              "one shader per material kind");

// The driver's message about a shader or a program, through the pair of queries for its kind.
template <class GetIv, class GetLog>
std::string infoLog(GLuint id, GetIv getIv, GetLog getLog) {
    // Stays 0 if the query writes nothing; the buffer then still holds one zero byte, and the
    // result is an empty string.
    GLint n = 0;
    getIv(id, GL_INFO_LOG_LENGTH, &n);
    std::vector<char> buf(size_t(n > 1 ? n : 1));
    getLog(id, GLsizei(buf.size()), nullptr, buf.data());
    return buf.data();
}

// Returns a shader the caller must delete, or 0 with the stage and the driver's message in `log`,
// which may be null.
GLuint compile(GLenum type, const std::string& src, std::string* log) {
    GLuint s = gl.CreateShader(type);
    const char* p = src.c_str();
    gl.ShaderSource(s, 1, &p, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The message belongs to the shader object, so it is fetched before the delete.
        if (log) *log = (type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + infoLog(s, gl.GetShaderiv, gl.GetShaderInfoLog);
        gl.DeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Kinds listed here get FLAT_LIGHT defined in their fragment source.
bool flatLit(MaterialKind kind) {
    return kind == MaterialKind::Wood || kind == MaterialKind::Court || kind == MaterialKind::Hall;
}

// The version directive has to come first in GLSL ES 3.00, and the define has to precede the text
// it switches. meshFragmentSource() adds the same define for the same flag, so build both stages
// with one value of `shadowed`.
std::string meshVertexSource(bool shadowed) {
    std::string s = "#version 300 es\n";
    if (!shadowed) s += "#define NO_SHADOW\n";
    return s + kMeshVert;
}

// Joins version, defines, common code, the kind's own code and main(), in that order. Wood without
// shadows, for example, gets FLAT_LIGHT and NO_SHADOW; Unlit with shadows gets only KEEP_ALL.
std::string meshFragmentSource(MaterialKind kind, bool shadowed) {
    std::string s = "#version 300 es\n";
    if (flatLit(kind)) s += "#define FLAT_LIGHT\n";
    if (kind == MaterialKind::Unlit) s += "#define KEEP_ALL\n";
    if (!shadowed) s += "#define NO_SHADOW\n";
    s += kMeshCommonFrag;
    // A value outside the enum falls back to entry 0, the colour shader; the cast to size_t turns
    // a negative one into a huge index, so one comparison covers both ends.
    s += kMaterialMain[size_t(kind) < size_t(MaterialKind::Count) ? size_t(kind) : 0];
    // GLSL wants functions declared before they are called, so main() goes last; shade() and
    // keepInputs() must come from the text above it.
    s += "void main() {\n    shade();\n    keepInputs();\n}\n";
    return s;
}

// Reads all four inputs, so none of them can be dropped as unused; the vertex shader linked with
// it must declare vA to vD as vec4 outputs.
const char* meshInputsFragmentSource() {
    return "#version 300 es\nprecision highp float;\nin vec4 vA;\nin vec4 vB;\nin vec4 vC;\nin vec4 vD;\n"
           "out vec4 fragColor;\nvoid main() { fragColor = vA + vB + vC + vD; }\n";
}

const char* shadowVertexSource() { return kShadowVert; }
const char* shadowFragmentSource() { return kShadowFrag; }
const char* particleVertexSource() { return kParticleVert; }
const char* particleFragmentSource() { return kParticleFrag; }
const char* skyVertexSource() { return kSkyVert; }
const char* upscaleVertexSource() { return kUpscaleVert; }
const char* upscaleFragmentSource() { return kUpscaleFrag; }
const char* resolveVertexSource() { return kResolveVert; }
const char* resolveFragmentSource() { return kResolveFrag; }
const char* skyFragmentSource() { return kSkyFrag; }
const char* uiShapeVertexSource() { return kUiShapeVert; }
const char* uiShapeFragmentSource() { return kUiShapeFrag; }
const char* uiSdfVertexSource() { return kUiSdfVert; }
const char* uiSdfFragmentSource() { return kUiSdfFrag; }
const char* uiImageVertexSource() { return kUiImageVert; }
const char* uiImageFragmentSource() { return kUiImageFrag; }

// Builds on the first call and remembers the outcome either way. After a failure `failed` stays
// set, so later calls return false at once, without compiling or logging again every frame.
bool LazyProgram::ensure(const char* vertex, const char* fragment, const char* what) {
    if (id || failed) return id != 0;
    std::string log;
    id = buildProgram(vertex, fragment, &log);
    if (!id) {
        failed = true;
        Log::line(std::string("render: the ") + what + " shader does not build: " + log);
    }
    return id != 0;
}

// Leaves both `vao` and `vbo` bound on return.
void setVertexLayout(GLuint vao, GLuint vbo, GLsizei stride, std::initializer_list<VertexAttr> attrs) {
    gl.BindVertexArray(vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
    for (const VertexAttr& a : attrs) {
        gl.EnableVertexAttribArray(a.slot);
        // Records the buffer bound to GL_ARRAY_BUFFER at this moment in the bound vertex array,
        // which is why both binds come first. The pointer argument is really a byte offset into
        // that buffer.
        gl.VertexAttribPointer(a.slot, a.size, a.type, a.normalized ? GL_TRUE : GL_FALSE, stride,
                               reinterpret_cast<const void*>(a.offset));
    }
}

// Returns a program the caller owns, or 0 with the reason in `log`. The vertex stage is compiled
// first, so when both stages are broken only its message is reported.
GLuint buildProgram(const std::string& vertex, const std::string& fragment, std::string* log) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, log);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, log);
    if (!fs) {
        gl.DeleteShader(vs);
        return 0;
    }
    GLuint p = gl.CreateProgram();
    gl.AttachShader(p, vs);
    gl.AttachShader(p, fs);
    gl.LinkProgram(p);
    // Attached shaders are only marked here; GL frees them once the program is deleted, so no
    // caller has to keep track of them.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (log) *log = "link: " + infoLog(p, gl.GetProgramiv, gl.GetProgramInfoLog);
        gl.DeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace render::detail
