#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "FrameworkTestEnv.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/director/MainQueue.h"
#include "engine/platform/Plugins.h"
#include "framework/CommonFunction.h"
#include "framework/DataEncryptor.h"
#include "framework/DataManager.h"
#include "framework/TimeManager.h"

namespace {

// The plug-in: records requests and keeps the last saved bytes.
class CloudPlugin : public engine::GameServices {
public:
    void saveGame(const std::string& name, const std::string& data) override {
        engine::GameServices::saveGame(name, data);
        savedName = name;
        savedData = data;
    }
    std::string savedName, savedData;
};

// The hub's part: relays the plug-in's saved-game answers on the thread they arrive on.
class RelayHub : public engine::GameServicesListener {
public:
    void onSavedGameSaved(bool ok) override { DataManager::getInstance()->onSaveGameData(ok); }
    void onSavedGamesLoaded(bool ok) override { DataManager::getInstance()->onLoadGameData(ok); }
    void onSavedGameData(const std::string& name, const std::string& data) override {
        DataManager::getInstance()->onLoadGameData(name, data);
    }
};

// The Java side's whole-store export.
class StoreExportBridge : public CommonFunction {
public:
    StoreExportBridge() { CommonFunction::setInstance(this); }
    ~StoreExportBridge() override { CommonFunction::setInstance(nullptr); }
    std::string getSavedDataJsonString() override { return engine::keyValueStore().exportJson(); }
};

class RecordingStorageListener : public DataStorageListener {
public:
    void onDataLoaded(bool restored) override { calls.push_back(std::string("loaded ") + (restored ? "1" : "0")); }
    void onDataSaved(bool ok, int code) override {
        calls.push_back(std::string("saved ") + (ok ? "1 " : "0 ") + std::to_string(code));
    }
    std::vector<std::string> calls;
};

// The plug-in answers from a thread of its own, as it would on the phone.
template <class Fn>
void answerFromPluginThread(Fn fn) {
    std::thread t(fn);
    t.join();
}

void drainAll() {
    while (engine::drainMainQueue() > 0) {
    }
}

class DataManagerCloudTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        engine::setClock(&_clock);
        engine::setRandom(&_random);
        engine::setGameServices(&_plugin);
        _plugin.init(&_hub);
        _plugin.calls().clear();
        TimeManager::getInstance()->reset();
        dm()->resetCloud();
        dm()->setDataStorageListener(&_listener);
        engine::clearMainQueue();
    }
    void TearDown() override {
        engine::clearMainQueue();
        dm()->resetCloud();
        TimeManager::getInstance()->reset();
        engine::setGameServices(nullptr);
        engine::setRandom(nullptr);
        engine::setClock(nullptr);
        FrameworkTest::TearDown();
    }
    static DataManager* dm() { return DataManager::getInstance(); }
    std::string cipher(const std::string& text) {
        return DataEncryptor::getInstance()->encrypt(text, fwtest::kTestKey);
    }
    // A snapshot as the Java side would export it.
    std::string snapshot(const std::string& codeMember, const std::string& extra = std::string()) {
        return "{\"KEY_LAST_CLOUD_SAVE_TIME\":\"" + cipher("20231114221320") + "\"" + codeMember + extra + "}";
    }
    std::string codeMember(int code) { return ",\"KEY_CLOUD_CODE\":\"" + cipher(std::to_string(code)) + "\""; }

    engine::VirtualClock _clock{1700000000};
    engine::ScriptedRandom _random;
    CloudPlugin _plugin;
    RelayHub _hub;
    StoreExportBridge _bridge;
    RecordingStorageListener _listener;
};

}  // namespace

