#pragma once
// Mesa's software rasteriser turns a pixel program into machine code at its first draw with each
// combination of draw state, one after another on the drawing thread: on a first start that is
// most of the wait for the first picture. The warmer draws the first frame's programs with the
// frame's own state on a thread of its own, in a context of its own, starting from the end of the
// frame; what it builds lands in Mesa's shader cache, where the frame finds it when it gets there.
// It draws nothing the player sees. Used only inside platform/render.

#include <atomic>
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

    /// Starts building `steps` from the last one back (the materials first).
    ShaderWarmer(std::vector<WarmStep> steps, WarmTarget target);
    /// Stops after the step under way.
    ~ShaderWarmer();
    ShaderWarmer(const ShaderWarmer&) = delete;
    ShaderWarmer& operator=(const ShaderWarmer&) = delete;

    /// The frame has come to the program of `kind` (a mesh pass) or to `pass`: building it or any
    /// step before it here would only repeat the frame's own work, so the warmer leaves them.
    void reached(WarmStep::Pass pass, MaterialKind kind = MaterialKind::Color);
    /// Waits for the thread to end; the steps it drew (none where it got no context).
    int finish();

private:
    void run();
    bool draw(const WarmStep& step, struct WarmScene& scene);

    std::vector<WarmStep> m_steps;
    WarmTarget m_target;
    std::atomic<int> m_reached{-1};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_drawn{0};
    std::thread m_thread;
};

}  // namespace render::detail
