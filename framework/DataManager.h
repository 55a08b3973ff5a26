#pragma once
// The persistence facade: every persisted value of the game goes through here as text,
// enciphered unless the caller asks for plain text, and every write is flushed at once (or,
// inside a transaction, together with the others of that step when it ends).
// Each read goes to the engine's key-value store; only the deciphering of a stored text is
// remembered (by key, together with the text it came from, so a value written any way is
// deciphered again).
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "framework/TimeManager.h"

namespace engine {
class KeyValueStore;
}

// Results of the cloud snapshot, always called on the main thread.
class DataStorageListener {
public:
    virtual ~DataStorageListener() = default;
    // The load finished and a snapshot was written back into the store.
    virtual void onDataLoaded(bool restored) = 0;
    // The save succeeded; the code drawn for the snapshot, or -1 when the clock failed first.
    virtual void onDataSaved(bool ok, int cloudCode) = 0;
};

class DataManager : public TimeUpdateListener {
public:
    static DataManager* getInstance();

    // Text values. A string literal value or default takes these overloads, never the bool ones.
    void saveData(const std::string& key, const std::string& value, bool encrypt);
    void saveData(const std::string& key, const char* value, bool encrypt);
    std::string loadData(const std::string& key, const std::string& defaultValue, bool decrypt);
    std::string loadData(const std::string& key, const char* defaultValue, bool decrypt);

    // Typed values, stored as their text forms: decimal whole numbers, floats with 7 and
    // doubles with 16 significant digits (64-bit whole numbers are int64_t, never long: that is
    // 32 bits on 32-bit phones), flags as "1" and "0". A text that does not read gives
    // -1 for whole numbers, 0 for float and double, and true for flags.
    void saveData(const std::string& key, int value, bool encrypt);
    void saveData(const std::string& key, int64_t value, bool encrypt);
    void saveData(const std::string& key, float value, bool encrypt);
    void saveData(const std::string& key, double value, bool encrypt);
    void saveData(const std::string& key, bool value, bool encrypt);
    int loadData(const std::string& key, int defaultValue, bool decrypt);
    int64_t loadData(const std::string& key, int64_t defaultValue, bool decrypt);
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
    int64_t migrateTypedKey(const std::string& key);

    // A story step (a message arrival, an answer, a retry) writes several keys; a process
    // killed between them would leave a state no code expects. Writes between begin and the
    // matching commit go into one store commit: all of them or none survive. Transactions
    // nest; only the outermost commit flushes.
    void beginTransaction() { ++_transactionDepth; }
    void commitTransaction();
    bool inTransaction() const { return _transactionDepth > 0; }
    class Transaction {
    public:
        Transaction() { DataManager::getInstance()->beginTransaction(); }
        ~Transaction() { DataManager::getInstance()->commitTransaction(); }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
    };

    // The local-save key. Read from the settings on first use; tests may set it directly.
    void setLocalSaveKey(const std::string& key);
    // Forgets the key, so that the next enciphered access reads the setting again.
    void resetLocalSaveKey();
    // Grows whenever a value read through this manager may read differently: a change in the
    // store or a new key. Equal readings mean that every value read in between is unchanged.
    uint64_t changeCount();
    // Where the changes stand now, and what changed after: `seen` gets the store's fingerprint
    // (engine::KeyValueStore::keyFingerprint) of every key whose value may read differently
    // since `mark`, or 0 when every value may (a new key, a reopened store). False when the
    // store no longer remembers that far back.
    struct ChangeMark {
        uint64_t store = 0, keys = 0;
    };
    ChangeMark changeMark();
    bool changesSince(const ChangeMark& mark, const std::function<void(uint64_t)>& seen);

    // The store keeps a check value enciphered under its key (kStoreKeyCheckKey), written
    // the first time a key meets a store without one. A key that does not decipher it would
    // read every enciphered value as empty and write those empty values back: the store is
    // then left as it is on disk for the whole run (changes stay in memory) and the log says
    // so. Runs when the key is first read from the settings; true when the key fits.
    static constexpr const char* kStoreKeyCheckKey = "StoreKeyCheck";
    bool verifyStoreKey();
    bool storeKeyMismatch() const { return _keyMismatch; }

    // ---- cloud snapshot (DataManagerCloud.cpp) ----
    // The whole store saved as one named snapshot through the game-services plug-in together
    // with a code from 0 to 999999, and restored from it when the caller gives the same code.
    // Requests and results run on the main thread; the plug-in's answers may arrive on any
    // thread and are handed to the main thread before any flag or the store is touched.
    static constexpr const char* kCloudSnapshotName = "CloudDataJsonString";
    static constexpr const char* kLastCloudSaveTimeKey = "KEY_LAST_CLOUD_SAVE_TIME";
    static constexpr const char* kCloudCodeKey = "KEY_CLOUD_CODE";

    void setDataStorageListener(DataStorageListener* listener) { _storageListener = listener; }
    DataStorageListener* getDataStorageListener() const { return _storageListener; }
    void setCloudSave(bool on) { _cloudSave = on; }
    bool getCloudSave() const { return _cloudSave; }

    void saveDataToCloud();
    void loadDataFromCloud(int code);
    void saveDataCloud(const std::string& name, const std::string& data);

    // The plug-in's answers as the hub relays them; callable from any thread. A load ends with
    // the snapshot named kCloudSnapshotName (restored when its code matches) or, when none
    // came, with the end of the plug-in's list (false on an error); whichever comes first.
    void onSaveGameData(bool ok);
    void onLoadGameData(bool ok);
    void onLoadGameData(const std::string& name, const std::string& data);

    // How a load asks for the saved games once the time has come. The hub installs its own
    // request; without one the game-services plug-in is asked directly. Empty restores that.
    void setCloudLoadRequest(std::function<void()> request) { _cloudLoadRequest = std::move(request); }

    void onTimeUpdated(SmartTime time) override;
    void onTimeUpdateFailed() override;

    bool isCloudLoadPending() const { return _loadPending; }
    bool isCloudSavePending() const { return _savePending; }
    bool isCloudRestored() const { return _restored; }
    int getCloudCode() const { return _cloudCode; }
    // Back to the state at creation (tests).
    void resetCloud();

private:
    DataManager() = default;
    void handleSaveGameData(bool ok);
    void handleLoadGameDone(bool ok);
    void handleLoadGameData(const std::string& name, const std::string& data);
    void restoreSnapshot(const std::string& data);
    engine::KeyValueStore& store();
    const std::string& localSaveKey();

    std::string _localSaveKey;
    bool _haveKey = false;
    uint64_t _keyChanges = 0;
    // Deciphered values by key: the version of the stored value they came from (see
    // KeyValueStore::readText) and its plain text. A chat list reads one stamp or choice per
    // row at every opening; deciphering them all again was a tenth of the opening. Bounded,
    // so that a long game does not grow it without end: when full it starts again empty (a
    // recency order would cost more per read than it saves). Large enough for every value of
    // a chat of several thousand messages (about three a message): a bound below what one
    // opening reads would empty it on every opening.
    struct Deciphered {
        uint64_t version = 0;
        std::string plain;
    };
    static constexpr size_t kDecipheredCapacity = 32768;
    std::unordered_map<std::string, Deciphered> _deciphered;
    int _transactionDepth = 0;
    bool _keyMismatch = false;

    bool _cloudSave = false;
    bool _restored = false;
    bool _loadPending = false;
    bool _savePending = false;
    int32_t _cloudCode = -1;
    DataStorageListener* _storageListener = nullptr;
    std::function<void()> _cloudLoadRequest;
};
