#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <random>

#include <sys/stat.h>

#include <rapidjson/document.h>
#include <sqlite3.h>

#include "FaultyDisk.h"
#include "TempDir.h"
#include "engine/base/Clock.h"
#include "engine/testing/LogCapture.h"
#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"

using engine::KeyValueStore;

TEST(KeyValueStore, TypeRulesForEveryTag) {
    KeyValueStore s;
    s.openInMemory();
    s.setText("t", "hello");
    s.setInt("i", 42);
    s.setInt("big", int64_t(1) << 40);
    s.setDouble("r", 2.5);
    s.setBool("b", true);

    // Text read: the text, the default when absent, "" for any typed entry.
    EXPECT_EQ(s.getText("t", "d"), "hello");
    EXPECT_EQ(s.getText("none", "d"), "d");
    for (const char* k : {"i", "big", "r", "b"}) EXPECT_EQ(s.getText(k, "d"), "") << k;

    EXPECT_EQ(s.getInt32("i", -1), 42);
    EXPECT_EQ(s.getInt32("big", -1), -1);  // does not fit 32 bits
    EXPECT_EQ(s.getInt64("big", -1), int64_t(1) << 40);
    for (const char* k : {"t", "r", "b", "none"}) {
        EXPECT_EQ(s.getInt32(k, -7), -7) << k;
        EXPECT_EQ(s.getInt64(k, -7), -7) << k;
    }
    EXPECT_DOUBLE_EQ(s.getDouble("r", 9), 2.5);
    EXPECT_FLOAT_EQ(s.getFloat("r", 9), 2.5f);
    for (const char* k : {"t", "i", "b", "none"}) EXPECT_DOUBLE_EQ(s.getDouble(k, 9), 9) << k;
    EXPECT_TRUE(s.getBool("b", false));
    for (const char* k : {"t", "i", "r", "none"}) EXPECT_FALSE(s.getBool(k, false)) << k;

    // A write replaces entry and tag.
    s.setText("i", "now text");
    EXPECT_EQ(s.getText("i"), "now text");
    EXPECT_EQ(s.getInt32("i", -1), -1);
    s.remove("i");
    EXPECT_FALSE(s.has("i"));
    EXPECT_EQ(s.getText("i", "gone"), "gone");
}

// Each change is remembered by its key's fingerprint (0 for the whole store), so that a reader
// can tell which of the values it read may have changed since.
TEST(KeyValueStore, TheChangeCountAndTheChangedKeysFollowWhatIsHeld) {
    KeyValueStore s;
    s.openInMemory();
    s.setText("t", "a");
    s.setInt("i", 1);
    s.setDouble("r", 0.5);
    struct Step {
        const char* what;
        std::function<void()> run;
        const char* changed;  // null: nothing changes; "": the whole store
    };
    const Step steps[] = {
        {"the same text", [&] { s.setText("t", "a"); }, nullptr},
        {"the same int", [&] { s.setInt("i", 1); }, nullptr},
        {"the same real", [&] { s.setDouble("r", 0.5); }, nullptr},
        {"a new text", [&] { s.setText("t", "b"); }, "t"},
        {"the same figure under another tag", [&] { s.setText("i", "1"); }, "i"},
        {"a new key", [&] { s.setBool("b", false); }, "b"},
        {"a removal", [&] { s.remove("b"); }, "b"},
        {"a removal of nothing", [&] { s.remove("b"); }, nullptr},
        {"a close", [&] { s.close(); }, ""},
    };
    for (const Step& step : steps) {
        const uint64_t before = s.changeCount();
        step.run();
        EXPECT_EQ(s.changeCount() != before, step.changed != nullptr) << step.what;
        std::vector<uint64_t> seen;
        EXPECT_TRUE(s.changesSince(before, [&seen](uint64_t key) { seen.push_back(key); })) << step.what;
        std::vector<uint64_t> expected;
        if (step.changed) expected.push_back(*step.changed ? KeyValueStore::keyFingerprint(step.changed) : 0);
        EXPECT_EQ(seen, expected) << step.what;
    }
}

