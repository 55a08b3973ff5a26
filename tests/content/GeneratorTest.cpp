// The demo asset generator: it refuses broken manifests (failing the build) and writes the same
// bytes every time.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "content/ContentPack.h"

extern char** environ;

using namespace content;
namespace fs = std::filesystem;

namespace {

// The generator is built beside the resource folder: <build>/tools/make_demo_assets.
std::string generatorPath() {
    const char* res = std::getenv("TEST_RESOURCE_DIR");
    fs::path base = res && *res ? fs::path(res).parent_path() : fs::path(packDir()).parent_path();
    return (base / "tools" / "make_demo_assets").string();
}

// Runs the generator (no shell); returns its exit status and what it wrote to stderr.
int runGenerator(const std::string& manifest, const std::string& out, std::string& err) {
    const std::string errFile = out + ".stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string exe = generatorPath();
    std::vector<char*> argv = {const_cast<char*>(exe.c_str()), const_cast<char*>(manifest.c_str()),
                               const_cast<char*>(out.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    err = readFile(errFile).value_or("");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Generator : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fileExists(generatorPath())) GTEST_SKIP() << "no generator at " << generatorPath();
        char tmpl[] = "/tmp/demo_assets_test_XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    std::string writeManifest(const std::string& name, const std::string& text) {
        std::string path = dir + "/" + name + ".json";
        std::ofstream(path) << text;
        return path;
    }
    std::string dir;
};

const char* const kSmall = R"({
  "pictures": [
    {"path": "a/dot.png", "size": [1, 1], "kind": "pixel", "color": "#102030"},
    {"path": "a/card_%02d_%s.png", "vars": [[1, 2], ["off", "on"]], "size": [120, 60], "kind": "frame", "localized": true},
    {"path": "a/num.png", "size": [100, 20], "kind": "digits", "color": "#FFFFFF"},
    {"path": "a/bg.jpg", "size": [64, 48], "kind": "solid"}
  ],
  "sounds": [
    {"path": "sound/beep.wav", "kind": "cue", "seconds": 0.05, "notes": [[1000, 0, 0.05]]},
    {"path": "sound/hiss.wav", "kind": "cue", "seconds": 0.05, "noise": true}
  ]
})";

}  // namespace

TEST_F(Generator, BrokenManifestsFailWithTheReason) {
    const struct {
        const char* name;
        const char* picture;
        const char* reason;
    } cases[] = {
        {"unknown_kind", R"({"path": "x.png", "size": [10, 10], "kind": "sparkle"})", "unknown kind"},
        {"big_pixel", R"({"path": "x.png", "size": [2, 1], "kind": "pixel"})", "1 x 1"},
        {"digits_width", R"({"path": "x.png", "size": [105, 20], "kind": "digits"})", "divisible by 10"},
        {"jpeg_frame", R"({"path": "x.jpg", "size": [10, 10], "kind": "frame"})", "JPEG"},
        {"duplicate", R"({"path": "x.png", "size": [10, 10], "kind": "solid", "localized": true},
                         {"path": "sh/x.png", "size": [10, 10], "kind": "solid"})", "duplicate"},
        {"vars_mismatch", R"({"path": "x_%d_%d.png", "vars": [[1, 2]], "size": [10, 10], "kind": "solid"})", "vars"},
    };
    for (const auto& c : cases) {
        std::string manifest = writeManifest(c.name, std::string(R"({"pictures": [)") + c.picture + R"(], "sounds": []})");
        std::string err;
        EXPECT_EQ(runGenerator(manifest, dir + "/out_" + c.name, err), 1) << c.name;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.name << ": " << err;
    }
}

TEST_F(Generator, WritesEveryFileAndTheSameBytesTwice) {
    std::string manifest = writeManifest("small", kSmall);
    std::string err;
    ASSERT_EQ(runGenerator(manifest, dir + "/one", err), 0) << err;
    ASSERT_EQ(runGenerator(manifest, dir + "/two", err), 0) << err;
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir + "/one"))
        if (e.is_regular_file()) files.push_back(fs::relative(e.path(), dir + "/one").string());
    // 1 + 4 x 3 localized copies + 1 + 1 pictures, 2 sounds.
    EXPECT_EQ(files.size(), 17u);
    for (const std::string& f : files) EXPECT_EQ(readFile(dir + "/one/" + f), readFile(dir + "/two/" + f)) << f;
    for (const char* f : {"a/card_01_off.png", "sh/a/card_02_on.png", "zh/a/card_01_on.png"}) EXPECT_TRUE(fileExists(dir + "/one/" + f)) << f;

    // The 1 x 1 picture is exactly its colour, opaque.
    SDL_Surface* dot = IMG_Load((dir + "/one/a/dot.png").c_str());
    ASSERT_TRUE(dot);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(dot, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_TRUE(rgba);
    const Uint8* px = static_cast<const Uint8*>(rgba->pixels);
    EXPECT_EQ(rgba->w, 1);
    EXPECT_EQ((std::vector<int>{px[0], px[1], px[2], px[3]}), (std::vector<int>{0x10, 0x20, 0x30, 255}));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(dot);

    // A digit atlas is transparent around its glyphs; a frame's inside is translucent.
    SDL_Surface* num = IMG_Load((dir + "/one/a/num.png").c_str());
    ASSERT_TRUE(num);
    SDL_Surface* n = SDL_ConvertSurfaceFormat(num, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(static_cast<const Uint8*>(n->pixels)[3], 0);
    SDL_FreeSurface(n);
    SDL_FreeSurface(num);

    EXPECT_EQ(imageSize(dir + "/one/a/bg.jpg"), std::make_optional(std::make_pair(64, 48)));
    SDL_AudioSpec audio;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    ASSERT_TRUE(SDL_LoadWAV((dir + "/one/sound/hiss.wav").c_str(), &audio, &buf, &len));
    EXPECT_EQ(audio.freq, 22050);
    EXPECT_EQ(len, 2u * 1103u);  // 0.05 s at 22050 Hz, 16-bit mono
    SDL_FreeWAV(buf);
}
