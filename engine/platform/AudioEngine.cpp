#include "engine/platform/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include <dlfcn.h>

#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/director/MainQueue.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"

namespace {

// The sound library behind SDL reports every device it fails to find on stderr, about ten lines
// on a machine without sound; the one line the engine logs says it all. Its messages go
// nowhere, once, before SDL loads it.
extern "C" void quietSoundLibraryHandler(const char*, int, const char*, int, const char*, ...) {}

void quietSoundLibrary() {
    static bool done = false;
    if (done) return;
    done = true;
    void* lib = dlopen("libasound.so.2", RTLD_LAZY);
    if (!lib) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&quietSoundLibraryHandler);
    // Kept loaded: SDL opens the same library and its handler must stay set.
}

}  // namespace

namespace engine {

namespace {
float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
}  // namespace

// ---------------------------------------------------------------------------------------------
// SDL2_mixer backend

struct SdlAudioEngine::Impl : std::enable_shared_from_this<SdlAudioEngine::Impl> {
    struct Record {
        std::string path;
        Mix_Chunk* chunk = nullptr;
        int channel = -1;
        bool loop = false;
        bool paused = false;
        float volume = 1;
        FinishCallback finish;
    };

    bool tried = false;
    bool open = false;
    bool loggedFailure = false;
    std::string failure;  // why the device did not open
    int nextId = 1;
    std::map<int, Record> records;
    std::map<std::string, Mix_Chunk*> cache;

    // Channel -> id of the sound on it; read by the mixer's finish hook on the audio thread.
    std::mutex channelMutex;
    std::vector<int> channelIds;

    static std::weak_ptr<Impl>& active() {
        static std::weak_ptr<Impl> current;
        return current;
    }
    static std::mutex& activeMutex() {
        static std::mutex m;
        return m;
    }

    // Runs on the mixer's thread, or inside Mix_HaltChannel on the caller's: no mixer calls
    // here, only a post to the main thread.
    static void onChannelFinished(int channel) {
        std::shared_ptr<Impl> self;
        {
            std::lock_guard<std::mutex> lock(activeMutex());
            self = active().lock();
        }
        if (!self) return;
        int id = 0;
        {
            std::lock_guard<std::mutex> lock(self->channelMutex);
            if (channel >= 0 && channel < static_cast<int>(self->channelIds.size())) {
                id = self->channelIds[channel];
                self->channelIds[channel] = 0;
            }
        }
        if (id == 0) return;
        std::weak_ptr<Impl> weak = self;
        postToMain([weak, id] {
            if (auto me = weak.lock()) me->finished(id);
        });
    }

    void finished(int id) {
        auto it = records.find(id);
        if (it == records.end()) return;
        Record rec = std::move(it->second);
        records.erase(it);
        if (!rec.loop && rec.finish) rec.finish(id, rec.path);
    }

    void setChannelId(int channel, int id) {
        std::lock_guard<std::mutex> lock(channelMutex);
        if (channel >= static_cast<int>(channelIds.size())) channelIds.resize(channel + 1, 0);
        channelIds[channel] = id;
    }

    bool ensureOpen() {
        if (tried) return open;
        tried = true;
        if (!settings().getBool("audio.enabled", true)) return false;
        quietSoundLibrary();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = SDL_GetError();
            return false;
        }
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            failure = Mix_GetError();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(16);
        {
            std::lock_guard<std::mutex> lock(activeMutex());
            active() = shared_from_this();
        }
        Mix_ChannelFinished(&Impl::onChannelFinished);
        open = true;
        return true;
    }

