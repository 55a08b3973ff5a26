// Damaged or missing resources: each gives one log line naming the file and what is wrong,
// however often it is asked for, and the game goes on with what it has.
#include <gtest/gtest.h>

#include "FrameworkTestEnv.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/LogCapture.h"
#include "framework/AudioManager.h"
#include "framework/LocaleManager.h"
#include "framework/Trillion.h"

namespace {

class ResourceProblemsTest : public fwtest::FrameworkTest {};

struct Case {
    const char* what;
    const char* file;     // written as given ("" leaves it missing)
    const char* content;
    const char* expected;  // the line's end: the file named, then the problem
};

}  // namespace

TEST_F(ResourceProblemsTest, EachDamagedResourceIsNamedOnce) {
    const Case cases[] = {
        {"locale", "locale/localized_ja.json", "{\"A\": \"b\", garbage", "localized_ja.json does not parse"},
        {"locale", "locale/localized_ja.json", "{\"TEXT_OK\": \"O", "localized_ja.json does not parse"},
        {"locale", "locale/localized_ja.json", "[\"not a table\"]", "localized_ja.json is not a JSON object"},
        {"locale", "", "", "localized_ja.json is missing"},
        {"sounds", "config/sounds_bad.json", "{\"SFX\": [1,", "sounds_bad.json does not parse"},
        {"sounds", "config/sounds_ok.json", R"({"SFX": [{"name": "tap", "file": "sound/none.ogg"}]})",
         "sound/none.ogg is missing"},
        {"sounds", "", "", "sounds_gone.json is missing"},
        {"xml", "Trillion/cut.xml", "<?xml version=\"1.0\"?><data><ItemArray><Item><Name>a</Na", "cut.xml does not parse"},
        {"xml", "", "", "Trillion/gone.xml is missing"},
        {"picture", "", "", "TL/none.png is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        _res.remove("locale/localized_ja.json");
        if (*c.file) _res.write(c.file, c.content);
        engine::LogCapture log;
        for (int again = 0; again < 3; ++again) {
            const std::string what = c.what;
            if (what == "locale") {
                _settings.setString("platform.deviceLanguage", "ja");
                LocaleManager::getInstance()->reload();
                EXPECT_EQ(LocaleManager::getInstance()->getString("TEXT_OK", "fallback"), "fallback");
            } else if (what == "sounds") {
                const std::string file = *c.file ? c.file : "config/sounds_gone.json";
                AudioManager::getInstance()->loadConfigFile(file);
            } else if (what == "xml") {
                TrillionRes res;
                res.loadXML(*c.file ? c.file : "Trillion/gone.xml");
            } else {
                EXPECT_EQ(engine::Sprite::create("TL/none.png"), nullptr);
            }
        }
        size_t hits = 0;
        for (const std::string& line : log.lines()) hits += line.find(c.expected) != std::string::npos;
        EXPECT_EQ(hits, 1u) << log.text();
    }
}
