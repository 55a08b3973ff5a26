// Key-value store against the plain alternative: one key written and flushed (and one key read)
// in stores of 100, 2,000 and 10,000 keys, beside a rewrite of the whole data set per write,
// each compared at the same durability:
//   - the store as shipped (WAL, synchronous=NORMAL: a commit survives a killed process, not
//     a power cut) against the rewrite through a temporary file and rename without fsync;
//   - the store with synchronous=FULL (every commit on the disk) against the rewrite with
//     fsync of the file and its folder.
// The ratios are printed at the end. Files go to $STORE_BENCH_DIR, else the working folder,
// so that fsync hits a real disk.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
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

void storeWrites(benchmark::State& state, bool fullSync) {
    const int64_t n = state.range(0);
    std::string path = benchDir() + "/store-" + std::to_string(n) + (fullSync ? "-full" : "") + ".db";
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    engine::KeyValueStore s;
    s.open(path);
    if (fullSync && !s.setFullSync(true)) state.SkipWithError("synchronous=FULL refused");
    fill(s, n);
    int64_t i = 0;
    for (auto _ : state) {
        s.setText(keyName(i % n), valueFor(i));
        s.flush();
        ++i;
    }
    s.close();
}

void BM_StoreWriteFlush(benchmark::State& state) { storeWrites(state, false); }
void BM_StoreWriteFlushFullSync(benchmark::State& state) { storeWrites(state, true); }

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

// Temporary file and rename, no fsync: a killed process leaves the old or the new file.
bool writeRenamed(const std::string& path, const std::string& bytes) {
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    return ok && ::rename(tmp.c_str(), path.c_str()) == 0;
}

std::string wholeSet(std::vector<std::string>& values, int64_t i) {
    const int64_t n = static_cast<int64_t>(values.size());
    values[static_cast<size_t>(i % n)] = valueFor(i);
    std::string blob;
    for (int64_t k = 0; k < n; ++k) {
        blob += keyName(k);
        blob += '\t';
        blob += values[static_cast<size_t>(k)];
        blob += '\n';
    }
    return blob;
}

void BM_RewriteNoFsync(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::string path = benchDir() + "/rename-" + std::to_string(n) + ".txt";
    std::vector<std::string> values;
    for (int64_t i = 0; i < n; ++i) values.push_back(valueFor(i));
    int64_t i = 0;
    for (auto _ : state) {
        if (!writeRenamed(path, wholeSet(values, i))) state.SkipWithError("write failed");
        ++i;
    }
    std::filesystem::remove(path);
}

// The whole data set as one file, rewritten atomically with fsync on every write.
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
BENCHMARK(BM_StoreWriteFlushFullSync)->Arg(100)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreRead)->Arg(100)->Arg(2000)->Arg(10000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_RewriteNoFsync)->Arg(100)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AtomicRewrite)->Arg(100)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

namespace {
// The console output, plus each benchmark's time per iteration kept by its name for the
// ratios: the median when it was repeated (--benchmark_repetitions), else its one run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") medians[r.run_name.str()] = r.GetAdjustedRealTime();
            } else {
                single[r.run_name.str()] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double at(const std::string& name) const {
        auto it = medians.find(name);
        if (it != medians.end()) return it->second;
        it = single.find(name);
        return it == single.end() ? 0 : it->second;
    }
    std::map<std::string, double> medians, single;
};
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const std::string& slow, const std::string& fast) {
        const double a = reporter.at(slow), b = reporter.at(fast);
        return a > 0 && b > 0 ? a / b : 0.0;
    };
    std::printf("\nSame durability, rewrite time / store time (higher: the store is faster):\n");
    for (const char* n : {"100", "2000", "10000"}) {
        std::printf("  %5s keys: killed process  %7.1fx   power cut  %7.1fx\n", n,
                    ratio(std::string("BM_RewriteNoFsync/") + n, std::string("BM_StoreWriteFlush/") + n),
                    ratio(std::string("BM_AtomicRewrite/") + n, std::string("BM_StoreWriteFlushFullSync/") + n));
    }
    std::printf("Store write from 100 to 10,000 keys: %.2fx (synchronous=NORMAL), %.2fx (FULL)\n",
                ratio("BM_StoreWriteFlush/10000", "BM_StoreWriteFlush/100"),
                ratio("BM_StoreWriteFlushFullSync/10000", "BM_StoreWriteFlushFullSync/100"));
    benchmark::Shutdown();
    return 0;
}
