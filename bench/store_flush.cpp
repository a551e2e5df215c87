// Cost of making progress durable: one flush after writing 1 or 30 keys, on a real file with the
// write-ahead log and full sync (one fsync per flush). The game flushes after every counted throw
// and every new best score, so this is the price of a throw.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/ProgressStore.h"

namespace {
namespace fs = std::filesystem;

void flushAfterWrites(benchmark::State& state) {
    Log::setEcho(false);
    std::string tmpl = (fs::temp_directory_path() / "mrt-bench-store-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const auto keyCount = static_cast<int>(state.range(0));
    std::vector<std::string> keys;
    for (int i = 0; i < keyCount; ++i) keys.push_back("toy" + std::to_string(i));
    {
        ProgressStore store(tmpl);
        if (!store.saving()) state.SkipWithError("the store cannot write its file");
        int value = 0;
        for (auto _ : state) {
            ++value;
            for (const std::string& key : keys) store.write(key, value);
            if (!store.flush()) state.SkipWithError("flush failed");
        }
        state.counters["keys"] = keyCount;
    }
    std::error_code ec;
    fs::remove_all(tmpl, ec);
}
BENCHMARK(flushAfterWrites)->Arg(1)->Arg(30)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
