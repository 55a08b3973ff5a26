// The desktop program, run headless as a user would: a first run shows the language choice.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string quote(const std::string& s) { return "'" + s + "'"; }

}  // namespace

TEST(DesktopRun, FirstRunShowsTheLanguageChoice) {
    const fs::path program = fs::current_path() / "app" / "chatstory";
    if (!fs::exists(program)) GTEST_SKIP() << "the desktop program is not built";
    const fs::path dir = fs::temp_directory_path() / ("chatstory-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const fs::path shot = dir / "s.png";
    const std::string cmd = quote(program.string()) + " --headless --frames 400 --screenshot " + quote(shot.string()) +
                            " --data-dir " + quote((dir / "data").string()) + " > " + quote((dir / "log").string()) +
                            " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_TRUE(fs::exists(shot));

    // The language buttons stand in the middle of the picture; the splash draws nothing, so a
    // frame still on the splash is uniformly black.
    SDL_Surface* s = IMG_Load(shot.string().c_str());
    ASSERT_NE(s, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    ASSERT_NE(rgba, nullptr);
    const auto* px = static_cast<const uint8_t*>(rgba->pixels);
    int lit = 0;
    for (int y = rgba->h / 4; y < rgba->h * 3 / 4; y += 4) {
        for (int x = rgba->w / 4; x < rgba->w * 3 / 4; x += 4) {
            const uint8_t* p = px + y * rgba->pitch + x * 4;
            if (p[0] + p[1] + p[2] > 60) ++lit;
        }
    }
    SDL_FreeSurface(rgba);
    EXPECT_GT(lit, 100);
    fs::remove_all(dir);
}

TEST(DesktopRun, ScaledClockKeepsOutOfTheDefaultDataFolder) {
    const fs::path program = fs::current_path() / "app" / "chatstory";
    if (!fs::exists(program)) GTEST_SKIP() << "the desktop program is not built";
    const fs::path dir = fs::temp_directory_path() / ("chatstory-scaled-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path defaultDir = dir / "default";
    const std::string base = quote(program.string()) + " --headless --frames 5 --set " +
                             quote("storage.writableFolder=" + defaultDir.string());
    auto run = [&](const std::string& flags) {
        const std::string cmd = base + " " + flags + " >> " + quote((dir / "log").string()) + " 2>&1";
        return std::system(cmd.c_str());
    };
    fs::create_directories(dir);

    ASSERT_EQ(run("--time-scale 60"), 0);
    EXPECT_FALSE(fs::exists(defaultDir / "store.db")) << "the player's own store stays untouched";
    EXPECT_TRUE(fs::exists(dir / "default-time-scaled" / "store.db"));

    // A named data folder is used as named, scaled clock or not.
    ASSERT_EQ(run("--time-scale 60 --data-dir " + quote((dir / "named").string())), 0);
    EXPECT_TRUE(fs::exists(dir / "named" / "store.db"));
    EXPECT_FALSE(fs::exists(defaultDir / "store.db"));

    // A run at real speed keeps using the default folder.
    ASSERT_EQ(run(""), 0);
    EXPECT_TRUE(fs::exists(defaultDir / "store.db"));
    fs::remove_all(dir);
}
