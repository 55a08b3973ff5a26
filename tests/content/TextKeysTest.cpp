// Text keys of the four language files: every key the game looks up, with its shape and rules,
// and no key the game does not know.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "content/ContentPack.h"

using namespace content;

namespace {

enum class Shape {
    Text,        // a text
    List,        // [n] texts
    ByGender,    // [2][10] texts
    SideStory,   // [10][8][lines >= 1]
    Video,       // [2][10][1]
    Script,      // [10][...]: the story scripts, checked by the story test
};

struct Key {
    const char* name;
    Shape shape;
    int n = 0;
};

const std::vector<Key>& keyTable() {
    static const std::vector<Key> keys = [] {
        std::vector<Key> k = {
            {"TEXT_APP_NAME_ANDROID", Shape::Text}, {"TEXT_LANGUAGES", Shape::List, 4}, {"TEXT_REGIONS", Shape::List, 3},
            {"FIRST_MESSAGE_NOTI", Shape::Text}, {"NOTIFICATION_DAY_1_1", Shape::Text}, {"NOTIFICATION_DAY_1_2", Shape::Text},
            {"NOTIFICATION_DAY_3_1", Shape::Text}, {"NOTIFICATION_DAY_3_2", Shape::Text},
            {"NOTIFICATION_DAILY_2100_1", Shape::Text}, {"NOTIFICATION_DAILY_2100_2", Shape::Text},
            {"NOTIFICATION_DAILY_2100_3", Shape::Text}, {"SHARE_URL_AND", Shape::Text}, {"SHARE_DESC_1", Shape::Text},
            {"SHARE_DESC_2", Shape::Text}, {"SHARE_DESC_3", Shape::Text}, {"SHARE_DESC_4", Shape::Text},
            {"SHARE_APP", Shape::Text}, {"SHARE_DESC_END", Shape::Text}, {"TEXT_SOCIAL_MEDIA_PROMOTION_MESSAGE", Shape::Text},
            {"TEXT_CANCEL", Shape::Text}, {"TEXT_OK", Shape::Text}, {"URL_SOCIAL_MEDIA_PROMOTION_PAGE", Shape::Text},
            {"REVIEW_TXT", Shape::List, 3}, {"HELP_MAIL_ENTER_CONTENT", Shape::Text},
            // the notice of a store that cannot be written
            {"TEXT_PROGRESS_NOT_SAVED_TITLE", Shape::Text}, {"TEXT_PROGRESS_NOT_SAVED", Shape::Text},
            // story engine
            {"STILL_MSG", Shape::List, 10}, {"RECEIVE_MSG", Shape::Text}, {"GOOD_END_MSG", Shape::List, 10},
            {"BAD_END_M_MSG", Shape::Text}, {"BAD_END_F_MSG", Shape::Text}, {"GOOD_END_TXT", Shape::List, 10},
            {"NICK_NAME", Shape::ByGender}, {"FULL_NAME", Shape::ByGender}, {"PROFILE_LOCK_TXT", Shape::Text},
            {"0_name", Shape::Text}, {"-1_name", Shape::Text},
            // chat screen
            {"CHECK_TAG", Shape::Text}, {"STILL_HAPPENED", Shape::Text}, {"CLICK_TO_CHECK", Shape::Text},
            {"CONFIRM_TAG", Shape::Text}, {"PIC_CHANGED", Shape::Text}, {"RETRY_M_MSG", Shape::Text},
            {"RETRY_F_MSG", Shape::Text}, {"GOOD_END_CONFIRM", Shape::List, 2}, {"RETRY_TXT", Shape::List, 3},
            {"RECOVER_TXT", Shape::List, 4},
            // side stories
            {"UNLOCK_PROFILE2_VIDEO_Q", Shape::List, 10}, {"UNLOCK_PROFILE2_VIDEO_A", Shape::SideStory},
            {"UNLOCK_PROFILE2_VIDEO_TITLE", Shape::List, 8}, {"BOLD_TEXT", Shape::Text},
            {"UNLOCK_PROFILE2_VIDEO_TXT", Shape::List, 4}, {"UNLOCK_PROFILE2_VIDEO_REWARD", Shape::Text},
            // home screen
            {"PROFILE_TAG", Shape::Text}, {"TALK_TAG", Shape::Text}, {"GIFT_TAG", Shape::Text}, {"OTHER_TAG", Shape::Text},
            {"2XSPEED_MSG", Shape::List, 10}, {"VIDEO_TXT", Shape::List, 3}, {"VIDEO_REWARD", Shape::List, 2},
            {"ASK_SECRET", Shape::Text}, {"PROFILE2_NOTI", Shape::Text}, {"FRIEND_TAG", Shape::Text},
            {"OPENING_TAG", Shape::Text}, {"PROLOGUE_TAG", Shape::Text}, {"STILL_TAG", Shape::Text},
            {"ENDING_TAG", Shape::Text}, {"COMPLETE_TAG", Shape::Text}, {"REPLAY_TEXT", Shape::List, 4},
            {"SHARE_IMAGE", Shape::Text}, {"LINK_FB", Shape::Text}, {"TEXT_RECOMMENDED_APP", Shape::Text},
            {"TEXT_GOOGLE_DOWNLOAD_NOTICE", Shape::Text},
            // profile pages
            {"COMMENT", Shape::ByGender}, {"AGE", Shape::ByGender}, {"BLOOD", Shape::ByGender}, {"STAR", Shape::ByGender},
            {"HEIGHT", Shape::ByGender}, {"WEIGHT", Shape::ByGender}, {"COUNTRY", Shape::ByGender},
            {"HOBBIES", Shape::ByGender}, {"JOB", Shape::ByGender}, {"INCOME", Shape::ByGender},
            {"MERRIAGE", Shape::ByGender}, {"JOB_APPEARANCE_TAG", Shape::Text}, {"FRIEND_PROFILE_TXT", Shape::List, 12},
            {"FRIEND_PROFILE2_TXT", Shape::List, 8}, {"PROFILE2_CONTENT", Shape::List, 8},
            {"PLAYER_PROFILE_TXT", Shape::List, 4}, {"OPENING_NAME_MSG", Shape::Text}, {"NAME_WARNING", Shape::Text},
            // viewers, completion, consent
            {"STILL", Shape::ByGender}, {"ENDING", Shape::ByGender}, {"VIDEO", Shape::Video}, {"OPENING", Shape::Text},
            {"COMPLETE_ALL_S_TXT", Shape::Text}, {"COMPLETE_ONE_P2_TXT", Shape::Text}, {"COMPLETE_ALL_P2_TXT", Shape::Text},
            {"TEXT_APP_NAME", Shape::Text}, {"TEXT_CONSENT_WHY", Shape::Text}, {"TEXT_CONSENT_ASK", Shape::Text},
            {"TEXT_CONSENT_DESC", Shape::Text}, {"TEXT_CONSENT_YES", Shape::Text}, {"TEXT_CONSENT_NO", Shape::Text},
            {"FONTS_SMART_TEXT", Shape::Text},
        };
        static const char* const summaries[] = {"PROFILE2_SUMMARY_1", "PROFILE2_SUMMARY_2", "PROFILE2_SUMMARY_3",
                                                "PROFILE2_SUMMARY_4", "PROFILE2_SUMMARY_5", "PROFILE2_SUMMARY_6",
                                                "PROFILE2_SUMMARY_7", "PROFILE2_SUMMARY_8"};
        for (const char* s : summaries) k.push_back({s, Shape::ByGender});
        for (const char* s : {"M_Q", "F_Q", "M_A", "F_A", "M_M", "F_M", "M_LOGU", "F_LOGU"}) k.push_back({s, Shape::Script});
        return k;
    }();
    return keys;
}

bool isTextList(const rapidjson::Value& v, size_t n) {
    if (!v.IsArray() || v.Size() != n) return false;
    for (const auto& e : v.GetArray())
        if (!e.IsString()) return false;
    return true;
}

bool isTextOrList(const rapidjson::Value& v) {
    if (v.IsString()) return true;
    if (!v.IsArray()) return false;
    for (const auto& e : v.GetArray())
        if (!isTextOrList(e)) return false;
    return true;
}

bool shapeOk(const rapidjson::Value& v, const Key& key) {
    switch (key.shape) {
    case Shape::Text: return v.IsString();
    case Shape::List: return isTextList(v, static_cast<size_t>(key.n));
    case Shape::ByGender: return v.IsArray() && v.Size() == 2 && isTextList(v[0], 10) && isTextList(v[1], 10);
    case Shape::SideStory:
        if (!v.IsArray() || v.Size() != 10) return false;
        for (const auto& c : v.GetArray()) {
            if (!c.IsArray() || c.Size() != 8) return false;
            for (const auto& p : c.GetArray())
                if (!p.IsArray() || p.Empty() || !isTextList(p, p.Size())) return false;
        }
        return true;
    case Shape::Video:
        if (!v.IsArray() || v.Size() != 2) return false;
        for (const auto& g : v.GetArray()) {
            if (!g.IsArray() || g.Size() != 10) return false;
            for (const auto& c : g.GetArray())
                if (!isTextList(c, 1)) return false;
        }
        return true;
    case Shape::Script: return v.IsArray() && v.Size() == 10 && isTextOrList(v);
    }
    return false;
}


std::string text(const rapidjson::Value& doc, const char* key, const std::vector<int>& path = {}) {
    auto it = doc.FindMember(key);
    if (it == doc.MemberEnd()) return {};
    const rapidjson::Value* v = &it->value;
    for (int i : path) {
        if (!v->IsArray() || i >= static_cast<int>(v->Size())) return {};
        v = &(*v)[static_cast<rapidjson::SizeType>(i)];
    }
    return v->IsString() ? v->GetString() : std::string();
}

}  // namespace

