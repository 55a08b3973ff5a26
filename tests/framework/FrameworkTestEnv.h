#pragma once
// What the framework tests share: a temporary resource folder behind the process-wide file
// utilities, an in-memory key-value store, empty settings and a known local-save key. Each
// fixture restores the process-wide parts when it ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Settings.h"
#include "framework/DataManager.h"

namespace fwtest {

const char* const kTestKey = "dEmO-kEy-012";

class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        _path = std::filesystem::temp_directory_path() /
                ("fwtest-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(_path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    std::string path() const { return _path.string(); }
    std::string file(const std::string& rel) const { return (_path / rel).string(); }
    void write(const std::string& rel, const std::string& text) const {
        std::filesystem::path p = _path / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    void remove(const std::string& rel) const { std::filesystem::remove(_path / rel); }

private:
    std::filesystem::path _path;
};

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        _files.setResourceRoot(_res.path());
        _files.addSearchPath(_res.path());
        engine::setFileUtils(&_files);
        _store.openInMemory();
        engine::setKeyValueStore(&_store);
        engine::setSettings(&_settings);
        DataManager::getInstance()->setLocalSaveKey(kTestKey);
    }
    void TearDown() override {
        engine::setKeyValueStore(nullptr);
        engine::setFileUtils(nullptr);
        engine::setSettings(nullptr);
    }

    TempFolder _res;
    engine::FileUtils _files;
    engine::KeyValueStore _store;
    engine::Settings _settings;
};

}  // namespace fwtest
