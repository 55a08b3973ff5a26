#pragma once
// The persistence facade: every persisted value of the game goes through here as text,
// enciphered unless the caller asks for plain text, and every write is flushed at once.
// Nothing is cached: each read goes to the engine's key-value store.
#include <string>

namespace engine {
class KeyValueStore;
}

class DataManager {
public:
    static DataManager* getInstance();

    // Text values. A string literal value or default takes these overloads, never the bool ones.
    void saveData(const std::string& key, const std::string& value, bool encrypt);
    void saveData(const std::string& key, const char* value, bool encrypt);
    std::string loadData(const std::string& key, const std::string& defaultValue, bool decrypt);
    std::string loadData(const std::string& key, const char* defaultValue, bool decrypt);

    // Typed values, stored as their text forms: decimal whole numbers, floats with 7 and
    // doubles with 16 significant digits, flags as "1" and "0". A text that does not read gives
    // -1 for whole numbers, 0 for float and double, and true for flags.
    void saveData(const std::string& key, int value, bool encrypt);
    void saveData(const std::string& key, long value, bool encrypt);
    void saveData(const std::string& key, float value, bool encrypt);
    void saveData(const std::string& key, double value, bool encrypt);
    void saveData(const std::string& key, bool value, bool encrypt);
    int loadData(const std::string& key, int defaultValue, bool decrypt);
    long loadData(const std::string& key, long defaultValue, bool decrypt);
    float loadData(const std::string& key, float defaultValue, bool decrypt);
    double loadData(const std::string& key, double defaultValue, bool decrypt);
    bool loadData(const std::string& key, bool defaultValue, bool decrypt);

    // The two primitives every read and write goes through.
    void saveDataLocal(const std::string& key, const std::string& value, bool encrypt);
    std::string loadDataLocal(const std::string& key, const std::string& defaultValue, bool decrypt);
    void saveDataSwitch(const std::string& key, const std::string& value, bool encrypt);
    std::string loadDataSwitch(const std::string& key, const std::string& defaultValue, bool decrypt);
    void saveDataDatabase(const std::string& key, const std::string& value);
    std::string loadDataDatabase(const std::string& key, const std::string& defaultValue);
    std::string loadDataCloud(const std::string& key, const std::string& defaultValue);

    // Migration of a key that an earlier build stored as a typed integer: reads the typed value
    // (64-bit, default 0), deletes the key, writes the value back as plain text and returns it.
    // Owners call it after a plain whole-number read gave -1.
    long migrateTypedKey(const std::string& key);

    // The local-save key. Read from the settings on first use; tests may set it directly.
    void setLocalSaveKey(const std::string& key);
    // Forgets the key, so that the next enciphered access reads the setting again.
    void resetLocalSaveKey();

private:
    DataManager() = default;
    engine::KeyValueStore& store();
    const std::string& localSaveKey();

    std::string _localSaveKey;
    bool _haveKey = false;
};