TEST(KeyValueStore, ChangesAreRememberedAsFarBackAsTheMemoryReachesAndReadsAreTold) {
    KeyValueStore s;
    s.openInMemory();
    const uint64_t start = s.changeCount();
    for (size_t k = 0; k < KeyValueStore::kChangeMemory; ++k) s.setInt("k", static_cast<int64_t>(k) + 1);
    size_t seen = 0;
    EXPECT_TRUE(s.changesSince(start, [&seen](uint64_t) { ++seen; }));
    EXPECT_EQ(seen, KeyValueStore::kChangeMemory);
    s.setInt("k", 0);
    EXPECT_FALSE(s.changesSince(start, [](uint64_t) { ADD_FAILURE() << "nothing is told past the memory"; }));
    EXPECT_FALSE(s.changesSince(s.changeCount() + 1, [](uint64_t) {})) << "a count still to come";

    struct Reads : KeyValueStore::ReadObserver {
        std::vector<std::string> keys;
        void onRead(std::string_view key) override { keys.emplace_back(key); }
    } reads;
    s.setReadObserver(&reads);
    s.getInt32("k");
    s.readText("absent");
    s.has("h");
    s.setInt("w", 1);  // a write is no read
    s.setReadObserver(nullptr);
    s.getInt32("k");
    EXPECT_EQ(reads.keys, (std::vector<std::string>{"k", "absent", "h"}));
}

TEST(KeyValueStore, LegacyIntMigrationPattern) {
    // An earlier build left a typed int; the text read gives "" so the caller's int parse
    // fails and the typed read finds the value.
    platformtest::TempDir dir;
    {
        KeyValueStore old;
        ASSERT_TRUE(old.open(dir.file("store.db")));
        old.setInt("remind_count", 3);
        old.flush();
    }
    KeyValueStore s;
    ASSERT_TRUE(s.open(dir.file("store.db")));
    EXPECT_EQ(s.getText("remind_count", "-1"), "");
    EXPECT_EQ(s.getInt32("remind_count", 0), 3);
    s.remove("remind_count");
    s.setText("remind_count", "3");
    s.flush();
    KeyValueStore::Type t;
    ASSERT_TRUE(s.typeOf("remind_count", t));
    EXPECT_EQ(t, KeyValueStore::Type::Text);
}

TEST(KeyValueStore, AwkwardKeysAndValuesSurviveReopening) {
    platformtest::TempDir dir;
    const std::string big(100 * 1024, 'x');
    const std::pair<std::string, std::string> items[] = {
        {"it's \"quoted\"", "va'lue\"; DROP TABLE kv; --"},
        {"k; DELETE FROM kv; --", "--"},
        {"UNLOCK_名前😀", "名前😀 emoji"},
        {"bin", "\x01\x02\xFF\xFE\x7F binary-looking"},
        {"", "empty key"},
        {"big", big},
        {"emptyval", ""},
    };
    {
        KeyValueStore s;
        ASSERT_TRUE(s.open(dir.file("store.db")));
        for (const auto& [k, v] : items) s.setText(k, v);
        s.setDouble("pi", 3.141592653589793);
        s.setInt("min", INT64_MIN);
        ASSERT_TRUE(s.flush());
    }
    KeyValueStore s;
    ASSERT_TRUE(s.open(dir.file("store.db")));
    EXPECT_EQ(s.size(), std::size(items) + 2);
    for (const auto& [k, v] : items) EXPECT_EQ(s.getText(k, "absent"), v) << k;
    EXPECT_DOUBLE_EQ(s.getDouble("pi"), 3.141592653589793);
    EXPECT_EQ(s.getInt64("min"), INT64_MIN);
}

TEST(KeyValueStore, UnflushedWritesAreRolledBackByAKill) {
    // Only flushed writes are promised; a child killed before its flush leaves nothing.
    platformtest::TempDir dir;
    std::string path = dir.file("store.db");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        KeyValueStore s;
        s.open(path);
        s.setText("flushed", "yes");
        s.flush();
        s.setText("pending", "no");
        kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    KeyValueStore s;
    ASSERT_TRUE(s.open(path));
    EXPECT_EQ(s.getText("flushed"), "yes");
    EXPECT_FALSE(s.has("pending"));
}

