#include "app/App.h"

#include <chrono>
#include <csignal>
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
#include "platform/os/Paths.h"
#include "platform/os/Settings.h"
#include "platform/store/ProgressStore.h"

namespace {
std::vector<std::function<void(App&)>>& setupHooks() {
    static std::vector<std::function<void(App&)>> hooks;
    return hooks;
}

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
}  // namespace

void App::addSetupHook(std::function<void(App&)> hook) { setupHooks().push_back(std::move(hook)); }

App::App(Options options) : m_options(std::move(options)) {}

App::~App() {
    m_world.reset();  // scene hooks may still write progress
    if (m_store) {
        m_store->flush();
        Store::install(nullptr);
    }
}

bool App::start() {
    if (m_started) return true;
    m_started = true;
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
    if (!SceneLoader::validName(scene)) {
        Log::line("movira-ring-toss: \"" + scene + "\" is not a scene name");
        return false;
    }
    // A script loads its own scenes; without one the first scene must be there.
    if (m_options.script.empty() && !m_world->loadSceneNow(scene)) return false;
    if (!m_options.script.empty() && !m_options.scene.empty() && !m_world->loadSceneNow(scene)) return false;
    return true;
}

void App::frame(float seconds) { m_world->frame(seconds); }

std::unique_ptr<ScriptConsole> App::console(std::ostream& out, std::ostream& err) {
    return std::make_unique<ScriptConsole>(*m_world, [this] { frame(); }, out, err);
}

int App::runScript(ScriptConsole& console) {
    if (m_options.script == "-") return console.run(std::cin, "standard input");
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
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
    return 0;
}

int App::run() {
    if (!start()) return 1;
    if (m_options.headless) return runHeadless();
    // The window arrives with the renderer; until it is there the game runs headless.
    return runHeadless();
}
