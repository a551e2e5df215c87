/*
 * Draws one frame of a World through the Renderer. draw() first has collect() walk the components
 * and rebuild the items, camera and light from scratch, then hands over the particles, then calls
 * drawFrame(), which paints the UI and the overlays through a callback. The collected state stays
 * in the members after the frame, so it can still be read then. Without a renderer draw() returns
 * before collecting anything.
 */
#include "platform/render/RenderSystem.h"

#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/fx/Particles.h"
#include "platform/render/GlPainter.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"

RenderSystem::RenderSystem(Window& window) : m_window(&window), m_renderer(Renderer::create(window)) {
    if (!m_renderer) Log::line("render: no renderer on this window; the game runs without drawing");
    // Only a starting capacity: clear() in collect() keeps the storage, so later frames seldom
    // allocate.
    m_items.reserve(512);
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::addOverlay(std::function<void(GlPainter&)> paint) { m_overlays.push_back(std::move(paint)); }

void RenderSystem::collect(World& world) {
    m_items.clear();
    Camera* cam = Camera::findMain(world);
    ::Light* sun = nullptr;
    for (Component* c : world.components()) {
        if (!c->isActiveAndEnabled() || c->destroyed()) continue;
        if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
            MeshId mesh = mr->meshId();
            if (mesh == kNoMesh) continue;
            RenderItem it;
            it.mesh = mesh;
            it.material = mr->materialId();
            it.model = mr->object().worldMatrix();
            it.tint = mr->color;
            it.castsShadow = mr->castShadows;
            m_items.push_back(it);
        } else if (!sun) {
            // The first active light in component order wins; once it is found, no further
            // component is tested.
            sun = dynamic_cast<::Light*>(c);
        }
    }

    CameraParams cp;
    if (cam) {
        Object& o = cam->object();
        cp.view = cam->view();
        cp.position = o.position();
        // A screen without height gets aspect 1 instead of a division by zero.
        cp.fovY = cam->verticalFieldOfView(world.screenSize().y > 0 ? world.screenSize().x / world.screenSize().y : 1);
        cp.nearClip = cam->nearClip;
        cp.farClip = cam->farClip;
        // The camera's background is the horizon; overhead the sky runs deeper and bluer.
        Color bg = cam->background;
        cp.skyHorizon = bg;
        cp.skyTop = {bg.r * 0.45f, bg.g * 0.7f, std::min(1.0f, bg.b * 1.05f), 1};
        // The haze has to end by the far plane and start no later than halfway there. With the
        // defaults 35 and 140, a far clip of 50 gives an end of 50 and a start of 25; one of 300
        // changes neither.
        cp.fogEnd = std::min(cp.fogEnd, cam->farClip);
        cp.fogStart = std::min(cp.fogStart, cp.fogEnd * 0.5f);
    } else {
        Log::once("render: the scene has no shown Camera; only the UI is drawn");
        // Items were gathered before the camera was known to be missing, so they are dropped here;
        // the camera parameters stay at their defaults.
        m_items.clear();
    }
    m_camera = cp;

    LightParams lp;
    if (sun) {
        Vec3 dir = sun->object().forward();
        // A zero vector gives no direction to light from, so the default one stays.
        if (!dir.isZero()) lp.direction = dir;
        lp.color = sun->color;
        lp.intensity = sun->intensity;
        lp.ambient = sun->ambient;
        lp.groundAmbient = sun->groundAmbient;
        lp.shadowDistance = sun->shadowDistance;
    }
    m_light = lp;
}

void RenderSystem::draw(World& world) {
    if (!m_renderer) return;
    collect(world);
    ParticleSystem* fx = world.system<ParticleSystem>();
    // The empty span matters: it replaces the particles of an earlier frame, whose storage may be
    // gone.
    m_renderer->setParticles(fx ? fx->particles() : std::span<const Particle>{});
    UiSystem* ui = world.system<UiSystem>();
    m_renderer->drawFrame(m_items, m_camera, m_light, [&](GlPainter& p) {
        if (ui) ui->paint(world, p);
        for (auto& overlay : m_overlays) overlay(p);
    });
}

bool RenderSystem::screenshot(World& world, const std::string& path) {
    if (!m_renderer) {
        Log::line("render: screenshot " + path + ": there is no renderer");
        return false;
    }
    // Drawing anew puts this world's frame in the back buffer, which has to be read before the
    // next swap.
    draw(world);
    return m_renderer->screenshot(path);
}
