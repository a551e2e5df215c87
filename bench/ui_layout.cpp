// The UI layout pass over 300 elements: with nothing changed (every rectangle is checked and found
// current), after a change at the root (every rectangle is recomputed), after one element changed
// (as an animated label does every frame: only it is recomputed), and a paint into a painter that
// draws nothing, with the heap allocations each makes.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocCounter.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace {
/// 30 panels of 9 items, each item an image (and every third a label): 1 + 30 + 270 = 301 elements.
struct Scene {
    World world;
    UiSystem* ui = nullptr;
    RectTransform* root = nullptr;
    RectTransform* leaf = nullptr;

    Scene() {
        Log::setEcho(false);
        world.setScreenSize({1080, 1920});
        ui = world.ownSystem(std::make_unique<UiSystem>());
        Object* canvas = world.createObject("Canvas");
        root = canvas->add<RectTransform>();
        canvas->add<Canvas>();
        Object* page = world.createObject("Page", canvas);
        auto* prt = page->add<RectTransform>();
        prt->setAnchors({0, 0}, {1, 1});
        prt->setSize({0, 0});
        root = prt;
        for (int p = 0; p < 30; ++p) {
            Object* panel = world.createObject("Panel" + std::to_string(p), page);
            auto* rt = panel->add<RectTransform>();
            rt->setAnchors({0, 1}, {1, 1});
            rt->setPivot({0.5f, 1});
            rt->setAnchoredPosition({0, -60.0f * static_cast<float>(p)});
            rt->setSize({-40, 56});
            panel->add<Image>()->sprite = "rounded";
            for (int i = 0; i < 9; ++i) {
                Object* item = world.createObject("Item" + std::to_string(i), panel);
                auto* irt = item->add<RectTransform>();
                irt->setAnchors({static_cast<float>(i) / 9, 0}, {static_cast<float>(i + 1) / 9, 1});
                irt->setSize({-4, -4});
                item->add<Image>();
                if (i % 3 == 0) item->add<Text>()->text = "Item " + std::to_string(i);
                leaf = irt;
            }
        }
        ui->layout(world);
    }
};

/// Runs `change` and a layout pass each iteration, counting the allocations of both.
template <class F>
void passes(benchmark::State& state, Scene& s, F&& change) {
    long long before = g_allocations.load();
    for (auto _ : state) {
        change();
        s.ui->layout(s.world);
    }
    state.counters["elements"] = static_cast<double>(s.ui->elementCount());
    state.counters["allocs_per_pass"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_LayoutUnchanged(benchmark::State& state) {
    Scene s;
    passes(state, s, [] {});
}
BENCHMARK(BM_LayoutUnchanged)->Unit(benchmark::kMicrosecond);

void BM_LayoutAfterRootChange(benchmark::State& state) {
    Scene s;
    float x = 0;
    passes(state, s, [&] {
        x = x == 0 ? 1.0f : 0.0f;
        s.root->setAnchoredPosition({x, 0});
    });
}
BENCHMARK(BM_LayoutAfterRootChange)->Unit(benchmark::kMicrosecond);

void BM_LayoutAfterOneElementChange(benchmark::State& state) {
    Scene s;
    float x = 1;
    passes(state, s, [&] {
        x = x == 1 ? 1.05f : 1.0f;
        s.leaf->setLocalScale({x, x, 1});
    });
}
BENCHMARK(BM_LayoutAfterOneElementChange)->Unit(benchmark::kMicrosecond);

class NullPainter : public UiPainter {
public:
    void drawRect(const UiRect&, const RectStyle&) override {}
    void drawText(const UiRect&, std::string_view, const TextStyle&) override {}
    void drawIcon(std::string_view, const UiRect&, Color, bool, bool) override {}
    void pushClip(const UiRect&) override {}
    void popClip() override {}
    float measureText(std::string_view text, float size, bool) override { return static_cast<float>(text.size()) * size * 0.5f; }
};

void BM_PaintUnchanged(benchmark::State& state) {
    Scene s;
    NullPainter painter;
    s.ui->paint(s.world, painter);
    long long before = g_allocations.load();
    for (auto _ : state) s.ui->paint(s.world, painter);
    state.counters["allocs_per_paint"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PaintUnchanged)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
