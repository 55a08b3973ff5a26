#pragma once
// The one place that plays sound: named music tracks (one current track, looped; the previous
// one may still fade out) and named effects from the sound table, with persistent switches and
// volumes kept as typed values in the key-value store.
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioEngine;
class KeyValueStore;
class Scheduler;
class Node;
class CallFunc;
}  // namespace engine

enum class AudioType { BGM = 0, SFX = 1 };

// One row of the sound table.
struct SmartAudioInfo {
    SmartAudioInfo(AudioType type, std::string name, std::string file)
        : type(type), name(std::move(name)), file(std::move(file)) {}
    AudioType type;
    std::string name;
    std::string file;
};

// The record of one started sound.
struct SmartAudio {
    SmartAudio(AudioType type, std::string name, std::string file, int audioId, std::string key,
               bool loop)
        : type(type), name(std::move(name)), file(std::move(file)), audioId(audioId),
          key(std::move(key)), loop(loop) {}
    AudioType type;
    std::string name;
    std::string file;
    int audioId;
    std::string key;  // scheduler key of this record's fades
    bool loop;
};

class AudioManager {
public:
    static AudioManager* getInstance();

    // The singleton uses the engine's process-wide scheduler, store and audio player; tests may
    // build a manager on parts of their own (borrowed; null means the process-wide one).
    AudioManager(engine::Scheduler* scheduler, engine::KeyValueStore* store, engine::AudioEngine* audio);
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    bool loadConfigFile(const std::string& path);

    void playBgm(const std::string& name, float fadeIn = 0, float fadeOut = 0);
    void playSfx(const std::string& name, bool loop = false);
    void stopBgm(float fadeOut = 0);
    void stopSfx(const std::string& name = std::string());
    void pauseAll();
    void resumeAll();
    void pauseBgm();
    void resumeBgm();
    void pauseSfx(const std::string& name = std::string());
    void resumeSfx(const std::string& name = std::string());
    void stopAll();

    void setBgm(bool on);
    bool getBgm() const;
    void setSfx(bool on);
    bool getSfx() const;
    void setAudio(bool on);
    bool getAudio() const;

    void setVolume(float volume, bool save);
    void setBgmVolume(float volume, bool save);
    void setSfxVolume(float volume, bool save);
    float getVolume() const;
    float getBgmVolume() const;
    float getSfxVolume() const;

    // Instant actions that make the call when they run, for use inside an action sequence run
    // on `node`; the manager does not run them.
    engine::CallFunc* playBgmWithAction(engine::Node* node, const std::string& name, float fadeIn = 0,
                                        float fadeOut = 0);
    engine::CallFunc* playSfxWithAction(engine::Node* node, const std::string& name, bool loop = false);
    engine::CallFunc* stopBgmWithAction(engine::Node* node, float fadeOut = 0);
    engine::CallFunc* stopSfxWithAction(engine::Node* node, const std::string& name = std::string());

    void preloadAll();
    void preloadBgm(const std::string& name = std::string());
    void preloadSfx(const std::string& name = std::string());
    void preloadCallback(bool success, const std::shared_ptr<SmartAudioInfo>& row);

    void fadeIn(const std::shared_ptr<SmartAudio>& record, float duration);
    void fadeOut(const std::shared_ptr<SmartAudio>& record, float duration);
    void audioFinishCallback(int audioId, const std::string& file, const std::shared_ptr<SmartAudio>& record);
    void removeBgm(const std::shared_ptr<SmartAudio>& record);
    void removeSfx(const std::shared_ptr<SmartAudio>& record);
    void removeAudio(const std::shared_ptr<SmartAudio>& record);

    // What is playing (oldest first; the last music record is the current track).
    const std::vector<std::shared_ptr<SmartAudio>>& playingBgm() const { return _playingBgm; }
    const std::vector<std::shared_ptr<SmartAudio>>& playingSfx() const { return _playingSfx; }
    const std::vector<std::shared_ptr<SmartAudioInfo>>& bgmTable() const { return _bgmTable; }
    const std::vector<std::shared_ptr<SmartAudioInfo>>& sfxTable() const { return _sfxTable; }
    const std::string& tablePath() const { return _tablePath; }

    static const char* const kResumeAllKey;

    // Drops every record, fade and table and reads the switches again (tests that swap the
    // engine's parts between cases).
    void reset();

private:
    std::shared_ptr<SmartAudioInfo> findRow(const std::vector<std::shared_ptr<SmartAudioInfo>>& table,
                                            const std::string& name) const;
    std::string makeKey(const char* prefix, const std::string& name) const;
    bool keyInUse(const std::string& key) const;
    void stopRecord(const std::shared_ptr<SmartAudio>& record);
    void expireAfterLength(const std::shared_ptr<SmartAudio>& record);
    static constexpr const char* kEndSuffix = "#end";
    static constexpr float kEndGrace = 0.5f;
    void fadeInTick(std::shared_ptr<SmartAudio> record, float duration, float dt);
    void fadeOutTick(std::shared_ptr<SmartAudio> record, float duration, float dt);
    void saveBool(const char* key, bool value);
    void readSettings();
    // The process-wide parts may be swapped (each test brings its own): records belong to the
    // audio player that made them, switches to the store they were read from.
    void syncParts() const;
    engine::Scheduler& scheduler() const;
    engine::KeyValueStore& store() const;
    engine::AudioEngine& audio() const;
    void saveFloat(const char* key, float value);

    engine::Scheduler* _scheduler;
    engine::KeyValueStore* _store;
    engine::AudioEngine* _audio;
    std::string _tablePath;
    std::vector<std::shared_ptr<SmartAudioInfo>> _bgmTable;
    std::vector<std::shared_ptr<SmartAudioInfo>> _sfxTable;
    bool _audioOn = true;
    bool _bgmOn = true;
    bool _sfxOn = true;
    float _volume = 1.0f;
    float _bgmVolume = 1.0f;
    float _sfxVolume = 1.0f;
    std::vector<std::shared_ptr<SmartAudio>> _playingBgm;
    std::vector<std::shared_ptr<SmartAudio>> _playingSfx;
    mutable const engine::AudioEngine* _recordsAudio = nullptr;
    mutable const engine::KeyValueStore* _switchesStore = nullptr;
    // Expires with the manager; posted callbacks check it before touching the manager.
    std::shared_ptr<char> _alive;
};
