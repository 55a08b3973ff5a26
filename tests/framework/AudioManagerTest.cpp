#include <gtest/gtest.h>

#include "FrameworkTestEnv.h"
#include "engine/base/Random.h"
#include "engine/director/MainQueue.h"
#include "engine/director/Scheduler.h"
#include "engine/platform/AudioEngine.h"
#include "framework/AudioManager.h"

namespace {

const char* const kTable = R"({
  "BGM": [
    {"name": "bgm_normal", "file": "sound/bgm_normal.wav"},
    {"name": "bgm_still", "file": "sound/bgm_still.wav"},
    {"name": "no_file"},
    {"name": "empty_file", "file": ""},
    {"name": "bgm_missing", "file": "sound/none.wav"}
  ],
  "SFX": [
    {"name": "sfx_button", "file": "sound/sfx_button.wav"},
    {"name": "sfx_missing", "file": "sound/none.wav"}
  ],
  "OTHER": 1
})";

class AudioManagerTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        _res.write("config/config_sound.json", kTable);
        _audio.failPath("sound/none.wav");
        engine::setRandom(&_random);
        makeManager();
    }
    void TearDown() override {
        _am.reset();
        engine::clearMainQueue();
        engine::setRandom(nullptr);
        FrameworkTest::TearDown();
    }
    void makeManager() {
        _am.reset();
        _am = std::make_unique<AudioManager>(&_scheduler, &_store, &_audio);
        ASSERT_TRUE(_am->loadConfigFile("config/config_sound.json"));
    }
    // Advances the scheduler in frames of 1/60 s.
    void advance(float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            _scheduler.tick(1.0f / 60.0f);
            engine::drainMainQueue();
        }
    }
    int lastId() const { return _audio.liveIds().empty() ? -1 : _audio.liveIds().back(); }
    bool scheduled(const std::string& key) const { return _scheduler.isScheduled(key, _am.get()); }

    engine::Scheduler _scheduler;
    engine::RecordingAudioEngine _audio;
    engine::ScriptedRandom _random;
    std::unique_ptr<AudioManager> _am;
};

}  // namespace

TEST_F(AudioManagerTest, SoundTable) {
    ASSERT_EQ(_am->bgmTable().size(), 4u);  // the row without "file" is skipped
    EXPECT_EQ(_am->bgmTable()[2]->name, "empty_file");
    EXPECT_EQ(_am->sfxTable().size(), 2u);
    EXPECT_EQ(_am->tablePath(), "config/config_sound.json");

    _am->playBgm("empty_file");
    _am->playBgm("no_file");
    _am->playBgm("unknown");
    EXPECT_TRUE(_audio.calls().empty());

    // Only music: effects do nothing.
    _res.write("music_only.json", R"({"BGM": [{"name": "m", "file": "m.wav"}]})");
    AudioManager fresh(&_scheduler, &_store, &_audio);
    EXPECT_TRUE(fresh.loadConfigFile("music_only.json"));
    EXPECT_EQ(fresh.bgmTable().size(), 1u);
    EXPECT_TRUE(fresh.sfxTable().empty());
    // A second table is appended.
    EXPECT_TRUE(fresh.loadConfigFile("config/config_sound.json"));
    EXPECT_EQ(fresh.bgmTable().size(), 5u);

    for (const char* bad : {"[1]", "{", "", "\"x\""}) {
        _res.write("bad.json", bad);
        EXPECT_FALSE(fresh.loadConfigFile("bad.json")) << bad;
    }
    EXPECT_FALSE(fresh.loadConfigFile("absent.json"));
    EXPECT_EQ(fresh.tablePath(), "config/config_sound.json");
}

TEST_F(AudioManagerTest, SameTrackIsLeftAloneOrRestarted) {
    _am->playBgm("bgm_normal", 0, 0);
    const int id = lastId();
    _am->playBgm("bgm_normal", 0, 0);
    EXPECT_EQ(_audio.liveIds().size(), 1u);
    EXPECT_EQ(_audio.sound(id)->restarts, 0);
    _am->pauseBgm();
    _am->playBgm("bgm_normal", 0, 0);
    EXPECT_EQ(_audio.sound(id)->restarts, 1);
    EXPECT_EQ(_audio.state(id), engine::AudioState::Playing);
    EXPECT_EQ(_am->playingBgm().size(), 1u);
}

TEST_F(AudioManagerTest, CrossFade) {
    _am->playBgm("bgm_normal", 0, 0);
    const int normal = lastId();
    _am->playBgm("bgm_still", 1.0f, 1.0f);
    const int still = lastId();
    ASSERT_NE(normal, still);
    EXPECT_FLOAT_EQ(_audio.volume(still), 0.0f);
    ASSERT_EQ(_am->playingBgm().size(), 2u);
    EXPECT_EQ(_am->playingBgm().back()->name, "bgm_still");

    advance(0.5f);
    EXPECT_NEAR(_audio.volume(normal), 0.5f, 0.11f);
    EXPECT_NEAR(_audio.volume(still), 0.5f, 0.11f);
    EXPECT_EQ(_am->playingBgm().size(), 2u);

    advance(0.7f);
    EXPECT_EQ(_audio.state(normal), engine::AudioState::Stopped);
    EXPECT_FLOAT_EQ(_audio.volume(still), 1.0f);
    ASSERT_EQ(_am->playingBgm().size(), 1u);
    EXPECT_FALSE(scheduled(_am->playingBgm()[0]->key));
}

