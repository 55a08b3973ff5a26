#include "engine/platform/KeyValueStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/StorePages.h"

namespace engine {

namespace {
bool fileExists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

bool isDamage(int code) {
    code &= 0xFF;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

void (*g_writeObserver)() = nullptr;
}  // namespace

void KeyValueStore::setWriteObserver(void (*observer)()) { g_writeObserver = observer; }

KeyValueStore::KeyValueStore() : _owner(std::this_thread::get_id()) {}

KeyValueStore::~KeyValueStore() { close(); }

void KeyValueStore::checkThread() const {
#ifndef NDEBUG
    assert(std::this_thread::get_id() == _owner && "KeyValueStore is main-thread only");
#endif
}

int KeyValueStore::run(const char* sql) { return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr); }

void KeyValueStore::finalizeStatements() {
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _upsert = nullptr;
    _delete = nullptr;
}

void KeyValueStore::closeDb() {
    finalizeStatements();
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
    _inTransaction = false;
    _persistent = false;
}

bool KeyValueStore::prepare() {
    const char* upsert =
        "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
    if (sqlite3_prepare_v3(_db, upsert, -1, SQLITE_PREPARE_PERSISTENT, &_upsert, nullptr) != SQLITE_OK) return false;
    if (sqlite3_prepare_v3(_db, "DELETE FROM kv WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &_delete, nullptr) !=
        SQLITE_OK)
        return false;
    return true;
}

// The entry in columns `col` (type tag) and `col` + 1 (value); false for an unknown tag.
bool KeyValueStore::readEntry(sqlite3_stmt* st, int col, Entry& e) {
    switch (sqlite3_column_int(st, col)) {
        case static_cast<int>(Type::Text): {
            e.type = Type::Text;
            const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st, col + 1));
            int vn = sqlite3_column_bytes(st, col + 1);
            if (v) e.text.assign(v, static_cast<size_t>(vn));
            return true;
        }
        case static_cast<int>(Type::Int):
            e.type = Type::Int;
            e.i = sqlite3_column_int64(st, col + 1);
            return true;
        case static_cast<int>(Type::Real):
            e.type = Type::Real;
            e.d = sqlite3_column_double(st, col + 1);
            return true;
        case static_cast<int>(Type::Bool):
            e.type = Type::Bool;
            e.i = sqlite3_column_int64(st, col + 1) != 0;
            return true;
        default:
            return false;
    }
}

bool KeyValueStore::loadAll() {
    noteChange(0);
    _cache.clear();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(_db, "SELECT key, type, value FROM kv", -1, &st, nullptr) != SQLITE_OK) return false;
    int rc;
    size_t ignored = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        int kn = sqlite3_column_bytes(st, 0);
        if (!k) {
            ++ignored;
            continue;
        }
        Entry e;
        if (!readEntry(st, 1, e)) {
            ++ignored;
            continue;
        }
        _cache.emplace(std::string(k, static_cast<size_t>(kn)), std::move(e));
    }
    sqlite3_finalize(st);
    if (ignored) engine::log("store: ignored %zu rows with an unknown type", ignored);
    return rc == SQLITE_DONE;
}

bool KeyValueStore::openFile(const std::string& path, bool fresh) {
    int rc = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return false;
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, _busyMs);
    // A file SQLite could only open for reading counts as not opened: the caller reads it the
    // read-only way and keeps the run's changes in memory.
    if (sqlite3_db_readonly(_db, "main") == 1) return false;
    // A new file holds nothing that could be lost: its first page is written without a journal
    // and without waiting for the disk, and the table's first row already goes to the
    // write-ahead log (a cut-short first page only makes the next run start a new store).
    if (fresh && (run("PRAGMA synchronous=OFF") != SQLITE_OK || run("PRAGMA journal_mode=MEMORY") != SQLITE_OK))
        return false;
    if (run("PRAGMA journal_mode=WAL") != SQLITE_OK) return false;
    if (run("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value)") != SQLITE_OK)
        return false;
    if (run("PRAGMA synchronous=NORMAL") != SQLITE_OK) return false;
    if (!prepare()) return false;
    return loadAll();
}

