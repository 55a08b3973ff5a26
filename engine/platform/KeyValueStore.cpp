#include "engine/platform/KeyValueStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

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

bool KeyValueStore::exec(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        engine::log("store: %s failed: %s", sql, err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        return false;
    }
    return true;
}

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

bool KeyValueStore::openFile(const std::string& path) {
    int rc = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return false;
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, _busyMs);
    if (!exec("PRAGMA journal_mode=WAL")) return false;
    if (!exec("PRAGMA synchronous=NORMAL")) return false;
    if (!exec("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value)")) return false;
    if (!prepare()) return false;
    return loadAll();
}

std::unordered_map<std::string, KeyValueStore::Entry> KeyValueStore::salvage(const std::string& path, size_t& lost) {
    std::unordered_map<std::string, Entry> out;
    lost = 0;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return out;
    }
    auto takeRow = [&out](sqlite3_stmt* st, int keyCol) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, keyCol));
        Entry e;
        if (k && readEntry(st, keyCol + 1, e))
            out.emplace(std::string(k, static_cast<size_t>(sqlite3_column_bytes(st, keyCol))), std::move(e));
    };

    // Pass 1: the table in rowid order. A damaged page ends a scan; the next stretch that
    // reads again is found by seeking ever further ahead, then back to its first row.
    int64_t maxRowid = -1;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT max(rowid) FROM kv", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        maxRowid = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT rowid, key, type, value FROM kv WHERE rowid >= ?1 ORDER BY rowid", -1, &st,
                           nullptr) == SQLITE_OK) {
        auto seeks = [st](int64_t from) {
            sqlite3_bind_int64(st, 1, from);
            const int rc = sqlite3_step(st);
            sqlite3_reset(st);
            return rc == SQLITE_ROW || rc == SQLITE_DONE;
        };
        int64_t from = 0;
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
    }
    sqlite3_finalize(st);

    // Pass 2: keys that the key index still knows, each looked up on its own.
    sqlite3_stmt* keys = nullptr;
    sqlite3_stmt* one = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key FROM kv INDEXED BY sqlite_autoindex_kv_1 ORDER BY key", -1, &keys,
                           nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv WHERE key = ?1", -1, &one, nullptr) == SQLITE_OK) {
        while (sqlite3_step(keys) == SQLITE_ROW) {
            const char* k = reinterpret_cast<const char*>(sqlite3_column_text(keys, 0));
            if (!k) continue;
            std::string key(k, static_cast<size_t>(sqlite3_column_bytes(keys, 0)));
            if (out.count(key)) continue;
            sqlite3_bind_text(one, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(one) == SQLITE_ROW) takeRow(one, 0);
            else ++lost;
            sqlite3_reset(one);
        }
    }
    sqlite3_finalize(keys);
    sqlite3_finalize(one);
    sqlite3_close_v2(db);
    // Rows the index did not name either: at most the rowids that were never read.
    if (maxRowid > 0 && static_cast<size_t>(maxRowid) > out.size() + lost)
        lost = static_cast<size_t>(maxRowid) - out.size();
    return out;
}

bool KeyValueStore::open(const std::string& path) {
    close();
    _owner = std::this_thread::get_id();
    _movedAside.clear();
    _salvaged = 0;
    _path = path;
    bool existed = fileExists(path);
    if (openFile(path)) {
        _persistent = true;
        return true;
    }
    int code = _db ? sqlite3_extended_errcode(_db) : SQLITE_CANTOPEN;
    closeDb();
    if (existed && isDamage(code)) {
        // Keep the player's data: carry whatever still reads into a new store, and keep the
        // damaged file (and its log) beside it.
        size_t lost = 0;
        std::unordered_map<std::string, Entry> saved = salvage(path, lost);
        std::string aside = path + ".damaged-" + std::to_string(engine::clock().nowEpoch());
        for (int n = 1; fileExists(aside); ++n) {
            aside = path + ".damaged-" + std::to_string(engine::clock().nowEpoch()) + "-" + std::to_string(n);
        }
        if (std::rename(path.c_str(), aside.c_str()) == 0) {
            for (const char* suffix : {"-wal", "-shm"}) {
                std::string from = path + suffix;
                if (fileExists(from)) std::rename(from.c_str(), (aside + suffix).c_str());
            }
            _movedAside = aside;
            if (openFile(path)) {
                _persistent = true;
                _cache = std::move(saved);
                bool written = beginIfNeeded();
                for (const auto& [key, entry] : _cache) written = written && writeRow(key, &entry);
                if (!written) {
                    for (const auto& kv : _cache) _dirty[kv.first] = true;
                    _replay = true;
                }
                flush();
                _salvaged = _cache.size();
                engine::log("store: damaged database moved aside; %zu entries carried into a new store, about %zu "
                            "could not be read",
                            _salvaged, lost);
                return true;
            }
            closeDb();
        }
    }
    engine::log("store: cannot open the database (%s); this run keeps its values in memory only",
                sqlite3_errstr(code));
    openInMemory();
    _path = path;
    return false;
}

