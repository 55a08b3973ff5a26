// Story scripts of every language file and both data sets: marker rules, answer lists, mails,
// monologues, the same structure everywhere, and a good and a bad ending reachable.
#include <gtest/gtest.h>

#include <set>

#include "content/ContentPack.h"

using namespace content;

namespace {

bool textKeyExists(const rapidjson::Value& doc, const std::string& key) {
    auto it = doc.FindMember(key.c_str());
    return it != doc.MemberEnd() && it->value.IsString();
}

Story story(std::vector<std::string> q, std::vector<std::vector<std::string>> a, std::vector<std::vector<std::string>> m = {},
            std::vector<std::string> logu = {}) {
    return Story{std::move(q), std::move(a), std::move(m), std::move(logu)};
}

bool anyPicture(const std::string&) { return true; }
bool anyName(const std::string&) { return true; }

}  // namespace

TEST(StoryScripts, EveryStoryFollowsTheMarkerRulesAndEndsBothWays) {
    Pack& pack = loadedPack();
    ASSERT_TRUE(pack.loadProblems.empty()) << join(pack.loadProblems);
    Problems all;
    std::vector<std::string> reference(10);
    for (const Language& lang : languages()) {
        const rapidjson::Document& doc = *pack.locale[lang.code];
        for (const std::string set : {"M", "F"}) {
            for (int c = 0; c < 10; ++c) {
                const std::string where = lang.code + " " + set + " character " + std::to_string(c) + ": ";
                Story s;
                Problems p = readStory(doc, set, c, s);
                Problems rules = checkStory(
                    s, c, [&](const std::string& path) { return pack.exists(path); },
                    [&](const std::string& key) { return textKeyExists(doc, key); });
                p.insert(p.end(), rules.begin(), rules.end());
                std::string shape = structureOf(s);
                if (reference[c].empty()) reference[c] = shape;
                else if (shape != reference[c]) p.push_back("rule 16: structure differs from ja M: " + shape + " vs " + reference[c]);
                for (const std::string& e : p) all.push_back(where + e);
            }
        }
    }
    EXPECT_TRUE(all.empty()) << join(all);
}

TEST(StoryScripts, TheDemoStoriesTogetherUseEveryMarker) {
    const rapidjson::Document& doc = *loadedPack().locale["ja"];
    std::set<std::string> seen;
    for (int c = 0; c < 10; ++c) {
        Story s;
        readStory(doc, "M", c, s);
        for (size_t k = 0; k < s.q.size(); ++k) {
            Message m = classify(s.q[k]);
            if (m.markers.empty()) seen.insert("none");
            for (size_t i = 0; i < m.markers.size(); ++i) {
                std::string mk = m.markers[i];
                if (mk.find("UNLOCK_") != std::string::npos) mk = "UNLOCK_";
                else if (mk.rfind("popup-", 0) == 0) mk = "popup-N";
                else if (mk.rfind("popup", 0) == 0) mk = "popupN";
                if (m.kind == MessageKind::Mail && i == 1) mk = std::stoi(mk) <= 0 ? "code<=0" : mk == "5" ? "code5" : "code";
                seen.insert((i == 0 ? "first:" : "body:") + mk);
            }
        }
        for (const auto& list : s.a) {
            seen.insert(list.size() == 1 ? "one choice" : "three choices");
            for (const std::string& ch : list) {
                std::vector<std::string> tok = StoryScript::parse(ch).markers;
                if (!tok.empty()) seen.insert("choice:" + (tok[0].find("UNLOCK_") == 0 ? std::string("UNLOCK_") : tok[0]));
            }
        }
    }
    for (const char* want : {"none", "first:", "first:noAnswer", "first:logu", "body:logu", "first:auto", "first:mail",
                             "body:code", "body:code5", "body:code<=0", "first:still", "first:video", "first:popupN",
                             "first:popup-N", "body:popupN", "first:unlockPic", "body:updateIcon", "body:UNLOCK_",
                             "choice:unlockPic", "choice:showVideo", "choice:UNLOCK_", "one choice", "three choices"})
        EXPECT_TRUE(seen.count(want)) << want;
}

