#pragma once
// The GL side of the UI painter: vertex batches per kind (shapes, distance-field glyphs and icons,
// images), the glyph atlas texture and the named images. Used only inside platform/render.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/GlPainter.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/detail/Gl.h"
#include "platform/render/detail/Shaders.h"

struct GlPainter::Impl {
    struct ShapeVertex {
        float x, y, lx, ly, hx, hy;
        float radius, outline, soft, radial;  // radius -1 = ellipse
        uint32_t fill, outlineColor;
    };
    struct SdfVertex {
        float x, y, u, v;
        float scale, outline, soft, unused;
        uint32_t color, outlineColor;
    };
    struct ImageVertex {
        float x, y, u, v;
        uint32_t color;
    };
    enum class Kind { Shape, Sdf, Image };
    struct Command {
        Kind kind;
        GLuint texture;
        bool premultiplied;
        uint32_t first, count;
        int clip;  // index into clipRects, -1 = none
    };
    struct Image {
        GLuint texture = 0;
        int width = 0, height = 0;
        bool premultiplied = false;
        bool flipped = false;  // rows bottom up (rendered by GL)
    };

    /// Builds the programs and buffers; nullptr (logged) when they do not build.
    static std::unique_ptr<Impl> create();
    ~Impl();

    void begin(Vec2 screen);
    /// Draws everything batched since begin(); returns the number of draw calls.
    int flush();

    void addImage(const std::string& name, int w, int h, const std::vector<uint8_t>& rgba, bool premultiplied);
    /// Takes ownership of a GL texture as image `name`.
    void adoptTexture(const std::string& name, GLuint texture, int w, int h, bool premultiplied, bool flipped);
    bool hasImage(std::string_view name);
    const Image* image(std::string_view name);

    // Emission.
    void shape(Vec2 centre, Vec2 half, float angle, float radius, float outline, float soft, float radial, Color top,
               Color bottom, Color outlineColor, float expand);
    void sdfQuad(const PlacedGlyph& g, float angle, Color color, float outline, Color outlineColor, float soft, Vec2 offset,
                 bool flipX = false, bool flipY = false);
    void imageQuad(const Image& img, GLuint texture, const UiRect& r, Color tint);
    void text(const UiRect& rect, std::string_view text, const TextStyle& style, const TextEffects& effects);
    uint32_t pack(Color c) const;

    TextRenderer* fonts = nullptr;
    GLuint shapeProg = 0, sdfProg = 0;
    render::detail::LazyProgram imageProg;
    /// Builds the image program on first use (a HUD of shapes and text never needs it); false when it does not build.
    bool imageProgram();
    GLint shapeScreen = -1, sdfScreen = -1, sdfAtlasInv = -1, sdfAtlas = -1, sdfDistance = -1,
                          imageScreen = -1, imageTex = -1, imagePremul = -1;
    GLuint vao[3] = {0, 0, 0}, vbo[3] = {0, 0, 0};
    GLuint atlasTex = 0;
    uint32_t atlasGeneration = 0;
    int atlasHeight = 0;

    std::unordered_map<std::string, Image> images;
    /// "thumb:MESH" icons asked for before their picture exists; the renderer makes them before its
    /// next frame, outside the UI batch. Each name is asked for once.
    std::vector<std::string> wantedThumbnails;
    std::unordered_set<std::string> askedThumbnails;
    std::vector<ShapeVertex> shapes;
    std::vector<SdfVertex> sdfs;
    std::vector<ImageVertex> imageVerts;
    std::vector<Command> commands;
    std::vector<UiRect> clipRects;  // every clip used this frame
    std::vector<int> clipStack;
    std::vector<float> opacityStack;
    float opacity = 1;
    Vec2 screen{1, 1};
    std::vector<PlacedGlyph> scratch;
};
