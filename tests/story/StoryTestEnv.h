#pragma once
// A headless world for the message engine: an in-memory store with the real cipher, a
// virtual clock, a scripted random source, the fixture texts of tests/story/fixture and
// recording screen hooks. `restart()` builds a new facade over the same store, as a new
// process would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "story/GameDataManager.h"
#include "story/MessageManager.h"
#include "story/StoryHooks.h"

struct RecordingHooks : StoryHooks {
    bool videoShowing = false;
    bool giftShowing = false;
    bool chatOpen = false;  // the chat screen shows `chatCharacter`
    int chatCharacter = -1;
    std::vector<std::string> sounds;
    std::vector<int> videos;  // characters a video was opened for

    bool isVideoLayer() override { return videoShowing; }
    bool isGiftLayer() override { return giftShowing; }
    void playSfx(const std::string& name) override { sounds.push_back(name); }
    bool showVideoOverChat(int character, int item, int type) override {
        if (!chatOpen || chatCharacter != character || item != 0 || type != 2) return false;
        videos.push_back(character);
        return true;
    }
};

class StoryTest : public ::testing::Test {
protected:
    static constexpr int64_t kStart = 1700000000;

    void SetUp() override {
        kv.openInMemory();
        engine::setKeyValueStore(&kv);
        engine::setClock(&clock);
        engine::setRandom(&rng);
        setStoryHooks(&hooks);
        files.addSearchPath(fixtureDir());
        engine::setFileUtils(&files);
        DataManager::getInstance()->setLocalSaveKey("story-test-k");
        LocaleManager::getInstance()->reload();
        GameDataManager::resetInstance();
    }

    void TearDown() override {
        GameDataManager::resetInstance();
        setStoryHooks(nullptr);
        engine::setFileUtils(nullptr);
        engine::setRandom(nullptr);
        engine::setClock(nullptr);
        engine::setKeyValueStore(nullptr);
        LocaleManager::getInstance()->reload();
    }

    // The fixture texts lie beside this header.
    static std::string fixtureDir() {
        std::string here = __FILE__;
        return here.substr(0, here.find_last_of('/') + 1) + "fixture";
    }

    // The first play happens now (what the start scene stores), then the facade is built.
    GameDataManager& startGame() {
        DataManager::getInstance()->saveData("FirstPlayTime_F", std::to_string(clock.nowEpoch()), true);
        return restart();
    }
    GameDataManager& restart() {
        GameDataManager::resetInstance();
        return *GameDataManager::getInstance();
    }
    GameDataManager& gdm() { return *GameDataManager::getInstance(); }
    MessageManager& mm(int c) { return *gdm().messageManagers[c]; }

    // One frame per virtual second for `seconds` seconds.
    void run(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock.advance(1);
            gdm().process(1.0f / 60);
        }
    }
    // Frames until `pred` holds (at most `limit` seconds); returns whether it did.
    template <class Pred>
    bool runUntil(Pred pred, int limit = 100000) {
        for (int i = 0; i < limit; ++i) {
            if (pred()) return true;
            clock.advance(1);
            gdm().process(1.0f / 60);
        }
        return pred();
    }

    int loadInt(const std::string& key, int def) { return DataManager::getInstance()->loadData(key, def, true); }
    bool loadBool(const std::string& key, bool def) { return DataManager::getInstance()->loadData(key, def, true); }
    std::string loadText(const std::string& key, const char* def) {
        return DataManager::getInstance()->loadData(key, def, true);
    }
    void saveInt(const std::string& key, int v) { DataManager::getInstance()->saveData(key, v, true); }
    void saveText(const std::string& key, const std::string& v) {
        DataManager::getInstance()->saveData(key, v, true);
    }

    engine::KeyValueStore kv;
    engine::VirtualClock clock{kStart};
    engine::ScriptedRandom rng{7};
    engine::FileUtils files;
    RecordingHooks hooks;
};
