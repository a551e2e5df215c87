#include "app/Systems.h"

#include "app/App.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/GlPainter.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

void installSystems(App& app) {
    World& world = app.world();
    // In the order their seams run within a frame. The UI comes first: its input seam takes presses
    // on interactive elements before the physics room routes the pointer to 3D objects.
    world.ownSystem(std::make_unique<UiSystem>());
    world.ownSystem(std::make_unique<PhysicsSystem>());
    world.ownSystem(std::make_unique<AnimationSystem>());
    AudioDeviceDesc audio;
    // Headless runs keep time by the frame clock, so their sounds end with it rather than the sound card's.
    audio.silent = app.options().headless;
    world.ownSystem(std::make_unique<AudioSystem>(audio));
    if (Window* window = app.window()) {
        auto* render = world.ownSystem(std::make_unique<RenderSystem>(*window));
        // Over everything while the window has lost the focus: the game stands still until it is back.
        render->addOverlay([&app, &world](GlPainter& p) {
            if (!app.pausedByFocus()) return;
            Vec2 size = world.screenSize();
            p.drawRect({0, 0, size.x, size.y}, RectStyle{Color{0.05f, 0.08f, 0.15f, 0.55f}});
            float h = size.y * 0.09f;
            UiRect panel{size.x * 0.2f, size.y * 0.5f - h * 0.5f, size.x * 0.6f, h};
            RectStyle pill;
            pill.fill = Color{1, 1, 1, 0.95f};
            pill.cornerRadius = h * 0.5f;
            pill.shadow = h * 0.06f;
            p.drawRect(panel, pill);
            TextStyle text;
            text.size = h * 0.5f;
            text.color = Color{0.13f, 0.2f, 0.35f, 1};
            text.bold = true;
            p.drawText(panel, "Paused", text);
        });
    }
}
