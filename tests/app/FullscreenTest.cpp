// Fullscreen and back, on whatever video driver the run has (offscreen in CI; a bare X server such as
// Xvfb with no window manager when run with SDL_VIDEODRIVER=x11 and DISPLAY set): the drawable must
// grow to the whole display, the change must come out as one Resized event, and leaving restores it.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "platform/render/Window.h"
#include "platform/render/detail/Gl.h"

namespace {
// The size a Resized event of this poll announces; none when no such event came.
bool polledResize(Window& w, Vec2& size) {
    std::vector<WindowEvent> events;
    bool seen = false;
    for (int i = 0; i < 20 && !seen; ++i) {
        SDL_Delay(10);
        events.clear();
        w.pollEvents(events);
        for (const WindowEvent& e : events)
            if (e.type == WindowEventType::Resized) {
                size = {float(e.width), float(e.height)};
                seen = true;
            }
    }
    return seen;
}
// Whether the far corner of the picture is really there: on a window that only SDL believes to be
// fullscreen, that corner lies outside the surface and reads back as nothing.
bool farCornerDrawn(Window& w) {
    using render::detail::gl;
    w.swap();  // a surface takes its new size at a swap
    gl.ClearColor(1, 0, 1, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    std::vector<uint8_t> px;
    int width = 0, height = 0;
    if (!w.readPixels(px, width, height)) return false;
    const uint8_t* corner = px.data() + size_t(width - 1) * 4;  // top right
    return corner[0] == 255 && corner[1] == 0 && corner[2] == 255;
}
}  // namespace

TEST(Fullscreen, CoversTheDisplayAndComesBack) {
    WindowDesc d;
    d.width = 540;
    d.height = 960;
    d.vsync = false;
    std::string why;
    auto window = Window::create(d, &why);
    if (!window) GTEST_SKIP() << "no window here: " << why;
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
    const Vec2 windowed = window->drawableSize();

    window->setFullscreen(true);
    ASSERT_TRUE(window->fullscreen());
    Vec2 size;
    ASSERT_TRUE(polledResize(*window, size)) << "the new size must be announced";
    EXPECT_EQ(size.x, window->drawableSize().x);
    EXPECT_EQ(size.y, window->drawableSize().y);
    EXPECT_EQ(size.x / window->pixelScale(), float(display.w));
    EXPECT_EQ(size.y / window->pixelScale(), float(display.h));
    // The offscreen driver keeps the surface it was made with, whatever the window's size.
    if (window->driver() != "offscreen") {
        EXPECT_TRUE(farCornerDrawn(*window)) << "the whole picture, not a corner";
    }
    std::vector<WindowEvent> events;
    window->pollEvents(events);
    for (const WindowEvent& e : events) EXPECT_NE(e.type, WindowEventType::Resized) << "announced once";

    window->setFullscreen(false);
    ASSERT_TRUE(polledResize(*window, size));
    EXPECT_EQ(size.x, windowed.x);
    EXPECT_EQ(size.y, windowed.y);
}