TEST_F(AudioManagerTest, ShortFadeJumpsOnTheFirstTick) {
    _am->playBgm("bgm_normal", 0.05f, 0);
    const int id = lastId();
    advance(0.05f);
    EXPECT_FLOAT_EQ(_audio.volume(id), 0.0f);
    advance(0.07f);
    EXPECT_FLOAT_EQ(_audio.volume(id), 1.0f);
}

TEST_F(AudioManagerTest, PausedFadesWait) {
    _am->playBgm("bgm_normal", 1.0f, 0);
    const int id = lastId();
    advance(0.3f);
    const float v = _audio.volume(id);
    _am->pauseAll();
    advance(1.0f);
    EXPECT_FLOAT_EQ(_audio.volume(id), v);
    _am->resumeAll();
    advance(2.0f);
    EXPECT_FLOAT_EQ(_audio.volume(id), 1.0f);
}

TEST_F(AudioManagerTest, MusicSwitch) {
    _am->playBgm("bgm_normal");
    const int id = lastId();
    _am->setBgm(false);
    EXPECT_EQ(_audio.state(id), engine::AudioState::Stopped);
    EXPECT_TRUE(_am->playingBgm().empty());
    _am->playBgm("bgm_normal");
    EXPECT_TRUE(_audio.liveIds().empty());
    _am->setBgm(true);
    EXPECT_TRUE(_audio.liveIds().empty());  // switching on starts nothing

    // Stored as a typed value, read back by the next manager.
    _am->setBgm(false);
    engine::KeyValueStore::Type type;
    ASSERT_TRUE(_store.typeOf("KEY_AUDIO_BGM", type));
    EXPECT_EQ(type, engine::KeyValueStore::Type::Bool);
    makeManager();
    EXPECT_FALSE(_am->getBgm());
    EXPECT_TRUE(_am->getSfx());
}

TEST_F(AudioManagerTest, EffectSwitchAndFinish) {
    _am->playSfx("sfx_button", true);
    _am->playSfx("sfx_button", false);
    ASSERT_EQ(_am->playingSfx().size(), 2u);
    // The non-looping one ends: its record goes.
    _audio.finish(_am->playingSfx()[1]->audioId);
    engine::drainMainQueue();
    ASSERT_EQ(_am->playingSfx().size(), 1u);
    EXPECT_TRUE(_am->playingSfx()[0]->loop);

    _am->setSfx(false);
    EXPECT_TRUE(_audio.liveIds().empty());  // looped ones too
    EXPECT_TRUE(_am->playingSfx().empty());
    _am->playSfx("sfx_button");
    EXPECT_TRUE(_audio.liveIds().empty());

    _am->setSfx(true);
    _am->setAudio(false);  // the master switch turns both off
    EXPECT_FALSE(_am->getBgm());
    EXPECT_FALSE(_am->getSfx());
    _am->playSfx("sfx_button");
    EXPECT_TRUE(_audio.liveIds().empty());
}

// An engine may never report an effect's end: the record goes once the sound's length has
// passed; a paused effect has not reached its end and keeps its record; a looping one never
// ends by itself.
TEST_F(AudioManagerTest, EffectRecordsEndWithTheSoundsLength) {
    _audio.setLength(1.0f);
    _am->playSfx("sfx_button");
    _am->playSfx("sfx_button");
    _am->playSfx("sfx_button", true);
    const int paused = _am->playingSfx()[1]->audioId;
    _audio.pause(paused);
    advance(1.0f);
    EXPECT_EQ(_am->playingSfx().size(), 3u) << "not before its end";
    advance(1.0f);
    ASSERT_EQ(_am->playingSfx().size(), 2u);
    EXPECT_EQ(_am->playingSfx()[0]->audioId, paused);
    EXPECT_TRUE(_am->playingSfx()[1]->loop);
    _audio.resume(paused);
    advance(2.0f);
    ASSERT_EQ(_am->playingSfx().size(), 1u);
    EXPECT_TRUE(_am->playingSfx()[0]->loop);

    // Unknown length: the record waits for the report, as before.
    _audio.setLength(0);
    _am->playSfx("sfx_button");
    advance(5.0f);
    EXPECT_EQ(_am->playingSfx().size(), 2u);
    _audio.finish(_am->playingSfx()[1]->audioId);
    engine::drainMainQueue();
    EXPECT_EQ(_am->playingSfx().size(), 1u);
}

