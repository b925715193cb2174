// Settings store costs: a committed set on a real file, and a read.
#include "engine/store/SqliteSettings.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

// A settings file in a folder of its own, removed afterwards.
class BenchFile {
public:
    explicit BenchFile(const char* name)
        : dir_(std::filesystem::temp_directory_path() /
               ("vl-store-bench-" + std::to_string(getpid()) + "-" + name)) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~BenchFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    BenchFile(const BenchFile&) = delete;
    BenchFile& operator=(const BenchFile&) = delete;
    std::filesystem::path path() const { return dir_ / "settings.db"; }

private:
    std::filesystem::path dir_;
};

// Each set is its own committed transaction (WAL). Argument 1 also flushes every commit to the
// disk, the power-loss-safe option; its cost depends on the disk far more than on the code.
void BM_SettingsSetInt(benchmark::State& state) {
    BenchFile file("set");
    vl::Log log;
    vl::SqliteSettings settings(file.path(), log, {.fsyncEachWrite = state.range(0) != 0});
    int value = 0;
    for (auto _ : state)
        settings.setInt("race.laps", value++);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SettingsSetInt)->ArgName("fsync")->Arg(0)->Arg(1);

void BM_SettingsGetInt(benchmark::State& state) {
    BenchFile file("get");
    vl::Log log;
    vl::SqliteSettings settings(file.path(), log);
    for (int i = 0; i < 100; ++i)
        settings.setInt("key." + std::to_string(i), i);
    for (auto _ : state)
        benchmark::DoNotOptimize(settings.getInt("key.42"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SettingsGetInt);

} // namespace