TEST(TextKeys, EveryFileHoldsEveryKeyWithItsShapeAndNoOther) {
    Pack& pack = loadedPack();
    ASSERT_TRUE(pack.loadProblems.empty()) << join(pack.loadProblems);
    std::set<std::string> known;
    for (const Key& k : keyTable()) known.insert(k.name);
    Problems all;
    for (const Language& lang : languages()) {
        const rapidjson::Document& doc = *pack.locale[lang.code];
        for (const Key& k : keyTable()) {
            auto it = doc.FindMember(k.name);
            if (it == doc.MemberEnd()) all.push_back(lang.code + ": missing key " + k.name);
            else if (!shapeOk(it->value, k)) all.push_back(lang.code + ": " + k.name + " has the wrong shape");
        }
        for (const auto& m : doc.GetObject())
            if (!known.count(m.name.GetString())) all.push_back(lang.code + ": rule 26: unknown key " + m.name.GetString());
        // The profile page's third section reads the keys that PROFILE2_CONTENT names.
        auto content = doc.FindMember("PROFILE2_CONTENT");
        if (content != doc.MemberEnd() && content->value.IsArray())
            for (const auto& name : content->value.GetArray()) {
                auto it = name.IsString() ? doc.FindMember(name.GetString()) : doc.MemberEnd();
                if (it == doc.MemberEnd() || !shapeOk(it->value, {"", Shape::ByGender}))
                    all.push_back(lang.code + ": PROFILE2_CONTENT names a key without [2][10] texts");
            }
    }
    EXPECT_TRUE(all.empty()) << join(all);
}

