#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "TempDir.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/Settings.h"
#include "engine/scene/FontLibrary.h"

using engine::Settings;

namespace {
const char* kShipped = R"({
  "store": {"localSaveKey": "dEmO-kEy-012"},
  "network": {"timeServerUrl": "", "connectTimeoutSeconds": 10, "requestTimeoutSeconds": 30, "verifyTls": true,
              "registrationCredential": "demo5:pa55word"},
  "display": {"frameSize": [720, 1280], "windowScale": 0.6, "safeAreaInsets": {"top": 0, "bottom": 0}},
  "recommendedApps": {"china": [{"url": "https://a.example.com/1"}, {"url": "https://a.example.com/2"}]}
})";

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
}  // namespace

TEST(Settings, TypedReadsPathsAndDefaults) {
    Settings s;
    ASSERT_TRUE(s.loadJson(kShipped));
    EXPECT_EQ(s.getInt("network.connectTimeoutSeconds", 1), 10);
    EXPECT_DOUBLE_EQ(s.getDouble("display.windowScale"), 0.6);
    EXPECT_DOUBLE_EQ(s.getDouble("network.requestTimeoutSeconds"), 30.0);
    EXPECT_TRUE(s.getBool("network.verifyTls", false));
    EXPECT_EQ(s.getInt("display.frameSize.1"), 1280);
    EXPECT_EQ(s.arraySize("display.frameSize"), 2u);
    EXPECT_EQ(s.getString("recommendedApps.china.1.url"), "https://a.example.com/2");
    EXPECT_EQ(s.memberNames("display.safeAreaInsets"), (std::vector<std::string>{"top", "bottom"}));
    // Absent keys and wrong kinds give the default; nothing converts from text.
    EXPECT_EQ(s.getString("network.timeServerUrl", "x"), "");
    EXPECT_EQ(s.getString("network.missing", "dflt"), "dflt");
    EXPECT_EQ(s.getInt("store.localSaveKey", -3), -3);
    EXPECT_FALSE(s.getBool("network.connectTimeoutSeconds", false));
    EXPECT_EQ(s.getInt("display.frameSize.7", 5), 5);
    EXPECT_FALSE(s.has("display.frameSize.x"));
    // A broken document leaves the tree as it was.
    EXPECT_FALSE(s.loadJson("{\"a\": "));
    EXPECT_FALSE(s.loadJson("[1, 2]"));
    EXPECT_EQ(s.getInt("network.connectTimeoutSeconds"), 10);
}

TEST(Settings, StandardLoadOverlaysLocalFileThenFlags) {
    platformtest::TempDir dir;
    std::filesystem::create_directories(dir.file("res/config"));
    writeFile(dir.file("res/config/settings.json"), kShipped);
    writeFile(dir.file("local.json"),
              R"({"network": {"timeServerUrl": "https://time.example.com/date", "connectTimeoutSeconds": 3},
                  "display": {"frameSize": [1536, 2048]}})");
    Settings s;
    ASSERT_TRUE(s.loadStandard(dir.file("res"), {"--settings", dir.file("local.json"), "--set",
                                                 "network.requestTimeoutSeconds=2", "--set", "platform.countryCode=JP",
                                                 "--data-dir", dir.file("data"), "--frames", "3"}));
    EXPECT_EQ(s.getString("network.timeServerUrl"), "https://time.example.com/date");
    EXPECT_EQ(s.getInt("network.connectTimeoutSeconds"), 3);
    // Members the overlay does not name stay; arrays are replaced whole.
    EXPECT_TRUE(s.getBool("network.verifyTls"));
    EXPECT_EQ(s.getString("network.registrationCredential"), "demo5:pa55word");
    EXPECT_EQ(s.getInt("display.frameSize.0"), 1536);
    EXPECT_EQ(s.getInt("network.requestTimeoutSeconds"), 2);
    EXPECT_EQ(s.getString("platform.countryCode"), "JP");
    EXPECT_EQ(s.getString("storage.writableFolder"), dir.file("data"));

    // The environment variable names the overlay when no flag does; a missing file is an error.
    setenv(Settings::kLocalFileEnv, dir.file("nope.json").c_str(), 1);
    Settings t;
    EXPECT_FALSE(t.loadStandard(dir.file("res"), {}));
    EXPECT_EQ(t.getInt("network.connectTimeoutSeconds"), 10);
    unsetenv(Settings::kLocalFileEnv);
}