TEST(KeyValueStore, EveryFlushedWriteSurvivesSigkill) {
    platformtest::TempDir dir;
    std::mt19937 rng(20261226);
    for (int round = 0; round < 100; ++round) {
        std::string path = dir.file("crash" + std::to_string(round) + ".db");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            KeyValueStore s;
            s.open(path);
            for (uint32_t i = 0;; ++i) {
                s.setText("key" + std::to_string(i), "value" + std::to_string(i));
                s.setInt("n" + std::to_string(i % 50), i);
                s.flush();
                // Report each flushed number to the parent.
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
            }
        }
        close(fds[1]);
        // Kill after a random number of acknowledged flushes, at a random point in the next one.
        uint32_t target = std::uniform_int_distribution<uint32_t>(0, 300)(rng);
        uint32_t last = 0;
        bool any = false;
        uint32_t got;
        while (read(fds[0], &got, sizeof got) == sizeof got) {
            last = got;
            any = true;
            if (got >= target) break;
        }
        // Spin a random short while (no sleeping) so the kill lands inside a later write.
        volatile uint32_t spin = std::uniform_int_distribution<uint32_t>(0, 200000)(rng);
        while (spin > 0) spin = spin - 1;
        kill(pid, SIGKILL);
        // Acknowledgements that arrived before the kill count too.
        while (read(fds[0], &got, sizeof got) == sizeof got) last = got;
        close(fds[0]);
        waitpid(pid, nullptr, 0);

        KeyValueStore s;
        ASSERT_TRUE(s.open(path)) << "round " << round;
        if (!any) continue;
        for (uint32_t i = 0; i <= last; ++i) {
            ASSERT_EQ(s.getText("key" + std::to_string(i)), "value" + std::to_string(i))
                << "round " << round << " key " << i << " of " << last;
        }
        EXPECT_GE(s.getInt64("n" + std::to_string(last % 50), -1), int64_t(last));
    }
}

TEST(KeyValueStore, DamagedFileIsMovedAsideNotDeleted) {
    platformtest::TempDir dir;
    std::string path = dir.file("store.db");
    const std::string garbage(8192, '\x5A');
    std::ofstream(path, std::ios::binary) << garbage;
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    KeyValueStore s;
    EXPECT_TRUE(s.open(path));
    engine::resetLogSink();
    EXPECT_TRUE(s.isPersistent());
    ASSERT_FALSE(s.movedAsidePath().empty());
    std::ifstream aside(s.movedAsidePath(), std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, garbage);
    EXPECT_FALSE(lines.empty());
    // The fresh store works and persists.
    s.setText("k", "v");
    s.close();
    KeyValueStore again;
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(again.getText("k"), "v");
}

// Damaged pages in a real store file: every entry that still reads is carried into the new
// store (with its exact value and type), the damaged file is kept, and one line says so.
TEST(KeyValueStore, DamagedPagesLoseOnlyTheirOwnEntries) {
    platformtest::TempDir dir;
    const std::string path = dir.file("store.db");
    const int kKeys = 3000;
    auto value = [](int i) { return "value of entry " + std::to_string(i) + std::string(40, 'a' + i % 26); };
    {
        KeyValueStore s;
        ASSERT_TRUE(s.open(path));
        for (int i = 0; i < kKeys; ++i) {
            const std::string k = "key" + std::to_string(i);
            if (i % 3 == 0) s.setInt(k, int64_t{1} << (i % 50));
            else s.setText(k, value(i));
        }
        ASSERT_TRUE(s.flush());
        s.close();  // folds the log into the file
    }
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(0, std::ios::end);
        const long pages = static_cast<long>(f.tellg()) / 4096;
        ASSERT_GT(pages, 40);
        std::mt19937 noise(7);
        for (long page : {pages / 6, pages / 3, pages / 2, 2 * pages / 3, 5 * pages / 6}) {
            std::string junk(4096, '\0');
            for (char& c : junk) c = static_cast<char>(noise());
            f.seekp(page * 4096);
            f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
        }
    }
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    KeyValueStore s;
    EXPECT_TRUE(s.open(path));
    engine::resetLogSink();
    ASSERT_FALSE(s.movedAsidePath().empty()) << "the damage was not noticed";
    int survived = 0;
    for (int i = 0; i < kKeys; ++i) {
        const std::string k = "key" + std::to_string(i);
        if (!s.has(k)) continue;
        ++survived;
        if (i % 3 == 0) {
            EXPECT_EQ(s.getInt64(k, -1), int64_t{1} << (i % 50)) << k;
        } else {
            EXPECT_EQ(s.getText(k), value(i)) << k;
        }
    }
    EXPECT_EQ(s.salvagedCount(), s.size());
    EXPECT_GE(survived, kKeys - 5 * 60) << "more than the damaged pages' own entries were lost";
    EXPECT_LT(survived, kKeys);
    int reports = 0;
    for (const auto& l : lines) reports += l.find("carried into a new store") != std::string::npos;
    EXPECT_EQ(reports, 1);
    // The new file holds them for good.
    s.close();
    KeyValueStore again;
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(again.size(), static_cast<size_t>(survived));
    EXPECT_TRUE(again.movedAsidePath().empty());
}

