// Key-value store against the plain alternative: one key written and flushed (and one key read)
// in stores of 100, 2,000 and 10,000 keys, beside an atomic rewrite of the whole data set per
// write (temporary file, fsync, rename). Files go to $STORE_BENCH_DIR, else the working folder,
// so that fsync hits a real disk.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"

namespace {

std::string benchDir() {
    const char* env = std::getenv("STORE_BENCH_DIR");
    std::filesystem::path base = env && *env ? env : std::filesystem::current_path();
    std::filesystem::path dir = base / "store_bench_tmp";
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::string keyName(int64_t i) { return "PROFILE2_READED_" + std::to_string(i % 10) + "_" + std::to_string(i); }
// A value the size of an enciphered story entry.
std::string valueFor(int64_t i) { return "c3RvcnktdmFsdWUt" + std::to_string(i * 7919) + "QUJDREVGR0g="; }

void fill(engine::KeyValueStore& s, int64_t n) {
    for (int64_t i = 0; i < n; ++i) s.setText(keyName(i), valueFor(i));
    s.flush();
}

void BM_StoreWriteFlush(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::string path = benchDir() + "/store-" + std::to_string(n) + ".db";
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    engine::KeyValueStore s;
    s.open(path);
    fill(s, n);
    int64_t i = 0;
    for (auto _ : state) {
        s.setText(keyName(i % n), valueFor(i));
        s.flush();
        ++i;
    }
    s.close();
}

void BM_StoreRead(benchmark::State& state) {
    const int64_t n = state.range(0);
    engine::KeyValueStore s;
    s.openInMemory();
    fill(s, n);
    std::vector<std::string> keys;
    for (int64_t i = 0; i < n; ++i) keys.push_back(keyName(i));
    int64_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.getText(keys[i % n], ""));
        ++i;
    }
}

// The baseline: the whole data set as one file, rewritten atomically on every write.
void BM_AtomicRewrite(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::string path = benchDir() + "/rewrite-" + std::to_string(n) + ".txt";
    std::vector<std::string> values;
    for (int64_t i = 0; i < n; ++i) values.push_back(valueFor(i));
    int64_t i = 0;
    std::string blob;
    for (auto _ : state) {
        values[i % n] = valueFor(i);
        blob.clear();
        for (int64_t k = 0; k < n; ++k) {
            blob += keyName(k);
            blob += '\t';
            blob += values[k];
            blob += '\n';
        }
        if (!engine::FileUtils::writeFileAtomic(path, blob)) state.SkipWithError("write failed");
        ++i;
    }
    std::filesystem::remove(path);
}

}  // namespace

BENCHMARK(BM_StoreWriteFlush)->Arg(100)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreRead)->Arg(100)->Arg(2000)->Arg(10000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_AtomicRewrite)->Arg(100)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
