#include <gtest/gtest.h>

#include "FrameworkTestEnv.h"
#include "engine/scene/FontLibrary.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/LogCapture.h"
#include "framework/LocaleManager.h"

namespace {

const char* const kJa = R"({
  "HELLO": "こんにちは",
  "HELLO": "second occurrence",
  "LANG": "ja",
  "NUM": 5,
  "OBJ": {"a": "b"},
  "EMPTY_ARR": [],
  "THREE": ["a", "b", "c"],
  "NESTED": [["x0", ["deep"]], "t1", 7],
  "TEXT_LANGUAGES": ["English", "日本語", "繁體中文", "简体中文"],
  "TEXT_REGIONS": ["その他", "日本", "中国"]
})";

class LocaleManagerTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        _res.write("locale/localized_ja.json", kJa);
        _res.write("locale/localized_en.json", R"({"LANG": "en"})");
        _res.write("locale/localized_zh.json", R"({"LANG": "zh"})");
        _res.write("locale/localized_sh.json", R"({"LANG": "sh"})");
        _settings.setString("platform.deviceLanguage", "ja");
    }
    LocaleManager& lm() { return *LocaleManager::getInstance(); }
    void useStoredLanguage(int code) {
        DataManager::getInstance()->saveData("KEY_LANGUAGE", code, true);
        lm().reload();
    }
};

}  // namespace

TEST_F(LocaleManagerTest, TopLevelLookups) {
    useStoredLanguage(LocaleManager::kJapanese);
    EXPECT_EQ(lm().getString("HELLO"), "こんにちは");  // the first occurrence counts
    EXPECT_EQ(LocalizedString("LANG"), "ja");
    struct Case {
        const char* key;
        const char* def;
        const char* expected;
    };
    const Case cases[] = {
        {"ABSENT", "", "ABSENT"},  // an empty default gives the key itself
        {"ABSENT", "dflt", "dflt"},
        {"THREE", "", "THREE"},    // an array is not a text
        {"NUM", "d", "d"},
        {"OBJ", "", "OBJ"},
    };
    for (const Case& c : cases) EXPECT_EQ(lm().getString(c.key, c.def), c.expected) << c.key;
    // Pictures named by a text: none for an absent key, a non-text or a missing picture.
    for (bool cache : {false, true}) {
        EXPECT_EQ(lm().getSprite("ABSENT", cache), nullptr);
        EXPECT_EQ(lm().getSprite("THREE", cache), nullptr);
        EXPECT_EQ(lm().getSprite("LANG", cache), nullptr);
        EXPECT_EQ(lm().getSpriteFrame("LANG", cache), nullptr);
    }
}

TEST_F(LocaleManagerTest, PathLookupsAndArraySizes) {
    useStoredLanguage(LocaleManager::kJapanese);
    struct Case {
        const char* key;
        std::vector<int> path;
        const char* expected;
    };
    const Case cases[] = {
        {"THREE", {2}, "c"},
        {"THREE", {3}, "F"},
        {"THREE", {-1}, "F"},
        {"THREE", {}, "F"},
        {"EMPTY_ARR", {0}, "F"},
        {"LANG", {9, 9}, "ja"},      // a plain text whatever the path
        {"NESTED", {0, 0}, "x0"},
        {"NESTED", {0, 1, 0}, "deep"},
        {"NESTED", {0}, "F"},        // ends on an inner array
        {"NESTED", {1, 0}, "F"},     // continues past a text
        {"NESTED", {2}, "F"},        // a number
        {"NUM", {0}, "F"},
        {"ABSENT", {0}, "F"},
    };
    for (const Case& c : cases) EXPECT_EQ(lm().getString(c.key, c.path, "F"), c.expected) << c.key;
    EXPECT_EQ(lm().getString("THREE", {5}, ""), "THREE");

    EXPECT_EQ(lm().getStringArraySize("THREE"), 3);
    EXPECT_EQ(lm().getStringArraySize("NESTED"), 3);
    EXPECT_EQ(lm().getStringArraySize("EMPTY_ARR"), 0);
    EXPECT_EQ(lm().getStringArraySize("LANG"), 0);
    EXPECT_EQ(lm().getStringArraySize("ABSENT"), 0);
    EXPECT_EQ(lm().getLanguageString(), "日本語");
    // Without the Java side the country is unknown: region 0.
    EXPECT_EQ(lm().getRegion(), 0);
    EXPECT_EQ(lm().getRegionString(), "その他");
}

TEST_F(LocaleManagerTest, ChangeLanguageFromTheStoredChoice) {
    struct Case {
        const char* choice;
        int code;
        const char* lang;
    };
    const Case cases[] = {
        {"zh", 1, "zh"}, {"sh", 2, "sh"}, {"en", 10, "ja"}, {"ja", 10, "ja"},
        {"", 10, "ja"},  {"../locale/localized_en", 10, "ja"},
    };
    for (const Case& c : cases) {
        DataManager::getInstance()->saveData("SelectLanguage", std::string(c.choice), true);
        lm().changeLanguage();
        EXPECT_EQ(lm().getLanguage(), c.code) << c.choice;
        EXPECT_EQ(lm().getString("LANG"), c.lang) << c.choice;
        EXPECT_EQ(DataManager::getInstance()->loadData("KEY_LANGUAGE", -1, true), c.code);
        // The text faces follow the loaded table.
        EXPECT_EQ(engine::FontLibrary::instance().language(), c.lang) << c.choice;
    }
    // A choice whose file is missing gives Japanese.
    _res.remove("locale/localized_zh.json");
    DataManager::getInstance()->saveData("SelectLanguage", std::string("zh"), true);
    lm().changeLanguage();
    EXPECT_EQ(lm().getLanguage(), 10);
}