namespace {

// A closed store of 300 entries (texts and ints) and, per table leaf page, how many rows it
// holds: the rows that any kind of damage must leave readable are those on intact leaves.
struct StoreFixture {
    static constexpr int kKeys = 1000;
    std::string path;
    std::vector<std::pair<long, int>> leaves;  // page number, rows
    long indexRoot = 0;
    static std::string key(int i) { return "key" + std::to_string(i); }
    // Every 97th text is long enough to spill onto overflow pages.
    static constexpr int kLong = (kKeys + 96) / 97;
    static std::string text(int i) {
        return "value of entry " + std::to_string(i) + std::string(i % 97 == 0 ? 6000 : 30, 'a' + i % 26);
    }

    explicit StoreFixture(std::string p) : path(std::move(p)) {
        {
            KeyValueStore s;
            EXPECT_TRUE(s.open(path));
            for (int i = 0; i < kKeys; ++i) {
                if (i % 3 == 0) s.setInt(key(i), int64_t{1} << (i % 50));
                else s.setText(key(i), text(i));
            }
            EXPECT_TRUE(s.flush());
        }
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT pageno, ncell FROM dbstat WHERE name = 'kv' AND pagetype = 'leaf'", -1, &st,
                           nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) leaves.emplace_back(sqlite3_column_int(st, 0), sqlite3_column_int(st, 1));
        sqlite3_finalize(st);
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_kv_1'", -1, &st,
                           nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) indexRoot = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        EXPECT_GT(leaves.size(), 4u);
    }

    // Rows on leaf pages that lie wholly below `end` and are not `zeroed`.
    int rowsKept(long end, long zeroed = 0) const {
        int n = 0;
        for (auto [page, rows] : leaves)
            if (page * 4096 <= end && page != zeroed) n += rows;
        return n;
    }

    // Every entry present has its exact value; returns how many are present.
    static int check(const KeyValueStore& s) {
        int present = 0;
        for (int i = 0; i < kKeys; ++i) {
            if (!s.has(key(i))) continue;
            ++present;
            if (i % 3 == 0) EXPECT_EQ(s.getInt64(key(i), -1), int64_t{1} << (i % 50)) << key(i);
            else EXPECT_EQ(s.getText(key(i)), text(i)) << key(i);
        }
        return present;
    }
};

void zeroPage(const std::string& path, long page) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    const std::string zeros(4096, '\0');
    f.seekp((page - 1) * 4096);
    f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

}  // namespace

