/*
 * Runs the game from start-up to exit, in a window or headless. For a windowed run, run() opens
 * the window first; start() then builds the store, world and systems and loads a scene, and a
 * script or a frame loop drives frame() until a quit event, a signal or the end of the script.
 * Each windowed frame turns the polled events into world input before the world advances, and
 * keeps them so the loop can tell whether the player is active. The store outlives the world,
 * because scenes may write progress while they are torn down.
 */
#include "app/App.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

#include "app/GameInfo.h"
#include "app/ScriptConsole.h"
#include "app/Systems.h"
#include "platform/content/Assets.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/audio/SoundLog.h"
#include "platform/os/Paths.h"
#include "platform/os/Settings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/Window.h"
#include "platform/store/ProgressStore.h"

namespace {
// A function-local static is built on first use, so a hook can be registered from another file's
// static initialiser whatever the initialisation order. Hooks stay for the life of the process and
// run for every App started afterwards.
std::vector<std::function<void(App&)>>& setupHooks() {
    static std::vector<std::function<void(App&)>> hooks;
    return hooks;
}

// A type the standard lets a signal handler write. The handler just sets it and the frame loops
// test it between frames, so they return normally instead of the process dying before the flush in
// ~App.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
}  // namespace

void App::addSetupHook(std::function<void(App&)> hook) { setupHooks().push_back(std::move(hook)); }

App::App(Options options) : m_options(std::move(options)) {}

App::~App() {
    m_world.reset();
    m_window.reset();  // scene hooks may still write progress
    // Null when run() gave up before start(), as when no window opens. The flush catches what the
    // world wrote while closing, and the global pointer is cleared before m_store is freed, so it
    // cannot dangle.
    if (m_store) {
        m_store->flush();
        Store::install(nullptr);
    }
}

