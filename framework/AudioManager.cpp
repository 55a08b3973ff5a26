#include "framework/AudioManager.h"

#include <algorithm>

#include <rapidjson/document.h>

#include "engine/actions/InstantActions.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/platform/AudioEngine.h"
#include "engine/base/Json.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"

const char* const AudioManager::kResumeAllKey = "audio_key_resume_all";

namespace {

const char* const kKeyAudio = "KEY_AUDIO";
const char* const kKeyBgm = "KEY_AUDIO_BGM";
const char* const kKeySfx = "KEY_AUDIO_SFX";
const char* const kKeyVolume = "KEY_AUDIO_VOLUME";
const char* const kKeyBgmVolume = "KEY_AUDIO_BGM_VOLUME";
const char* const kKeySfxVolume = "KEY_AUDIO_SFX_VOLUME";

const float kFadeInterval = 0.1f;
// A fade this short or shorter ends on its first tick.
const float kShortestFade = 0.09f;

void appendRows(const rapidjson::Value& root, const char* member, AudioType type,
                std::vector<std::shared_ptr<SmartAudioInfo>>& table) {
    auto it = root.FindMember(member);
    if (it == root.MemberEnd() || !it->value.IsArray()) return;
    for (const rapidjson::Value& row : it->value.GetArray()) {
        if (!row.IsObject()) continue;
        auto name = row.FindMember("name");
        auto file = row.FindMember("file");
        if (name == row.MemberEnd() || file == row.MemberEnd()) continue;
        if (!name->value.IsString() || !file->value.IsString()) continue;
        table.push_back(std::make_shared<SmartAudioInfo>(
            type, std::string(name->value.GetString(), name->value.GetStringLength()),
            std::string(file->value.GetString(), file->value.GetStringLength())));
    }
}

}  // namespace

AudioManager* AudioManager::getInstance() {
    // Never destroyed: the engine's parts it uses may go first at process exit. It uses the
    // process-wide scheduler, store and audio player current at each call.
    static AudioManager* instance = new AudioManager(nullptr, nullptr, nullptr);
    return instance;
}

AudioManager::AudioManager(engine::Scheduler* scheduler, engine::KeyValueStore* store,
                           engine::AudioEngine* audio)
    : _scheduler(scheduler), _store(store), _audio(audio), _alive(std::make_shared<char>(0)) {
    _recordsAudio = &this->audio();
    readSettings();
}

AudioManager::~AudioManager() {
    stopAll();
    scheduler().unscheduleAllForTarget(this);
    _bgmTable.clear();
    _sfxTable.clear();
    audio().uncacheAll();
    audio().shutdown();
}

engine::Scheduler& AudioManager::scheduler() const {
    return _scheduler ? *_scheduler : *engine::Director::getInstance()->getScheduler();
}

engine::KeyValueStore& AudioManager::store() const { return _store ? *_store : engine::keyValueStore(); }

engine::AudioEngine& AudioManager::audio() const { return _audio ? *_audio : engine::audioEngine(); }

void AudioManager::syncParts() const {
    if (&audio() == _recordsAudio && &store() == _switchesStore) return;
    auto* self = const_cast<AudioManager*>(this);
    if (&audio() != _recordsAudio) {
        if (_recordsAudio) {
            // Ids of another player: nothing of them can be controlled any more.
            scheduler().unscheduleAllForTarget(this);
            self->_playingBgm.clear();
            self->_playingSfx.clear();
            self->_alive = std::make_shared<char>(0);
        }
        _recordsAudio = &audio();
    }
    if (&store() != _switchesStore) self->readSettings();
}

bool AudioManager::getBgm() const {
    syncParts();
    return _bgmOn;
}

bool AudioManager::getSfx() const {
    syncParts();
    return _sfxOn;
}

bool AudioManager::getAudio() const {
    syncParts();
    return _audioOn;
}

float AudioManager::getVolume() const {
    syncParts();
    return _volume;
}

float AudioManager::getBgmVolume() const {
    syncParts();
    return _bgmVolume;
}

float AudioManager::getSfxVolume() const {
    syncParts();
    return _sfxVolume;
}

