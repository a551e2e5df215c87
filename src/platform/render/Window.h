#pragma once
// The game's window: an OpenGL ES 3.0 context, portrait by default, with pointer (mouse and touch),
// back key, fullscreen toggle and focus events translated into plain structs. Whoever owns the frame
// loop polls it once a frame and swaps after drawing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ImageFile.h"  // saveImage writes through writeImage

struct WindowDesc {
    std::string title = "Movira Ring Toss";
    int width = 540;   ///< window size in screen coordinates (points)
    int height = 960;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    /// Frame cap in frames per second when vsync is not available (0 = uncapped).
    int maxFps = 60;
    /// Keeps the window off screen (tools, benchmarks); the context works as usual.
    bool hidden = false;
    /// The game's cache folder (Paths::cacheDir() or a tool's own): Mesa keeps its compiled shaders
    /// in "mesa" inside it. Empty: the driver's own default.
    std::string cacheDir;
};

enum class WindowEventType {
    PointerDown,  ///< primary pointer (left mouse button or first finger) went down
    PointerMove,
    PointerUp,
    Back,         ///< Escape, the device back key, or a gamepad's B button
    Key,          ///< a navigation key, see `key`
    FocusLost,
    FocusGained,
    Resized,      ///< the drawable changed size (also after a fullscreen toggle)
    Wheel,        ///< the mouse wheel turned, see `wheel`
    Quit,
};

/// Navigation keys for menus (arrows, Tab, Enter/Space; gamepad d-pad and A map onto them).
enum class WindowKey { None, Up, Down, Left, Right, Tab, Activate };

struct WindowEvent {
    WindowEventType type = WindowEventType::Quit;
    Vec2 position{};  ///< pointer events: drawable pixels, origin top left
    WindowKey key = WindowKey::None;
    bool shift = false;  ///< Key events: Shift was held (Shift+Tab goes back)
    int width = 0, height = 0;  ///< Resized: new drawable size in pixels
    Vec2 wheel{};  ///< Wheel: notches, +y away from the player, +x to the right (natural scrolling undone)
};

class Window {
public:
    /// Opens the window and its GL context and loads the GL entry points. Returns nullptr and fills
    /// `error` (when given) when no window or no ES 3.0 context can be had; without `error` the
    /// reason goes to the log. With no display and no video driver asked for by name, it fails.
    static std::unique_ptr<Window> create(const WindowDesc& desc = {}, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Takes every pending event, appending the translated ones to `out` (which is not cleared).
    /// F11 and Alt+Enter toggle fullscreen here and come out as a Resized event.
    void pollEvents(std::vector<WindowEvent>& out);

    /// Shows the drawn frame; sleeps to the frame cap when vsync is not in effect.
    void swap();

    /// Size in pixels of the GL drawable (HiDPI: larger than the window size).
    Vec2 drawableSize() const;
    /// Size in screen coordinates.
    Vec2 windowSize() const;
    /// Drawable pixels per screen coordinate (1 without HiDPI).
    float pixelScale() const;

    bool fullscreen() const { return m_fullscreen; }
    /// Switches to desktop fullscreen and back; leaving fullscreen restores the windowed size.
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!m_fullscreen); }
    /// Resizes the window (screen coordinates); ignored while fullscreen.
    void setSize(int width, int height);

    /// True when swaps wait for the display; otherwise swap() caps the frame rate itself.
    bool vsyncActive() const { return m_vsync; }
    /// The video driver in use ("x11", "wayland", "offscreen", ...).
    const std::string& driver() const { return m_driver; }
    /// "renderer / version" of the GL context, for logs and reports.
    const std::string& glDescription() const { return m_glDescription; }

    /// Reads the back buffer (what has been drawn since the last swap) as RGBA rows, top row first.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
    /// Writes the back buffer as an image file (see writeImage); logs and returns false on failure.
    bool saveImage(const std::string& path) const;

private:
    Window() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_fullscreen = false;
    bool m_vsync = false;
    int m_maxFps = 60;
    int m_windowedW = 540, m_windowedH = 960;
    uint64_t m_lastSwapTicks = 0;
    std::string m_driver;
    std::string m_glDescription;
};
