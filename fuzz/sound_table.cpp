// The sound table ("config/config_sound.json") as the audio manager loads it, then playing
// every name it might hold.
#include <string>

#include "FuzzSupport.h"
#include "framework/AudioManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::world();
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::writeResource("config/fuzz_sound.json", text);
    AudioManager* audio = AudioManager::getInstance();
    (void)audio->loadConfigFile("config/fuzz_sound.json");
    for (const char* name : {"bgm_main", "sfx_new_message", "sfx_tap", "", "x"}) {
        audio->playSfx(name);
        audio->playBgm(name);
    }
    audio->stopBgm();
    audio->stopSfx();
    audio->stopAll();
    return 0;
}
