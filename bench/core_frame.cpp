// A headless frame of a 200-object scene with 100 components doing trivial work, the load time of
// that scene, and the heap allocations a steady-state frame makes.

#include <benchmark/benchmark.h>

#include <string>

#include "AllocCounter.h"
#include "platform/content/Registry.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace {
// Builds a scene as JSON text, loads it into a World, and times either whole World frames of 1/60
// s or the load itself. Each of the component's two hooks does one line of arithmetic, so little
// of a frame's time is the component's own work. The frame benchmark runs the world for a few
// frames before it takes its allocation baseline.
class Spinner : public Component {
public:
    float speed = 30;
    float angle = 0;
    void onFrame(float dt) override { angle += speed * dt; }
    void onPhysicsStep(float step) override { angle -= step; }
};
}  // namespace

// Registering speed lets the scene's 45 replace the default 30; angle is not registered, so the
// text has no name for it.
REGISTER_COMPONENT(Spinner, field("speed", &Spinner::speed));

namespace {
std::string sceneText() {
    // 20 groups of 10 objects; 100 of them carry a Spinner.
    std::string s = R"({"objects": [)";
    for (int g = 0; g < 20; ++g) {
        if (g) s += ",";
        s += R"({"name": "Group)" + std::to_string(g) + R"(", "position": [0, 0, )" + std::to_string(g) + R"(], "children": [)";
        // Nine children and the group object itself make ten, and 20 groups of ten give the 200
        // objects.
        for (int i = 0; i < 9; ++i) {
            if (i) s += ",";
            s += R"({"name": "Item)" + std::to_string(i) + R"(", "position": [1, 2, 3])";
            // Indices 0, 2, 4, 6 and 8 get a Spinner: five a group, 5 x 20 = 100 in all.
            if (i % 2 == 0) s += R"(, "components": [{"type": "Spinner", "speed": 45}])";
            s += "}";
        }
        s += "]}";
    }
    return s + "]}";
}

void BM_HeadlessFrame(benchmark::State& state) {
    Log::setEcho(false);
    World world;
    std::string error;
    if (!SceneLoader::loadText(world, "bench.json", sceneText(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 10; ++i) world.frame(1.0f / 60);  // first frames done
    long long before = g_allocations.load();
    for (auto _ : state) world.frame(1.0f / 60);
    state.counters["objects"] = static_cast<double>(world.objectCount());
    state.counters["components"] = static_cast<double>(world.components().size());
    // kAvgIterations divides the difference by the iteration count: 3000 allocations over 1000
    // frames would show as 3.
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HeadlessFrame);

void BM_SceneLoad(benchmark::State& state) {
    Log::setEcho(false);
    World world;
    const std::string text = sceneText();
    std::string error;
    for (auto _ : state) {
        if (!SceneLoader::loadText(world, "bench.json", text, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["objects"] = static_cast<double>(world.objectCount());
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
