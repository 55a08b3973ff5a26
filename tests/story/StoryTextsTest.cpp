// The texts the screens show: previews, notification texts and their shortening, names,
// mails, stamps and status words.
#include "StoryTestEnv.h"

#include "engine/base/Text.h"
#include "story/StoryScript.h"

namespace {

class StoryTexts : public StoryTest {
protected:
    // Character c with `closed` messages closed; `open` makes the next one delivered.
    MessageManager& at(int c, int closed, bool open, int motion = 50) {
        MessageManager& m = mm(c);
        m.answeredCount = closed;
        m.messageReady = open;
        m.isAnswered = !open;
        m.isFinished = false;
        m.motion = motion;
        int lists = 0;
        for (int k = 0; k < closed; ++k)
            if (StoryScript::isAnsweredMessage(m.getQScript(k))) ++lists;
        m.newestAnswer = lists;
        return m;
    }
    bool validUtf8(const std::string& s) {
        size_t pos = 0;
        char32_t cp;
        while (engine::nextCodePoint(s, pos, cp))
            if (cp == 0xFFFD) return false;
        return true;
    }
};

TEST_F(StoryTexts, PreviewLine) {
    restart();
    saveText("myname", "Kai");
    EXPECT_EQ(at(5, 1, true).getLastMessage(), "s5 sent a picture") << "an open still";
    EXPECT_EQ(at(0, 5, false).getLastMessage(), "Aoi Sato sent you a mail") << "sender 1: full name";
    gdm().lockFullName(0);
    EXPECT_EQ(at(0, 5, false).getLastMessage(), "Aoi Sato sent you a mail") << "also while locked";
    EXPECT_EQ(at(0, 6, false).getLastMessage(), "Cafe Aoba sent you a mail") << "sender 0";
    EXPECT_EQ(at(4, 1, false).getLastMessage(), "Eri sent you a mail") << "sender 5: the nickname";
    EXPECT_EQ(at(0, 3, false).getLastMessage(), "(Did Kai like me? I'm 100% unsure...");
    EXPECT_EQ(at(0, 2, false).getLastMessage(), "I'm at the station now.") << "a closed noAnswer";
    EXPECT_EQ(at(0, 0, true).getLastMessage(), "Hello Kai! I'm Aoi.");

    // A closed question previews the player's own answer.
    saveInt("answer_M_1_0", 2);
    EXPECT_EQ(at(1, 1, false).getLastMessage(), "Hello");
    // A reply's marker is script, never shown: "unlockPic|Hi Ben" previews as "Hi Ben".
    saveInt("answer_M_1_0", 0);
    EXPECT_EQ(at(1, 1, false).getLastMessage(), "Hi Ben");
    // Before any answer there is none to show: the message itself, not choice 0.
    EXPECT_EQ(at(1, 0, false).getLastMessage(), "Hi, it's Ben.");

    MessageManager& fin = at(8, 3, false, 80);
    fin.isFinished = true;
    EXPECT_EQ(fin.getLastMessage(), "g8");
    fin.motion = 79;
    EXPECT_EQ(fin.getLastMessage(), "bad end M");
}

TEST_F(StoryTexts, PreviewShortening) {
    restart();
    // Character 0's message 11 is "|Thanks for talking, %name.": the name sets the length.
    const std::string head = "Thanks for talking, ";  // 20 bytes
    const std::string jp = "\xE3\x81\x82";
    const struct {
        std::string name, expected;
    } cases[] = {
        {std::string(75, 'a'), head + std::string(75, 'a') + "."},             // 96 bytes: whole
        {std::string(76, 'a'), head + std::string(76, 'a') + "..."},           // 97: 96 + "..."
        {std::string(74, 'b') + jp + "tail", head + std::string(74, 'b') + jp + "..."},  // cut moves on
        {std::string(75, 'c') + "\xF0\x9F", head + std::string(75, 'c') + "..."},  // a cut-off character is dropped
        {"two\nlines", head + "two..."},
    };
    for (const auto& c : cases) {
        saveText("myname", c.name);
        const std::string p = at(0, 11, true).getLastMessage();
        EXPECT_EQ(p, c.expected);
        EXPECT_TRUE(validUtf8(p));
    }
}

TEST_F(StoryTexts, NotificationText) {
    restart();
    saveText("myname", "Kai");
    EXPECT_EQ(at(1, 0, true).getNotiText(), "Ben : ") << "a message is open";
    EXPECT_EQ(at(1, 1, false).getNotiText(), "Ben : How was your day?");
    EXPECT_EQ(at(5, 1, false).getNotiText(), "s5 sent a picture");
    EXPECT_EQ(at(0, 2, false).getNotiText(), "(Did Kai like me? I'm 100% unsure...");
    EXPECT_EQ(at(0, 4, false).getNotiText(), "Aoi Sato sent you a mail");
    EXPECT_EQ(at(0, 1, false).getNotiText(), "Aoi : I'm at the station now.");
    EXPECT_EQ(at(0, 0, false).getNotiText(), "Aoi : Hello Kai! I'm Aoi.");

    // Leading markers are stripped one after the other, the search resuming past where the
    // removed '|' stood: after "noAnswer|" the shorter text is not searched again.
    EXPECT_EQ(at(3, 2, false).getNotiText(), "Dana : Two markers");
    EXPECT_EQ(at(3, 3, false).getNotiText(), "Dana : auto|Two markers");

    // Good-end variants by character group; a bad end also while a message is open.
    const struct {
        int character, variant;
    } ends[] = {{5, 0}, {3, 1}, {0, 2}, {9, 1}};
    for (const auto& e : ends) {
        MessageManager& m = at(e.character, 0, false, 80);
        m.isFinished = true;
        EXPECT_EQ(m.getNotiText(), "good text " + std::to_string(e.variant)) << e.character;
    }
    MessageManager& bad = at(2, 0, true, 79);
    bad.isFinished = true;
    EXPECT_EQ(bad.getNotiText(), "bad end M");

    // A long plain text is shortened.
    saveText("myname", std::string(120, 'x'));
    const std::string n = at(0, 11, false).getNotiText();
    EXPECT_EQ(n, "Aoi : Thanks for talking " + std::string(7, 'x') + "...") << "the comma is dropped";
}

TEST_F(StoryTexts, CutNoti) {
    const std::string jp = "\xE3\x81\x82";
    const std::string emoji = "\xF0\x9F\x98\x80";
    const std::string rare = "\xF0\xA0\x80\x80";  // four bytes, outside the emoji block
    std::string jp40;
    for (int i = 0; i < 40; ++i) jp40 += jp;
    std::string jp33;
    for (int i = 0; i < 33; ++i) jp33 += jp;
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {std::string(40, 'a'), std::string(33, 'a') + "..."},
        {jp40, jp33 + "..."},
        {"Ab: 12, x\ny!", "Ab:  xy"},
        {"a" + emoji + rare + "b", "a" + rare + "b"},
        {"a" + emoji + emoji + "b", "ab"},
        {"ab\xF0\x9F", "ab"},          // cut inside a four-byte character
        {"ab\xE3\x81", "ab"},          // cut inside a three-byte character
        {"ab\x80" "c", "abc"},          // a lone continuation byte
        {"ab\xC3", "ab"},
    };
    for (const auto& c : cases) {
        const std::string out = MessageManager::cutNoti(c.in);
        EXPECT_EQ(out, c.out);
        EXPECT_TRUE(validUtf8(out));
    }
}