namespace {

// A file name as the path of a "file:" address.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?" + query;
}

bool cutShort(const std::string& path, uint64_t size) {
    char header[100];
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const size_t n = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    return store_pages::cutShort(std::string_view(header, n), size);
}

bool readWholeFile(const std::string& path, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[65536];
    size_t n;
    // A store is small; a file far beyond any store is not read whole.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && out.size() < (size_t{1} << 30)) out.append(buf, n);
    std::fclose(f);
    return true;
}

}  // namespace

bool KeyValueStore::entryFromPage(const store_pages::Row& row, Entry& e) {
    using Kind = store_pages::Value::Kind;
    const store_pages::Value& v = row.value;
    switch (row.type) {
        case static_cast<int>(Type::Text):
            e.type = Type::Text;
            if (v.kind == Kind::Text) e.text = v.text;
            else if (v.kind == Kind::Int) e.text = std::to_string(v.i);
            else if (v.kind == Kind::Real) return false;
            return true;
        case static_cast<int>(Type::Int):
        case static_cast<int>(Type::Bool):
            if (v.kind != Kind::Int) return false;
            e.type = row.type == static_cast<int>(Type::Int) ? Type::Int : Type::Bool;
            e.i = e.type == Type::Bool ? v.i != 0 : v.i;
            return true;
        case static_cast<int>(Type::Real):
            if (v.kind != Kind::Real && v.kind != Kind::Int) return false;
            e.type = Type::Real;
            e.d = v.kind == Kind::Real ? v.d : static_cast<double>(v.i);
            return true;
        default:
            return false;
    }
}

// Reads what SQLite still reads of the table into `out` and the keys the key index names into
// `named`; false when the table cannot be reached at all.
bool KeyValueStore::salvageThroughSqlite(sqlite3* db, std::unordered_map<std::string, Entry>& out,
                                         std::unordered_set<std::string>& named) {
    auto takeRow = [&out](sqlite3_stmt* st, int keyCol) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, keyCol));
        Entry e;
        if (k && readEntry(st, keyCol + 1, e))
            out.emplace(std::string(k, static_cast<size_t>(sqlite3_column_bytes(st, keyCol))), std::move(e));
    };

    // The table in rowid order. A damaged page ends a scan; the next stretch that reads again
    // is found by seeking ever further ahead, then back to its first row.
    int64_t maxRowid = -1;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT max(rowid) FROM kv", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
        maxRowid = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT rowid, key, type, value FROM kv WHERE rowid >= ?1 ORDER BY rowid", -1, &st,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    auto seeks = [st](int64_t from) {
        sqlite3_bind_int64(st, 1, from);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    };
    int64_t from = INT64_MIN;
    for (int stretch = 0; stretch < 100000; ++stretch) {
        sqlite3_bind_int64(st, 1, from);
        int64_t next = from;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            next = sqlite3_column_int64(st, 0) + 1;
            takeRow(st, 1);
        }
        sqlite3_reset(st);
        if (rc == SQLITE_DONE) break;
        if (next == INT64_MIN) next = 0;
        int64_t ok = -1;
        for (int64_t step = 1; step > 0 && step < (int64_t{1} << 40); step *= 2) {
            if (maxRowid >= 0 && next + step > maxRowid + 1) break;
            if (seeks(next + step)) {
                ok = next + step;
                break;
            }
        }
        if (ok < 0) break;
        int64_t bad = next;
        while (ok - bad > 1) {
            const int64_t mid = bad + (ok - bad) / 2;
            if (seeks(mid)) ok = mid;
            else bad = mid;
        }
        from = ok;
    }
    sqlite3_finalize(st);

    // Keys that the key index still knows, each looked up on its own.
    sqlite3_stmt* keys = nullptr;
    sqlite3_stmt* one = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key FROM kv INDEXED BY sqlite_autoindex_kv_1 ORDER BY key", -1, &keys,
                           nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv WHERE key = ?1", -1, &one, nullptr) == SQLITE_OK) {
        while (sqlite3_step(keys) == SQLITE_ROW) {
            const char* k = reinterpret_cast<const char*>(sqlite3_column_text(keys, 0));
            if (!k) continue;
            std::string key(k, static_cast<size_t>(sqlite3_column_bytes(keys, 0)));
            if (!out.count(key)) {
                sqlite3_bind_text(one, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                if (sqlite3_step(one) == SQLITE_ROW) takeRow(one, 0);
                sqlite3_reset(one);
            }
            named.insert(std::move(key));
        }
    }
    sqlite3_finalize(keys);
    sqlite3_finalize(one);
    return true;
}

