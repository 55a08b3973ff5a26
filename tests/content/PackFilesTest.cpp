// The pack's data files: they parse, the sound table and its files, the idle-score tuning, the
// effect placeholder and the settings with their rules.
#include <SDL.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <regex>
#include <set>

#include "content/ContentPack.h"

using namespace content;

namespace {

bool loadJson(const std::string& rel, rapidjson::Document& doc, Problems& out) {
    auto text = readFile(loadedPack().dir + "/" + rel);
    if (!text) {
        out.push_back(rel + ": missing");
        return false;
    }
    Problems p = parseJson(rel, *text, doc);
    out.insert(out.end(), p.begin(), p.end());
    return p.empty() && doc.IsObject();
}

bool printableAscii(const std::string& s) {
    for (unsigned char ch : s)
        if (ch < 0x20 || ch > 0x7E) return false;
    return true;
}

}  // namespace

TEST(PackFiles, LanguageFilesParseStrictly) {
    Pack& pack = loadedPack();
    EXPECT_TRUE(pack.loadProblems.empty()) << join(pack.loadProblems);
    // Every key of the base file is in the others.
    const rapidjson::Document& ja = *pack.locale["ja"];
    for (const Language& lang : languages())
        for (const auto& m : ja.GetObject())
            EXPECT_TRUE(pack.locale[lang.code]->HasMember(m.name)) << lang.code << " lacks " << m.name.GetString();
}

TEST(PackFiles, ParserRejectsMarksDuplicatesAndSyntaxErrors) {
    const struct {
        const char* name;
        std::string text;
        const char* what;
    } cases[] = {
        {"bom", "\xEF\xBB\xBF{}", "byte-order mark"},
        {"duplicate", R"({"a": 1, "b": {"c": 1, "c": 2}})", "\"c\" occurs twice"},
        {"trailing comma", R"({"a": 1,})", "does not parse"},
        {"comment", "{/* x */}", "does not parse"},
    };
    for (const auto& c : cases) {
        rapidjson::Document doc;
        Problems p = parseJson(c.name, c.text, doc);
        EXPECT_NE(join(p).find(c.what), std::string::npos) << c.name << ":\n" << join(p);
    }
}

TEST(PackFiles, SoundTableDefinesTheSixSoundsAndEachOpens) {
    Problems all;
    rapidjson::Document doc;
    ASSERT_TRUE(loadJson("config/config_sound.json", doc, all)) << join(all);
    std::set<std::string> names;
    for (const char* group : {"BGM", "SFX"}) {
        ASSERT_TRUE(doc.HasMember(group) && doc[group].IsArray()) << group;
        for (const auto& row : doc[group].GetArray()) {
            ASSERT_TRUE(row.IsObject() && row.HasMember("name") && row["name"].IsString() && row.HasMember("file") &&
                        row["file"].IsString());
            names.insert(row["name"].GetString());
            const std::string file = loadedPack().dir + "/" + row["file"].GetString();
            SDL_AudioSpec audio;
            Uint8* buf = nullptr;
            Uint32 len = 0;
            if (!SDL_LoadWAV(file.c_str(), &audio, &buf, &len)) {
                all.push_back(file + ": does not open as audio: " + SDL_GetError());
                continue;
            }
            EXPECT_EQ(audio.freq, 22050) << file;
            EXPECT_EQ(audio.channels, 1) << file;
            EXPECT_EQ(audio.format, AUDIO_S16LSB) << file;
            // Starts and ends silent, so that loops and cues do not click.
            ASSERT_GE(len, 4u) << file;
            const Sint16* s = reinterpret_cast<const Sint16*>(buf);
            EXPECT_EQ(s[0], 0) << file;
            EXPECT_LE(std::abs(s[len / 2 - 1]), 300) << file;
            SDL_FreeWAV(buf);
        }
    }
    EXPECT_EQ(names, (std::set<std::string>{"bgm_normal", "bgm_still", "bgm_ending", "sfx_button", "sfx_new_message", "sfx_flash"}));
    EXPECT_TRUE(all.empty()) << join(all);
}

