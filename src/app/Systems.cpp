#include "app/Systems.h"

#include "app/App.h"
#include "app/Overlays.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/fx/Particles.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/GlPainter.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdk/SdkScreensSystem.h"
#include "platform/sdk/GamesSim.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <filesystem>

SdkScreensSystem* installRooms(World& world, bool silentAudio, const std::string& servicesFolder) {
    // The SDK screens cover the game: they take the pointer before anything under them sees it.
    auto* sdk = world.ownSystem(std::make_unique<SdkScreensSystem>());
    // In the order their seams run within a frame. The UI comes first: its input seam takes presses
    // on interactive elements before the physics room routes the pointer to 3D objects.
    world.ownSystem(std::make_unique<UiSystem>());
    world.ownSystem(std::make_unique<PhysicsSystem>());
    world.ownSystem(std::make_unique<AnimationSystem>());
    world.ownSystem(std::make_unique<ParticleSystem>());
    AudioDeviceDesc audio;
    audio.silent = silentAudio;
    world.ownSystem(std::make_unique<AudioSystem>(audio));
    GameServicesHub::install(world.ownSystem(std::make_unique<GamesSim>(world, servicesFolder)));
    return sdk;
}

void installSystems(App& app) {
    World& world = app.world();
    // Kept next to the progress, so a run with a throwaway data folder keeps its scores there too.
    const std::string& progress = app.store().path();
    // Headless runs keep time by the frame clock, so their sounds end with it rather than the sound card's.
    auto* sdk = installRooms(world, app.options().headless,
                             progress.empty() ? std::string() : std::filesystem::path(progress).parent_path().string());
    if (Window* window = app.window()) {
        auto* render = world.ownSystem(std::make_unique<RenderSystem>(*window));
        render->addOverlay([sdk, &world](GlPainter& p) { sdk->paint(p, world.screenSize()); });
        struct NoticeQueue {
            size_t shown = 0;     // notices already shown in full
            double since = -1;    // when the current one first appeared
        };
        render->addOverlay([&app, &world, queue = NoticeQueue{}](GlPainter& p) mutable {
            Vec2 size = world.screenSize();
            // Messages for the player, each shown for a while from the moment it is first drawn.
            const std::vector<std::string>& notices = app.store().notices();
            double now = world.time().unscaledTime;
            size_t& shown = queue.shown;
            double& since = queue.since;
            constexpr double kNoticeSeconds = 8;
            if (shown < notices.size()) {
                if (since < 0) since = now;
                double age = now - since;
                float fade = static_cast<float>(std::min({1.0, age * 4, (kNoticeSeconds - age) * 2}));
                if (age < kNoticeSeconds) Overlays::notice(p, size, notices[shown], std::max(fade, 0.0f));
                else { ++shown; since = -1; }
            }
            // Over everything while the window has lost the focus: the game stands still until it is back.
            if (app.pausedByFocus()) Overlays::paused(p, size);
        });
    }
}