void AudioManager::readSettings() {
    engine::KeyValueStore& s = store();
    _switchesStore = &s;
    _audioOn = s.getBool(kKeyAudio, true);
    _bgmOn = s.getBool(kKeyBgm, true);
    _sfxOn = s.getBool(kKeySfx, true);
    _volume = s.getFloat(kKeyVolume, 1.0f);
    _bgmVolume = s.getFloat(kKeyBgmVolume, 1.0f);
    _sfxVolume = s.getFloat(kKeySfxVolume, 1.0f);
}

void AudioManager::reset() {
    _recordsAudio = &audio();
    scheduler().unscheduleAllForTarget(this);
    _playingBgm.clear();
    _playingSfx.clear();
    _bgmTable.clear();
    _sfxTable.clear();
    _tablePath.clear();
    // Callbacks still posted for the old records are dropped.
    _alive = std::make_shared<char>(0);
    readSettings();
}

// ---- sound table ----

bool AudioManager::loadConfigFile(const std::string& path) {
    syncParts();
    if (!engine::fileUtils().isFileExist(path)) {
        engine::reportBadResource(path, "is missing (the sound table)");
        return false;
    }
    const std::string text = engine::fileUtils().getStringFromFile(path);
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        engine::reportBadResource(path, doc.HasParseError() ? engine::jsonParseProblem(doc) : "is not a JSON object");
        return false;
    }
    // Records of a previous table are dropped without stopping their sounds; their fades go
    // with them so that nothing keeps ticking for a record nobody holds.
    for (const auto& r : _playingBgm) scheduler().unschedule(r->key, this);
    for (const auto& r : _playingSfx) {
        scheduler().unschedule(r->key, this);
        scheduler().unschedule(r->key + kEndSuffix, this);
    }
    _playingBgm.clear();
    _playingSfx.clear();
    // The tables are not cleared: the rows of a second table come after those of the first.
    appendRows(doc, "BGM", AudioType::BGM, _bgmTable);
    appendRows(doc, "SFX", AudioType::SFX, _sfxTable);
    for (const auto* table : {&_bgmTable, &_sfxTable})
        for (const auto& row : *table)
            if (!row->file.empty() && !engine::fileUtils().isFileExist(row->file))
                engine::reportBadResource(row->file, "is missing (a sound of " + path + ")");
    _tablePath = path;
    return true;
}

std::shared_ptr<SmartAudioInfo> AudioManager::findRow(
    const std::vector<std::shared_ptr<SmartAudioInfo>>& table, const std::string& name) const {
    for (const auto& row : table) {
        if (row->name == name) return row;
    }
    return nullptr;
}

bool AudioManager::keyInUse(const std::string& key) const {
    auto uses = [&key](const std::shared_ptr<SmartAudio>& r) { return r->key == key; };
    return std::any_of(_playingBgm.begin(), _playingBgm.end(), uses) ||
           std::any_of(_playingSfx.begin(), _playingSfx.end(), uses);
}

std::string AudioManager::makeKey(const char* prefix, const std::string& name) const {
    // Drawn again while a live record holds the key, so that two records never share a fade
    // entry (the draw stays uniform over 0 to 9998). The bound only matters with thousands of
    // live records of one name.
    std::string key;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        key = prefix + name + "_" + std::to_string(engine::random().uniformInt(0, 9998));
        if (!keyInUse(key)) break;
    }
    return key;
}

// ---- playing ----

void AudioManager::playBgm(const std::string& name, float fadeInSeconds, float fadeOutSeconds) {
    syncParts();
    if (!_audioOn || !_bgmOn) return;
    std::shared_ptr<SmartAudioInfo> row = findRow(_bgmTable, name);
    if (!row || row->name.empty() || row->file.empty()) return;

    if (!_playingBgm.empty()) {
        const std::shared_ptr<SmartAudio> current = _playingBgm.back();
        if (current->name == name) {
            if (audio().state(current->audioId) != engine::AudioState::Playing) {
                audio().setPosition(current->audioId, 0);
                audio().resume(current->audioId);
            }
            return;
        }
        stopBgm(fadeOutSeconds);
    }

    preloadBgm(row->name);
    const int id = audio().play(row->file, true, _bgmVolume);
    auto record = std::make_shared<SmartAudio>(AudioType::BGM, name, row->file, id,
                                               makeKey("audio_key_bgm_", name), true);
    _playingBgm.push_back(record);
    if (fadeInSeconds > 0) fadeIn(record, fadeInSeconds);
}

