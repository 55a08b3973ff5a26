#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>

#include "TempDir.h"
#include "engine/director/MainQueue.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"

using engine::AudioEngine;
using engine::AudioState;

namespace {

// A 16-bit mono PCM WAV of `ms` milliseconds.
void writeWav(const std::string& path, int ms) {
    const int rate = 44100;
    const int samples = rate * ms / 1000;
    std::string data;
    for (int i = 0; i < samples; ++i) {
        int16_t s = static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate));
        data.append(reinterpret_cast<const char*>(&s), 2);
    }
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    std::string wav = "RIFF" + u32(36 + data.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
                      u32(rate * 2) + u16(2) + u16(16) + "data" + u32(data.size()) + data;
    std::ofstream(path, std::ios::binary) << wav;
}

template <class Pred>
bool pumpUntil(Pred done, int ms = 3000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end) {
        engine::drainMainQueue();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeWav(dir.file("short.wav"), 40);
        writeWav(dir.file("long.wav"), 3000);
        std::ofstream(dir.file("broken.ogg")) << "not a sound";
        files.addSearchPath(dir.path());
        engine::setFileUtils(&files);
    }
    void TearDown() override {
        audio.shutdown();
        engine::drainMainQueue();
        engine::setFileUtils(nullptr);
    }
    platformtest::TempDir dir;
    engine::FileUtils files;
    engine::SdlAudioEngine audio;
};

}  // namespace

TEST_F(SdlAudioTest, PlayPauseResumeRestartStop) {
    EXPECT_EQ(audio.play("missing.wav", false, 1), AudioEngine::kInvalidId);
    EXPECT_EQ(audio.play("broken.ogg", false, 1), AudioEngine::kInvalidId);
    EXPECT_EQ(audio.play("../long.wav", false, 1), AudioEngine::kInvalidId);
    int id = audio.play("long.wav", true, 0.5f);
    ASSERT_NE(id, AudioEngine::kInvalidId);
    ASSERT_TRUE(audio.isOpen());
    EXPECT_EQ(audio.state(id), AudioState::Playing);
    EXPECT_FLOAT_EQ(audio.volume(id), 0.5f);
    audio.setVolume(id, 3.0f);
    EXPECT_FLOAT_EQ(audio.volume(id), 1.0f);
    audio.pause(id);
    EXPECT_EQ(audio.state(id), AudioState::Paused);
    EXPECT_TRUE(audio.setPosition(id, 0));
    EXPECT_EQ(audio.state(id), AudioState::Paused);  // a restart keeps the paused state
    EXPECT_FALSE(audio.setPosition(id, 1.5f));
    audio.resume(id);
    EXPECT_EQ(audio.state(id), AudioState::Playing);

    bool finished = false;
    audio.setFinishCallback(id, [&](int, const std::string&) { finished = true; });
    audio.stop(id);
    EXPECT_EQ(audio.state(id), AudioState::Stopped);
    pumpUntil([] { return false; }, 100);
    EXPECT_FALSE(finished);  // stop never reports a finish
}

TEST_F(SdlAudioTest, FinishCallbackRunsOncePostedToMain) {
    int calls = 0;
    std::string gotPath;
    int gotId = 0;
    std::thread::id main = std::this_thread::get_id();
    bool offMain = false;
    int id = audio.play("short.wav", false, 1);
    ASSERT_NE(id, AudioEngine::kInvalidId);
    audio.setFinishCallback(id, [&](int fid, const std::string& path) {
        ++calls;
        gotId = fid;
        gotPath = path;
        if (std::this_thread::get_id() != main) offMain = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return calls > 0; }));
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(gotId, id);
    EXPECT_EQ(gotPath, "short.wav");
    EXPECT_FALSE(offMain);
    EXPECT_EQ(audio.state(id), AudioState::Stopped);
    // A new sound gets a new id, never the old one.
    int next = audio.play("short.wav", false, 1);
    EXPECT_GT(next, id);
}

TEST_F(SdlAudioTest, ManySoundsAtOnceGrowTheChannels) {
    std::vector<int> ids;
    for (int i = 0; i < 40; ++i) ids.push_back(audio.play("long.wav", i % 2 == 0, 0.1f));
    for (int id : ids) {
        ASSERT_NE(id, AudioEngine::kInvalidId);
        EXPECT_EQ(audio.state(id), AudioState::Playing);
    }
    audio.pauseAll();
    for (int id : ids) EXPECT_EQ(audio.state(id), AudioState::Paused);
    audio.resumeAll();
    for (int id : ids) EXPECT_EQ(audio.state(id), AudioState::Playing);
    audio.stopAll();
    for (int id : ids) EXPECT_EQ(audio.state(id), AudioState::Stopped);
}

TEST_F(SdlAudioTest, PreloadReportsLaterNeverSynchronously) {
    std::vector<bool> results;
    audio.preload("short.wav", [&](bool ok) { results.push_back(ok); });
    audio.preload("missing.wav", [&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(results.empty());
    engine::drainMainQueue();
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    audio.uncacheAll();
    EXPECT_NE(audio.play("short.wav", false, 1), AudioEngine::kInvalidId);
}

TEST(SdlAudio, SwitchedOffInTheSettingsEveryPlayFails) {
    engine::Settings s;
    s.setBool("audio.enabled", false);
    engine::setSettings(&s);
    engine::SdlAudioEngine audio;
    EXPECT_EQ(audio.play("anything.wav", false, 1), AudioEngine::kInvalidId);
    EXPECT_EQ(audio.play("anything.wav", true, 1), AudioEngine::kInvalidId);
    EXPECT_FALSE(audio.isOpen());
    engine::setSettings(nullptr);
}

TEST(RecordingAudio, RecordsAndLetsTestsDriveFinishes) {
    engine::RecordingAudioEngine audio;
    audio.failPath("bad.ogg");
    int a = audio.play("bgm/a.ogg", true, 0.5f);
    int b = audio.play("sfx/b.ogg", false, 1.0f);
    EXPECT_EQ(audio.play("bad.ogg", false, 1), AudioEngine::kInvalidId);
    int finishes = 0;
    audio.setFinishCallback(b, [&](int id, const std::string& path) {
        EXPECT_EQ(id, b);
        EXPECT_EQ(path, "sfx/b.ogg");
        ++finishes;
    });
    audio.setFinishCallback(a, [&](int, const std::string&) { ++finishes; });
    audio.pauseAll();
    EXPECT_EQ(audio.state(a), AudioState::Paused);
    audio.resumeAll();
    audio.finish(a);  // looping: never finishes
    audio.finish(b);
    EXPECT_EQ(finishes, 0);  // posted, not synchronous
    engine::drainMainQueue();
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(audio.liveIds(), std::vector<int>{a});
    EXPECT_EQ(audio.calls().front(), "play bgm/a.ogg loop=1 volume=0.5 -> 1");
    EXPECT_EQ(audio.calls()[2], "play bad.ogg loop=0 volume=1 -> -1");
}
