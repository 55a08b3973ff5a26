#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/platform/Settings.h"
#include "engine/scene/FontLibrary.h"
#include "engine/scene/Label.h"
#include "engine/testing/TestApp.h"

#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class FontLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { FontLibrary::instance().reset(); }
    void TearDown() override {
        FontLibrary::instance().reset();
        resetLogSink();
    }
    FontLibrary& lib = FontLibrary::instance();
};

TEST_F(FontLibraryTest, GameFontNamesMapToTheFaceOfTheirLanguage) {
    struct Case {
        const char* name;
        const char* language;
        const char* family;
    } cases[] = {
        {"fonts/HiraPro W3.otf", "ja", "Noto Sans CJK JP"},
        {"fonts/HiraPro W3.otf", "zh", "Noto Sans CJK JP"},
        {"fonts/GenSekiGothicTW-Regular.ttf", "zh", "Noto Sans CJK TC"},
        {"fonts/GenSekiGothicTW-Regular.ttf", "sh", "Noto Sans CJK SC"},
        {"fonts/GenSekiGothicTW-Regular.ttf", "ja", "Noto Sans CJK TC"},
        {"BabelStone Han", "ja", "Noto Sans CJK JP"},
        {"Ariel", "zh-Hant", "Noto Sans CJK TC"},
        {"", "zh-Hans", "Noto Sans CJK SC"},
        {"", "en", "Noto Sans CJK JP"},
    };
    for (const auto& c : cases) {
        lib.setLanguage(c.language);
        auto r = lib.resolve(c.name);
        EXPECT_EQ(r.family, c.family) << c.name << " / " << c.language;
        EXPECT_EQ(r.source, FontLibrary::Resolved::Alias) << c.name;
        FontPtr f = lib.font(c.name, 20);
        ASSERT_NE(f->ttf(), nullptr) << c.name;
    }
}

TEST_F(FontLibraryTest, AnInstalledFamilyIsUsedByItsExactName) {
    auto r = lib.resolve("DejaVu Sans");
    EXPECT_EQ(r.source, FontLibrary::Resolved::Installed);
    EXPECT_NE(r.file.find("DejaVuSans"), std::string::npos);
}

TEST_F(FontLibraryTest, AnUnknownNameFallsBackToTheTextFaceAndLogsOnce) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    for (int i = 0; i < 3; ++i) {
        auto r = lib.resolve("No Such Font Anywhere");
        EXPECT_EQ(r.source, FontLibrary::Resolved::Default);
        EXPECT_EQ(r.family, "Noto Sans CJK JP");
        lib.clearCache();
    }
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(FontLibraryTest, AFontFileInTheResourceFolderComesFirst) {
    fs::path dir = fs::temp_directory_path() / ("fontlib_" + std::to_string(::getpid()));
    fs::create_directories(dir / "fonts");
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir / "fonts/HiraPro W3.otf",
                  fs::copy_options::overwrite_existing);
    lib.setResourceResolver([&](const std::string& name) { return (dir / name).string(); });
    auto r = lib.resolve("fonts/HiraPro W3.otf");
    EXPECT_EQ(r.source, FontLibrary::Resolved::Resource);
    EXPECT_EQ(r.file, (dir / "fonts/HiraPro W3.otf").string());
    // A name with no file there still goes through the aliases.
    EXPECT_EQ(lib.resolve("fonts/GenSekiGothicTW-Regular.ttf").source, FontLibrary::Resolved::Alias);
    fs::remove_all(dir);
}

TEST_F(FontLibraryTest, TheFaceIsFoundByFamilyWhenTheIndexIsWrong) {
    FontTable t = FontTable::defaults();
    t.faces["cjk-tc"].index = 0;  // face 0 is the JP face
    lib.setTable(t);
    lib.setLanguage("zh");
    auto r = lib.resolve("fonts/GenSekiGothicTW-Regular.ttf");
    EXPECT_EQ(r.family, "Noto Sans CJK TC");
    EXPECT_EQ(r.index, 3);
    FontPtr f = lib.font("fonts/GenSekiGothicTW-Regular.ttf", 20);
    ASSERT_NE(f->ttf(), nullptr);
    EXPECT_EQ(f->faceIndex(), 3);
}

TEST_F(FontLibraryTest, WithNoOpenableFaceTextLaysOutWithFixedMetrics) {
    FontTable t = FontTable::defaults();
    for (auto& [key, face] : t.faces) {
        face.file = "/nonexistent/" + key + ".ttf";
        face.family = "Missing " + key;
    }
    lib.setTable(t);
    setLogSink([](const std::string&) {});
    FontPtr f = lib.font("fonts/HiraPro W3.otf", 10);
    EXPECT_EQ(f->ttf(), nullptr);
    EXPECT_FLOAT_EQ(f->width("ab\xE6\xBC\xA2"), 20.0f);  // "ab漢": 5 + 5 + 10
    EXPECT_FLOAT_EQ(f->lineHeight(), 12.0f);
}