std::unordered_map<std::string, KeyValueStore::Entry> KeyValueStore::salvage(const std::string& path, size_t& lost) {
    std::unordered_map<std::string, Entry> out;
    std::unordered_set<std::string> named;
    std::string bytes;
    const bool haveBytes = readWholeFile(path, bytes);
    const uint32_t pageSize = store_pages::pageSize(bytes);
    if (haveBytes && pageSize && bytes.size() % pageSize != 0) {
        // A file cut off inside a page: SQLite would read the missing end of that page as
        // zeros and give the rows there cut short. Its whole pages are read from memory.
        const size_t whole = bytes.size() - bytes.size() % pageSize;
        sqlite3* db = nullptr;
        auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(whole ? whole : 1));
        if (copy && sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            std::memcpy(copy, bytes.data(), whole);
            if (whole > 19) copy[18] = copy[19] = 1;  // no log to look for beside it
            if (sqlite3_deserialize(db, "main", copy, static_cast<sqlite3_int64>(whole),
                                    static_cast<sqlite3_int64>(whole),
                                    SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) == SQLITE_OK) {
                sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
                salvageThroughSqlite(db, out, named);
            }
        } else {
            sqlite3_free(copy);
        }
        sqlite3_close_v2(db);
    } else {
        // Through SQLite, read-only; where not even a read can start (no shared-memory file can
        // be made beside a read-only or full disk), as a file that nothing else changes.
        for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(fileUri(path, query).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                nullptr) != SQLITE_OK) {
                sqlite3_close_v2(db);
                continue;
            }
            // A schema entry that does not parse no longer hides the table.
            sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
            const bool reached = salvageThroughSqlite(db, out, named);
            sqlite3_close_v2(db);
            if (reached) break;
        }
    }
    // Page by page: rows on pages that no tree leads to any more (a zeroed first page, a
    // damaged interior page) and keys that only the index pages still name.
    if (haveBytes) {
        store_pages::Found found = store_pages::read(bytes);
        for (store_pages::Row& row : found.rows) {
            Entry e;
            if (!out.count(row.key) && entryFromPage(row, e)) out.emplace(std::move(row.key), std::move(e));
        }
        for (std::string& k : found.indexKeys) named.insert(std::move(k));
    }
    lost = 0;
    for (const std::string& k : named) lost += out.count(k) == 0;
    return out;
}

bool KeyValueStore::moveAside(const std::string& path, std::string& aside) {
    const std::string stem = path + ".damaged-" + std::to_string(engine::clock().nowEpoch());
    aside = stem;
    for (int n = 1; fileExists(aside); ++n) aside = stem + "-" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) return false;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string from = path + suffix;
        if (fileExists(from)) std::rename(from.c_str(), (aside + suffix).c_str());
    }
    return true;
}