TEST_F(StoryTexts, NamesAndProfileTexts) {
    GameDataManager& g = restart();
    EXPECT_EQ(g.getName(3, true), "Dana");
    EXPECT_EQ(g.getName(2, false), "Cleo Abe");
    g.lockFullName(3);
    EXPECT_EQ(g.getName(3, false), "???");
    EXPECT_EQ(g.getName(4, false), "Eri") << "4 and 5 show their nickname while locked";
    EXPECT_EQ(g.getName("5", false), "Eri");
    EXPECT_EQ(g.getName("2", false), "Ben Mori");
    EXPECT_EQ(g.getName("2", true), "Ben");
    EXPECT_EQ(g.getName("0", false), "Cafe Aoba");
    EXPECT_EQ(g.getName("-1", false), "Shop");
    EXPECT_EQ(g.getJob(0), "???");
    g.unlockJob(0);
    EXPECT_EQ(g.getJob(0), "j0");
    EXPECT_EQ(g.getIncome(9), "i9");
    EXPECT_EQ(g.getMerriage(3), "???");
}

TEST_F(StoryTexts, ScriptReadersMailsStampsAndStatus) {
    GameDataManager& g = restart();
    saveText("myname", "%name");
    EXPECT_EQ(g.getQ(0, 0, false), "unlockPic|Hello %name! I'm Aoi.") << "inserted once";
    saveText("myname", "");
    EXPECT_EQ(g.getQ(0, 11, false), "|Thanks for talking, .");
    EXPECT_EQ(g.getQ(9, 1, false), "M_Q");
    EXPECT_EQ(g.getQ(0, 3, true), "200010011200");
    EXPECT_EQ(g.getA(0, 0, true), "200010011200");
    saveInt("answer_M_0_4", 2);
    EXPECT_EQ(g.getA(0, 4, false), "showVideo|Show me that video again!");
    saveInt("answer_M_0_3", 2);
    EXPECT_EQ(g.getA(0, 3, false), "M_A") << "a one-choice list has no choice 2";
    // The views a list build reads give what the copies give, the end keys included.
    for (int k : {0, 4, 11, 99, -1}) EXPECT_EQ(g.getQScriptView(0, k), g.getQScript(0, k)) << k;
    for (int k : {0, 3, 4, 99}) EXPECT_EQ(g.getAScriptView(0, k), g.getAScript(0, k)) << k;
    EXPECT_EQ(g.getQScriptView(9, 1), "M_Q");
    EXPECT_EQ(g.getAScriptView(10, 0), "");

    EXPECT_EQ(g.getMailSize(0, 0), 3);
    EXPECT_EQ(g.getMailSize(0, 1), 2);
    EXPECT_EQ(g.getMailSize(0, 2), 0);
    EXPECT_EQ(g.getMail(0, 0, 0), "Hi ,");
    // A '|' in the name shows in the line but never reaches the script text that tells a
    // reply line from a sender line.
    for (const char* name : {"a|b", "mail|3", "UNLOCK_X|"}) {
        saveText("myname", name);
        EXPECT_EQ(g.getMail(0, 0, 0), std::string("Hi ") + name + ",");
        EXPECT_EQ(g.getMailScript(0, 0, 0), "Hi %name,") << name;
    }
    saveText("myname", "");
    EXPECT_EQ(g.getMailScript(0, 3, 0), "M_M") << "past the last line";
    EXPECT_EQ(g.getMailScript(10, 0, 0), "");
    at(0, 5, false);
    EXPECT_EQ(g.getMailFd(0, 0), "1");
    EXPECT_EQ(g.getMailFd(0, 1), "0");
    EXPECT_EQ(g.getMailFdNum(0, 0), 1);
    EXPECT_EQ(g.getMailFd(0, 2), "");

    EXPECT_EQ(at(0, 0, false).getMessageStatus(), "noReady");
    EXPECT_EQ(at(0, 6, true).getMessageStatus(), "ready");
    EXPECT_EQ(at(0, 0, true).getMessageStatus(), "ready");
    EXPECT_EQ(at(0, 4, true).getMessageStatus(), "mail");
    EXPECT_EQ(at(0, 3, true).getMessageStatus(), "auto");
    EXPECT_EQ(g.getNewestTime(0), "0");
}