TEST(TextKeys, FormatsAddressesAndProfileValuesFollowTheirRules) {
    Pack& pack = loadedPack();
    Problems all;
    static const std::regex digits("[0-9]+"), blood("A|B|O|AB"), height("[0-9]+cm"), weight("[0-9]+kg");
    for (const Language& lang : languages()) {
        const rapidjson::Document& doc = *pack.locale[lang.code];
        auto err = [&](const std::string& e) { all.push_back(lang.code + ": " + e); };
        // rule 23
        const std::vector<std::pair<const char*, std::vector<int>>> formats = {
            {"STILL_HAPPENED", {}}, {"PROFILE2_NOTI", {}}, {"COMPLETE_ONE_P2_TXT", {}}, {"REPLAY_TEXT", {0}}, {"REPLAY_TEXT", {1}}};
        for (const auto& [key, path] : formats)
            if (!isFormatWithOneString(text(doc, key, path))) err(std::string("rule 23: ") + key + " needs exactly one %s");
        // rule 24
        const std::string bold = text(doc, "BOLD_TEXT");
        if (bold.empty()) err("rule 24: BOLD_TEXT is empty");
        auto side = doc.FindMember("UNLOCK_PROFILE2_VIDEO_A");
        bool boldUsed = false;
        if (side != doc.MemberEnd() && side->value.IsArray())
            for (rapidjson::SizeType c = 0; c < side->value.Size(); ++c)
                for (const auto& story : side->value[c].GetArray())
                    for (const auto& line : story.GetArray()) {
                        std::string l = line.IsString() ? line.GetString() : "";
                        if (!bold.empty() && l.rfind(bold, 0) == 0) err("rule 24: a side-story line begins with BOLD_TEXT");
                        boldUsed = boldUsed || (!bold.empty() && l.find(bold) != std::string::npos);
                        std::vector<std::string> tok = StoryScript::parse(l).markers;
                        if (tok.size() > 1) err("rule 24: a side-story line carries more than one marker");
                        if (tok.size() == 1) {
                            static const std::regex popup("popup(-?[0-9]+)");
                            std::smatch m;
                            if (tok[0] == "unlockPic") continue;
                            if (!std::regex_match(tok[0], m, popup)) err("rule 24: side-story marker \"" + tok[0] + "\"");
                            else if (std::stoi(m[1]) >= 0) {
                                char pic[64];
                                std::snprintf(pic, sizeof pic, "character/illust/illust_%02d_%02d.png", static_cast<int>(c) + 1, std::stoi(m[1]));
                                if (!pack.exists(pic)) err(std::string("rule 8: side story names missing ") + pic);
                            }
                        }
                    }
        if (!boldUsed) err("BOLD_TEXT appears in no side-story line");
        // rule 25
        for (const char* key : {"SHARE_URL_AND", "LINK_FB", "URL_SOCIAL_MEDIA_PROMOTION_PAGE"})
            if (!isDemoAddress(text(doc, key))) err(std::string("rule 25: ") + key + " is not an https address under example.com");
        if (!pack.exists(text(doc, "SHARE_IMAGE"))) err("rule 25: SHARE_IMAGE names a missing picture");
        // profile values
        for (int g = 0; g < 2; ++g)
            for (int c = 0; c < 10; ++c) {
                const std::string at = "[" + std::to_string(g) + "][" + std::to_string(c) + "]";
                if (!std::regex_match(text(doc, "AGE", {g, c}), digits)) err("AGE" + at + " is not digits");
                if (!std::regex_match(text(doc, "BLOOD", {g, c}), blood)) err("BLOOD" + at + " is not A, B, O or AB");
                if (!std::regex_match(text(doc, "HEIGHT", {g, c}), height)) err("HEIGHT" + at + " is not NNNcm");
                if (!std::regex_match(text(doc, "WEIGHT", {g, c}), weight)) err("WEIGHT" + at + " is not NNkg");
                if (text(doc, "NICK_NAME", {g, c}).empty() || text(doc, "FULL_NAME", {g, c}).empty()) err("a name is empty" + at);
            }
        // The two casts differ, so that reading the wrong row shows.
        for (int c = 0; c < 10; ++c)
            if (text(doc, "NICK_NAME", {0, c}) == text(doc, "NICK_NAME", {1, c})) err("NICK_NAME rows 0 and 1 share a name");
    }
    // The English mail notice is appended directly to a name.
    EXPECT_EQ(text(*pack.locale["en"], "RECEIVE_MSG").rfind(" ", 0), 0u);
    EXPECT_TRUE(all.empty()) << join(all);
}