bool KeyValueStore::startOver(const std::unordered_map<std::string, Entry>& entries) {
    // The new store is written whole beside the old one first: until it is complete the damaged
    // file stays where the next run looks, so a failure here (a full disk) loses nothing.
    const std::string path = _path;
    const std::string fresh = path + ".rebuild";
    auto removeFresh = [&fresh] {
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((fresh + suffix).c_str());
    };
    removeFresh();
    bool written = openFile(fresh, true) && run("BEGIN") == SQLITE_OK;
    for (auto it = entries.begin(); written && it != entries.end(); ++it)
        written = writeRow(it->first, &it->second) == SQLITE_OK;
    written = written && run("COMMIT") == SQLITE_OK;
    closeDb();
    std::string aside;
    if (!written || !fileExists(fresh) || !moveAside(path, aside)) {
        removeFresh();
        return false;
    }
    if (std::rename(fresh.c_str(), path.c_str()) != 0 || !openFile(path, false)) {
        closeDb();
        std::rename(aside.c_str(), path.c_str());
        removeFresh();
        return false;
    }
    _persistent = true;
    _movedAside = aside;
    _dirty.clear();
    _replay = false;
    return true;
}

bool KeyValueStore::runUnsaved(std::unordered_map<std::string, Entry> entries, const std::string& why) {
    const std::string path = _path;
    openInMemory();
    _path = path;
    _cache = std::move(entries);
    noteChange(0);
    _memoryOnlyWrites = true;
    _unsavedReason = why;
    engine::log("store: %s cannot be written (%s); this run shows the %zu entries that could be read and keeps "
                "every change in memory only",
                path.c_str(), why.c_str(), _cache.size());
    return false;
}

bool KeyValueStore::open(const std::string& path) {
    close();
    _owner = std::this_thread::get_id();
    _movedAside.clear();
    _unsavedReason.clear();
    _salvaged = 0;
    _rebuilt = false;
    _path = path;
    struct stat st;
    const bool existed = ::stat(path.c_str(), &st) == 0;
    // A folder or a FIFO in its place is never opened (reading a FIFO would wait forever); a
    // name that cannot be looked up (a symlink loop) is not a store either.
    if (!existed && errno != ENOENT) return runUnsaved({}, std::strerror(errno));
    if (existed && !S_ISREG(st.st_mode)) return runUnsaved({}, "not a regular file");
    int code = SQLITE_OK;
    // A new file, or an empty one (a run killed as it made the file) beside no log.
    struct stat wal;
    const bool fresh =
        !existed || (st.st_size == 0 && (::stat((path + "-wal").c_str(), &wal) != 0 || wal.st_size == 0));
    if (openFile(path, fresh)) {
        // SQLite reads the missing end of a cut-off file as zeros and may find nothing wrong
        // there: the file's length is checked against its header.
        if (fresh || !cutShort(path, static_cast<uint64_t>(st.st_size))) {
            _persistent = true;
            return true;
        }
        code = SQLITE_CORRUPT;
    } else {
        code = _db ? sqlite3_extended_errcode(_db) : SQLITE_CANTOPEN;
    }
    if (_db && sqlite3_db_readonly(_db, "main") == 1) code = SQLITE_READONLY;
    std::string why = sqlite3_errstr(code);
    if (const int sys = _db ? sqlite3_system_errno(_db) : 0) why += std::string(": ") + std::strerror(sys);
    closeDb();
    size_t lost = 0;
    std::unordered_map<std::string, Entry> saved;
    if (existed) saved = salvage(path, lost);
    if (existed && isDamage(code)) {
        // Keep the player's data: carry whatever still reads into a new store, and keep the
        // damaged file (and its log) beside it.
        if (startOver(saved)) {
            _salvaged = _cache.size();
            engine::log("store: damaged database moved aside to %s; %zu entries carried into a new store, %zu "
                        "entries the key index names could not be read",
                        _movedAside.c_str(), _salvaged, lost);
            return true;
        }
    } else if (lost) {
        engine::log("store: %zu entries the key index names could not be read", lost);
    }
    return runUnsaved(std::move(saved), why);
}