TEST_F(StoryTexts, ChoicesFollowTheDisplayOrder) {
    GameDataManager& g = restart();
    MessageManager& m = at(0, 6, true);  // answer list 2
    m.choicePos[0] = 2;
    m.choicePos[1] = 0;
    m.choicePos[2] = 1;
    EXPECT_EQ(g.getChoice(0, 0), "Nice");
    EXPECT_EQ(g.getChoice(0, 1), "unlockPic|Lovely photo!");
    EXPECT_EQ(g.getChoice(0, 2), "Not interested");
    EXPECT_EQ(g.getChoiceNum(0), 3);
    at(0, 8, true);  // the one-choice list
    EXPECT_EQ(g.getChoiceNum(0), 1);
    EXPECT_EQ(g.getChoicePos(0, 0), 2);

    // A list with choices 0 and 1 only: three slots, the one of choice 2 empty; taking it
    // still applies choice 2's change.
    MessageManager& two = at(9, 0, true, 50);
    two.choicePos[0] = 1;
    two.choicePos[1] = 2;
    two.choicePos[2] = 0;
    EXPECT_EQ(g.getChoiceNum(9), 3);
    EXPECT_EQ(g.getChoice(9, 1), "");
    EXPECT_TRUE(g.checkAnswer(9, 1));
    EXPECT_EQ(g.getMotion(9), 60);
}

}  // namespace
