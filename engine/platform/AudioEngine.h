#pragma once
// The audio player: every sound, music included, plays as a decoded chunk on its own mixer
// channel, so two music tracks can sound at once (a cross-fade).
//
// Ids are never reused within a run. Finish callbacks and preload callbacks are always posted
// to the main thread, never run synchronously; a finish callback runs once, for a sound that
// does not loop and reaches its end, never for `stop`. Paths are resource names resolved
// through fileUtils().fullPathFor. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

enum class AudioState { Stopped, Playing, Paused };

class AudioEngine {
public:
    static constexpr int kInvalidId = -1;
    using FinishCallback = std::function<void(int id, const std::string& path)>;
    using PreloadCallback = std::function<void(bool ok)>;

    virtual ~AudioEngine() = default;

    // Starts the sound; kInvalidId when it cannot be played (missing file, no audio device).
    virtual int play(const std::string& path, bool loop = false, float volume = 1.0f) = 0;
    virtual void stop(int id) = 0;
    virtual void pause(int id) = 0;
    virtual void resume(int id) = 0;  // continues where it was paused
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;  // every paused sound
    virtual void stopAll() = 0;
    // Stopped for unknown, finished and stopped ids.
    virtual AudioState state(int id) const = 0;
    virtual float volume(int id) const = 0;  // 0 for unknown ids
    virtual void setVolume(int id, float volume) = 0;  // clamped to 0..1
    // Only 0 is supported: restarts from the beginning and keeps the paused state.
    virtual bool setPosition(int id, float seconds) = 0;
    virtual void setFinishCallback(int id, FinishCallback callback) = 0;
    // Seconds one pass of the sound lasts; 0 when unknown.
    virtual float length(int id) const {
        (void)id;
        return 0;
    }
    virtual void preload(const std::string& path, PreloadCallback callback) = 0;
    virtual void uncache(const std::string& path) = 0;
    virtual void uncacheAll() = 0;
    virtual void shutdown() = 0;
};

// SDL2_mixer: 44.1 kHz stereo, OGG and WAV through Mix_LoadWAV_RW, channels added on demand.
// When the device cannot open (or the setting "audio.enabled" is false) every play gives
// kInvalidId, logged once.
class SdlAudioEngine : public AudioEngine {
public:
    SdlAudioEngine();
    ~SdlAudioEngine() override;

    int play(const std::string& path, bool loop, float volume) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void pauseAll() override;
    void resumeAll() override;
    void stopAll() override;
    AudioState state(int id) const override;
    float volume(int id) const override;
    void setVolume(int id, float volume) override;
    bool setPosition(int id, float seconds) override;
    void setFinishCallback(int id, FinishCallback callback) override;
    float length(int id) const override;
    void preload(const std::string& path, PreloadCallback callback) override;
    void uncache(const std::string& path) override;
    void uncacheAll() override;
    void shutdown() override;

    bool isOpen() const;

    struct Impl;

private:
    std::shared_ptr<Impl> _impl;
};

// Records every call and keeps per-id state that tests inspect and drive.
class RecordingAudioEngine : public AudioEngine {
public:
    struct Sound {
        std::string path;
        bool loop = false;
        float volume = 1;
        AudioState state = AudioState::Playing;
        int restarts = 0;  // setPosition(id, 0) calls
        FinishCallback finish;
        float length = 0;
    };

    int play(const std::string& path, bool loop, float volume) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void pauseAll() override;
    void resumeAll() override;
    void stopAll() override;
    AudioState state(int id) const override;
    float volume(int id) const override;
    void setVolume(int id, float volume) override;
    bool setPosition(int id, float seconds) override;
    void setFinishCallback(int id, FinishCallback callback) override;
    float length(int id) const override;
    void preload(const std::string& path, PreloadCallback callback) override;
    void uncache(const std::string& path) override;
    void uncacheAll() override;
    void shutdown() override;

    // Test controls.
    // Length of the sounds started from now on (seconds; 0: unknown). One second by default.
    void setLength(float seconds) { _length = seconds; }
    void failPath(const std::string& path) { _failing.insert(path); }  // play/preload fail
    void setState(int id, AudioState s);
    // The sound reaches its end: a non-looping sound stops and its finish callback is posted.
    void finish(int id);
    const Sound* sound(int id) const;
    // One line per call, e.g. "play bgm/a.ogg loop=1 volume=0.5 -> 3", "pauseAll".
    const std::vector<std::string>& calls() const { return _calls; }
    void clearCalls() { _calls.clear(); }
    // Ids currently known (not stopped or finished), ascending.
    std::vector<int> liveIds() const;

private:
    int _nextId = 1;
    float _length = 1;
    std::map<int, Sound> _sounds;
    std::set<std::string> _failing;
    std::vector<std::string> _calls;
};

// The process-wide audio player (an SdlAudioEngine by default). Never null.
AudioEngine& audioEngine();
// Replaces the process-wide player; the caller keeps ownership. nullptr restores the default.
void setAudioEngine(AudioEngine* engine);

}  // namespace engine
