/*
 * Fills one process-wide table of OpenGL ES function pointers at run time. A single macro list of
 * names drives the loading: loadGl() resolves them into a local table and copies that to gl only
 * when no required name was missing. The flag behind glLoaded() changes together with the table,
 * and the destructors of GpuResources and ParticlePass ask it before they delete GL objects.
 */
#include "platform/render/detail/Gl.h"

#include <cstring>

namespace render::detail {

GlApi gl{};

namespace {
bool g_loaded = false;

// Each name must be a GlApi member and, with "gl" in front, an entry point: X(Clear) looks up
// "glClear" and fills api.Clear. An entry listed here is required, so one the context may lack
// must stay out.
#define MRT_GL_ENTRIES \
    X(GetString) \
    X(GetError) \
    X(GetIntegerv) \
    X(Viewport) \
    X(Scissor) \
    X(Enable) \
    X(Disable) \
    X(Clear) \
    X(ClearColor) \
    X(ClearDepthf) \
    X(BlendFunc) \
    X(BlendFuncSeparate) \
    X(DepthMask) \
    X(DepthFunc) \
    X(CullFace) \
    X(FrontFace) \
    X(ColorMask) \
    X(PolygonOffset) \
    X(Finish) \
    X(Flush) \
    X(CreateShader) \
    X(ShaderSource) \
    X(CompileShader) \
    X(GetShaderiv) \
    X(GetShaderInfoLog) \
    X(DeleteShader) \
    X(CreateProgram) \
    X(AttachShader) \
    X(BindAttribLocation) \
    X(LinkProgram) \
    X(GetProgramiv) \
    X(GetProgramInfoLog) \
    X(DeleteProgram) \
    X(UseProgram) \
    X(GetUniformLocation) \
    X(Uniform1i) \
    X(Uniform1f) \
    X(Uniform2f) \
    X(Uniform3f) \
    X(Uniform4f) \
    X(UniformMatrix3fv) \
    X(UniformMatrix4fv) \
    X(GenBuffers) \
    X(DeleteBuffers) \
    X(BindBuffer) \
    X(BufferData) \
    X(BufferSubData) \
    X(GenVertexArrays) \
    X(DeleteVertexArrays) \
    X(BindVertexArray) \
    X(EnableVertexAttribArray) \
    X(VertexAttribPointer) \
    X(DrawElements) \
    X(DrawArrays) \
    X(GenTextures) \
    X(DeleteTextures) \
    X(BindTexture) \
    X(ActiveTexture) \
    X(TexImage2D) \
    X(TexSubImage2D) \
    X(TexParameteri) \
    X(PixelStorei) \
    X(GenerateMipmap) \
    X(GenFramebuffers) \
    X(DeleteFramebuffers) \
    X(BindFramebuffer) \
    X(FramebufferTexture2D) \
    X(FramebufferRenderbuffer) \
    X(CheckFramebufferStatus) \
    X(GenRenderbuffers) \
    X(DeleteRenderbuffers) \
    X(BindRenderbuffer) \
    X(RenderbufferStorage) \
    X(RenderbufferStorageMultisample) \
    X(BlitFramebuffer) \
    X(ReadPixels) \
    X(InvalidateFramebuffer) \

}  // namespace

bool loadGl(void* (*getProc)(const char*), const char** missing) {
    GlApi api{};
// The pointer's bytes are copied because a static_cast cannot turn a void* into a function
// pointer; the assert keeps the sizes equal. The name put in missing is a string literal, so it
// stays valid after the return.
#define X(name)                                                        \
    {                                                                  \
        void* p = getProc("gl" #name);                                 \
        if (!p) {                                                      \
            if (missing) *missing = "gl" #name;                        \
            return false;                                              \
        }                                                              \
        static_assert(sizeof(p) == sizeof(api.name));                 \
        std::memcpy(static_cast<void*>(&api.name), &p, sizeof(p));     \
    }
    MRT_GL_ENTRIES
#undef X
    // Optional: the renderer has another way where the context lacks it.
    if (void* p = getProc("glTexStorage2DMultisample"))
        std::memcpy(static_cast<void*>(&api.TexStorage2DMultisample), &p, sizeof(p));
    // Reached only with every required entry found; an earlier return leaves the previous table
    // and flag as they were.
    gl = api;
    g_loaded = true;
    return true;
}

bool glLoaded() { return g_loaded; }

// Resets every pointer to null, so no call may go through gl afterwards. Owners of GL objects must
// be destroyed before this, since their destructors delete nothing once the flag is false.
void unloadGl() {
    gl = GlApi{};
    g_loaded = false;
}

}  // namespace render::detail