bool KeyValueStore::setFullSync(bool on) {
    checkThread();
    if (!_db) return false;
    return exec(on ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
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
    if (!openFile(":memory:")) {
        engine::log("store: cannot create an in-memory database");
    }
    _persistent = false;
}

void KeyValueStore::close() {
    if (!_db) {
        _cache.clear();
        return;
    }
    flush();
    if (_persistent) exec("PRAGMA wal_checkpoint(TRUNCATE)");
    closeDb();
    _cache.clear();
    _dirty.clear();
    _replay = false;
    _memoryOnlyWrites = false;
}

const KeyValueStore::Entry* KeyValueStore::find(std::string_view key) const {
    checkThread();
    // Heterogeneous lookup arrives with C++20; a short-lived string is cheap enough here.
    auto it = _cache.find(std::string(key));
    return it == _cache.end() ? nullptr : &it->second;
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

bool KeyValueStore::beginIfNeeded() {
    if (_inTransaction) return true;
    if (!exec("BEGIN")) return false;
    _inTransaction = true;
    return true;
}

bool KeyValueStore::writeRow(const std::string& key, const Entry* e) {
    sqlite3_stmt* st = e ? _upsert : _delete;
    if (!st) return false;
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
    if (rc != SQLITE_DONE) {
        engine::log("store: write failed: %s", sqlite3_errstr(rc));
        return false;
    }
    if (g_writeObserver) g_writeObserver();
    return true;
}

void KeyValueStore::write(std::string_view key, const Entry& e) {
    checkThread();
    if (!_db) openInMemory();
    auto [it, inserted] = _cache.insert_or_assign(std::string(key), e);
    (void)inserted;
    if (_memoryOnlyWrites) return;
    _dirty[it->first] = true;
    if (_replay) return;  // the next flush writes everything dirty again
    if (!beginIfNeeded() || !writeRow(it->first, &it->second)) _replay = true;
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
    if (_memoryOnlyWrites) return;
    _dirty[k] = false;
    if (_replay || !_db) return;
    if (!beginIfNeeded() || !writeRow(k, nullptr)) _replay = true;
}

void KeyValueStore::keepWritesInMemory() {
    checkThread();
    // What was written before stays as it is in the file: roll back anything not committed.
    if (_db && _inTransaction) exec("ROLLBACK");
    _inTransaction = false;
    _dirty.clear();
    _replay = false;
    _memoryOnlyWrites = true;
}

bool KeyValueStore::flush() {
    checkThread();
    if (!_db) return false;
    if (_memoryOnlyWrites) return true;
    if (_replay) {
        // An earlier write or commit was lost: write every value changed since the last
        // good commit again, from the cache.
        if (!beginIfNeeded()) return false;
        for (const auto& [key, present] : _dirty) {
            (void)present;
            auto it = _cache.find(key);
            if (!writeRow(key, it == _cache.end() ? nullptr : &it->second)) {
                exec("ROLLBACK");
                _inTransaction = false;
                return false;
            }
        }
        _replay = false;
    }
    if (!_inTransaction) return true;
    int rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        engine::log("store: commit failed: %s", sqlite3_errstr(rc));
        if (sqlite3_get_autocommit(_db)) {
            // The transaction is gone; write everything again next time.
            _inTransaction = false;
            _replay = true;
        }
        return false;
    }
    _inTransaction = false;
    _dirty.clear();
    ++_commits;
    return true;
}

bool KeyValueStore::checkpoint() {
    bool ok = flush();
    if (_db && _persistent) ok = exec("PRAGMA wal_checkpoint(TRUNCATE)") && ok;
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
}  // namespace

KeyValueStore& keyValueStore() {
    if (KeyValueStore* s = currentStore()) return *s;
    static KeyValueStore defaultStore;
    if (!defaultStore.isOpen()) defaultStore.openDefault();
    return defaultStore;
}

void setKeyValueStore(KeyValueStore* store) { currentStore() = store; }

}  // namespace engine
