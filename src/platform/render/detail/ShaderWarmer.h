#pragma once
// Mesa's software rasteriser turns a pixel program into machine code at its first draw with each
// combination of draw state, one after another on the drawing thread: on a first start that is
// most of the wait for the first picture. The warmer draws the first frame's programs with the
// frame's own state on a thread of its own, in a context of its own, starting from the end of the
// frame; what it builds lands in Mesa's shader cache, where the frame finds it when it gets there.
// It draws nothing the player sees. Used only inside platform/render.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/render/Materials.h"

namespace render::detail {

/// A step of the first frame that builds a pixel program, listed in the frame's order.
struct WarmStep {
    enum class Pass { Opaque, Sky, Transparent, Resolve };
    Pass pass = Pass::Opaque;
    MaterialKind kind = MaterialKind::Color;  // of the mesh passes
};

/// How the 3D view's target is made (see ScenePass::ensureTarget).
struct WarmTarget {
    bool bgra = false;
    int samples = 1;
    int width = 1, height = 1;
};

class ShaderWarmer {
public:
    /// Whether a warmer can save anything: the shader cache is empty (a first start), there is a
    /// second core to build on, and the rasteriser is one that builds at the first draw.
    static bool worthwhile(bool softwareRasteriser);

    /// Starts the thread, which builds at once the vertex function every mesh program shares (the
    /// frame needs it at its first material, before the warmer could get there otherwise), then
    /// waits for begin().
    ShaderWarmer();
    /// Stops after the step under way.
    ~ShaderWarmer();
    ShaderWarmer(const ShaderWarmer&) = delete;
    ShaderWarmer& operator=(const ShaderWarmer&) = delete;

    /// The first frame's `steps`, built from the last one back (the materials first), for a view
    /// drawn into a target like `target`. Only the first call counts.
    void begin(std::vector<WarmStep> steps, WarmTarget target);
    /// The frame has come to the program of `kind` (a mesh pass) or to `pass`: building it or any
    /// step before it here would only repeat the frame's own work, so the warmer leaves them.
    void reached(WarmStep::Pass pass, MaterialKind kind = MaterialKind::Color);
    /// Waits for the thread to end (begin() must have been called); the steps it drew, the vertex
    /// function's among them (none where it got no context).
    int finish();

private:
    void run();
    bool draw(const WarmStep& step, struct WarmScene& scene);

    std::mutex m_mutex;
    std::condition_variable m_begun;
    bool m_hasSteps = false;        // guarded by m_mutex
    std::vector<WarmStep> m_steps;  // guarded by m_mutex until m_hasSteps, fixed from then on
    WarmTarget m_target;
    std::atomic<int> m_reached{-1};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_drawn{0};
    std::thread m_thread;
};

}  // namespace render::detail
