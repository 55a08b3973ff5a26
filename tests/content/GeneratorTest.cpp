// The demo asset generator: it refuses broken manifests (failing the build) and writes the same
// bytes every time.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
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
  "nameTags": true,
  "fonts": {"ja": {"file": "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", "index": 0}},
  "characters": [{"color": "#E0607E", "mark": "diamond", "names": {"en": "Ren"}}, {"color": "#4CAF6A", "mark": "drop"}],
  "pictures": [
    {"path": "a/dot.png", "size": [1, 1], "kind": "pixel", "color": "#102030"},
    {"path": "a/dim.png", "size": [1, 1], "kind": "pixel", "color": "#000000", "alpha": 0.6},
    {"path": "a/card_%02d_%s.png", "vars": [[1, 2], ["off", "on"]], "size": [120, 60], "kind": "frame", "localized": true},
    {"path": "a/num.png", "size": [100, 20], "kind": "digits", "color": "#FFFFFF"},
    {"path": "a/bg.jpg", "size": [64, 48], "kind": "solid"},
    {"path": "b/top.png", "size": [100, 20], "kind": "bubble", "part": "top", "tail": "left", "color": "#FFFFFF"},
    {"path": "b/pill_off.png", "size": [120, 40], "kind": "button", "color": "#5BB5C9", "icon": "heart",
     "caption": {"ja": "決定", "sh": "GO", "zh": "YES"}, "localized": true},
    {"path": "b/pill_on.png", "size": [120, 40], "kind": "button", "color": "#5BB5C9", "icon": "heart", "pressed": true,
     "caption": {"ja": "決定", "sh": "GO", "zh": "YES"}, "localized": true},
    {"path": "b/icon_%02d.png", "vars": [[1, 2]], "size": [40, 40], "kind": "portrait", "chara": "{1}"},
    {"path": "b/row.jpg", "size": [60, 30], "kind": "button", "style": "flat", "color": "#FFFFFF", "background": "#E6EFF5"},
    {"path": "b/scene.png", "size": [64, 128], "kind": "scene", "chara": 1, "caption": "{Name} 1"},
    {"path": "b/heart.png", "size": [40, 40], "kind": "heart", "style": "fill", "color": "#F06E8C"}
  ],
  "sounds": [
    {"path": "sound/beep.wav", "kind": "cue", "seconds": 0.05, "notes": [[1000, 0, 0.05]]},
    {"path": "sound/hiss.wav", "kind": "cue", "seconds": 0.05, "noise": true}
  ]
})";

