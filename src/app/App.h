#pragma once
// The running game: the world with its systems, the store, the settings, and the frame loop —
// in a window, or headless at a fixed frame time driven by the script console.

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"

class World;
class ProgressStore;
class ScriptConsole;
class Window;
struct WindowEvent;

class App {
public:
    explicit App(Options options);
    ~App();

    /// Sets everything up and runs until the game quits or the script ends; returns the exit code.
    int run();

    /// Sets up the world, systems and store without running (tests, tools, benchmarks).
    bool start();
    /// One frame. Headless: a fixed 1/60 s (or the time given).
    void frame(float seconds = 1.0f / 60.0f);
    /// A console bound to this app's world and frame.
    std::unique_ptr<ScriptConsole> console(std::ostream& out, std::ostream& err);

    World& world() { return *m_world; }
    ProgressStore& store() { return *m_store; }
    const Options& options() const { return m_options; }

    /// Called after the world and its systems exist, before the first scene loads; for tests, tools
    /// and benchmarks that set up a world of their own.
    static void addSetupHook(std::function<void(App&)> hook);

    /// The window, when the run has one.
    Window* window() { return m_window.get(); }
    /// Whether the game is paused because the window lost focus.
    bool pausedByFocus() const { return m_pausedByFocus; }
    /// The window lost (false) or regained (true) the focus: the game pauses and resumes. A drag
    /// under way is cancelled: it ends without a throw.
    void focusChanged(bool focused) { setFocusPause(!focused); }

private:
    int runHeadless();
    int runWindowed();
    void handleWindowEvents();
    void setFocusPause(bool paused);
    int runScript(ScriptConsole& console);

    Options m_options;
    std::unique_ptr<ProgressStore> m_store;
    std::unique_ptr<World> m_world;
    std::unique_ptr<Window> m_window;
    std::vector<WindowEvent> m_events;
    bool m_started = false;
    bool m_quit = false;
    bool m_pausedByFocus = false;
    float m_scaleBeforePause = 1;
};