TEST_F(DataManagerCloudTest, SaveStoresTimeAndCodeAndHandsTheWholeStoreToThePlugin) {
    dm()->saveData("myname", "Aki", true);
    _random.push(424242);
    dm()->saveDataToCloud();
    EXPECT_TRUE(dm()->isCloudSavePending());
    EXPECT_EQ(TimeManager::getInstance()->listener(), dm());
    EXPECT_EQ(dm()->loadData(DataManager::kLastCloudSaveTimeKey, "", true), "20231114221320");
    EXPECT_EQ(dm()->loadData(DataManager::kCloudCodeKey, "", true), "424242");
    EXPECT_NE(_store.getText(DataManager::kCloudCodeKey), "424242");  // enciphered
    EXPECT_EQ(_plugin.savedName, "CloudDataJsonString");
    EXPECT_NE(_plugin.savedData.find("\"myname\""), std::string::npos);
    EXPECT_NE(_plugin.savedData.find("KEY_CLOUD_CODE"), std::string::npos);

    // A second request while the first is pending changes nothing.
    dm()->saveDataToCloud();
    dm()->loadDataFromCloud(7);
    EXPECT_EQ(_plugin.calls().lines().size(), 1u);
    EXPECT_EQ(_random.pending(), 0u);
    EXPECT_EQ(dm()->getCloudCode(), 424242);

    answerFromPluginThread([this] { _plugin.listener()->onSavedGameSaved(true); });
    EXPECT_TRUE(dm()->isCloudSavePending());  // nothing touched on the plug-in's thread
    drainAll();
    EXPECT_FALSE(dm()->isCloudSavePending());
    EXPECT_EQ(_listener.calls, (std::vector<std::string>{"saved 1 424242"}));
}

TEST_F(DataManagerCloudTest, SnapshotRoundTripRestoresTheStoreOnTheMainThread) {
    dm()->saveData("myname", "Aki", true);
    dm()->saveData("motion_M_3", 64, true);
    _random.push(1234);
    dm()->saveDataToCloud();
    answerFromPluginThread([this] { _plugin.listener()->onSavedGameSaved(true); });
    drainAll();
    const std::string saved = _plugin.savedData;
    const std::string storedName = _store.getText("myname");

    // Later play changes the store; the player restores with the code of that snapshot.
    dm()->saveData("myname", "Someone else", true);
    dm()->saveData("motion_M_3", 10, true);
    dm()->loadDataFromCloud(1234);
    EXPECT_TRUE(dm()->isCloudLoadPending());
    EXPECT_EQ(_plugin.calls().lines().back(), "loadSavedGames");

    answerFromPluginThread([this, saved] { _plugin.listener()->onSavedGameData("CloudDataJsonString", saved); });
    EXPECT_EQ(dm()->loadData("myname", "", true), "Someone else");
    drainAll();
    EXPECT_EQ(_store.getText("myname"), storedName);  // written back as stored, not enciphered again
    EXPECT_EQ(dm()->loadData("myname", "", true), "Aki");
    EXPECT_EQ(dm()->loadData("motion_M_3", 0, true), 64);
    EXPECT_TRUE(dm()->isCloudRestored());
    EXPECT_FALSE(dm()->isCloudLoadPending());

    // The plug-in's end of the list after the snapshot does not end the load a second time.
    answerFromPluginThread([this] { _plugin.listener()->onSavedGamesLoaded(true); });
    drainAll();
    EXPECT_EQ(_listener.calls, (std::vector<std::string>{"saved 1 1234", "loaded 1"}));
}

TEST_F(DataManagerCloudTest, RestoreWritesTextMembersOnlyAndDataUpToAZeroByte) {
    dm()->loadDataFromCloud(55);
    std::string data = snapshot(codeMember(55), ",\"myname\":\"plain\",\"count\":12,\"flag\":true");
    data += std::string(1, '\0') + "garbage";
    answerFromPluginThread([this, data] { _plugin.listener()->onSavedGameData("CloudDataJsonString", data); });
    drainAll();
    EXPECT_EQ(_store.getText("myname"), "plain");
    EXPECT_FALSE(_store.has("count"));
    EXPECT_FALSE(_store.has("flag"));
    EXPECT_EQ(_listener.calls, (std::vector<std::string>{"loaded 1"}));
}