bool KeyValueStore::setFullSync(bool on) {
    checkThread();
    if (!_db) return false;
    return run(on ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL") == SQLITE_OK;
}

void KeyValueStore::setBusyTimeoutMs(int ms) {
    _busyMs = ms;
    if (_db) sqlite3_busy_timeout(_db, ms);
}

bool KeyValueStore::openDefault() { return open(fileUtils().getWritablePath() + kFileName); }

void KeyValueStore::openInMemory() {
    close();
    _owner = std::this_thread::get_id();
    _path.clear();
    if (!openFile(":memory:", false)) {
        engine::log("store: cannot create an in-memory database");
    }
    _persistent = false;
}

void KeyValueStore::close() {
    noteChange(0);
    if (!_db) {
        _cache.clear();
        return;
    }
    // The last connection's close folds the log into the file; no checkpoint of its own here.
    commit(true);
    closeDb();
    _cache.clear();
    _dirty.clear();
    _replay = false;
    _failing = false;
    _memoryOnlyWrites = false;
}

const KeyValueStore::Entry* KeyValueStore::find(std::string_view key) const {
    checkThread();
    if (_readObserver) _readObserver->onRead(key);
    // Heterogeneous lookup arrives with C++20; until then the key is copied into one buffer
    // kept for the purpose (the store is used from one thread), so a read allocates nothing.
    _probe.assign(key.data(), key.size());
    auto it = _cache.find(_probe);
    return it == _cache.end() ? nullptr : &it->second;
}

uint64_t KeyValueStore::keyFingerprint(std::string_view key) {
    const uint64_t h = std::hash<std::string_view>()(key);
    return h != 0 ? h : 1;
}

void KeyValueStore::noteChange(uint64_t fingerprint) {
    ++_changes;
    _changedKeys[_changes % kChangeMemory] = fingerprint;
}

bool KeyValueStore::changesSince(uint64_t since, const std::function<void(uint64_t)>& seen) const {
    if (since > _changes || _changes - since > kChangeMemory) return false;
    for (uint64_t c = since + 1; c <= _changes; ++c) seen(_changedKeys[c % kChangeMemory]);
    return true;
}

uint64_t KeyValueStore::nextVersion() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

KeyValueStore::TextRead KeyValueStore::readText(std::string_view key) const {
    TextRead r;
    if (const Entry* e = find(key)) {
        r.found = true;
        if (e->type == Type::Text) r.text = e->text;
        r.version = e->version;
    }
    return r;
}

std::string KeyValueStore::getText(std::string_view key, std::string_view def) const {
    const Entry* e = find(key);
    if (!e) return std::string(def);
    if (e->type != Type::Text) return std::string();
    return e->text;
}

int32_t KeyValueStore::getInt32(std::string_view key, int32_t def) const {
    const Entry* e = find(key);
    if (!e || e->type != Type::Int || e->i < INT32_MIN || e->i > INT32_MAX) return def;
    return static_cast<int32_t>(e->i);
}

int64_t KeyValueStore::getInt64(std::string_view key, int64_t def) const {
    const Entry* e = find(key);
    if (!e || e->type != Type::Int) return def;
    return e->i;
}

float KeyValueStore::getFloat(std::string_view key, float def) const {
    const Entry* e = find(key);
    if (!e || e->type != Type::Real) return def;
    return static_cast<float>(e->d);
}

double KeyValueStore::getDouble(std::string_view key, double def) const {
    const Entry* e = find(key);
    if (!e || e->type != Type::Real) return def;
    return e->d;
}

bool KeyValueStore::getBool(std::string_view key, bool def) const {
    const Entry* e = find(key);
    if (!e || e->type != Type::Bool) return def;
    return e->i != 0;
}

bool KeyValueStore::has(std::string_view key) const { return find(key) != nullptr; }

bool KeyValueStore::typeOf(std::string_view key, Type& type) const {
    const Entry* e = find(key);
    if (!e) return false;
    type = e->type;
    return true;
}

int KeyValueStore::beginIfNeeded() {
    if (_inTransaction) return SQLITE_OK;
    const int rc = run("BEGIN");
    _inTransaction = rc == SQLITE_OK;
    return rc;
}

int KeyValueStore::writeRow(const std::string& key, const Entry* e) {
    sqlite3_stmt* st = e ? _upsert : _delete;
    if (!st) return SQLITE_MISUSE;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (e) {
        sqlite3_bind_int(st, 2, static_cast<int>(e->type));
        switch (e->type) {
            case Type::Text:
                sqlite3_bind_text(st, 3, e->text.data(), static_cast<int>(e->text.size()), SQLITE_STATIC);
                break;
            case Type::Int:
            case Type::Bool:
                sqlite3_bind_int64(st, 3, e->i);
                break;
            case Type::Real:
                sqlite3_bind_double(st, 3, e->d);
                break;
        }
    }
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE) return sqlite3_extended_errcode(_db);
    if (g_writeObserver) g_writeObserver();
    return SQLITE_OK;
}

