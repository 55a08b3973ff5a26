// The cloud snapshot of the store: one coded snapshot saved through the game-services plug-in
// and written back when the same code is given.
//
// The plug-in answers on a thread of its own. The store and the flags belong to the main
// thread, so every answer is handed over through the main-thread queue first; the listener
// calls go through the queue as well and reach the listener that is set when they run.
#include <rapidjson/document.h>

#include "engine/base/Json.h"
#include "engine/base/Random.h"
#include "engine/base/Text.h"
#include "engine/director/MainQueue.h"
#include "engine/platform/Plugins.h"
#include "framework/CommonFunction.h"
#include "framework/DataEncryptor.h"
#include "framework/DataManager.h"

namespace {

void postSaved(bool ok, int code) {
    engine::postToMain([ok, code] {
        if (DataStorageListener* l = DataManager::getInstance()->getDataStorageListener()) l->onDataSaved(ok, code);
    });
}

void postLoaded(bool restored) {
    engine::postToMain([restored] {
        if (DataStorageListener* l = DataManager::getInstance()->getDataStorageListener()) l->onDataLoaded(restored);
    });
}

// Asks the clock for the time on behalf of a pending request; a reply already on its way
// serves this request too.
void requestTime(DataManager* self) {
    TimeManager* clock = TimeManager::getInstance();
    clock->setTimeUpdateListener(self);
    if (!clock->isUpdatingTime()) clock->updateTime("update");
}

}  // namespace

void DataManager::resetCloud() {
    _cloudSave = false;
    _restored = false;
    _loadPending = false;
    _savePending = false;
    _cloudCode = -1;
    _storageListener = nullptr;
    _cloudLoadRequest = nullptr;
}

void DataManager::saveDataToCloud() {
    if (_loadPending || _savePending) return;
    _savePending = true;
    requestTime(this);
}

void DataManager::loadDataFromCloud(int code) {
    if (_loadPending || _savePending) return;
    _restored = false;
    _loadPending = true;
    _cloudCode = code;
    requestTime(this);
}

void DataManager::onTimeUpdated(SmartTime) {
    if (_savePending) {
        saveData(kLastCloudSaveTimeKey, static_cast<int64_t>(TimeManager::getInstance()->getTime().value), true);
        _cloudCode = engine::random().uniformInt(0, 999999);
        saveData(kCloudCodeKey, static_cast<int>(_cloudCode), true);
        saveDataCloud(kCloudSnapshotName, CommonFunction::getInstance()->getSavedDataJsonString());
    } else if (_loadPending) {
        if (_cloudLoadRequest) {
            _cloudLoadRequest();
        } else {
            engine::gameServices().loadSavedGames();
        }
    }
}

void DataManager::onTimeUpdateFailed() {
    if (_loadPending) {
        _loadPending = false;
        if (_storageListener) postLoaded(false);
    }
    if (_savePending) {
        _savePending = false;
        if (_storageListener) postSaved(false, -1);
    }
}

void DataManager::saveDataCloud(const std::string& name, const std::string& data) {
    engine::gameServices().saveGame(name, data);
}

// ---- the plug-in's answers, from any thread ----

void DataManager::onSaveGameData(bool ok) {
    engine::postToMain([ok] { DataManager::getInstance()->handleSaveGameData(ok); });
}

void DataManager::onLoadGameData(bool ok) {
    engine::postToMain([ok] { DataManager::getInstance()->handleLoadGameDone(ok); });
}

void DataManager::onLoadGameData(const std::string& name, const std::string& data) {
    engine::postToMain([name, data] { DataManager::getInstance()->handleLoadGameData(name, data); });
}

// ---- on the main thread ----

void DataManager::handleSaveGameData(bool ok) {
    _savePending = false;
    if (_storageListener) postSaved(ok, _cloudCode);
}

void DataManager::handleLoadGameDone(bool ok) {
    // A load ends once: with its snapshot, or with the plug-in's end of the list.
    if (!_loadPending) return;
    _loadPending = false;
    if (_storageListener) postLoaded(ok && _restored);
}

void DataManager::handleLoadGameData(const std::string& name, const std::string& data) {
    // Only the answer to a load under way is written back; outside data arriving at any other
    // time does not reach the store. Our snapshot ends the load, restored or not.
    if (!_loadPending || name != kCloudSnapshotName) return;
    restoreSnapshot(data);
    handleLoadGameDone(true);
}

void DataManager::restoreSnapshot(const std::string& data) {
    const std::string text = data.substr(0, data.find('\0'));
    rapidjson::Document doc;
    if (!engine::parseJson(doc, text) || !doc.IsObject()) return;
    if (!doc.HasMember(kLastCloudSaveTimeKey)) return;

    std::string codeText;
    const auto code = doc.FindMember(kCloudCodeKey);
    if (code != doc.MemberEnd() && code->value.IsString()) {
        codeText.assign(code->value.GetString(), code->value.GetStringLength());
    }
    const engine::IntParse parsed =
        engine::parseIntPrefix(DataEncryptor::getInstance()->decrypt(codeText, localSaveKey()), INT32_MIN, INT32_MAX);
    const int64_t snapshotCode = parsed.ok() ? parsed.value : 0;
    if (snapshotCode != _cloudCode) return;

    // The members are stored texts already (enciphered where they were), so they go back as
    // they stand.
    for (const auto& m : doc.GetObject()) {
        if (!m.value.IsString()) continue;
        saveDataLocal(std::string(m.name.GetString(), m.name.GetStringLength()),
                      std::string(m.value.GetString(), m.value.GetStringLength()), false);
    }
    _restored = true;
}