TEST(PackFiles, IdleScoreTuningHasEveryElement) {
    tinyxml2::XMLDocument xml;
    ASSERT_EQ(xml.LoadFile((loadedPack().dir + "/Trillion/trillion.xml").c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* data = xml.FirstChildElement("data");
    ASSERT_TRUE(data);
    for (const char* name : {"ItemUpgradeBonus", "ItemUpgradeUnlockLevel", "IncCostLevel", "IncCostRatio", "TapScore", "TapCost",
                             "TapUpgradeUnlockCount", "TapProduceAmount", "BaseProduceAmount", "MaxSleepHour", "SleepFirstHour",
                             "SleepRatio", "FeverSecond", "FeverRatio"})
        EXPECT_TRUE(data->FirstChildElement(name) && data->FirstChildElement(name)->GetText()) << name;
    const tinyxml2::XMLElement* items = data->FirstChildElement("ItemArray");
    ASSERT_TRUE(items);
    int id = 0;
    for (const tinyxml2::XMLElement* item = items->FirstChildElement("Item"); item; item = item->NextSiblingElement("Item")) {
        ++id;
        ASSERT_TRUE(item->FirstChildElement("Id"));
        EXPECT_EQ(item->FirstChildElement("Id")->IntText(), id);
        for (const char* name : {"ProduceAmount", "ProduceAmountLv10Bonus", "BaseCost", "ItemUpgradeCost"})
            EXPECT_TRUE(item->FirstChildElement(name)) << "item " << id << " " << name;
    }
    EXPECT_EQ(id, 10);
}

TEST(PackFiles, EffectPlaceholderIsTheFixedText) {
    EXPECT_EQ(readFile(loadedPack().dir + "/complete/unlock_effect/unlock_eff.efk"), std::string("DEMO EFFECT PLACEHOLDER\n"));
}

TEST(PackFiles, SettingsHoldEverySettingWithItsRule) {
    Problems all;
    rapidjson::Document s;
    ASSERT_TRUE(loadJson("config/settings.json", s, all)) << join(all);
    auto get = [&](const char* group, const char* key) -> const rapidjson::Value* {
        if (!s.HasMember(group) || !s[group].IsObject() || !s[group].HasMember(key)) {
            all.push_back(std::string("missing ") + group + "." + key);
            return nullptr;
        }
        return &s[group][key];
    };
    auto str = [&](const char* group, const char* key) -> std::string {
        const rapidjson::Value* v = get(group, key);
        if (v && !v->IsString()) all.push_back(std::string(group) + "." + key + " is not a text");
        return v && v->IsString() ? v->GetString() : std::string();
    };
    const std::string storeKey = str("store", "localSaveKey");
    if (storeKey.size() != 12 || !printableAscii(storeKey)) all.push_back("store.localSaveKey: 12 printable characters");
    for (const char* k : {"hashSalt", "cipherKey"}) {
        std::string v = str("selfTest", k);
        if (v.size() != 10 || !printableAscii(v)) all.push_back(std::string("selfTest.") + k + ": 10 printable characters");
    }
    if (str("selfTest", "cipherKey") == storeKey) all.push_back("selfTest.cipherKey must differ from the store key");
    static const std::regex cipher("[A-Za-z0-9%]{380}");
    if (!std::regex_match(str("selfTest", "cipherText"), cipher)) all.push_back("selfTest.cipherText: 380 characters of [A-Za-z0-9%]");
    // Fetched addresses: empty, https, or loopback.
    static const std::regex fetched("|https://[^ ]+|http://127\\.0\\.0\\.1(:[0-9]+)?(/[^ ]*)?");
    for (const char* k : {"timeServerUrl", "probeUrl", "makerServer"})
        if (!std::regex_match(str("network", k), fetched)) all.push_back(std::string("network.") + k + ": empty, https or loopback");
    static const std::regex credential("[^:]{5}:[^:]{8}");
    if (!std::regex_match(str("network", "registrationCredential"), credential))
        all.push_back("network.registrationCredential: 14 characters, an 8-character password");
    for (const char* k : {"connectTimeoutSeconds", "requestTimeoutSeconds"}) {
        const rapidjson::Value* v = get("network", k);
        if (v && (!v->IsInt() || v->GetInt() <= 0)) all.push_back(std::string("network.") + k + ": a positive whole number");
    }
    if (const rapidjson::Value* v = get("network", "verifyTls"); v && !(v->IsBool() && v->GetBool()))
        all.push_back("network.verifyTls must be true");
    for (const char* k : {"storeHost", "chinaStorePage", "socialMediaPage"})
        if (!isDemoAddress(str("links", k))) all.push_back(std::string("links.") + k + ": https under example.com");
    static const std::regex mail("[^@ ]+@([a-z0-9-]+\\.)*example\\.com");
    if (!std::regex_match(str("links", "supportMail"), mail)) all.push_back("links.supportMail: an example.com address");
    if (const rapidjson::Value* v = get("links", "openUrlsInBrowser"); v && !v->IsBool()) all.push_back("links.openUrlsInBrowser: a flag");
    static const std::regex devKey("[A-Za-z0-9]{22}");
    if (!std::regex_match(str("attribution", "developerKey"), devKey)) all.push_back("attribution.developerKey: 22 letters and digits");
    for (const char* k : {"anyThinkAppId", "anyThinkAppKey", "bannerPlacementSlot0", "bannerPlacementSlots12", "interstitialPlacement",
                          "videoPlacement"})
        str("ads", k);
    const rapidjson::Value* global = get("recommendedApps", "global");
    const rapidjson::Value* china = get("recommendedApps", "china");
    if (global && (!global->IsArray() || global->Size() != 1)) all.push_back("recommendedApps.global: one app");
    if (china && (!china->IsArray() || china->Size() != 5)) all.push_back("recommendedApps.china: five apps");
    for (const rapidjson::Value* list : {global, china})
        if (list && list->IsArray())
            for (const auto& app : list->GetArray())
                for (const char* k : {"picture", "package", "url"})
                    if (!app.IsObject() || !app.HasMember(k) || !app[k].IsString()) all.push_back(std::string("a recommended app lacks ") + k);
    // Fonts: every face file exists (a warning only: the fonts come from Debian packages).
    if (const rapidjson::Value* faces = get("fonts", "faces"); faces && faces->IsObject()) {
        for (const auto& f : faces->GetObject()) {
            if (!f.value.HasMember("file") || !f.value["file"].IsString()) {
                all.push_back(std::string("fonts.faces.") + f.name.GetString() + " has no file");
                continue;
            }
            if (!fileExists(f.value["file"].GetString()))
                std::printf("warning: font file %s is not installed\n", f.value["file"].GetString());
        }
        if (const rapidjson::Value* aliases = get("fonts", "aliases"); aliases && aliases->IsObject())
            for (const Language& lang : languages()) {
                const rapidjson::Document& doc = *loadedPack().locale[lang.code];
                if (doc.HasMember("FONTS_SMART_TEXT") && doc["FONTS_SMART_TEXT"].IsString() &&
                    !aliases->HasMember(doc["FONTS_SMART_TEXT"]))
                    all.push_back(lang.code + ": FONTS_SMART_TEXT has no alias");
            }
    }
    if (const rapidjson::Value* frame = get("display", "frameSize"); frame && !(frame->IsArray() && frame->Size() == 2))
        all.push_back("display.frameSize: [width, height]");
    get("display", "windowScale");
    get("display", "safeAreaInsets");
    for (const char* k : {"packageName", "packageVersion", "osVersion", "modelName", "advertisingId", "countryCode", "deviceLanguage"})
        str("platform", k);
    for (const char* k : {"isTablet", "isChinaRelease"})
        if (const rapidjson::Value* v = get("platform", k); v && !v->IsBool()) all.push_back(std::string("platform.") + k + ": a flag");
    EXPECT_TRUE(all.empty()) << join(all);
}