// The manifest of the source tree, parsed.
::testing::AssertionResult loadShippedManifest(rapidjson::Document& doc) {
    const char* src = std::getenv("TEST_SOURCE_DIR");
    if (!src || !*src) return ::testing::AssertionFailure() << "no TEST_SOURCE_DIR";
    auto text = readFile(std::string(src) + "/tools/demo_assets/manifest.json");
    if (!text) return ::testing::AssertionFailure() << "no manifest";
    const Problems p = parseJson("manifest", *text, doc);
    if (!p.empty()) return ::testing::AssertionFailure() << join(p);
    return ::testing::AssertionSuccess();
}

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
        {"unknown_icon", R"({"path": "x.png", "size": [10, 10], "kind": "button", "icon": "rocket"})", "unknown icon"},
        {"bubble_part", R"({"path": "x.png", "size": [10, 10], "kind": "bubble"})", "part"},
        {"heart_style", R"({"path": "x.png", "size": [10, 10], "kind": "heart", "style": "spade"})", "heart style"},
        {"no_character", R"({"path": "x.png", "size": [10, 10], "kind": "portrait", "chara": 3})", "no character"},
        {"close_outside", R"({"path": "x.png", "size": [50, 50], "kind": "card", "close": [30, 30, 60, 45]})", "inside the picture"},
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
    // 2 + 4 x 3 localized copies + 1 + 1 + 1 + 2 x 3 localized + 2 + 1 + 1 + 1 pictures, 2 sounds.
    EXPECT_EQ(files.size(), 30u);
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
    // With an alpha it is a dimmer: its colour at that opacity.
    SDL_Surface* dim = IMG_Load((dir + "/one/a/dim.png").c_str());
    ASSERT_TRUE(dim);
    SDL_Surface* dimRgba = SDL_ConvertSurfaceFormat(dim, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_TRUE(dimRgba);
    EXPECT_EQ(static_cast<const Uint8*>(dimRgba->pixels)[3], 153);
    SDL_FreeSurface(dimRgba);
    SDL_FreeSurface(dim);

    // A digit atlas is transparent around its glyphs; a frame's inside is translucent.
    SDL_Surface* num = IMG_Load((dir + "/one/a/num.png").c_str());
    ASSERT_TRUE(num);
    SDL_Surface* n = SDL_ConvertSurfaceFormat(num, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(static_cast<const Uint8*>(n->pixels)[3], 0);
    SDL_FreeSurface(n);
    SDL_FreeSurface(num);

    EXPECT_EQ(imageSize(dir + "/one/a/bg.jpg"), std::make_optional(std::make_pair(64, 48)));
    EXPECT_EQ(imageSize(dir + "/one/b/row.jpg"), std::make_optional(std::make_pair(60, 30)));
    // Each picture language gets its own caption; two characters get their own portraits.
    EXPECT_NE(readFile(dir + "/one/b/pill_off.png"), readFile(dir + "/one/sh/b/pill_off.png"));
    EXPECT_NE(readFile(dir + "/one/sh/b/pill_off.png"), readFile(dir + "/one/zh/b/pill_off.png"));
    EXPECT_NE(readFile(dir + "/one/b/icon_01.png"), readFile(dir + "/one/b/icon_02.png"));
    SDL_AudioSpec audio;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    ASSERT_TRUE(SDL_LoadWAV((dir + "/one/sound/hiss.wav").c_str(), &audio, &buf, &len));
    EXPECT_EQ(audio.freq, 22050);
    EXPECT_EQ(len, 2u * 1103u);  // 0.05 s at 22050 Hz, 16-bit mono
    SDL_FreeWAV(buf);
}

// File names show only as a small corner tag on the plain kinds, and only while the manifest
// asks for tags.
TEST_F(Generator, NameTagsFollowTheManifestFlag) {
    std::string with = kSmall, without = kSmall;
    without.replace(without.find("\"nameTags\": true"), 16, "\"nameTags\": false");
    std::string err;
    ASSERT_EQ(runGenerator(writeManifest("tags", with), dir + "/tags", err), 0) << err;
    ASSERT_EQ(runGenerator(writeManifest("plain", without), dir + "/plain", err), 0) << err;
    EXPECT_NE(readFile(dir + "/tags/a/card_01_off.png"), readFile(dir + "/plain/a/card_01_off.png"));
    // The drawn kinds never carry their file name.
    for (const char* f : {"b/pill_off.png", "b/icon_01.png", "b/scene.png", "b/top.png"})
        EXPECT_EQ(readFile(dir + "/tags/" + f), readFile(dir + "/plain/" + f)) << f;
}

// Only the plain kinds can show a file name; the shipped pack draws every picture as what it
// is, so none of its pictures shows one.
TEST(ShippedManifest, DrawsNoPictureWithItsFileName) {
    rapidjson::Document doc;
    ASSERT_TRUE(loadShippedManifest(doc));
    Problems plain;
    for (const auto& e : doc["pictures"].GetArray()) {
        const std::string kind = e["kind"].GetString();
        if ((kind == "solid" || kind == "frame" || kind == "nine") && !e.HasMember("label")) plain.push_back(e["path"].GetString());
    }
    EXPECT_TRUE(plain.empty()) << "pictures that would show their file name:\n" << join(plain);
}

// Captions speak the language of the folder a picture ships in: the base folder is Japanese
// (a caption with Latin words, for the English players who see it, also says it in Japanese), the
// Chinese folders hold no kana and no Latin words. No caption names a character: the two
// data sets name the cast differently, and the pictures serve both.
TEST(ShippedManifest, CaptionsSpeakTheirFolderLanguage) {
    rapidjson::Document doc;
    ASSERT_TRUE(loadShippedManifest(doc));
    auto hasKana = [](const std::string& s) {
        // Hiragana and katakana, U+3041 to U+30FF: E3 81 81 to E3 83 BF in UTF-8.
        for (size_t i = 0; i + 2 < s.size(); ++i) {
            const auto b0 = static_cast<unsigned char>(s[i]), b1 = static_cast<unsigned char>(s[i + 1]);
            const auto b2 = static_cast<unsigned char>(s[i + 2]);
            const unsigned cp = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
            if (b0 == 0xE3 && cp >= 0x3041 && cp <= 0x30FF) return true;
        }
        return false;
    };
    auto hasCjk = [](const std::string& s) {
        return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE3; });
    };
    auto hasLatinWord = [](const std::string& s) {
        for (size_t i = 0; i + 1 < s.size(); ++i)
            if (std::isalpha(static_cast<unsigned char>(s[i])) && std::isalpha(static_cast<unsigned char>(s[i + 1]))) return true;
        return false;
    };
    Problems wrong;
    for (const auto& e : doc["pictures"].GetArray()) {
        const std::string path = e["path"].GetString();
        // The language buttons name their own language; the letters spell COMPLETE.
        if (e.HasMember("lang") || std::string(e["kind"].GetString()) == "letter") continue;
        const bool localized = e.HasMember("localized") && e["localized"].GetBool();
        for (const char* field : {"caption", "bandCaption", "closeCaption", "body"}) {
            if (!e.HasMember(field)) continue;
            const rapidjson::Value& v = e[field];
            auto textFor = [&](const char* lang) {
                if (v.IsString()) return std::string(v.GetString());
                return v.HasMember(lang) ? std::string(v[lang].GetString()) : std::string(v["ja"].GetString());
            };
            const std::string ja = textFor("ja");
            if (ja.find("{name}") != std::string::npos || ja.find("{Name}") != std::string::npos)
                wrong.push_back(path + ": names a character");
            if (hasLatinWord(ja) && !hasCjk(ja)) wrong.push_back(path + ": Latin words without Japanese: " + ja);
            if (!localized) continue;
            for (const char* lang : {"sh", "zh"}) {
                const std::string t = textFor(lang);
                if (hasKana(t) || hasLatinWord(t)) wrong.push_back(std::string(lang) + "/" + path + ": not Chinese: " + t);
            }
        }
    }
    EXPECT_TRUE(wrong.empty()) << join(wrong);
}