void AudioManager::playSfx(const std::string& name, bool loop) {
    syncParts();
    if (!_audioOn || !_sfxOn) return;
    std::shared_ptr<SmartAudioInfo> row = findRow(_sfxTable, name);
    if (!row || row->name.empty() || row->file.empty()) return;

    preloadSfx(row->name);
    const int id = audio().play(row->file, loop, _sfxVolume);
    // A failed playback never reports its end; keeping a record for it would only pile up.
    if (id < 0) return;
    auto record = std::make_shared<SmartAudio>(AudioType::SFX, name, row->file, id,
                                               makeKey("audio_key_sfx_", name), loop);
    std::weak_ptr<char> alive = _alive;
    std::weak_ptr<SmartAudio> weakRecord = record;
    audio().setFinishCallback(id, [this, alive, weakRecord](int audioId, const std::string& file) {
        if (alive.expired()) return;
        if (std::shared_ptr<SmartAudio> r = weakRecord.lock()) audioFinishCallback(audioId, file, r);
    });
    _playingSfx.push_back(record);
    // An audio engine may never report the end (no device, a lost callback): the record goes
    // once the sound's length has passed, or it would stay for the rest of the run.
    if (!loop) expireAfterLength(record);
}

void AudioManager::expireAfterLength(const std::shared_ptr<SmartAudio>& record) {
    const float length = audio().length(record->audioId);
    if (length <= 0) return;
    std::weak_ptr<char> alive = _alive;
    std::weak_ptr<SmartAudio> weakRecord = record;
    // A moment past the end, so that a finish report on its way comes first.
    scheduler().schedule(
        [this, alive, weakRecord](float) {
            if (alive.expired()) return;
            std::shared_ptr<SmartAudio> r = weakRecord.lock();
            if (!r) return;
            // Paused, it has not reached its end: wait another length.
            if (audio().state(r->audioId) == engine::AudioState::Paused) {
                expireAfterLength(r);
                return;
            }
            removeSfx(r);
        },
        this, 0.f, 0, length + kEndGrace, false, record->key + kEndSuffix);
}

void AudioManager::audioFinishCallback(int, const std::string&, const std::shared_ptr<SmartAudio>& record) {
    scheduler().unschedule(record->key, this);
    scheduler().unschedule(record->key + kEndSuffix, this);
    removeAudio(record);
}

void AudioManager::stopRecord(const std::shared_ptr<SmartAudio>& record) {
    scheduler().unschedule(record->key, this);
    scheduler().unschedule(record->key + kEndSuffix, this);
    audio().stop(record->audioId);
}

void AudioManager::stopBgm(float fadeOutSeconds) {
    syncParts();
    if (_playingBgm.empty()) return;
    std::shared_ptr<SmartAudio> current = _playingBgm.back();
    if (fadeOutSeconds > 0) {
        fadeOut(current, fadeOutSeconds);
        return;
    }
    stopRecord(current);
    removeBgm(current);
}

void AudioManager::stopSfx(const std::string& name) {
    syncParts();
    if (name.empty()) {
        std::vector<std::shared_ptr<SmartAudio>> all;
        all.swap(_playingSfx);
        for (const auto& r : all) stopRecord(r);
        return;
    }
    for (const auto& r : _playingSfx) {
        if (r->name == name) {
            std::shared_ptr<SmartAudio> keep = r;
            stopRecord(keep);
            removeSfx(keep);
            return;
        }
    }
}

void AudioManager::pauseAll() {
    syncParts();
    scheduler().unschedule(kResumeAllKey, this);
    audio().pauseAll();
}

void AudioManager::resumeAll() {
    syncParts();
    std::weak_ptr<char> alive = _alive;
    scheduler().schedule(
        [this, alive](float) {
            if (!alive.expired()) audio().resumeAll();
        },
        this, 0.1f, 0, 0.5f, false, kResumeAllKey);
}