    Mix_Chunk* load(const std::string& path) {
        auto it = cache.find(path);
        if (it != cache.end()) return it->second;
        std::string full = fileUtils().fullPathFor(path);
        if (full.empty()) return nullptr;
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(full.c_str(), "rb"), 1);
        if (!chunk) {
            engine::log("audio: cannot decode a sound: %s", Mix_GetError());
            return nullptr;
        }
        cache[path] = chunk;
        return chunk;
    }

    int freeChannel() {
        int count = Mix_AllocateChannels(-1);
        std::vector<bool> used(count, false);
        for (const auto& [id, r] : records) {
            if (r.channel >= 0 && r.channel < count) used[r.channel] = true;
        }
        for (int ch = 0; ch < count; ++ch) {
            if (!used[ch] && !Mix_Playing(ch)) return ch;
        }
        Mix_AllocateChannels(count * 2);
        return count;
    }

    Record* find(int id) {
        auto it = records.find(id);
        return it == records.end() ? nullptr : &it->second;
    }

    // Halts a channel without reporting a finish.
    void haltQuietly(int channel) {
        setChannelId(channel, 0);
        Mix_HaltChannel(channel);
    }

    void closeAll() {
        if (!open) return;
        for (auto& [id, r] : records) haltQuietly(r.channel);
        records.clear();
        for (auto& [p, c] : cache) Mix_FreeChunk(c);
        cache.clear();
        Mix_ChannelFinished(nullptr);
        {
            std::lock_guard<std::mutex> lock(activeMutex());
            active().reset();
        }
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open = false;
    }
};

SdlAudioEngine::SdlAudioEngine() : _impl(std::make_shared<Impl>()) {}

SdlAudioEngine::~SdlAudioEngine() { shutdown(); }

bool SdlAudioEngine::isOpen() const { return _impl->open; }

float SdlAudioEngine::length(int id) const {
    auto it = _impl->records.find(id);
    if (it == _impl->records.end() || !it->second.chunk) return 0;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0) return 0;
    const int bytesPerFrame = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    if (bytesPerFrame <= 0) return 0;
    return static_cast<float>(it->second.chunk->alen) / static_cast<float>(bytesPerFrame) / static_cast<float>(frequency);
}

int SdlAudioEngine::play(const std::string& path, bool loop, float volume) {
    Impl& m = *_impl;
    if (!m.ensureOpen()) {
        if (!m.loggedFailure && !m.failure.empty())
            engine::log("audio: no audio device (%s); sounds are not played", m.failure.c_str());
        m.loggedFailure = true;
        return kInvalidId;
    }
    Mix_Chunk* chunk = m.load(path);
    if (!chunk) return kInvalidId;
    int channel = m.freeChannel();
    int id = m.nextId++;
    m.setChannelId(channel, id);
    Mix_Volume(channel, static_cast<int>(clamp01(volume) * MIX_MAX_VOLUME + 0.5f));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        m.setChannelId(channel, 0);
        engine::log("audio: cannot play a sound: %s", Mix_GetError());
        return kInvalidId;
    }
    Impl::Record r;
    r.path = path;
    r.chunk = chunk;
    r.channel = channel;
    r.loop = loop;
    r.volume = clamp01(volume);
    m.records[id] = std::move(r);
    return id;
}

void SdlAudioEngine::stop(int id) {
    auto it = _impl->records.find(id);
    if (it == _impl->records.end()) return;
    int ch = it->second.channel;
    _impl->records.erase(it);
    _impl->haltQuietly(ch);
}

void SdlAudioEngine::pause(int id) {
    if (auto* r = _impl->find(id)) {
        Mix_Pause(r->channel);
        r->paused = true;
    }
}

void SdlAudioEngine::resume(int id) {
    if (auto* r = _impl->find(id); r && r->paused) {
        Mix_Resume(r->channel);
        r->paused = false;
    }
}

void SdlAudioEngine::pauseAll() {
    for (auto& [id, r] : _impl->records) {
        Mix_Pause(r.channel);
        r.paused = true;
    }
}

void SdlAudioEngine::resumeAll() {
    for (auto& [id, r] : _impl->records) {
        if (r.paused) {
            Mix_Resume(r.channel);
            r.paused = false;
        }
    }
}