TEST(Settings, SecretValuesNeverReachTheLog) {
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    Settings s;
    ASSERT_TRUE(s.loadJson(kShipped));
    EXPECT_TRUE(s.isSecret("store.localSaveKey"));
    EXPECT_TRUE(s.isSecret("network.registrationCredential"));
    EXPECT_FALSE(s.isSecret("network.timeServerUrl"));
    s.markSecret("recommendedApps");
    EXPECT_TRUE(s.isSecret("recommendedApps.china.0.url"));
    EXPECT_FALSE(s.isSecret("recommendedAppsX"));
    EXPECT_EQ(s.displayValue("store.localSaveKey"), "(secret)");
    EXPECT_EQ(s.displayValue("network.timeServerUrl"), "(set)");
    // A parse error message carries no value from the document.
    EXPECT_FALSE(s.overlayJson(R"({"store": {"localSaveKey": "dEmO-kEy-012" )"));
    engine::resetLogSink();
    for (const auto& l : lines) EXPECT_EQ(l.find("dEmO"), std::string::npos) << l;
}

TEST(Settings, SetCreatesPathsAndReadsJsonValues) {
    Settings s;
    s.set("a.b.c", "12");
    s.set("a.b.text", "hello world");
    s.set("a.flag", "true");
    s.set("a.list", "[1,2,3]");
    EXPECT_EQ(s.getInt("a.b.c"), 12);
    EXPECT_EQ(s.getString("a.b.text"), "hello world");
    EXPECT_TRUE(s.getBool("a.flag"));
    EXPECT_EQ(s.arraySize("a.list"), 3u);
    s.setString("a.b.c", "now text");
    EXPECT_EQ(s.getString("a.b.c"), "now text");
    s.remove("a.b");
    EXPECT_FALSE(s.has("a.b.c"));
    EXPECT_TRUE(s.has("a.flag"));
    EXPECT_EQ(s.getJson("a.list"), "[1,2,3]");
}

TEST(Settings, ProcessWideInstanceIsReplaceable) {
    Settings mine;
    mine.setInt("x", 5);
    engine::setSettings(&mine);
    EXPECT_EQ(engine::settings().getInt("x"), 5);
    engine::setSettings(nullptr);
    EXPECT_NE(&engine::settings(), &mine);
}

// Every JSON reader of the engine refuses nesting deeper than any real file has; copies,
// merges and writers of a value recurse, so the depth is bounded before anything runs.
namespace {
std::string nested(int depth, const std::string& inner = "1") {
    std::string s;
    for (int i = 0; i < depth; ++i) s += i % 2 ? "[" : "{\"k\":";
    s += inner;
    for (int i = depth - 1; i >= 0; --i) s += i % 2 ? "]" : "}";
    return s;
}
}  // namespace

TEST(JsonDepth, DeepNestingIsRefusedEverywhereWithoutCrashing) {
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const std::string deepObject = "{\"a\":" + nested(200001) + "}";
    engine::Settings s;
    ASSERT_TRUE(s.loadJson(R"({"keep":1})"));
    EXPECT_FALSE(s.loadJson(deep));
    EXPECT_FALSE(s.overlayJson(deepObject));
    EXPECT_EQ(s.getInt("keep"), 1);  // a refused file changes nothing
    s.set("deep", deep);                // not JSON for us: kept as the text it is
    EXPECT_EQ(s.getString("deep").size(), deep.size());
    engine::FontTable t;
    EXPECT_FALSE(engine::FontTable::fromJson(deepObject, t));

    // Depth itself: strings do not count, a usual depth parses.
    EXPECT_EQ(engine::jsonNestingDepth(R"({"a":"[[[[{{{\"[","b":[[1]]})"), 3);
    rapidjson::Document doc;
    EXPECT_TRUE(engine::parseJson(doc, nested(100)));
    EXPECT_FALSE(engine::parseJson(doc, nested(engine::kJsonMaxDepth + 1)));
    EXPECT_TRUE(doc.IsNull());
    EXPECT_TRUE(s.overlayJson("{\"n\":" + nested(60) + "}"));
    EXPECT_EQ(s.getInt("keep"), 1);
}
