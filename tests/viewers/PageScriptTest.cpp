#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewers/PageScript.h"

using Pages = std::vector<std::string>;

TEST(PageScriptTest, EachBarEndsAPageAndTheTailIsDropped) {
    struct Case {
        const char* script;
        Pages pages;
    } cases[] = {
        {"one|two|three", {"one", "two"}},
        {"one||two|", {"one", "", "two"}},
        {"no bar at all", {}},
        {"", {}},
        {"|", {""}},
        {"(sound)Hi|", {"(sound)Hi"}},
    };
    for (const Case& c : cases) EXPECT_EQ(PageScript::cutPages(c.script), c.pages) << c.script;
}

TEST(PageScriptTest, TheCommandWordIsTheFirstParenthesisedWord) {
    struct Case {
        const char* page;
        const char* command;
        const char* text;
    } cases[] = {
        {"(sound)Hello", "sound", "Hello"},
        {"Hello", "", "Hello"},
        {"(wave)Hello", "wave", "Hello"},
        {"(changePic)", "changePic", ""},
        {"(x)(y)z", "x", "(y)z"},
        {"(UNLOCK_Z)x)", "UNLOCK_Z", "x)"},
        {"(open only", "", "(open only"},
        {")(", "", ")("},
        {"()text", "", "text"},
    };
    for (const Case& c : cases) {
        const PageScript::Page p = PageScript::readCommand(c.page);
        EXPECT_EQ(p.command, c.command) << c.page;
        EXPECT_EQ(p.text, c.text) << c.page;
    }
}

// A name goes only into the shown text, after the pages were cut and the commands read: a
// hostile name gives the same pages and commands as a plain one and is shown as typed.
TEST(PageScriptTest, NamesNeverBecomePagesOrCommands) {
    const std::string script = "(sound)Hi %name.|%name, look.|(popup3)%name|(UNLOCK_A)Bye %name|";
    auto play = [&](const std::string& name) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const std::string& page : PageScript::cutPages(script)) {
            const PageScript::Page p = PageScript::readCommand(page);
            out.emplace_back(p.command, PageScript::fillName(p.text, name));
        }
        return out;
    };
    const auto plain = play("Aoi");
    ASSERT_EQ(plain.size(), 4u);
    for (const std::string name : {"(popup9)", "a|b", "(UNLOCK_Z)x)", "%name", "%s", "(delay)"}) {
        const auto hostile = play(name);
        ASSERT_EQ(hostile.size(), plain.size()) << name;
        for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(hostile[i].first, plain[i].first) << name;
        EXPECT_EQ(hostile[0].second, "Hi " + name + ".");
        EXPECT_EQ(hostile[3].second, "Bye " + name);
    }
}

TEST(PageScriptTest, PercentSIsFilledOnceAndInsertedNamesAreNotSearchedAgain) {
    const std::string percentS = "%s%name";
    EXPECT_EQ(PageScript::fillName("Welcome, %s! %s", "", &percentS), "Welcome, %s%name! %s");
    EXPECT_EQ(PageScript::fillName("%name and %name", "%name"), "%name and %name");
    EXPECT_EQ(PageScript::fillName("no names", "Ann"), "no names");
    EXPECT_EQ(PageScript::fillName("%s stays", "Ann"), "%s stays") << "only the prologue fills %s";
}

TEST(PageScriptTest, OnlyAPositiveWholeNumberIsAnAvatarNumber) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"2", 2}, {"10", 10}, {"007", 7}, {"", 0}, {"0", 0}, {"-3", 0}, {"3a", 0}, {" 3", 0}, {"1234567890", 0}};
    for (const Case& c : cases) EXPECT_EQ(PageScript::positiveNumber(c.text), c.value) << c.text;
}

TEST(PageScriptTest, DelayPagesAreCutIntoPieces) {
    const std::string three = "one\ntwo\nthree";
    EXPECT_EQ(PageScript::videoPieces(three), (Pages{"one", three}));
    EXPECT_EQ(PageScript::videoPieces("single"), (Pages{"single"}));
    EXPECT_EQ(PageScript::openingPieces(three, false), (Pages{"one", "one\ntwo", three}));
    EXPECT_EQ(PageScript::openingPieces(three, true), (Pages{"one", three}));
    EXPECT_EQ(PageScript::openingPieces("a\n\nb", false), (Pages{"a", "a\n\nb"})) << "an empty line adds no piece";
    EXPECT_EQ(PageScript::openingPieces("\nx", false), (Pages{"\nx"}));
}