bool KeyValueStore::failed(int rc) {
    // What the file lacks is still in the cache and marked dirty: start the transaction over
    // from there next time.
    if (_inTransaction) run("ROLLBACK");
    _inTransaction = false;
    _replay = true;
    if (isDamage(rc) && !_rebuilt && _persistent) {
        // The open check passed but the file is damaged where only a write looks (the key
        // index, a cut-off end): the cache holds every entry, so the store is rebuilt from it,
        // once, and the run goes on saving into the new file.
        _rebuilt = true;
        std::unordered_map<std::string, Entry> entries = _cache;
        closeDb();
        if (startOver(entries)) {
            engine::log("store: the database turned out damaged while saving (%s); it was moved aside to %s and "
                        "rebuilt with all %zu entries",
                        sqlite3_errstr(rc), _movedAside.c_str(), _cache.size());
            return true;
        }
        runUnsaved(std::move(entries), sqlite3_errstr(rc));
        return false;
    }
    _retryAt = engine::clock().nowEpoch() + kRetrySeconds;
    if (!_failing) {
        _failing = true;
        engine::log("store: saving failed (%s); the changes are kept and saving is tried again every %d s",
                    sqlite3_errstr(rc), kRetrySeconds);
    }
    return false;
}

void KeyValueStore::write(std::string_view key, const Entry& e) {
    checkThread();
    if (!_db) openInMemory();
    _probe.assign(key.data(), key.size());
    auto it = _cache.find(_probe);
    if (it == _cache.end()) {
        it = _cache.emplace(_probe, e).first;
        noteChange(keyFingerprint(key));
    } else {
        const Entry& old = it->second;
        if (old.type != e.type || old.text != e.text || old.i != e.i || !(old.d == e.d)) {
            noteChange(keyFingerprint(key));
            it->second = e;
        }
    }
    if (_memoryOnlyWrites) return;
    _dirty[it->first] = true;
    if (_replay) return;  // the next flush writes everything dirty again
    int rc = beginIfNeeded();
    if (rc == SQLITE_OK) rc = writeRow(it->first, &it->second);
    if (rc != SQLITE_OK) failed(rc);
}

void KeyValueStore::setText(std::string_view key, std::string_view value) {
    Entry e;
    e.type = Type::Text;
    e.text.assign(value.data(), value.size());
    write(key, e);
}

void KeyValueStore::setInt(std::string_view key, int64_t value) {
    Entry e;
    e.type = Type::Int;
    e.i = value;
    write(key, e);
}

void KeyValueStore::setFloat(std::string_view key, float value) { setDouble(key, static_cast<double>(value)); }

void KeyValueStore::setDouble(std::string_view key, double value) {
    Entry e;
    e.type = Type::Real;
    e.d = value;
    write(key, e);
}

void KeyValueStore::setBool(std::string_view key, bool value) {
    Entry e;
    e.type = Type::Bool;
    e.i = value ? 1 : 0;
    write(key, e);
}

