#pragma once
// The forward renderer: one directional light with a soft shadow, hemisphere ambient, procedural
// materials, glass in one sorted pass, the 3D view drawn at a reduced scale and stretched to the
// window, and full-size UI on top. Needs the Window's GL context to be current.
//
// Contents: frame description (RenderItem, CameraParams, LightParams) · Renderer · screenshots ·
// UI images and thumbnails.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Materials.h"
#include "platform/render/Meshes.h"

class Window;
class GlPainter;
struct Particle;

/// One mesh to draw this frame.
struct RenderItem {
    MeshId mesh = kNoMesh;
    MaterialId material = kNoMaterial;  ///< kNoMaterial draws as "color"
    Mat4 model;                         ///< object to world
    Color tint{1, 1, 1, 1};             ///< multiplies the material colour; alpha below 1 fades the item
    bool castsShadow = true;
};

struct CameraParams {
    Mat4 view;            ///< world to camera (Mat4::view)
    Vec3 position{};      ///< world position, for specular and fog
    float fovY = 60;      ///< vertical field of view, degrees
    float nearClip = 0.3f;
    float farClip = 300;
    Color skyHorizon = srgb(0xCFE9FF);  ///< background at the horizon
    Color skyTop = srgb(0x6BB8FF);      ///< background overhead
    float fogStart = 35;  ///< distance where the haze towards the horizon colour begins (0 = no haze)
    float fogEnd = 140;
};

struct LightParams {
    Vec3 direction{0.35f, -0.8f, 0.5f};  ///< the way the light travels (need not be unit length)
    Color color{1.0f, 0.96f, 0.9f, 1};
    float intensity = 1.6f;
    Color ambient{0.5f, 0.58f, 0.7f, 1};      ///< light from the sky (upward-facing surfaces)
    Color groundAmbient{0.3f, 0.25f, 0.2f, 1};  ///< bounce from the floor (downward-facing surfaces)
    /// Half the size in world units of the region around the view that gets shadows.
    float shadowDistance = 40;
};

enum class RenderStage { Shadow, Opaque, Sky, Transparent, Upscale, Ui, Count };

/// Timings and counts of the last frame, for benchmarks and logs.
struct RenderStats {
    /// Process CPU milliseconds per stage (rasteriser threads included); only with setProfiling(true).
    float stageCpuMs[int(RenderStage::Count)] = {};
    int itemsDrawn = 0, itemsCulled = 0, itemsCoarse = 0, shadowCasters = 0, drawCalls = 0, programsCompiled = 0;
    int triangles = 0, shadowTriangles = 0;  ///< drawn into the 3D view and into the shadow map
    int shadowedItems = 0;                   ///< opaque items a shadow may reach (the rest skip the lookups)
    int redrawnPixels = 0;                   ///< of the 3D view, this frame
    int redrawnShadowTexels = 0;             ///< of the shadow map, this frame
    bool wholeView = false;                  ///< the 3D view was drawn whole (not only what changed)
    int sceneWidth = 0, sceneHeight = 0;
    int sceneSamples = 1;  ///< a pixel of the 3D view was drawn with
};

/// Ways of saving work; each can be switched to see what it buys.
struct RenderOptions {
    /// On software rasterisers, take the 3D view to the window through a CPU stretch and a copy
    /// rather than a textured draw over the whole window.
    bool cpuStretch = true;
    /// Draw items (and floor cells) that no caster's shadow can reach without shadow lookups. Off:
    /// since only what changed is redrawn, the lookups it saves cost less than the programs it
    /// adds (three in the play scene, each about 1.3 MB of driver memory and a compile); a play
    /// frame took 9.7 CPU-ms with it and 8.9 without, on two cores.
    bool shadowCulling = false;
    /// Draw things a few pixels across, and cast small shadows, with the meshes' tiny copies.
    bool tinyMeshes = true;
    /// Redraw only the parts of the 3D view (and of the shadow map) where something (or its
    /// shadow) changed since the last frame; all of it when the camera, the light or the sizes change.
    bool incremental = true;
    /// Samples a pixel of the 3D view is drawn with, for edges of the pad, the ring and the rack
    /// without stair-steps: 1 is none; 0 leaves it to the renderer, which takes four on a GPU. A
    /// software rasteriser takes four only while the camera rests, where they show most and a
    /// frame redraws only what changed: they took a play frame from 7.5 to 13.9 ms (p50, 11 to
    /// 21 CPU-ms) on two cores, and would have taken a moving camera's frame, drawn whole, from
    /// 17 to 47 CPU-ms.
    int antialiasSamples = 0;
    /// While the camera moves every pixel of the view is drawn anew each frame, and motion hides
    /// detail: the view is then drawn at most at this scale of the window (1 = as when still),
    /// and sharp again on the first frame the camera rests.
    float movingScale = 0.55f;
};

class Renderer {
public:
    /// Sets up GL state, targets and the UI painter on `window`'s context. Returns nullptr (and logs)
    /// when the context cannot do what the renderer needs.
    static std::unique_ptr<Renderer> create(Window& window);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws one frame into the window's back buffer: shadow map, 3D view, then `ui` (may be empty)
    /// at full resolution. Does not swap.
    void drawFrame(const std::vector<RenderItem>& items, const CameraParams& camera, const LightParams& light,
                   const std::function<void(GlPainter&)>& ui);

    /// The particles the next drawFrame() (only that one) draws over the 3D view; they must stay
    /// valid until it returns.
    void setParticles(std::span<const Particle> particles);

    /// Waits until the GPU (or Mesa's rasteriser threads) has finished every command; benchmarks.
    void finish();
    /// Waits for each stage of a frame and records its CPU time in stats(); slows frames down.
    void setProfiling(bool on);

    /// Writes what has been drawn since the last swap as a PNG (call after drawFrame, before swap).
    bool screenshot(const std::string& path);

    void setOptions(const RenderOptions& o) { m_options = o; }
    const RenderOptions& options() const { return m_options; }

    /// Scale of the 3D view relative to the window (0.25..1). The UI is always full size.
    void setSceneScale(float scale);
    float sceneScale() const { return m_sceneScale; }
    /// Drawable size of the window in pixels, as of the last frame.
    Vec2 screenSize() const;
    const RenderStats& stats() const { return m_stats; }

    /// Compiles the program of every material kind now (otherwise each is built on first use).
    void warmUp();

    // --- Images for the UI ------------------------------------------------------------------
    /// Registers (or replaces) an RGBA image, rows top first, for GlPainter::drawImage.
    void addImage(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba);
    bool hasImage(std::string_view name) const;
    /// Renders a mesh on a transparent background into image `name` (sizePx square), lit from the
    /// front left, turned by `rotation` and framed to fit.
    bool makeThumbnail(const std::string& name, MeshId mesh, MaterialId material, Color tint, int sizePx,
                       Quat rotation = Quat::euler({-15, 25, 0}));

    GlPainter& painter();

    struct Impl;

private:
    Renderer();
    std::unique_ptr<Impl> m_impl;
    Window* m_window = nullptr;
    float m_sceneScale = 0.75f;
    RenderOptions m_options;
    RenderStats m_stats;
};
