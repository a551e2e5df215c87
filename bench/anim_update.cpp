// The animation step of a frame with 100 banner-like animators, each playing a looping clip with
// four curves (a child's position and scale, a probe's colour alpha and a float field) and two
// events, and the heap allocations a steady-state step makes. Also the load of that scene.

#include <benchmark/benchmark.h>

#include <string>

#include "AllocCounter.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/content/Registry.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace {
// Writes a scene of banners as JSON text, loads it through SceneLoader into a World, and times
// either that load or AnimationSystem stepping the scene by 1/60 s. The clips act on this
// component: curves drive the copy on each banner's Label child, while events name the handler of
// the copy on the banner itself. The step benchmark settles the animators first and only then
// reads the allocation count it later subtracts.
class BenchGlow : public Component {
public:
    float level = 0;
    Color tint{1, 1, 1, 1};
    int beats = 0;
    void Beat() { ++beats; }
};
}  // namespace

// These strings are the names the scene text uses for the component type, the curve targets and
// the event handler, so a rename here must be made in sceneText too.
REGISTER_COMPONENT(BenchGlow, field("level", &BenchGlow::level), field("tint", &BenchGlow::tint), handler("Beat", &BenchGlow::Beat));

namespace {
// The index in each name keeps the banners apart: events address their own banner by it, and
// BM_AnimateStep finds the animators by it. Both states use the same clip, so a flip changes the
// speed and not the curves.
std::string sceneText(int count) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < count; ++i) {
        const std::string name = "Banner" + std::to_string(i);
        if (i) s += ",";
        s += R"({"name": ")" + name + R"(", "components": [{"type": "BenchGlow"},
          {"type": "Animator", "parameters": [{"name": "BonusPlay"}],
           "states": [{"name": "Show", "clip": "Show", "loop": true}, {"name": "Play", "clip": "Show", "speed": 2, "loop": true}],
           "transitions": [{"from": "Show", "to": "Play", "when": ["BonusPlay"]}, {"from": "Play", "to": "Show", "when": ["!BonusPlay"]}],
           "clips": [{"name": "Show", "length": 1.3,
             "curves": [
               {"target": "Label.position", "keys": [{"time": 0, "value": [0, -1, 0], "ease": "backOut"}, {"time": 0.4, "value": [0, 0, 0]}, {"time": 1.3, "value": [0, 0.2, 0]}]},
               {"target": "Label.scale", "keys": [{"time": 0, "value": [0, 0, 0], "ease": "elasticOut"}, {"time": 0.6, "value": [1, 1, 1]}]},
               {"target": "Label#BenchGlow.tint.a", "keys": [{"time": 0, "value": 0}, {"time": 0.3, "value": 1, "ease": "easeIn"}, {"time": 1.3, "value": 0}]},
               {"target": "Label#BenchGlow.level", "keys": [{"time": 0, "value": 0, "ease": "bounceOut"}, {"time": 1.3, "value": 1}]}
             ],
             "events": [{"time": 0.2, "target": ")" + name + R"(#BenchGlow", "handler": "Beat"},
                        {"time": 1.3, "target": ")" + name + R"(#BenchGlow", "handler": "Beat"}]}]}],
          "children": [{"name": "Label", "components": [{"type": "BenchGlow"}]}]})";
    }
    return s + "]}";
}

void BM_AnimateStep(benchmark::State& state) {
    Log::setEcho(false);
    World world;
    AnimationSystem system;
    std::string error;
    if (!SceneLoader::loadText(world, "bench.json", sceneText(static_cast<int>(state.range(0))), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Start every animator and flip half of them into their second state once, outside the timing.
    for (int i = 0; i < 5; ++i) system.animate(world, 1.0f / 60);
    // Even indices only, so 100 banners give 50 flipped. The flag is not cleared again, so the
    // "!BonusPlay" condition for going back to Show stays unmet during the timed loop.
    for (int i = 0; i < state.range(0); i += 2)
        world.find("Banner" + std::to_string(i))->get<Animator>()->setBool("BonusPlay", true);
    system.animate(world, 1.0f / 60);

    // Read after the flags are set, because building the names above can allocate and would be
    // counted too.
    const long long before = g_allocations.load();
    for (auto _ : state) system.animate(world, 1.0f / 60);
    state.counters["animators"] = static_cast<double>(state.range(0));
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AnimateStep)->Arg(100)->Arg(1000);

void BM_LoadAnimatorScene(benchmark::State& state) {
    Log::setEcho(false);
    World world;
    // Built once before the loop, so the iterations time the loader and not the string building.
    const std::string text = sceneText(100);
    std::string error;
    for (auto _ : state) {
        if (!SceneLoader::loadText(world, "bench.json", text, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}
BENCHMARK(BM_LoadAnimatorScene)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