void AudioManager::pauseBgm() {
    syncParts();
    if (!_playingBgm.empty()) audio().pause(_playingBgm.back()->audioId);
}

void AudioManager::resumeBgm() {
    syncParts();
    if (!_playingBgm.empty()) audio().resume(_playingBgm.back()->audioId);
}

void AudioManager::pauseSfx(const std::string& name) {
    syncParts();
    for (const auto& r : _playingSfx) {
        if (name.empty() || r->name == name) {
            audio().pause(r->audioId);
            if (!name.empty()) return;
        }
    }
}

void AudioManager::resumeSfx(const std::string& name) {
    syncParts();
    for (const auto& r : _playingSfx) {
        if (name.empty() || r->name == name) {
            audio().resume(r->audioId);
            if (!name.empty()) return;
        }
    }
}

void AudioManager::stopAll() {
    scheduler().unschedule(kResumeAllKey, this);
    audio().pauseAll();
    audio().stopAll();
    for (const auto& r : _playingBgm) scheduler().unschedule(r->key, this);
    for (const auto& r : _playingSfx) {
        scheduler().unschedule(r->key, this);
        scheduler().unschedule(r->key + kEndSuffix, this);
    }
    _playingBgm.clear();
    _playingSfx.clear();
}

// ---- fades ----

void AudioManager::fadeIn(const std::shared_ptr<SmartAudio>& record, float duration) {
    scheduler().unschedule(record->key, this);
    audio().setVolume(record->audioId, 0.0f);
    std::shared_ptr<SmartAudio> r = record;
    // The tick takes its arguments by value: the entry (and what it captured) may be dropped
    // while the tick runs, when the fade ends.
    scheduler().schedule([this, r, duration](float dt) { fadeInTick(r, duration, dt); }, this,
                         kFadeInterval, engine::kRepeatForever, 0.0f, false, r->key);
}

void AudioManager::fadeOut(const std::shared_ptr<SmartAudio>& record, float duration) {
    scheduler().unschedule(record->key, this);
    std::shared_ptr<SmartAudio> r = record;
    scheduler().schedule([this, r, duration](float dt) { fadeOutTick(r, duration, dt); }, this,
                         kFadeInterval, engine::kRepeatForever, 0.0f, false, r->key);
}

void AudioManager::fadeInTick(std::shared_ptr<SmartAudio> r, float duration, float dt) {
    const engine::AudioState st = audio().state(r->audioId);
    if (st == engine::AudioState::Paused) return;  // a paused fade waits
    if (st != engine::AudioState::Playing) {
        // The sound is gone (stopped elsewhere, or never started): nothing left to fade.
        scheduler().unschedule(r->key, this);
        return;
    }
    const float v = audio().volume(r->audioId);
    if (v < 1.0f && duration > kShortestFade) {
        audio().setVolume(r->audioId, std::min(v + dt * (1.0f / duration), 1.0f));
    } else {
        // A fade-in always ends at full volume, whatever the music volume is.
        scheduler().unschedule(r->key, this);
        audio().setVolume(r->audioId, 1.0f);
    }
}

void AudioManager::fadeOutTick(std::shared_ptr<SmartAudio> r, float duration, float dt) {
    const engine::AudioState st = audio().state(r->audioId);
    if (st == engine::AudioState::Paused) return;
    if (st != engine::AudioState::Playing) {
        scheduler().unschedule(r->key, this);
        removeAudio(r);
        return;
    }
    const float v = audio().volume(r->audioId);
    if (v > 0.0f && duration > kShortestFade) {
        audio().setVolume(r->audioId, std::max(v - dt * (1.0f / duration), 0.0f));
    } else {
        audio().stop(r->audioId);
        scheduler().unschedule(r->key, this);
        removeAudio(r);
    }
}

// ---- records ----

void AudioManager::removeBgm(const std::shared_ptr<SmartAudio>& record) {
    auto it = std::find(_playingBgm.begin(), _playingBgm.end(), record);
    if (it != _playingBgm.end()) _playingBgm.erase(it);
}