TEST_F(FontLibraryTest, BoldUsesTheBoldFileAndFontsAreCached) {
    FontPtr regular = lib.font("fonts/HiraPro W3.otf", 24);
    FontPtr bold = lib.font("fonts/HiraPro W3.otf", 24, true);
    EXPECT_NE(bold->file().find("Bold"), std::string::npos);
    EXPECT_EQ(lib.font("fonts/HiraPro W3.otf", 24), regular);
    EXPECT_NE(lib.font("fonts/HiraPro W3.otf", 24, false, 2), regular);
    // Outline widens the measured text.
    EXPECT_GT(lib.font("fonts/HiraPro W3.otf", 24, false, 2)->width("abc"), regular->width("abc"));
}

TEST_F(FontLibraryTest, CharactersTheFaceLacksComeFromTheFallbackFace) {
    FontPtr f = lib.font("fonts/HiraPro W3.otf", 24);
    ASSERT_NE(f->ttf(), nullptr);
    const std::string text = "a\xD7\x90\xD7\x91" "b";  // Hebrew alef, bet: not in the CJK face
    auto runs = fontRuns(*f, text);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].font, nullptr);
    ASSERT_NE(runs[1].font, nullptr);
    EXPECT_EQ(runs[1].font->family(), "DejaVu Sans");
    EXPECT_EQ(text.substr(runs[1].begin, runs[1].end - runs[1].begin), "\xD7\x90\xD7\x91");
    EXPECT_NEAR(f->width(text), f->width("a") + runs[1].font->width("\xD7\x90\xD7\x91") + f->width("b"), 1);
    EXPECT_EQ(fontRuns(*f, "日本語abc").size(), 1u);
}

// Resident memory in kilobytes, from /proc.
long residentKb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * 4;
}

// Texts at ever new sizes open a face per size; the cache keeps only the most recently used
// ones, so the faces alive (and the memory) stay flat however many sizes a run sees.
TEST_F(FontLibraryTest, FontsAtManyNewSizesStayBounded) {
    TestApp app;
    ASSERT_NE(lib.font("fonts/HiraPro W3.otf", 20)->ttf(), nullptr);
    lib.setCacheCapacity(16);
    const int64_t before = Font::liveCount();
    FontPtr kept = lib.font("fonts/HiraPro W3.otf", 13);
    [[maybe_unused]] long rssAfterWarmUp = 0;
    for (int i = 0; i < 600; ++i) {
        const float size = 6.0f + static_cast<float>(i) * 0.5f + 0.25f;
        Label* l = Label::createWithTTF("\xE3\x81\x82" "a\xD7\x90", "fonts/HiraPro W3.otf", size);
        EXPECT_GT(l->getContentSize().width, 0);
        if (i == 100) rssAfterWarmUp = residentKb();
        drainPool();
    }
    EXPECT_LE(lib.cachedFontCount(), 16u);
    EXPECT_LE(Font::liveCount(), before + 16 + 1);
    EXPECT_NE(kept->ttf(), nullptr);  // a font still held stays usable after it left the cache
    EXPECT_GT(kept->width("abc"), 0);
#if !defined(__SANITIZE_ADDRESS__)
    // Without a bound this grew by tens of kilobytes per size.
    EXPECT_LT(residentKb() - rssAfterWarmUp, 20 * 1024);
#endif
}

TEST(FontTableTest, TheShippedSettingsGiveTheBuiltInTable) {
    const char* res = std::getenv("TEST_RESOURCE_DIR");
    if (!res) res = RESOURCE_DIR_DEFAULT;
    Settings settings;
    ASSERT_TRUE(settings.loadFile(std::string(res) + "/config/settings.json"));
    FontLibrary& lib = FontLibrary::instance();
    lib.reset();
    lib.setTable(FontTable());
    lib.configure(settings);
    const FontTable& t = lib.table();
    FontTable d = FontTable::defaults();
    EXPECT_EQ(t.aliases, d.aliases);
    EXPECT_EQ(t.text, d.text);
    EXPECT_EQ(t.fallback, d.fallback);
    ASSERT_EQ(t.faces.size(), d.faces.size());
    EXPECT_EQ(t.faces.at("cjk-tc").index, 3);
    EXPECT_EQ(t.faces.at("cjk-tc").boldFile, d.faces.at("cjk-tc").boldFile);
    // Settings without a font table keep the built-in one.
    lib.setTable(FontTable());
    lib.configure(Settings());
    EXPECT_EQ(lib.table().aliases, d.aliases);
    lib.reset();
}

TEST(FontTableTest, MalformedJsonIsRefused) {
    FontTable t = FontTable::defaults();
    for (const char* bad : {"", "[1]", "{\"faces\": 3}", "{\"aliases\": {\"x\": 1}}", "{\"faces\":"}) {
        EXPECT_FALSE(FontTable::fromJson(bad, t)) << bad;
    }
    EXPECT_EQ(t.faces.size(), 4u);  // untouched
}

}  // namespace
