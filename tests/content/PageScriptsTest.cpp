// Page scripts (still and ending stories, monologue videos, the prologue) of every language file.
#include <gtest/gtest.h>

#include <set>

#include "content/ContentPack.h"

using namespace content;

namespace {

const rapidjson::Value* at(const rapidjson::Value& v, std::initializer_list<int> path) {
    const rapidjson::Value* cur = &v;
    for (int i : path) {
        if (!cur->IsArray() || i >= static_cast<int>(cur->Size())) return nullptr;
        cur = &(*cur)[static_cast<rapidjson::SizeType>(i)];
    }
    return cur;
}

bool anyPicture(const std::string&) { return true; }

bool reports(const Problems& p, const std::string& rule) {
    for (const std::string& s : p)
        if (s.find(rule) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(PageScripts, EveryScriptCutsIntoValidPages) {
    Pack& pack = loadedPack();
    ASSERT_TRUE(pack.loadProblems.empty()) << join(pack.loadProblems);
    auto exists = [&](const std::string& path) { return pack.exists(path); };
    Problems all;
    std::set<std::string> viewerWords, videoWords;
    for (const Language& lang : languages()) {
        const rapidjson::Document& doc = *pack.locale[lang.code];
        for (const auto& [key, player] : {std::pair{"STILL", Player::StoryViewer}, {"ENDING", Player::StoryViewer}, {"VIDEO", Player::Video}}) {
            auto it = doc.FindMember(key);
            if (it == doc.MemberEnd()) {
                all.push_back(lang.code + " " + key + ": missing");
                continue;
            }
            for (int g = 0; g < 2; ++g) {
                for (int c = 0; c < 10; ++c) {
                    const rapidjson::Value* v = player == Player::Video ? at(it->value, {g, c, 0}) : at(it->value, {g, c});
                    const std::string where = lang.code + " " + key + "[" + std::to_string(g) + "][" + std::to_string(c) + "]: ";
                    if (!v || !v->IsString()) {
                        all.push_back(where + "not a text");
                        continue;
                    }
                    for (const std::string& e : checkPageScript(v->GetString(), player, c, exists)) all.push_back(where + e);
                    for (const Page& pg : cutPages(v->GetString())) {
                        std::string w = pg.command;
                        if (w.find("changePic") == 0) w = w.size() > 9 ? "changePic_NN_MM" : "changePic";
                        else if (w.find("popup") == 0) w = "popup";
                        else if (w.find("UNLOCK_") == 0) w = "UNLOCK_";
                        (player == Player::Video ? videoWords : viewerWords).insert(w);
                    }
                }
            }
        }
        auto op = doc.FindMember("OPENING");
        if (op == doc.MemberEnd() || !op->value.IsString()) {
            all.push_back(lang.code + " OPENING: missing");
            continue;
        }
        for (const std::string& e : checkPageScript(op->value.GetString(), Player::Prologue, -1, exists))
            all.push_back(lang.code + " OPENING: " + e);
        for (const std::string& e : checkPrologueTints(op->value.GetString(), lang)) all.push_back(lang.code + " OPENING: " + e);
        std::vector<Page> pages = cutPages(op->value.GetString());
        EXPECT_EQ(pages.size(), 13u) << lang.code << ": the prologue has thirteen pages in every language";
    }
    EXPECT_TRUE(all.empty()) << join(all);
    // Together the stories and videos use every command word of their players.
    for (const char* w : {"changePic_NN_MM", "changePic", "hidePic", "sound", "popup", "UNLOCK_", "fallDown", "hideText"})
        EXPECT_TRUE(viewerWords.count(w)) << w;
    for (const char* w : {"delay", "changePic_NN_MM", "hidePic"}) EXPECT_TRUE(videoWords.count(w)) << w;
}

TEST(PageScripts, BrokenScriptsAreReported) {
    struct Case {
        const char* name;
        const char* script;
        Player player;
        const char* rule;
    };
    const Case cases[] = {
        {"no closing bar", "Hello|Bye", Player::StoryViewer, "rule 17"},
        {"ends on a page that moves on", "Hello|(hidePic)|", Player::StoryViewer, "rule 17"},
        {"video ends on delay", "Hi|(delay)a\nb|", Player::Video, "rule 17"},
        {"empty video page that waits", "Hi||Bye|", Player::Video, "rule 18"},
        {"video opens with delay", "(delay)a\nb|Bye|", Player::Video, "rule 18"},
        {"unknown word", "(shake)Hello|Bye|", Player::StoryViewer, "rule 19"},
        {"viewer word in the video", "(fallDown)Hello|Bye|", Player::Video, "rule 19"},
        {"parenthesis in the text", "Hello (you)|Bye|", Player::StoryViewer, "rule 19"},
        {"bad changePic suffix", "(changePic_1_2)|Bye|", Player::StoryViewer, "rule 20"},
        {"avatar out of range", "(popup11)New!|Bye|", Player::StoryViewer, "rule 20"},
        {"another character's field", "(UNLOCK_JOB_3)Hi|Bye|", Player::StoryViewer, "rule 20"},
        {"prologue picture by pair", "(changePic_01_01)|Bye|", Player::Prologue, "rule 20"},
        {"prologue with %name", "Hi %name|Bye|", Player::Prologue, "rule 21"},
        {"prologue with two names", "Hi %s and %s|Bye|", Player::Prologue, "rule 21"},
    };
    for (const Case& c : cases) {
        Problems p = checkPageScript(c.script, c.player, 0, anyPicture);
        EXPECT_TRUE(reports(p, c.rule)) << c.name << " not reported as " << c.rule << "; got:\n" << join(p);
    }
    Problems missing = checkPageScript("(changePic_01_09)|Bye|", Player::StoryViewer, 0,
                                       [](const std::string& p) { return p.find("illust_01_09") == std::string::npos; });
    EXPECT_TRUE(reports(missing, "rule 20")) << join(missing);
    EXPECT_TRUE(checkPageScript("(sound)Hi|(changePic)|(changePic_01_01)|Bye, %name.|", Player::StoryViewer, 0, anyPicture).empty());
}

TEST(PageScripts, CuttingDropsTheTailAndSplitsTheCommand) {
    std::vector<Page> pages = cutPages("(delay)a\nb|plain||(hidePic)|tail");
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0].command, "delay");
    EXPECT_EQ(pages[0].text, "a\nb");
    EXPECT_EQ(pages[1].command, "");
    EXPECT_EQ(pages[1].text, "plain");
    EXPECT_EQ(pages[2].text, "");
    EXPECT_EQ(pages[3].command, "hidePic");
}

TEST(PageScripts, ShiftedPrologueTintsAreReported) {
    const rapidjson::Document& doc = *loadedPack().locale["en"];
    std::string script = doc["OPENING"].GetString();
    ASSERT_TRUE(checkPrologueTints(script, {"en", false}).empty());
    // One more letter before the tinted words moves every position.
    std::string shifted = script;
    shifted.replace(shifted.find("The screen says"), 3, "The big");
    EXPECT_TRUE(reports(checkPrologueTints(shifted, {"en", false}), "rule 22"));
}