TEST_F(AudioManagerTest, DelayedResume) {
    _am->playBgm("bgm_normal");
    const int id = lastId();
    _am->pauseAll();
    _am->resumeAll();
    _am->resumeAll();  // a second one adds nothing
    advance(0.4f);
    EXPECT_EQ(_audio.state(id), engine::AudioState::Paused);
    _am->pauseAll();  // cancels the pending resume
    advance(1.0f);
    EXPECT_EQ(_audio.state(id), engine::AudioState::Paused);
    _am->resumeAll();
    advance(0.55f);
    EXPECT_EQ(_audio.state(id), engine::AudioState::Playing);
}

// A track stopped during its fade must not leave its fade entry ticking.
TEST_F(AudioManagerTest, StoppedSoundsLeaveNoFade) {
    _am->playBgm("bgm_normal", 1.0f, 0);
    const std::string key = _am->playingBgm().back()->key;
    advance(0.3f);
    ASSERT_TRUE(scheduled(key));
    _am->setBgm(false);
    EXPECT_FALSE(scheduled(key));

    // A new track without fade-out during a fade-in.
    _am->setBgm(true);
    _am->playBgm("bgm_normal", 1.0f, 0);
    const std::string key2 = _am->playingBgm().back()->key;
    _am->playBgm("bgm_still", 0, 0);
    EXPECT_FALSE(scheduled(key2));

    // A sound that disappears under a fade ends the fade.
    _am->playBgm("bgm_normal", 0, 1.0f);
    const auto fading = _am->playingBgm().front();
    _audio.stop(fading->audioId);
    advance(0.3f);
    EXPECT_FALSE(scheduled(fading->key));
    EXPECT_EQ(_am->playingBgm().size(), 1u);

    // A track that failed to play keeps its one record, but its fade ends at once.
    _am->playBgm("bgm_missing", 1.0f, 0);
    ASSERT_EQ(_am->playingBgm().back()->audioId, engine::AudioEngine::kInvalidId);
    const std::string key3 = _am->playingBgm().back()->key;
    advance(0.2f);
    EXPECT_FALSE(scheduled(key3));
    EXPECT_EQ(_scheduler.keyedCount(), 0u);
}

TEST_F(AudioManagerTest, FailedEffectsLeaveNoRecord) {
    for (int i = 0; i < 100; ++i) _am->playSfx("sfx_missing");
    EXPECT_TRUE(_am->playingSfx().empty());
}

TEST_F(AudioManagerTest, FadeKeysNeverCollide) {
    // Two live records of one name that drew the same number get distinct keys.
    _random.push(7);
    _random.push(7);
    _random.push(8);
    AudioManager am(&_scheduler, &_store, &_audio);
    ASSERT_TRUE(am.loadConfigFile("config/config_sound.json"));
    am.playSfx("sfx_button", true);
    am.playSfx("sfx_button", true);
    ASSERT_EQ(am.playingSfx().size(), 2u);
    EXPECT_EQ(am.playingSfx()[0]->key, "audio_key_sfx_sfx_button_7");
    EXPECT_EQ(am.playingSfx()[1]->key, "audio_key_sfx_sfx_button_8");
    am.fadeIn(am.playingSfx()[0], 1.0f);
    am.fadeIn(am.playingSfx()[1], 1.0f);
    EXPECT_TRUE(_scheduler.isScheduled(am.playingSfx()[0]->key, &am));
    EXPECT_TRUE(_scheduler.isScheduled(am.playingSfx()[1]->key, &am));
    advance(1.2f);
    EXPECT_FLOAT_EQ(_audio.volume(am.playingSfx()[0]->audioId), 1.0f);
    EXPECT_FLOAT_EQ(_audio.volume(am.playingSfx()[1]->audioId), 1.0f);
}

// The shared manager follows the process-wide parts when a test swaps them.
TEST_F(AudioManagerTest, FollowsSwappedParts) {
    engine::RecordingAudioEngine first;
    engine::RecordingAudioEngine second;
    engine::KeyValueStore otherStore;
    engine::setAudioEngine(&first);
    auto owned = std::make_unique<AudioManager>(&_scheduler, nullptr, nullptr);
    AudioManager& am = *owned;
    ASSERT_TRUE(am.loadConfigFile("config/config_sound.json"));
    am.playBgm("bgm_normal", 1.0f, 0);
    ASSERT_EQ(first.liveIds().size(), 1u);

    engine::setAudioEngine(&second);
    otherStore.openInMemory();
    otherStore.setBool("KEY_AUDIO_SFX", false);
    engine::setKeyValueStore(&otherStore);
    am.playBgm("bgm_normal");
    EXPECT_EQ(second.liveIds().size(), 1u);  // started anew on the new player
    EXPECT_EQ(_scheduler.keyedCount(), 0u);  // the old fade went with its record
    EXPECT_FALSE(am.getSfx());
    EXPECT_TRUE(am.getBgm());

    owned.reset();  // while the test's parts are still the process-wide ones
    engine::setAudioEngine(nullptr);
    engine::setKeyValueStore(&_store);
}