void SdlAudioEngine::stopAll() {
    std::vector<int> ids;
    for (auto& [id, r] : _impl->records) ids.push_back(id);
    for (int id : ids) stop(id);
}

AudioState SdlAudioEngine::state(int id) const {
    auto it = _impl->records.find(id);
    if (it == _impl->records.end()) return AudioState::Stopped;
    if (it->second.paused) return AudioState::Paused;
    return Mix_Playing(it->second.channel) ? AudioState::Playing : AudioState::Stopped;
}

float SdlAudioEngine::volume(int id) const {
    auto it = _impl->records.find(id);
    return it == _impl->records.end() ? 0.0f : it->second.volume;
}

void SdlAudioEngine::setVolume(int id, float v) {
    if (auto* r = _impl->find(id)) {
        r->volume = clamp01(v);
        Mix_Volume(r->channel, static_cast<int>(r->volume * MIX_MAX_VOLUME + 0.5f));
    }
}

bool SdlAudioEngine::setPosition(int id, float seconds) {
    auto* r = _impl->find(id);
    if (!r || seconds != 0.0f) return false;
    _impl->haltQuietly(r->channel);
    _impl->setChannelId(r->channel, id);
    if (Mix_PlayChannel(r->channel, r->chunk, r->loop ? -1 : 0) < 0) {
        _impl->setChannelId(r->channel, 0);
        _impl->records.erase(id);
        return false;
    }
    if (r->paused) Mix_Pause(r->channel);
    return true;
}

void SdlAudioEngine::setFinishCallback(int id, FinishCallback callback) {
    if (auto* r = _impl->find(id)) r->finish = std::move(callback);
}

void SdlAudioEngine::preload(const std::string& path, PreloadCallback callback) {
    bool ok = _impl->ensureOpen() && _impl->load(path) != nullptr;
    if (callback) postToMain([callback = std::move(callback), ok] { callback(ok); });
}

void SdlAudioEngine::uncache(const std::string& path) {
    auto it = _impl->cache.find(path);
    if (it == _impl->cache.end()) return;
    for (const auto& [id, r] : _impl->records) {
        if (r.chunk == it->second) return;  // still sounding; kept
    }
    Mix_FreeChunk(it->second);
    _impl->cache.erase(it);
}

void SdlAudioEngine::uncacheAll() {
    std::vector<std::string> paths;
    for (const auto& [p, c] : _impl->cache) paths.push_back(p);
    for (const auto& p : paths) uncache(p);
}

void SdlAudioEngine::shutdown() {
    _impl->closeAll();
    _impl->tried = false;
}

// ---------------------------------------------------------------------------------------------
// Recording backend

namespace {
std::string fmtVolume(float v) { return formatG(v, 7); }
}  // namespace

float RecordingAudioEngine::length(int id) const {
    auto it = _sounds.find(id);
    return it == _sounds.end() ? 0 : it->second.length;
}

int RecordingAudioEngine::play(const std::string& path, bool loop, float volume) {
    int id = kInvalidId;
    if (!_failing.count(path)) {
        id = _nextId++;
        Sound s;
        s.path = path;
        s.loop = loop;
        s.volume = clamp01(volume);
        s.length = _length;
        _sounds[id] = s;
    }
    _calls.push_back("play " + path + " loop=" + (loop ? "1" : "0") + " volume=" + fmtVolume(volume) + " -> " +
                     std::to_string(id));
    return id;
}

void RecordingAudioEngine::stop(int id) {
    _calls.push_back("stop " + std::to_string(id));
    _sounds.erase(id);
}

void RecordingAudioEngine::pause(int id) {
    _calls.push_back("pause " + std::to_string(id));
    auto it = _sounds.find(id);
    if (it != _sounds.end()) it->second.state = AudioState::Paused;
}

void RecordingAudioEngine::resume(int id) {
    _calls.push_back("resume " + std::to_string(id));
    auto it = _sounds.find(id);
    if (it != _sounds.end() && it->second.state == AudioState::Paused) it->second.state = AudioState::Playing;
}

