#pragma once
// The persistent key-value store: SQLite ("store.db" in the writable folder) in WAL mode with
// synchronous=NORMAL, one table of (key, type tag, value), and the whole table cached in memory
// so that reads never touch SQLite.
//
// Every entry keeps the type it was written with. A read of another type gives the caller's
// default, except that a text read of a typed entry gives the empty text (the migration of
// entries an earlier build stored as typed integers depends on this).
//
// Writes are visible at once; they go into an open transaction that `flush` commits. Keys and
// values are arbitrary bytes (UTF-8 in practice) and are always bound as parameters.
//
// Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

namespace store_pages {
struct Row;
}

class KeyValueStore {
public:
    enum class Type : int { Text = 1, Int = 2, Real = 3, Bool = 4 };
    static constexpr const char* kFileName = "store.db";

    KeyValueStore();
    ~KeyValueStore();  // closes
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens (or creates) the database file. A file that cannot be read as a store is moved
    // aside to "<path>.damaged-<epoch>" (never deleted) and a new store is started with every
    // entry that could still be read from it (one log line says how many were saved and how
    // many the key index names but could not be read). A file that cannot be written (a
    // read-only or full disk, a folder or FIFO in its place) is read as far as it reads and the
    // run keeps its changes in memory (isPersistent() false, unsavedReason() says why; one log
    // line). Always leaves a usable store; returns whether it is persistent.
    bool open(const std::string& path);
    // Opens "store.db" in fileUtils().getWritablePath().
    bool openDefault();
    // A store that lives in memory only.
    void openInMemory();
    // Commits and closes (closing folds the log into the file); the cache is emptied. Safe to
    // call twice.
    void close();

    bool isOpen() const { return _db != nullptr; }
    // Why this run's changes cannot be saved to the store's file; empty while they can (and for
    // a store opened in memory on purpose).
    const std::string& unsavedReason() const { return _unsavedReason; }
    bool isPersistent() const { return _persistent; }
    const std::string& path() const { return _path; }
    // Every commit waits until the disk has it (synchronous=FULL): safe from a power cut too,
    // at the price of an fsync per commit. Off by default, where a commit is safe from a
    // killed process. False when the database refused it.
    bool setFullSync(bool on);
    // How long a write waits for another connection's lock before it counts as failed
    // (default 2000 ms; applies to the open database and later opens).
    void setBusyTimeoutMs(int ms);
    // Where the last damaged file was moved ("" when none), and how many of its entries were
    // carried into the new store.
    const std::string& movedAsidePath() const { return _movedAside; }
    size_t salvagedCount() const { return _salvaged; }

    // From now on writes change the values this run sees, never the file: for a store whose
    // contents this run cannot trust itself to rewrite (a key mix-up). Until close or open.
    void keepWritesInMemory();
    bool writesKeptInMemory() const { return _memoryOnlyWrites; }

    // Test hook: called after every row written to SQLite (a crash test kills the process
    // there). Null removes it.
    static void setWriteObserver(void (*observer)());

    std::string getText(std::string_view key, std::string_view def = {}) const;
    // The value held for a key, read in place. `version` tells one stored value from another:
    // no two values held by any store of the run share it (a write of the value already held
    // keeps it), so a reader that keeps something made from a value can tell from the version
    // alone that the value is still the one it read. `text` is the value of a text entry
    // (empty for another type) and stays valid until the next write, removal or open.
    struct TextRead {
        bool found = false;
        std::string_view text;
        uint64_t version = 0;
    };
    TextRead readText(std::string_view key) const;
    int32_t getInt32(std::string_view key, int32_t def = 0) const;
    int64_t getInt64(std::string_view key, int64_t def = 0) const;
    float getFloat(std::string_view key, float def = 0) const;
    double getDouble(std::string_view key, double def = 0) const;
    bool getBool(std::string_view key, bool def = false) const;

    void setText(std::string_view key, std::string_view value);
    void setInt(std::string_view key, int64_t value);
    void setFloat(std::string_view key, float value);
    void setDouble(std::string_view key, double value);
    void setBool(std::string_view key, bool value);

    bool has(std::string_view key) const;
    // The tag of the entry; false when absent.
    bool typeOf(std::string_view key, Type& type) const;
    void remove(std::string_view key);
    size_t size() const { return _cache.size(); }