void AudioManager::removeSfx(const std::shared_ptr<SmartAudio>& record) {
    auto it = std::find(_playingSfx.begin(), _playingSfx.end(), record);
    if (it != _playingSfx.end()) _playingSfx.erase(it);
}

void AudioManager::removeAudio(const std::shared_ptr<SmartAudio>& record) {
    if (record->type == AudioType::BGM) {
        removeBgm(record);
    } else {
        removeSfx(record);
    }
}

// ---- switches and volumes ----

void AudioManager::saveBool(const char* key, bool value) {
    store().setBool(key, value);
    store().flush();
}

void AudioManager::saveFloat(const char* key, float value) {
    store().setFloat(key, value);
    store().flush();
}

void AudioManager::setBgm(bool on) {
    syncParts();
    if (_bgmOn == on) return;
    _bgmOn = on;
    if (!on) stopBgm(0);
    saveBool(kKeyBgm, on);
}

void AudioManager::setSfx(bool on) {
    syncParts();
    if (_sfxOn == on) return;
    _sfxOn = on;
    if (!on) stopSfx(std::string());
    saveBool(kKeySfx, on);
}

void AudioManager::setAudio(bool on) {
    syncParts();
    if (_audioOn == on) return;
    _audioOn = on;
    if (_bgmOn != on) setBgm(on);
    if (_sfxOn != on) setSfx(on);
    saveBool(kKeyAudio, on);
}

void AudioManager::setVolume(float volume, bool save) {
    syncParts();
    _volume = volume;
    setBgmVolume(volume, save);
    setSfxVolume(volume, save);
    if (save) saveFloat(kKeyVolume, volume);
}

void AudioManager::setBgmVolume(float volume, bool save) {
    _bgmVolume = volume;
    for (const auto& r : _playingBgm) audio().setVolume(r->audioId, volume);
    if (save) saveFloat(kKeyBgmVolume, volume);
}

void AudioManager::setSfxVolume(float volume, bool save) {
    _sfxVolume = volume;
    for (const auto& r : _playingSfx) audio().setVolume(r->audioId, volume);
    if (save) saveFloat(kKeySfxVolume, volume);
}

// ---- actions ----

engine::CallFunc* AudioManager::playBgmWithAction(engine::Node*, const std::string& name, float fadeInSeconds,
                                                  float fadeOutSeconds) {
    return engine::CallFunc::create([this, name, fadeInSeconds, fadeOutSeconds] {
        playBgm(name, fadeInSeconds, fadeOutSeconds);
    });
}

engine::CallFunc* AudioManager::playSfxWithAction(engine::Node*, const std::string& name, bool loop) {
    return engine::CallFunc::create([this, name, loop] { playSfx(name, loop); });
}

engine::CallFunc* AudioManager::stopBgmWithAction(engine::Node*, float fadeOutSeconds) {
    return engine::CallFunc::create([this, fadeOutSeconds] { stopBgm(fadeOutSeconds); });
}

engine::CallFunc* AudioManager::stopSfxWithAction(engine::Node*, const std::string& name) {
    return engine::CallFunc::create([this, name] { stopSfx(name); });
}

// ---- preloading ----

void AudioManager::preloadAll() {
    preloadBgm(std::string());
    preloadSfx(std::string());
}

void AudioManager::preloadBgm(const std::string& name) {
    for (const auto& row : _bgmTable) {
        if (!name.empty() && row->name != name) continue;
        std::weak_ptr<char> alive = _alive;
        audio().preload(row->file, [this, alive, row](bool ok) {
            if (!alive.expired()) preloadCallback(ok, row);
        });
        if (!name.empty()) return;
    }
}

void AudioManager::preloadSfx(const std::string& name) {
    for (const auto& row : _sfxTable) {
        if (!name.empty() && row->name != name) continue;
        std::weak_ptr<char> alive = _alive;
        audio().preload(row->file, [this, alive, row](bool ok) {
            if (!alive.expired()) preloadCallback(ok, row);
        });
        if (!name.empty()) return;
    }
}

void AudioManager::preloadCallback(bool, const std::shared_ptr<SmartAudioInfo>&) {}