void RecordingAudioEngine::pauseAll() {
    _calls.push_back("pauseAll");
    for (auto& [id, s] : _sounds) {
        if (s.state == AudioState::Playing) s.state = AudioState::Paused;
    }
}

void RecordingAudioEngine::resumeAll() {
    _calls.push_back("resumeAll");
    for (auto& [id, s] : _sounds) {
        if (s.state == AudioState::Paused) s.state = AudioState::Playing;
    }
}

void RecordingAudioEngine::stopAll() {
    _calls.push_back("stopAll");
    _sounds.clear();
}

AudioState RecordingAudioEngine::state(int id) const {
    auto it = _sounds.find(id);
    return it == _sounds.end() ? AudioState::Stopped : it->second.state;
}

float RecordingAudioEngine::volume(int id) const {
    auto it = _sounds.find(id);
    return it == _sounds.end() ? 0.0f : it->second.volume;
}

void RecordingAudioEngine::setVolume(int id, float v) {
    _calls.push_back("setVolume " + std::to_string(id) + " " + fmtVolume(v));
    auto it = _sounds.find(id);
    if (it != _sounds.end()) it->second.volume = clamp01(v);
}

bool RecordingAudioEngine::setPosition(int id, float seconds) {
    _calls.push_back("setPosition " + std::to_string(id) + " " + fmtVolume(seconds));
    auto it = _sounds.find(id);
    if (it == _sounds.end() || seconds != 0.0f) return false;
    ++it->second.restarts;
    return true;
}

void RecordingAudioEngine::setFinishCallback(int id, FinishCallback callback) {
    auto it = _sounds.find(id);
    if (it != _sounds.end()) it->second.finish = std::move(callback);
}

void RecordingAudioEngine::preload(const std::string& path, PreloadCallback callback) {
    _calls.push_back("preload " + path);
    bool ok = !_failing.count(path);
    if (callback) postToMain([callback = std::move(callback), ok] { callback(ok); });
}

void RecordingAudioEngine::uncache(const std::string& path) { _calls.push_back("uncache " + path); }

void RecordingAudioEngine::uncacheAll() { _calls.push_back("uncacheAll"); }

void RecordingAudioEngine::shutdown() {
    _calls.push_back("shutdown");
    _sounds.clear();
}

void RecordingAudioEngine::setState(int id, AudioState s) {
    auto it = _sounds.find(id);
    if (it == _sounds.end()) return;
    if (s == AudioState::Stopped) {
        _sounds.erase(it);
    } else {
        it->second.state = s;
    }
}

void RecordingAudioEngine::finish(int id) {
    auto it = _sounds.find(id);
    if (it == _sounds.end() || it->second.loop) return;
    Sound s = std::move(it->second);
    _sounds.erase(it);
    if (s.finish) {
        postToMain([cb = std::move(s.finish), id, path = s.path] { cb(id, path); });
    }
}

const RecordingAudioEngine::Sound* RecordingAudioEngine::sound(int id) const {
    auto it = _sounds.find(id);
    return it == _sounds.end() ? nullptr : &it->second;
}

std::vector<int> RecordingAudioEngine::liveIds() const {
    std::vector<int> ids;
    for (const auto& [id, s] : _sounds) ids.push_back(id);
    return ids;
}

// ---------------------------------------------------------------------------------------------

namespace {
AudioEngine*& currentAudio() {
    static AudioEngine* current = nullptr;
    return current;
}
}  // namespace

AudioEngine& audioEngine() {
    if (AudioEngine* a = currentAudio()) return *a;
    (void)pendingMainQueue();  // the main queue outlives the default player
    static SdlAudioEngine defaultEngine;
    return defaultEngine;
}

void setAudioEngine(AudioEngine* engine) { currentAudio() = engine; }

}  // namespace engine
