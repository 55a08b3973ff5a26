// The desktop program, run headless as a user would: a first run shows the language choice.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/KeyValueStore.h"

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

// Start-up faults of the command line and the machine: each ends the run with one line that
// says what is wrong (and a non-zero exit where the run cannot be what was asked for).
TEST(DesktopRun, StartUpFaultsSayWhatIsWrongInOneLine) {
    const fs::path program = fs::current_path() / "app" / "chatstory";
    if (!fs::exists(program)) GTEST_SKIP() << "the desktop program is not built";
    const fs::path dir = fs::temp_directory_path() / ("chatstory-faults-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "storefolder" / "store.db");
    std::ofstream(dir / "a-file") << "x";
    struct Case {
        std::string flags;
        bool fails;
        std::string line;
    };
    const std::string data = " --data-dir " + quote((dir / "data").string());
    const Case cases[] = {
        {"--headless --frames 3 --data-dir " + quote((dir / "a-file").string()), true, "is not a folder"},
        {"--headless --frames 3 --resources " + quote((dir / "missing").string()) + data, true,
         "resource folder"},
        {"--headless --time-scale 1e308" + data, true, "at most 1000000"},
        {"--frames 3" + data, true, "--headless"},
        {"--headless --frames 3 --time-scale 60" + data, false, "stamps of the fast clock stay"},
        {"--headless --frames 30 --data-dir " + quote((dir / "storefolder").string()), false, "cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const fs::path log = dir / "log";
        // No display: the window case must fail the same way on a machine that has one.
        const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + quote(program.string()) +
                                " " + c.flags + " > " + quote(log.string()) + " 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_EQ(status != 0, c.fails);
        std::ifstream in(log);
        int hits = 0;
        for (std::string line; std::getline(in, line);) hits += line.find(c.line) != std::string::npos;
        EXPECT_EQ(hits, 1);
    }
    std::ifstream in(dir / "log");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("DISPLAY"), std::string::npos);
    fs::remove_all(dir);
}

// However the program ends (the build without sanitizers skips the static destructors), the
// store it leaves is whole: the launch's writes are in the file and no write-ahead log is left.
TEST(DesktopRun, TheStoreIsWholeWhenTheProgramHasEnded) {
    const fs::path dir = fs::temp_directory_path() / ("chatstory-end-" + std::to_string(::getpid()));
    int ran = 0;
    for (const char* name : {"chatstory", "chatstory_nosan"}) {
        SCOPED_TRACE(name);
        const fs::path program = fs::current_path() / "app" / name;
        if (!fs::exists(program)) continue;
        ++ran;
        fs::remove_all(dir);
        const fs::path data = dir / "data";
        const std::string cmd = quote(program.string()) + " --headless --frames 1 --data-dir " + quote(data.string()) +
                                " > /dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        EXPECT_TRUE(fs::exists(data / "store.db"));
        EXPECT_FALSE(fs::exists(data / "store.db-wal"));
        EXPECT_FALSE(fs::exists(data / "store.db-shm"));
        // Read from a copy: opening the store itself would start a new log beside it.
        fs::create_directories(dir / "copy");
        fs::copy_file(data / "store.db", dir / "copy" / "store.db");
        engine::KeyValueStore store;
        ASSERT_TRUE(store.open((dir / "copy" / "store.db").string()));
        EXPECT_GT(store.size(), 0u) << "the launch's writes reached the file";
        store.close();
    }
    fs::remove_all(dir);
    if (!ran) GTEST_SKIP() << "the desktop program is not built";
}
