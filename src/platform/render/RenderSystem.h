#pragma once
// The drawing seam of the frame: every shown MeshRenderer seen from the main Camera, lit by the
// first shown Light, then the UI toolkit's canvases and any overlays, into the window's back
// buffer. The frame loop swaps afterwards.
//
//     auto* rs = world.ownSystem(std::make_unique<RenderSystem>(*app.window()));
//     if (!rs->ok()) ... // no GL: run on without drawing
//
// The script console's `screenshot FILE` calls screenshot(world, FILE).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/Renderer.h"

class Window;
class GlPainter;

class RenderSystem : public System {
public:
    /// Starts a renderer on the window's GL context; ok() tells whether that worked.
    explicit RenderSystem(Window& window);
    ~RenderSystem() override;

    bool ok() const { return m_renderer != nullptr; }
    void draw(World& world) override;

    /// Draws `world` now and writes the frame as a PNG file. False (with a log line) without a
    /// renderer or when the file cannot be written.
    bool screenshot(World& world, const std::string& path);

    /// Painting after the UI toolkit's canvases (service screens, debug overlays), in the order added.
    void addOverlay(std::function<void(GlPainter&)> paint);

    Renderer* renderer() { return m_renderer.get(); }
    Window& window() { return *m_window; }
    /// What the last frame drew, for tests and tools.
    const std::vector<RenderItem>& items() const { return m_items; }
    const CameraParams& camera() const { return m_camera; }
    const LightParams& light() const { return m_light; }

private:
    void collect(World& world);

    Window* m_window;
    std::unique_ptr<Renderer> m_renderer;
    std::vector<RenderItem> m_items;
    CameraParams m_camera;
    LightParams m_light;
    std::vector<std::function<void(GlPainter&)>> m_overlays;
};