TEST_F(DataManagerCloudTest, SnapshotsThatDoNotMatchLeaveTheStoreUntouched) {
    struct Case {
        const char* what;
        std::string name;
        std::string data;
    } cases[] = {
        {"another code", "CloudDataJsonString", snapshot(codeMember(56), ",\"myname\":\"x\"")},
        {"no save time", "CloudDataJsonString", "{" + codeMember(55).substr(1) + ",\"myname\":\"x\"}"},
        {"no code", "CloudDataJsonString", snapshot("", ",\"myname\":\"x\"")},
        {"code not a text", "CloudDataJsonString", snapshot(",\"KEY_CLOUD_CODE\":55", ",\"myname\":\"x\"")},
        {"not JSON", "CloudDataJsonString", "{\"myname\":"},
        {"array root", "CloudDataJsonString", "[\"myname\",\"x\"]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _listener.calls.clear();
        dm()->saveData("myname", "kept", false);
        dm()->loadDataFromCloud(55);
        const std::string name = c.name, data = c.data;
        answerFromPluginThread([this, name, data] { _plugin.listener()->onSavedGameData(name, data); });
        answerFromPluginThread([this] { _plugin.listener()->onSavedGamesLoaded(true); });
        drainAll();
        EXPECT_EQ(_store.getText("myname"), "kept");
        EXPECT_FALSE(dm()->isCloudLoadPending());
        EXPECT_EQ(_listener.calls, (std::vector<std::string>{"loaded 0"}));
    }
}

TEST_F(DataManagerCloudTest, OtherSnapshotsAndUnaskedAnswersAreIgnored) {
    // An answer while no load is under way does not reach the store, whatever its code.
    dm()->saveData("myname", "kept", false);
    const std::string unasked = snapshot(codeMember(-1), ",\"myname\":\"x\"");
    answerFromPluginThread([this, unasked] { _plugin.listener()->onSavedGameData("CloudDataJsonString", unasked); });
    drainAll();
    EXPECT_EQ(_store.getText("myname"), "kept");
    EXPECT_TRUE(_listener.calls.empty());

    // Another game's snapshot leaves the load running until the plug-in's list ends.
    dm()->loadDataFromCloud(55);
    const std::string other = snapshot(codeMember(55), ",\"myname\":\"x\"");
    answerFromPluginThread([this, other] { _plugin.listener()->onSavedGameData("OtherSave", other); });
    drainAll();
    EXPECT_TRUE(dm()->isCloudLoadPending());
    EXPECT_EQ(_store.getText("myname"), "kept");
    answerFromPluginThread([this] { _plugin.listener()->onSavedGamesLoaded(true); });
    drainAll();
    EXPECT_FALSE(dm()->isCloudLoadPending());
    EXPECT_EQ(_listener.calls, (std::vector<std::string>{"loaded 0"}));
}

TEST_F(DataManagerCloudTest, FailuresEndThePendingRequestWithFalse) {
    // Plug-in error on loading.
    dm()->loadDataFromCloud(3);
    answerFromPluginThread([this] { _plugin.listener()->onSavedGamesLoaded(false); });
    drainAll();
    EXPECT_FALSE(dm()->isCloudLoadPending());

    // Clock failures, as the clock reports them on the main thread.
    dm()->loadDataFromCloud(3);
    dm()->onTimeUpdateFailed();
    EXPECT_FALSE(dm()->isCloudLoadPending());
    _random.push(9);
    dm()->saveDataToCloud();
    answerFromPluginThread([this] { _plugin.listener()->onSavedGameSaved(false); });
    drainAll();
    _random.push(10);
    dm()->saveDataToCloud();
    EXPECT_TRUE(dm()->isCloudSavePending());
    dm()->onTimeUpdateFailed();
    EXPECT_FALSE(dm()->isCloudSavePending());
    drainAll();
    EXPECT_EQ(_listener.calls, (std::vector<std::string>{"loaded 0", "loaded 0", "saved 0 9", "saved 0 -1"}));
}

TEST_F(DataManagerCloudTest, ListenerCallsGoToTheListenerSetWhenTheyRun) {
    dm()->loadDataFromCloud(3);
    dm()->onTimeUpdateFailed();
    dm()->setDataStorageListener(nullptr);
    drainAll();
    EXPECT_TRUE(_listener.calls.empty());
}

TEST_F(DataManagerCloudTest, TheHubsLoadRequestReplacesTheDirectOne) {
    int hubRequests = 0;
    dm()->setCloudLoadRequest([&hubRequests] { ++hubRequests; });
    dm()->loadDataFromCloud(3);
    EXPECT_EQ(hubRequests, 1);
    EXPECT_TRUE(_plugin.calls().lines().empty());
}