// The checks themselves, on small broken stories: each must be reported.
TEST(StoryScripts, BrokenStoriesAreReported) {
    struct Case {
        const char* name;
        Story s;
        const char* rule;
    };
    const std::vector<std::string> three = {"good", "bad", "so-so"};
    std::vector<Case> cases = {
        {"no message", story({}, {}), "rule 1"},
        {"question without its list", story({"Hi?", "Still there?"}, {three}), "rule 3"},
        {"two choices", story({"Hi?"}, {{"a", "b"}}), "rule 3"},
        {"unknown first marker", story({"UNLOCK_JOB_0|Hi?"}, {three}), "rule 2"},
        {"body marker after a first marker", story({"unlockPic|updateIcon|Hi?"}, {three}), "rule 2"},
        {"two body markers", story({"|updateIcon|logu|Hi?"}, {three}, {}, {"x"}), "rule 10"},
        {"still in a question", story({"Are you still awake?"}, {three}), "rule 11"},
        {"showVideo before the video", story({"Hi?", "video|look"}, {{"a", "b", "showVideo|again"}}), "rule 4"},
        {"two stills", story({"Hi?", "still|", "still|"}, {three}), "rule 4"},
        {"monologue count", story({"Hi?", "logu|"}, {three}), "rule 5"},
        {"mail count", story({"Hi?", "mail|1|"}, {three}), "rule 6"},
        {"mail code with a text after it", story({"Hi?", "mail|1|x"}, {three}, {{"line"}}), "rule 7"},
        {"mail code with a leading zero", story({"Hi?", "mail|01|"}, {three}, {{"line"}}), "rule 7"},
        {"popup of a missing picture", story({"popup7|Hi?"}, {three}), "rule 8"},
        {"popup number past an int", story({"popup99999999999|Hi?"}, {three}), "rule 8"},
        {"body popup number past an int", story({"|popup99999999999|Hi?"}, {three}), "rule 2"},
        {"mail code past an int", story({"Hi?", "mail|99999999999|"}, {three}, {{"line"}}), "rule 7"},
        {"another character's field", story({"unlockPic|Hi?", "|UNLOCK_JOB_3|I cook."}, {three, three}), "rule 9"},
        {"unlock word before the picture level", story({"Hi?", "|UNLOCK_JOB_0|I cook."}, {three, three}), "rule 9"},
        {"video without body", story({"Hi?", "video|"}, {three}), "rule 12"},
        {"printf in a message", story({"Hi %s?"}, {three}), "rule 13"},
        {"name placeholder in a monologue", story({"Hi?", "logu|"}, {three}, {}, {"%name"}), "rule 13"},
        {"question after the epilogue", story({"Hi?", "noAnswer|bye", "logu|"}, {three}, {}, {"x"}), "rule 14"},
    };
    auto picture = [](const std::string& path) { return path.find("illust_01_07") == std::string::npos; };
    for (const Case& c : cases) {
        Problems p = checkStory(c.s, 0, picture, anyName);
        bool found = false;
        for (const std::string& s : p) found = found || s.find(c.rule) != std::string::npos;
        EXPECT_TRUE(found) << c.name << " not reported as " << c.rule << "; got:\n" << join(p);
    }
    // A mail from a sender code without its "<code>_name" text.
    Problems p = checkStory(story({"Hi?", "mail|-2|"}, {three}, {{"line"}}), 0, anyPicture,
                            [](const std::string& key) { return key != "-2_name"; });
    EXPECT_NE(join(p).find("-2_name"), std::string::npos) << join(p);
    // And a clean story is clean.
    EXPECT_TRUE(checkStory(story({"unlockPic|Hi?", "|UNLOCK_JOB_0|I cook.", "noAnswer|bye"}, {three, {"ok"}}), 0, anyPicture, anyName)
                    .empty());
}