// Damage of every kind the open check or the first write finds: every row on an intact leaf
// page is carried over with its exact value, the run goes on saving into a new file (the next
// run finds what this one wrote), the damaged file is kept, and one line says what happened.
TEST(KeyValueStore, DamageKeepsEveryRowThatStillReads) {
    enum Damage { ZeroedFirstPage, ZeroedIndexRoot, TruncatedAt30, TruncatedAt60, TruncatedAt90, Garbage, HeaderOnly };
    for (Damage damage :
         {ZeroedFirstPage, ZeroedIndexRoot, TruncatedAt30, TruncatedAt60, TruncatedAt90, Garbage, HeaderOnly}) {
        SCOPED_TRACE("damage " + std::to_string(damage));
        platformtest::TempDir dir;
        StoreFixture fx(dir.file("store.db"));
        const long size = static_cast<long>(std::filesystem::file_size(fx.path));
        int expected = 0;
        switch (damage) {
            case ZeroedFirstPage:
                zeroPage(fx.path, 1);
                expected = fx.rowsKept(size, 1);
                break;
            case ZeroedIndexRoot:
                ASSERT_GT(fx.indexRoot, 1);
                zeroPage(fx.path, fx.indexRoot);
                expected = StoreFixture::kKeys;
                break;
            case TruncatedAt30:
            case TruncatedAt60:
            case TruncatedAt90: {
                const long cut = size * (damage == TruncatedAt30 ? 3 : damage == TruncatedAt60 ? 6 : 9) / 10 + 1000;
                std::filesystem::resize_file(fx.path, static_cast<uintmax_t>(cut));
                // A long text's overflow pages may lie beyond the cut.
                expected = fx.rowsKept(cut) - StoreFixture::kLong;
                break;
            }
            case Garbage:
                std::ofstream(fx.path, std::ios::binary | std::ios::trunc) << std::string(8192, '\x5A');
                break;
            case HeaderOnly:
                std::filesystem::resize_file(fx.path, 100);
                break;
        }
        engine::LogCapture log;
        KeyValueStore s;
        EXPECT_TRUE(s.open(fx.path));
        s.setText("after", "saved");
        EXPECT_TRUE(s.flush());
        s.setText("after2", "saved too");
        EXPECT_TRUE(s.flush());
        const int present = StoreFixture::check(s);
        EXPECT_GE(present, expected);
        EXPECT_TRUE(s.isPersistent());
        EXPECT_TRUE(s.unsavedReason().empty());
        ASSERT_FALSE(s.movedAsidePath().empty()) << "the damage was not noticed";
        EXPECT_TRUE(std::filesystem::exists(s.movedAsidePath()));
        const size_t reports = log.count("carried into a new store") + log.count("turned out damaged");
        EXPECT_EQ(reports, 1u) << log.text();
        EXPECT_LE(log.lines().size(), 2u) << log.text();
        if (log.contains("carried into a new store")) {
            EXPECT_TRUE(log.contains(std::to_string(present) + " entries carried")) << log.text();
        }
        s.close();

        KeyValueStore again;
        ASSERT_TRUE(again.open(fx.path));
        EXPECT_TRUE(again.movedAsidePath().empty());
        EXPECT_EQ(StoreFixture::check(again), present);
        EXPECT_EQ(again.getText("after"), "saved");
        EXPECT_EQ(again.getText("after2"), "saved too");
    }
}

// A lock held by another connection, then a disk that fills during the run and frees up
// again: the values stay readable, one line says saving fails and one that it works again,
// SQLite is asked again only every kRetrySeconds, and everything is saved in the end.
TEST(KeyValueStore, FailedSavesAreKeptAndWrittenWhenTheDiskAllowsAgain) {
    platformtest::TempDir dir;
    const std::string path = dir.file("store.db");
    engine::VirtualClock clock;
    engine::setClock(&clock);
    platformtest::FaultyDisk disk;
    KeyValueStore s;
    ASSERT_TRUE(s.open(path));
    s.setBusyTimeoutMs(10);
    s.setText("before", "1");
    s.setText("gone", "x");
    ASSERT_TRUE(s.flush());

    engine::LogCapture log;
    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        s.setText("during", "2");
        EXPECT_FALSE(s.flush());
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    EXPECT_FALSE(s.flush()) << "tried again before the retry time";
    clock.advance(KeyValueStore::kRetrySeconds);
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(log.count("saving failed"), 1u);
    EXPECT_EQ(log.count("saving works again"), 1u);

    log.clear();
    disk.full = true;
    for (int frame = 0; frame < 600; ++frame) {
        s.setInt("frame", frame);
        if (frame == 3) s.remove("gone");
        s.flush();
        if (frame % 60 == 0) clock.advance(1);
    }
    EXPECT_TRUE(s.savingFails());
    EXPECT_EQ(s.getInt64("frame"), 599);
    EXPECT_FALSE(s.has("gone"));
    const int writesWhileFull = disk.writes;
    s.setText("late", "3");
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(disk.writes, writesWhileFull) << "SQLite was asked again before the retry time";

    disk.full = false;
    clock.advance(KeyValueStore::kRetrySeconds);
    EXPECT_TRUE(s.flush());
    EXPECT_FALSE(s.savingFails());
    EXPECT_EQ(log.count("saving failed"), 1u) << log.text();
    EXPECT_EQ(log.count("saving works again"), 1u);
    EXPECT_EQ(log.lines().size(), 2u) << log.text();
    s.close();
    engine::setClock(nullptr);

    KeyValueStore again;
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(again.getText("during"), "2");
    EXPECT_EQ(again.getInt64("frame"), 599);
    EXPECT_EQ(again.getText("late"), "3");
    EXPECT_FALSE(again.has("gone"));
    EXPECT_EQ(again.getText("before"), "1");
}

