// The audio room's costs: mixing on the device thread (target: one second of 48 kHz stereo with 16
// voices in at most 20 ms, 2% of a core), rendering the clip library, and reading it back from the
// cache folder on a warm start.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/Synth.h"
#include "platform/audio/detail/ClipCache.h"
#include "platform/audio/detail/SoundLibrary.h"

// Every allocation in the process is counted, so the mixing benchmarks can show that mixing makes none.
// (The compiler cannot see that the replaced new and delete below pair malloc with free.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> g_allocations{0};
}
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kDeviceBlock = 512;  // what the device asks for per callback

/// Fills the mixer with `voices` sounds from the game's library, all looping so none ends mid-run.
void fill(Mixer& m, int voices, float volume) {
    const auto& names = Synth::names();
    for (int i = 0; i < voices; ++i) {
        const std::string& name = i == 0 ? names.back() : names[size_t(i) % (names.size() - 1)];
        VoiceDesc d;
        d.volume = volume;
        d.pan = static_cast<float>(i % 5 - 2) * 0.4f;
        d.loop = true;
        m.play(Synth::clip(name), d);
    }
}

void mixOneSecond(benchmark::State& state, float volume) {
    const int voices = static_cast<int>(state.range(0));
    Mixer m;
    fill(m, voices, volume);
    std::vector<float> out(kDeviceBlock * 2);
    long allocations = 0;
    double seconds = 0;
    for (auto _ : state) {
        long before = g_allocations.load();
        auto start = std::chrono::steady_clock::now();
        for (int done = 0; done < kAudioRate; done += kDeviceBlock) m.mix(out.data(), kDeviceBlock);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        allocations += g_allocations.load() - before;
        benchmark::DoNotOptimize(out.data());
    }
    // Each iteration is one second of sound, so its time is directly the share of a core it needs.
    const double iterations = static_cast<double>(state.iterations());
    state.counters["core_pct"] = 100.0 * seconds / iterations;
    state.counters["allocs"] = static_cast<double>(allocations) / iterations;
    state.counters["limiter_gain"] = m.limiterGain();
}

void BM_MixOneSecond(benchmark::State& state) { mixOneSecond(state, 0.7f); }
void BM_MixOneSecondLimiting(benchmark::State& state) { mixOneSecond(state, 4.0f); }

void BM_RenderEffects(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& name : Synth::names())
            if (name != "music") benchmark::DoNotOptimize(Synth::make(name));
}

void BM_RenderMusic(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Synth::make("music"));
}

void BM_RenderAll(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& name : Synth::names()) benchmark::DoNotOptimize(Synth::make(name));
}

/// A cache folder holding every clip, made once for the run and removed at exit.
struct CacheFolder {
    std::string path;
    CacheFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mrt-bench-audio-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        path = pattern + "/sounds";
        SoundLibrary lib(path);
        for (const std::string& name : Synth::names()) lib.clip(name);
    }
    ~CacheFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(std::filesystem::path(path).parent_path(), ec);
    }
};
const std::string& cacheFolder() {
    static CacheFolder folder;
    return folder.path;
}

/// A sound read from its cache file when a scene first plays it (on the game's thread): the music,
/// and the largest effect.
void BM_ReadFromCache(benchmark::State& state, const char* name) {
    ClipCache cache(cacheFolder(), programCacheKey(), Synth::names());
    for (auto _ : state) {
        auto clip = cache.load(name);
        if (!clip) state.SkipWithError("the sound is not in the cache");
        benchmark::DoNotOptimize(clip);
    }
}

/// What a warm start's audio costs: the background thread finds every sound's file good and reads
/// none of them. Process CPU time, so the background thread's work is counted.
void BM_WarmPreload(benchmark::State& state) {
    const std::string& folder = cacheFolder();
    int rendered = 0, read = 0;
    for (auto _ : state) {
        SoundLibrary lib(folder);
        lib.preload(Synth::names(), Synth::names());
        lib.waitForPreload();
        rendered += lib.counts().rendered;
        read += lib.counts().read;
    }
    state.counters["rendered"] = rendered;
    state.counters["read"] = read;
}

}  // namespace

BENCHMARK(BM_MixOneSecond)->Arg(1)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixOneSecondLimiting)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderEffects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderMusic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderAll)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadFromCache, music, "music")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadFromCache, applause2, "applause2")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmPreload)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
