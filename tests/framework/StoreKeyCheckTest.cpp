// A store opened with the wrong local-save key: every enciphered value would read as empty,
// the stories would end at start-up and those empty values would be written back. The check
// value tells the key mix-up apart, and the saved game on disk stays as it was.
#include <gtest/gtest.h>

#include "FrameworkTestEnv.h"
#include "engine/base/Log.h"

namespace {

class StoreKeyCheck : public fwtest::FrameworkTest {
protected:
    // A fresh process: the store file opened again, the key read from the settings.
    void startWithKey(const std::string& key) {
        _disk.close();
        ASSERT_TRUE(_disk.open(_dir.file("store.db")));
        engine::setKeyValueStore(&_disk);
        _settings.setString("store.localSaveKey", key);
        dm().resetLocalSaveKey();
    }
    DataManager& dm() { return *DataManager::getInstance(); }

    fwtest::TempFolder _dir;
    engine::KeyValueStore _disk;
};

TEST_F(StoreKeyCheck, AWrongKeyWritesNothingIntoTheStore) {
    startWithKey("right-key-12");
    dm().saveData("answered_M_0", 7, true);
    dm().saveData("myname", std::string("Robin"), true);
    EXPECT_FALSE(dm().storeKeyMismatch());
    EXPECT_TRUE(_disk.has(DataManager::kStoreKeyCheckKey));

    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    startWithKey("wrong-key-99");
    EXPECT_EQ(dm().loadData("answered_M_0", 0, true), -1);  // does not decipher
    EXPECT_TRUE(dm().storeKeyMismatch());
    // What a start would do next: write its state back. It reaches this run's values only.
    dm().saveData("answered_M_0", 0, true);
    dm().saveData("isFirstTime", true, true);
    EXPECT_EQ(dm().loadData("answered_M_0", -5, true), 0);
    engine::resetLogSink();
    int said = 0;
    for (const auto& l : lines) said += l.find("does not fit this store") != std::string::npos;
    EXPECT_EQ(said, 1);

    startWithKey("right-key-12");
    EXPECT_FALSE(dm().storeKeyMismatch());
    EXPECT_EQ(dm().loadData("answered_M_0", 0, true), 7);
    EXPECT_EQ(dm().loadData("myname", std::string(), true), "Robin");
    EXPECT_FALSE(_disk.has("isFirstTime"));
    _disk.close();
}

TEST_F(StoreKeyCheck, TheRightKeyKeepsWriting) {
    startWithKey("right-key-12");
    dm().saveData("k", 1, true);
    startWithKey("right-key-12");
    EXPECT_EQ(dm().loadData("k", 0, true), 1);
    dm().saveData("k", 2, true);
    startWithKey("right-key-12");
    EXPECT_EQ(dm().loadData("k", 0, true), 2);
    _disk.close();
}

}  // namespace