void KeyValueStore::remove(std::string_view key) {
    checkThread();
    auto it = _cache.find(std::string(key));
    if (it == _cache.end()) return;
    std::string k = it->first;
    _cache.erase(it);
    noteChange(keyFingerprint(k));
    if (_memoryOnlyWrites) return;
    _dirty[k] = false;
    if (_replay || !_db) return;
    int rc = beginIfNeeded();
    if (rc == SQLITE_OK) rc = writeRow(k, nullptr);
    if (rc != SQLITE_OK) failed(rc);
}

void KeyValueStore::keepWritesInMemory() {
    checkThread();
    // What was written before stays as it is in the file: roll back anything not committed.
    if (_db && _inTransaction) run("ROLLBACK");
    _inTransaction = false;
    _dirty.clear();
    _replay = false;
    _memoryOnlyWrites = true;
}

bool KeyValueStore::flush() { return commit(false); }

bool KeyValueStore::commit(bool force) {
    checkThread();
    if (!_db) return false;
    if (_memoryOnlyWrites) return true;
    // While saving fails, SQLite is asked again only now and then (a full disk would otherwise
    // be tried at every write of every frame).
    if (_failing && !force && engine::clock().nowEpoch() < _retryAt) return false;
    if (_replay) {
        // An earlier write or commit was lost: write every value changed since the last
        // good commit again, from the cache.
        int rc = beginIfNeeded();
        for (auto it = _dirty.begin(); rc == SQLITE_OK && it != _dirty.end(); ++it) {
            auto entry = _cache.find(it->first);
            rc = writeRow(it->first, entry == _cache.end() ? nullptr : &entry->second);
        }
        if (rc != SQLITE_OK) return failed(rc);
        _replay = false;
    }
    if (_inTransaction) {
        const int rc = run("COMMIT");
        if (rc != SQLITE_OK) return failed(sqlite3_extended_errcode(_db));
        _inTransaction = false;
        _dirty.clear();
        ++_commits;
    }
    if (_failing) {
        _failing = false;
        engine::log("store: saving works again; every kept change is written");
    }
    return true;
}

bool KeyValueStore::checkpoint() {
    bool ok = flush();
    if (_db && _persistent) ok = run("PRAGMA wal_checkpoint(TRUNCATE)") == SQLITE_OK && ok;
    return ok;
}

std::string KeyValueStore::exportJson() const {
    checkThread();
    std::vector<const std::pair<const std::string, Entry>*> items;
    items.reserve(_cache.size());
    for (const auto& kv : _cache) items.push_back(&kv);
    std::sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->first < b->first; });
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    for (auto* kv : items) {
        w.Key(kv->first.data(), static_cast<rapidjson::SizeType>(kv->first.size()), true);
        const Entry& e = kv->second;
        switch (e.type) {
            case Type::Text:
                w.String(e.text.data(), static_cast<rapidjson::SizeType>(e.text.size()), true);
                break;
            case Type::Int:
                w.Int64(e.i);
                break;
            case Type::Real:
                if (std::isfinite(e.d)) {
                    w.Double(e.d);
                } else {
                    w.Null();
                }
                break;
            case Type::Bool:
                w.Bool(e.i != 0);
                break;
        }
    }
    w.EndObject();
    return std::string(buf.GetString(), buf.GetSize());
}

namespace {
KeyValueStore*& currentStore() {
    static KeyValueStore* current = nullptr;
    return current;
}

KeyValueStore& defaultStore() {
    static KeyValueStore store;
    return store;
}
}  // namespace

KeyValueStore& keyValueStore() {
    if (KeyValueStore* s = currentStore()) return *s;
    KeyValueStore& s = defaultStore();
    if (!s.isOpen()) s.openDefault();
    return s;
}

void closeKeyValueStore() { defaultStore().close(); }

void setKeyValueStore(KeyValueStore* store) { currentStore() = store; }

}  // namespace engine
