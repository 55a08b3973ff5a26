#include "framework/DataManager.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Settings.h"
#include "framework/DataEncryptor.h"

namespace {

const char* const kLocalSaveKeySetting = "store.localSaveKey";
// What the check value deciphers to under the right key.
const char* const kStoreKeyCheckText = "store key check 1";

bool isPrintableAscii(const std::string& s) {
    for (char c : s) {
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

// Whole numbers read from the front of the text ("12ab" gives 12) within [lo, hi].
bool readWhole(const std::string& text, int64_t& out, int64_t lo = INT64_MIN, int64_t hi = INT64_MAX) {
    const engine::IntParse p = engine::parseIntPrefix(text, lo, hi);
    out = p.value;
    return p.ok();
}

// A decimal number with fraction and exponent. "inf", "nan" and numbers beyond the range of
// the type do not read.
bool readReal(const std::string& text, double& out, double limit = DBL_MAX) {
    const engine::FloatParse p = engine::parseFloatPrefix(text);
    if (!p.ok || !std::isfinite(p.value) || std::fabs(p.value) > limit) return false;
    out = p.value;
    return true;
}

}  // namespace

DataManager* DataManager::getInstance() {
    static DataManager instance;
    return &instance;
}

engine::KeyValueStore& DataManager::store() { return engine::keyValueStore(); }

uint64_t DataManager::changeCount() { return store().changeCount() + _keyChanges; }

DataManager::ChangeMark DataManager::changeMark() { return ChangeMark{store().changeCount(), _keyChanges}; }

bool DataManager::changesSince(const ChangeMark& mark, const std::function<void(uint64_t)>& seen) {
    if (!store().changesSince(mark.store, seen)) return false;
    if (mark.keys != _keyChanges) seen(0);
    return true;
}

void DataManager::setLocalSaveKey(const std::string& key) {
    ++_keyChanges;
    _localSaveKey = key;
    _haveKey = true;
    _deciphered.clear();
}

void DataManager::resetLocalSaveKey() {
    ++_keyChanges;
    _deciphered.clear();
    _localSaveKey.clear();
    _haveKey = false;
    _keyMismatch = false;
}

const std::string& DataManager::localSaveKey() {
    if (!_haveKey) {
        _localSaveKey = engine::settings().getString(kLocalSaveKeySetting, "");
        _haveKey = true;
        // The value itself is a secret and never goes to the log.
        if (_localSaveKey.size() != 12 || !isPrintableAscii(_localSaveKey)) {
            engine::log("DataManager: the local-save key setting is not 12 printable ASCII characters");
        }
        verifyStoreKey();
    }
    return _localSaveKey;
}

bool DataManager::verifyStoreKey() {
    engine::KeyValueStore& s = store();
    const std::string& key = _localSaveKey;
    DataEncryptor* cipher = DataEncryptor::getInstance();
    if (!s.has(kStoreKeyCheckKey)) {
        s.setText(kStoreKeyCheckKey, cipher->encrypt(kStoreKeyCheckText, key));
        if (_transactionDepth == 0) s.flush();
        _keyMismatch = false;
        return true;
    }
    if (cipher->decrypt(s.getText(kStoreKeyCheckKey), key) == kStoreKeyCheckText) {
        _keyMismatch = false;
        return true;
    }
    if (!_keyMismatch) {
        engine::log("DataManager: the local-save key does not fit this store (a different key or a damaged "
                    "check value). Nothing is written into the store in this run; the saved game is left as "
                    "it is and changes are kept in memory only.");
    }
    _keyMismatch = true;
    s.keepWritesInMemory();
    return false;
}

// ---- primitives ----

void DataManager::saveDataLocal(const std::string& key, const std::string& value, bool encrypt) {
    engine::KeyValueStore& s = store();
    if (encrypt) {
        s.setText(key, DataEncryptor::getInstance()->encrypt(value, localSaveKey()));
    } else {
        s.setText(key, value);
    }
    if (_transactionDepth == 0) s.flush();
}

void DataManager::commitTransaction() {
    if (_transactionDepth == 0) return;
    if (--_transactionDepth == 0) store().flush();
}

std::string DataManager::loadDataLocal(const std::string& key, const std::string& defaultValue,
                                       bool decrypt) {
    // Read in place: a value deciphered before is known by its version, without a copy of the
    // stored text to compare.
    const engine::KeyValueStore::TextRead read = store().readText(key);
    const std::string_view text = read.found ? read.text : std::string_view(defaultValue);
    if (!decrypt || text == defaultValue) return std::string(text);
    const std::string& cipherKey = localSaveKey();
    auto known = _deciphered.find(key);
    if (known != _deciphered.end() && known->second.version == read.version) return known->second.plain;
    std::string plain = DataEncryptor::getInstance()->decrypt(std::string(text), cipherKey);
    if (known != _deciphered.end()) {
        known->second = Deciphered{read.version, plain};
    } else {
        if (_deciphered.size() >= kDecipheredCapacity) _deciphered.clear();
        _deciphered.emplace(key, Deciphered{read.version, plain});
    }
    return plain;
}

void DataManager::saveDataSwitch(const std::string& key, const std::string& value, bool encrypt) {
    saveDataLocal(key, value, encrypt);
}

std::string DataManager::loadDataSwitch(const std::string& key, const std::string& defaultValue,
                                        bool decrypt) {
    return loadDataLocal(key, defaultValue, decrypt);
}

void DataManager::saveDataDatabase(const std::string&, const std::string&) {}

std::string DataManager::loadDataDatabase(const std::string&, const std::string&) {
    return std::string();
}

std::string DataManager::loadDataCloud(const std::string&, const std::string&) {
    return std::string();
}

// ---- text ----

void DataManager::saveData(const std::string& key, const std::string& value, bool encrypt) {
    saveDataLocal(key, value, encrypt);
}

void DataManager::saveData(const std::string& key, const char* value, bool encrypt) {
    saveDataLocal(key, value ? std::string(value) : std::string(), encrypt);
}

std::string DataManager::loadData(const std::string& key, const std::string& defaultValue,
                                  bool decrypt) {
    return loadDataLocal(key, defaultValue, decrypt);
}

std::string DataManager::loadData(const std::string& key, const char* defaultValue, bool decrypt) {
    return loadDataLocal(key, defaultValue ? std::string(defaultValue) : std::string(), decrypt);
}

// ---- typed ----

void DataManager::saveData(const std::string& key, int value, bool encrypt) {
    saveDataLocal(key, std::to_string(value), encrypt);
}

void DataManager::saveData(const std::string& key, int64_t value, bool encrypt) {
    saveDataLocal(key, std::to_string(value), encrypt);
}

void DataManager::saveData(const std::string& key, float value, bool encrypt) {
    saveDataLocal(key, engine::formatG(value, 7), encrypt);
}

void DataManager::saveData(const std::string& key, double value, bool encrypt) {
    saveDataLocal(key, engine::formatG(value, 16), encrypt);
}

void DataManager::saveData(const std::string& key, bool value, bool encrypt) {
    saveDataLocal(key, value ? "1" : "0", encrypt);
}

int DataManager::loadData(const std::string& key, int defaultValue, bool decrypt) {
    int64_t v = 0;
    if (!readWhole(loadDataLocal(key, std::to_string(defaultValue), decrypt), v, INT32_MIN, INT32_MAX)) {
        return -1;
    }
    return static_cast<int>(v);
}

int64_t DataManager::loadData(const std::string& key, int64_t defaultValue, bool decrypt) {
    int64_t v = 0;
    if (!readWhole(loadDataLocal(key, std::to_string(defaultValue), decrypt), v)) return -1;
    return v;
}

float DataManager::loadData(const std::string& key, float defaultValue, bool decrypt) {
    double v = 0;
    if (!readReal(loadDataLocal(key, engine::formatG(defaultValue, 7), decrypt), v, FLT_MAX)) return 0.0f;
    return static_cast<float>(v);
}

double DataManager::loadData(const std::string& key, double defaultValue, bool decrypt) {
    double v = 0;
    if (!readReal(loadDataLocal(key, engine::formatG(defaultValue, 16), decrypt), v)) return 0.0;
    return v;
}

bool DataManager::loadData(const std::string& key, bool defaultValue, bool decrypt) {
    int64_t v = 0;
    // Read as an int: a number that does not fit 32 bits does not read either. A flag that does
    // not read (a damaged ciphertext included) counts as true; stored data relies on it.
    if (!readWhole(loadDataLocal(key, defaultValue ? "1" : "0", decrypt), v, INT32_MIN, INT32_MAX)) {
        return true;
    }
    return v != 0;
}

int64_t DataManager::migrateTypedKey(const std::string& key) {
    engine::KeyValueStore& s = store();
    const int64_t value = s.getInt64(key, 0);
    s.remove(key);
    saveData(key, value, false);
    return value;
}
