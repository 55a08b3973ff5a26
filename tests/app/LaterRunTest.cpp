// The desktop program on a later run: once the first run has reached the home screen, the
// game opens on the main scene, not on the language choice.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/KeyValueStore.h"
#include "framework/DataManager.h"
#include "game/GameFixture.h"

namespace fs = std::filesystem;

namespace {

std::string quote(const std::string& s) { return "'" + s + "'"; }

// Runs the program headless for 400 frames over `data` and loads its last frame.
SDL_Surface* runAndShoot(const fs::path& program, const fs::path& dir, const std::string& name) {
    const fs::path shot = dir / (name + ".png");
    const std::string cmd = quote(program.string()) + " --headless --frames 400 --screenshot " + quote(shot.string()) +
                            " --data-dir " + quote((dir / name).string()) + " > " +
                            quote((dir / (name + ".log")).string()) + " 2>&1";
    if (std::system(cmd.c_str()) != 0) return nullptr;
    SDL_Surface* s = IMG_Load(shot.string().c_str());
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

// The share of sampled pixels in which the two frames differ clearly.
double differingShare(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return 1;
    int differ = 0, all = 0;
    for (int y = 0; y < a->h; y += 4) {
        for (int x = 0; x < a->w; x += 4) {
            const auto* p = static_cast<const uint8_t*>(a->pixels) + y * a->pitch + x * 4;
            const auto* q = static_cast<const uint8_t*>(b->pixels) + y * b->pitch + x * 4;
            differ += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
            ++all;
        }
    }
    return static_cast<double>(differ) / all;
}

}  // namespace

TEST(DesktopRun, LaterRunOpensOnTheMainScene) {
    const fs::path program = fs::current_path() / "app" / "chatstory";
    if (!fs::exists(program)) GTEST_SKIP() << "the desktop program is not built";
    const fs::path dir = fs::temp_directory_path() / ("chatstory-later-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "first");
    fs::create_directories(dir / "later");

    {
        // The state a first run leaves once the home screen was set up, written with the
        // program's own store key.
        GameFixture::Harness harness;
        engine::KeyValueStore& store = engine::keyValueStore();
        ASSERT_TRUE(store.open((dir / "later" / engine::KeyValueStore::kFileName).string()));
        DataManager* data = DataManager::getInstance();
        data->saveData("SelectLanguage", "", true);
        data->saveData("gender", "F", true);
        data->saveData("FirstPlayTime_F", std::string("1700000000"), true);
        data->saveData("isFirstTime", false, true);
        store.close();
        store.openInMemory();
    }

    SDL_Surface* first = runAndShoot(program, dir, "first");
    SDL_Surface* later = runAndShoot(program, dir, "later");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(later, nullptr);
    // The first run still shows the language choice; the later one a different screen.
    EXPECT_GT(differingShare(first, later), 0.2);
    SDL_FreeSurface(first);
    SDL_FreeSurface(later);

    // The later run went past the language choice without one: no start keys were written.
    {
        GameFixture::Harness harness;
        engine::KeyValueStore& store = engine::keyValueStore();
        ASSERT_TRUE(store.open((dir / "later" / engine::KeyValueStore::kFileName).string()));
        EXPECT_FALSE(DataManager::getInstance()->loadData("isFirstTime", true, true));
        EXPECT_EQ(DataManager::getInstance()->loadData("startDate", "", true), "") << "no language choice was made";
        store.close();
        store.openInMemory();
    }
    fs::remove_all(dir);
}