bool App::start() {
    if (m_started) return true;
    m_started = true;
    // Tests whether a seed was given, not its value: a seed of 0 is used as it stands, and the
    // clock is read just when there is none.
    Random::seed(m_options.seed ? *m_options.seed
                                : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    Settings::load(Assets::dir().string(), Paths::configDir());
    m_store = std::make_unique<ProgressStore>(m_options.dataDir.empty() ? Paths::dataDir() : m_options.dataDir);
    Store::install(m_store.get());

    m_world = std::make_unique<World>();
    if (m_options.windowWidth > 0) m_world->setScreenSize({float(m_options.windowWidth), float(m_options.windowHeight)});
    SceneLoader::install(*m_world);
    installSystems(*this);
    for (auto& hook : setupHooks()) hook(*this);

    std::string scene = m_options.scene.empty() ? GameInfo::firstScene() : m_options.scene;
    if (m_options.mode > 0) GameInfo::prepareLoadout(*m_world, m_options.mode);
    if (!SceneLoader::validName(scene)) {
        Log::line("movira-ring-toss: \"" + scene + "\" is not a scene name");
        return false;
    }
    // A script loads its own scenes; without one the first scene must be there.
    if (m_options.script.empty() && !m_world->loadSceneNow(scene)) return false;
    // A script with a named scene starts in that scene; a script alone starts with none loaded
    // here. The line above covers runs without a script, which load the named scene or else the
    // first one.
    if (!m_options.script.empty() && !m_options.scene.empty() && !m_world->loadSceneNow(scene)) return false;
    return true;
}

void App::frame(float seconds) {
    if (m_window) {
        handleWindowEvents();
        m_world->frame(seconds);
        m_window->swap();
        return;
    }
    m_world->frame(seconds);
}

void App::setFocusPause(bool paused) {
    // A repeated focus loss must stop here. At scale 1 the first loss saves 1 and sets 0; a second
    // would save that 0, and regaining focus would then restore 0 and leave the game frozen.
    if (paused == m_pausedByFocus) return;
    m_pausedByFocus = paused;
    if (paused) {
        // The pointer is let go with the focus, but the player never lifted the finger: a drag under
        // way ends without a throw, so nothing flies or is counted when the player comes back.
        Input& in = m_world->input();
        if (in.pointerHeld) in.cancel();
        // Saved rather than assumed to be 1, so a game that was already stopped or slowed is still
        // so when the focus returns.
        m_scaleBeforePause = m_world->time().timeScale;
        m_world->setTimeScale(0);
    } else {
        m_world->setTimeScale(m_scaleBeforePause);
    }
}

void App::handleWindowEvents() {
    m_events.clear();
    m_window->pollEvents(m_events);
    Input& in = m_world->input();
    for (const WindowEvent& e : m_events) {
        switch (e.type) {
        case WindowEventType::PointerDown: in.press(e.position); break;
        case WindowEventType::PointerMove: in.move(e.position); break;
        case WindowEventType::PointerUp:
            if (in.pointerHeld) in.release(e.position);
            break;
        case WindowEventType::Back: in.backPressed = true; break;
        // Wheel steps add up when several arrive in one poll; the key and back inputs are flags,
        // so repeats within a poll count once.
        case WindowEventType::Wheel: in.wheel = in.wheel + e.wheel; break;
        case WindowEventType::Key:
            switch (e.key) {
            case WindowKey::Tab: (e.shift ? in.focusPrev : in.focusNext) = true; break;
            case WindowKey::Up: in.arrowUp = true; break;
            case WindowKey::Down: in.arrowDown = true; break;
            case WindowKey::Left: in.arrowLeft = true; break;
            case WindowKey::Right: in.arrowRight = true; break;
            case WindowKey::Activate: in.activate = true; break;
            case WindowKey::None: break;
            }
            break;
        case WindowEventType::FocusLost: setFocusPause(true); break;
        case WindowEventType::FocusGained: setFocusPause(false); break;
        case WindowEventType::Resized: m_world->setScreenSize(m_window->drawableSize()); break;
        case WindowEventType::Quit: m_quit = true; break;
        }
    }
}

std::unique_ptr<ScriptConsole> App::console(std::ostream& out, std::ostream& err) {
    // Needs start() first, since it binds to the world. The console and its commands keep
    // references to this App and must not outlive it. Steps use frame()'s default of 1/60 s, in a
    // window too, so script time does not follow the wall clock.
    auto c = std::make_unique<ScriptConsole>(*m_world, [this] { frame(); }, out, err);
    c->addCommand("screenshot", [this](const std::vector<std::string>& args, ScriptConsole& con) {
        if (args.size() != 1) return con.fail("usage: screenshot FILE");
        RenderSystem* render = m_world->system<RenderSystem>();
        if (!m_window || !render) return con.fail("screenshot needs a window (run without --headless)");
        if (!render->screenshot(*m_world, args[0])) return con.fail("screenshot: could not write " + args[0]);
        return ScriptConsole::kOk;
    });
    c->addCommand("sound log", [](const std::vector<std::string>& args, ScriptConsole& con) {
        if (!args.empty()) return con.fail("usage: sound log");
        for (const SoundLogEntry& e : SoundLog::drain()) con.out() << SoundLog::format(e) << "\n";
        return ScriptConsole::kOk;
    });
    return c;
}

int App::runScript(ScriptConsole& console) {
    if (m_options.script == "-") return console.run(std::cin, "standard input");
    // A folder opens as a stream that reads as empty: the run would pass having done nothing.
    if (std::error_code ec; std::filesystem::is_directory(m_options.script, ec)) {
        std::cerr << "movira-ring-toss: cannot read script " << m_options.script << ": it is a folder\n";
        return 2;
    }
    std::ifstream in(m_options.script);
    if (!in) {
        std::cerr << "movira-ring-toss: cannot read script " << m_options.script << "\n";
        return 2;
    }
    return console.run(in, m_options.script);
}

int App::runHeadless() {
    if (!m_options.script.empty()) {
        auto c = console(std::cout, std::cerr);
        return runScript(*c);
    }
    // Without a script a headless game runs in real time until it is stopped.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    auto next = std::chrono::steady_clock::now();
    while (!g_stop) {
        frame();
        // The deadline moves on from the previous deadline, not from the present time, so a late
        // frame is made up. If the first frame takes 30 ms, its 16.667 ms deadline has passed, the
        // sleep returns at once, and the second frame aims for 33.334 ms.
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
    return 0;
}

int App::runWindowed() {
    if (!m_options.script.empty()) {
        // A script in a window: every step draws, and `screenshot` has something to save.
        auto c = console(std::cout, std::cerr);
        return runScript(*c);
    }
    // When nothing has moved for a while (a menu waiting for a tap, a paused game), frames slow
    // down to spare the battery and the fan; any input or movement brings the full rate back.
    constexpr int kStillFramesBeforeIdle = 30;
    constexpr auto kIdlePeriod = std::chrono::milliseconds(50);
    constexpr auto kPausedPeriod = std::chrono::milliseconds(100);
    auto last = std::chrono::steady_clock::now();
    uint64_t lastClock = 0;
    int stillFrames = 0;
    while (!m_quit && !g_stop) {
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        frame(dt);
        // Either a changed transform clock or an event polled by this very frame counts as
        // activity. One such frame resets the count; slowing starts at the 31st still frame in a
        // row.
        bool moved = m_world->transformClock() != lastClock || !m_events.empty();
        lastClock = m_world->transformClock();
        stillFrames = moved ? 0 : stillFrames + 1;
        // Periods run from the start of the frame: after 10 ms of work an idle frame sleeps about
        // 40 ms, giving 20 frames a second, or 10 when paused. Frames go on during a pause because
        // polling is what notices the focus coming back.
        if (m_pausedByFocus)
            std::this_thread::sleep_until(now + kPausedPeriod);
        else if (stillFrames > kStillFramesBeforeIdle)
            std::this_thread::sleep_until(now + kIdlePeriod);
    }
    return 0;
}

int App::run() {
    if (m_options.headless) {
        if (!start()) return 1;
        return runHeadless();
    }
    WindowDesc desc;
    if (m_options.windowWidth > 0) {
        desc.width = m_options.windowWidth;
        desc.height = m_options.windowHeight;
    }
    desc.fullscreen = m_options.fullscreen;
    desc.cacheDir = Paths::cacheDir();
    TextRenderer::shared().setCacheFolder(Paths::cacheDir());
    std::string error;
    m_window = Window::create(desc, &error);
    if (!m_window) {
        std::cerr << "movira-ring-toss: cannot open a window: " << error << "; run with --headless to play without one\n";
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    if (!start()) return 1;
    // The window's real drawable size replaces the requested one that start() applied, as the two
    // can differ on scaled displays or in fullscreen.
    m_world->setScreenSize(m_window->drawableSize());
    m_world->setDrawing(true);
    return runWindowed();
}