// A store that cannot be opened for writing: what it holds is shown, changes stay in memory,
// the file is left as it was, one line says why, and the run is told (unsavedReason).
TEST(KeyValueStore, UnwritableStoreIsReadAndLeftAsItIs) {
    enum Case { ReadOnly, FullDiskNewStore, Folder, Fifo, SymlinkLoop };
    for (Case c : {ReadOnly, FullDiskNewStore, Folder, Fifo, SymlinkLoop}) {
        SCOPED_TRACE("case " + std::to_string(c));
        platformtest::TempDir dir;
        const std::string path = dir.file("store.db");
        std::optional<StoreFixture> fx;
        platformtest::FaultyDisk disk;
        switch (c) {
            case ReadOnly:
                fx.emplace(path);
                disk.readOnly = true;
                break;
            case FullDiskNewStore:
                disk.full = true;
                break;
            case Folder:
                std::filesystem::create_directory(path);
                break;
            case Fifo:
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                break;
            case SymlinkLoop:
                std::filesystem::create_symlink(path, path + ".2");
                std::filesystem::create_symlink(path + ".2", path);
                break;
        }
        engine::LogCapture log;
        KeyValueStore s;
        EXPECT_FALSE(s.open(path));
        EXPECT_FALSE(s.isPersistent());
        EXPECT_FALSE(s.unsavedReason().empty());
        EXPECT_EQ(StoreFixture::check(s), fx ? StoreFixture::kKeys : 0);
        s.setText("key1", "changed");
        s.setText("new", "in memory");
        EXPECT_TRUE(s.flush());
        EXPECT_EQ(s.getText("key1"), "changed");
        EXPECT_EQ(log.count("cannot be written"), 1u) << log.text();
        EXPECT_EQ(log.lines().size(), 1u) << log.text();
        s.close();
        if (!fx) continue;
        disk.readOnly = false;
        KeyValueStore again;
        ASSERT_TRUE(again.open(path));
        EXPECT_EQ(StoreFixture::check(again), StoreFixture::kKeys) << "the file was changed";
        EXPECT_FALSE(again.has("new"));
    }
}

TEST(KeyValueStore, UnopenableFolderRunsInMemory) {
    KeyValueStore s;
    EXPECT_FALSE(s.open("/nonexistent-folder-for-test/store.db"));
    EXPECT_FALSE(s.isPersistent());
    s.setBool("b", true);
    EXPECT_TRUE(s.getBool("b"));
    EXPECT_TRUE(s.flush());
}

TEST(KeyValueStore, UnknownTagRowsAreIgnored) {
    platformtest::TempDir dir;
    std::string path = dir.file("store.db");
    {
        KeyValueStore s;
        ASSERT_TRUE(s.open(path));
        s.setText("good", "1");
        s.close();
    }
    // A row an unknown future build might have written.
    {
        pid_t pid = fork();
        if (pid == 0) {
            execlp("sqlite3", "sqlite3", path.c_str(), "INSERT INTO kv VALUES('odd', 99, 'x');", (char*)nullptr);
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) GTEST_SKIP() << "no sqlite3 shell";
    }
    KeyValueStore s;
    ASSERT_TRUE(s.open(path));
    EXPECT_EQ(s.getText("good"), "1");
    EXPECT_FALSE(s.has("odd"));
}

TEST(KeyValueStore, CheckpointTruncatesTheLogAndExportJson) {
    platformtest::TempDir dir;
    std::string path = dir.file("store.db");
    KeyValueStore s;
    ASSERT_TRUE(s.open(path));
    s.setText("name", "A\"n\\n");
    s.setInt("count", -5);
    s.setDouble("ratio", 0.25);
    s.setBool("on", false);
    ASSERT_TRUE(s.checkpoint());
    EXPECT_EQ(std::filesystem::file_size(path + "-wal"), 0u);

    rapidjson::Document d;
    d.Parse(s.exportJson().c_str());
    ASSERT_TRUE(d.IsObject());
    EXPECT_STREQ(d["name"].GetString(), "A\"n\\n");
    EXPECT_EQ(d["count"].GetInt64(), -5);
    EXPECT_DOUBLE_EQ(d["ratio"].GetDouble(), 0.25);
    EXPECT_TRUE(d["on"].IsFalse());
    EXPECT_EQ(d.MemberCount(), 4u);
}