TEST_F(LocaleManagerTest, StartingLanguage) {
    // Stored codes win over the device and are taken unchanged; an unknown one loads English.
    struct Case {
        int stored;
        int code;
        const char* lang;
    };
    const Case cases[] = {{1, 1, "zh"}, {2, 2, "sh"}, {0, 0, "en"}, {10, 10, "ja"}, {5, 5, "en"}};
    for (const Case& c : cases) {
        useStoredLanguage(c.stored);
        EXPECT_TRUE(lm().isSpecified());
        EXPECT_EQ(lm().getLanguage(), c.code);
        EXPECT_EQ(lm().getString("LANG"), c.lang);
    }
    // Nothing stored (or a damaged code): the device language, English for any other.
    struct DeviceCase {
        const char* locale;
        int code;
        const char* lang;
    };
    const DeviceCase devices[] = {{"zh_CN", 2, "sh"}, {"zh_TW", 1, "zh"}, {"ja_JP", 10, "ja"},
                                  {"en_US", 0, "en"}, {"fr_FR", 0, "en"}};
    for (const DeviceCase& d : devices) {
        _settings.setString("platform.deviceLanguage", d.locale);
        if (d.code == 1) {
            _store.setText("KEY_LANGUAGE", "garbage");
        } else {
            _store.remove("KEY_LANGUAGE");
        }
        lm().reload();
        EXPECT_FALSE(lm().isSpecified()) << d.locale;
        EXPECT_EQ(lm().getLanguage(), d.code) << d.locale;
        EXPECT_EQ(lm().getString("LANG"), d.lang) << d.locale;
    }
}

TEST_F(LocaleManagerTest, MissingAndMalformedFiles) {
    _res.remove("locale/localized_en.json");
    useStoredLanguage(LocaleManager::kEnglish);
    EXPECT_EQ(lm().getLanguage(), 0);
    EXPECT_EQ(lm().getString("LANG"), "ja");  // the Japanese file stands in

    const char* broken[] = {"{\"LANG\": \"en\"", "", "[1,2]", "\"text\"", "{\"a\":1} trailing",
                            "\xff\xfe{}"};
    for (const char* text : broken) {
        _res.write("locale/localized_en.json", text);
        lm().reload();
        EXPECT_EQ(lm().getString("LANG"), "LANG") << text;
        EXPECT_EQ(lm().getString("LANG", {0}, ""), "LANG");
        EXPECT_EQ(lm().getStringArraySize("LANG"), 0);
    }
    // Deep nesting does not exhaust the stack.
    _res.write("locale/localized_en.json", std::string(200000, '['));
    lm().reload();
    EXPECT_EQ(lm().getString("X"), "X");
}

TEST_F(LocaleManagerTest, LookupsFollowTheTableInUse) {
    // Names are looked up in an index of the table: it must describe whichever table is loaded.
    _res.write("locale/localized_en.json", R"({"A": "first", "B": ["x", "y"], "A": "second"})");
    useStoredLanguage(LocaleManager::kEnglish);
    EXPECT_EQ(lm().getString("A"), "first");
    EXPECT_EQ(lm().getString("B", {1}, ""), "y");
    const std::string b = "B", a = "A", absent = "C";
    EXPECT_EQ(lm().textView(b, {0}), "x");
    EXPECT_EQ(lm().textView(a, {7}), "first");  // a plain text whatever the path
    EXPECT_EQ(lm().textView(b, {2}), "B");      // a miss views the key
    EXPECT_EQ(lm().textView(absent, {0}).data(), absent.data());

    // A new file under the same language, read again: old names are gone, moved ones found.
    _res.write("locale/localized_en.json", R"({"C": "c", "B": "plain"})");
    lm().reload();
    EXPECT_EQ(lm().getString("A"), "A");
    EXPECT_EQ(lm().getString("B", {1}, "d"), "plain");
    EXPECT_EQ(lm().textView(absent, {}), "c");

    // Another language by the player's choice.
    EXPECT_TRUE(lm().setLanguage(LocaleManager::kJapanese));
    EXPECT_EQ(lm().getString("HELLO"), "こんにちは");
    EXPECT_EQ(lm().getString("C"), "C");
    EXPECT_EQ(lm().textView(b, {0}), "B");
}

TEST_F(LocaleManagerTest, TheTableIsReadAtTheFirstLookupOfItsLanguage) {
    // Start-up needs only the language: a table nobody looks into is never read, and a switch
    // before the first lookup reads only the new language's file.
    // (A damage of its own: a report made once per process is not hidden by another test's.)
    _res.write("locale/localized_en.json", "{\"LANG\": \"en\", \"READ_AT_FIRST_LOOKUP\": [");
    engine::LogCapture log;
    useStoredLanguage(LocaleManager::kEnglish);
    EXPECT_EQ(lm().getLanguage(), LocaleManager::kEnglish);
    EXPECT_EQ(engine::FontLibrary::instance().language(), "en");  // the faces follow at once
    ASSERT_TRUE(lm().setLanguage(LocaleManager::kTraditionalChinese));
    EXPECT_EQ(lm().getString("LANG"), "zh");
    EXPECT_EQ(log.text().find("localized_en.json"), std::string::npos) << log.text();
    // Each reload reads the file anew at the next lookup.
    _res.write("locale/localized_zh.json", R"({"LANG": "zh2"})");
    lm().reload();
    EXPECT_EQ(lm().getString("LANG"), "zh2");
}
