#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Settings.h"

using engine::Device;

namespace {
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* n : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(n);
            saved.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(n);
        }
        engine::setSettings(&s);
    }
    void TearDown() override {
        for (auto& [n, v] : saved) {
            if (v) setenv(n.c_str(), v->c_str(), 1);
            else unsetenv(n.c_str());
        }
        engine::setSettings(nullptr);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    engine::Settings s;
    Device d;
};
}  // namespace

TEST_F(DeviceTest, LanguageAndCountryFromEnvironmentOrSetting) {
    struct Case {
        const char* lang;
        int code;
        const char* country;
    } cases[] = {
        {"ja_JP.UTF-8", 10, "JP"}, {"zh_CN.UTF-8", 2, "CN"}, {"zh_SG", 2, "SG"}, {"zh_MY.UTF-8", 2, "MY"},
        {"zh_TW.UTF-8", 1, "TW"},  {"zh_HK", 1, "HK"},       {"zh", 1, ""},     {"en_US.UTF-8", 0, "US"},
        {"en", 0, ""},             {"fr_FR.UTF-8", 3, "FR"}, {"C", 3, ""},      {"", 3, ""},
    };
    for (const auto& c : cases) {
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(d.languageCode(), c.code) << c.lang;
        EXPECT_EQ(d.countryCode(), c.country) << c.lang;
    }
    // LC_ALL and LC_MESSAGES come before LANG.
    setenv("LANG", "en_US.UTF-8", 1);
    setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    EXPECT_EQ(d.languageCode(), 10);
    setenv("LC_ALL", "zh_TW.UTF-8", 1);
    EXPECT_EQ(d.languageCode(), 1);

    // The settings win over the environment; a set country decides the Chinese variant.
    s.setString("platform.deviceLanguage", "zh");
    s.setString("platform.countryCode", "CN");
    EXPECT_EQ(d.languageCode(), 2);
    EXPECT_EQ(d.countryCode(), "CN");
    s.setString("platform.deviceLanguage", "auto");
    s.setString("platform.countryCode", "");
    EXPECT_EQ(d.languageCode(), 1);
    EXPECT_EQ(d.countryCode(), "TW");
}

TEST_F(DeviceTest, OnlyWebAndMailAddressesOpenAndOnlyRecordedInTests) {
    for (const char* bad : {"file:///etc/passwd", "javascript:x", "", "http://", "intent://x", "ftp://a/b",
                            "; rm -rf /", "-a https://x"}) {
        EXPECT_FALSE(d.openURL(bad)) << bad;
    }
    EXPECT_TRUE(d.openURL("https://store.example.com/store/apps/details?id=x"));
    EXPECT_TRUE(d.openURL("HTTP://example.com"));
    EXPECT_TRUE(d.openURL("mailto:support@example.com"));
    EXPECT_EQ(d.openedUrls().size(), 3u);
    EXPECT_EQ(d.openedUrls()[0], "https://store.example.com/store/apps/details?id=x");
}

TEST_F(DeviceTest, MessageBoxWithoutWindowIsLoggedAndRecorded) {
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    d.messageBox("Title %s", "Body %n");
    engine::resetLogSink();
    ASSERT_EQ(d.messageBoxes().size(), 1u);
    EXPECT_EQ(d.messageBoxes()[0].second, "Body %n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Title %s"), std::string::npos);
    EXPECT_FLOAT_EQ(d.screenDpi(), 160.0f);
    s.setInt("display.screenDpi", 320);
    EXPECT_FLOAT_EQ(d.screenDpi(), 320.0f);
    EXPECT_FALSE(d.hasVrRenderer());
}