    // Commits the open transaction. False when the commit failed; the written values stay
    // readable and are written again by a later flush. A failure starts a failing state (one log
    // line, and one when it ends) in which flushes try SQLite again only every kRetrySeconds
    // of the engine clock. A write or commit that finds the file damaged rebuilds the store from
    // the cache once (as an open does) and goes on saving into the new file.
    bool flush();
    static constexpr int kRetrySeconds = 10;
    bool savingFails() const { return _failing; }
    // Successful commits since the store was created (tests and benchmarks count them).
    uint64_t commitCount() const { return _commits; }
    // Grows whenever what the store holds changes: a write of a new value, a removal, an open,
    // a close. A write of the value already held leaves it as it is, so whoever keeps what it
    // made from the store can tell, by comparing two readings, that nothing it read has changed.
    uint64_t changeCount() const { return _changes; }
    // A key's fingerprint: equal keys give equal ones (never 0; two keys may share one).
    static uint64_t keyFingerprint(std::string_view key);
    // Calls `seen` with the fingerprint of the key of every change after changeCount() was
    // `since`, oldest first; 0 stands for a change of the whole store (an open, a close, a run
    // gone over to memory). False, with nothing called, when the store no longer remembers that
    // far back (kChangeMemory changes; an answer and the arrival after it write about a dozen).
    static constexpr size_t kChangeMemory = 4096;
    bool changesSince(uint64_t since, const std::function<void(uint64_t)>& seen) const;
    // Told the key of every read (each get, readText, has and typeOf), for a reader that keeps
    // a record of what it read. One at a time; null for none.
    class ReadObserver {
    public:
        virtual ~ReadObserver() = default;
        virtual void onRead(std::string_view key) = 0;
    };
    void setReadObserver(ReadObserver* observer) { _readObserver = observer; }
    ReadObserver* readObserver() const { return _readObserver; }
    // Commits, then truncates the write-ahead log (when the app goes to the background).
    bool checkpoint();

    // The whole store as one JSON object: text as strings, int as integers, real as numbers,
    // bool as true/false.
    std::string exportJson() const;

private:
    struct Entry {
        Type type = Type::Text;
        std::string text;
        int64_t i = 0;
        double d = 0;
        // Taken when the entry is made, kept by its copies (see readText).
        uint64_t version = nextVersion();
    };
    static uint64_t nextVersion();

    // `fresh`: the file is new or empty.
    bool openFile(const std::string& path, bool fresh);
    // The entry in columns `col` (type tag) and `col` + 1 (value); false for an unknown tag.
    static bool readEntry(sqlite3_stmt* st, int col, Entry& e);
    static bool entryFromPage(const store_pages::Row& row, Entry& e);
    // Every entry of a file that still reads, through SQLite and page by page; in `lost` the
    // number of keys the key index names whose entries could not be read.
    static std::unordered_map<std::string, Entry> salvage(const std::string& path, size_t& lost);
    static bool salvageThroughSqlite(sqlite3* db, std::unordered_map<std::string, Entry>& out,
                                     std::unordered_set<std::string>& named);
    static bool moveAside(const std::string& path, std::string& aside);
    // Replaces the file at _path by a new store holding `entries`; the old one is moved aside.
    bool startOver(const std::unordered_map<std::string, Entry>& entries);
    // The run goes on in memory with `entries`; always false.
    bool runUnsaved(std::unordered_map<std::string, Entry> entries, const std::string& why);
    // After a failed write or commit: true when the store was rebuilt and everything is saved.
    bool failed(int rc);
    bool commit(bool force);
    bool prepare();
    bool loadAll();
    void finalizeStatements();
    void closeDb();
    void write(std::string_view key, const Entry& e);
    int writeRow(const std::string& key, const Entry* e);
    int beginIfNeeded();
    int run(const char* sql);
    const Entry* find(std::string_view key) const;
    void checkThread() const;

    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    bool _persistent = false;
    bool _inTransaction = false;
    std::string _path;
    std::string _movedAside;
    std::string _unsavedReason;
    bool _rebuilt = false;
    bool _failing = false;
    int64_t _retryAt = 0;
    size_t _salvaged = 0;
    bool _memoryOnlyWrites = false;
    std::unordered_map<std::string, Entry> _cache;
    uint64_t _changes = 0;
    // The fingerprints of the last kChangeMemory changes, change n at n % kChangeMemory.
    std::array<uint64_t, kChangeMemory> _changedKeys{};
    void noteChange(uint64_t fingerprint);
    ReadObserver* _readObserver = nullptr;
    mutable std::string _probe;  // the key of the lookup under way
    // Keys written since the last successful commit, replayed when a commit was lost.
    std::unordered_map<std::string, bool> _dirty;
    bool _replay = false;
    std::thread::id _owner;
    int _busyMs = 2000;
    uint64_t _commits = 0;
};

// The process-wide store. Opened on first use in the writable folder ("store.db"); never null.
KeyValueStore& keyValueStore();
// Closes the process-wide default store when it was opened (commit and checkpoint, as at the
// end of the process); nothing otherwise. For a program that ends without running the static
// destructors.
void closeKeyValueStore();
// Replaces the process-wide store; the caller keeps ownership. nullptr restores the default
// (which is then reopened on next use).
void setKeyValueStore(KeyValueStore* store);

}  // namespace engine
