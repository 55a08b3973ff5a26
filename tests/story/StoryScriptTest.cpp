#include "story/StoryScript.h"

#include <gtest/gtest.h>

using StoryScript::MessageKind;

TEST(StoryScript, ParseSplitsMarkersAndBody) {
    const StoryScript::Entry mail = StoryScript::parse("mail|3|Hello|there");
    EXPECT_EQ(mail.markers, (std::vector<std::string>{"mail", "3", "Hello"}));
    EXPECT_EQ(mail.body, "there");
    EXPECT_EQ(mail.firstMarker(), "mail");

    const StoryScript::Entry plain = StoryScript::parse("No marker at all");
    EXPECT_FALSE(plain.hasMarker());
    EXPECT_EQ(plain.firstMarker(), "");
    EXPECT_EQ(plain.body, "No marker at all");

    const StoryScript::Entry empty = StoryScript::parse("|Body");
    ASSERT_TRUE(empty.hasMarker());
    EXPECT_EQ(empty.firstMarker(), "");
    EXPECT_EQ(empty.body, "Body");
}

TEST(StoryScript, MessageKindsFollowTheFirstMarker) {
    const struct {
        const char* text;
        MessageKind kind;
    } cases[] = {
        {"Plain question", MessageKind::Question},
        {"|Empty first marker", MessageKind::Question},
        {"popup12|Look", MessageKind::Question},
        {"unlockPic|Hi", MessageKind::Question},
        {"updateIcon|New icon", MessageKind::Question},
        {"auto|Shall I?", MessageKind::Auto},
        {"noAnswer|Bye", MessageKind::NoAnswer},
        {"logu|", MessageKind::Logu},
        {"mail|1|", MessageKind::Mail},
        {"still|", MessageKind::Still},
        {"video|", MessageKind::Video},
        {"UNLOCK_JOB_0|What's my job?", MessageKind::Other},
        {"Auto|case matters", MessageKind::Other},
        {"noAnswerX|exact only", MessageKind::Other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StoryScript::messageKind(c.text), c.kind) << c.text;
        const bool answered = c.kind == MessageKind::Question || c.kind == MessageKind::Auto;
        EXPECT_EQ(StoryScript::isAnsweredMessage(c.text), answered) << c.text;
    }
}

TEST(StoryScript, BadgeTestSearchesTheWholeText) {
    EXPECT_TRUE(StoryScript::blocksBadge("noAnswer|hi"));
    EXPECT_TRUE(StoryScript::blocksBadge("Did you get my email?"));  // "mail" inside a word
    EXPECT_TRUE(StoryScript::blocksBadge("Are you still there?"));
    EXPECT_FALSE(StoryScript::blocksBadge("popup1|Look at this"));
}

TEST(StoryScript, MailSenderAndPopupPicture) {
    EXPECT_EQ(StoryScript::mailSender("mail|3|"), "3");
    EXPECT_EQ(StoryScript::mailSender("mail|-1|rest"), "-1");
    EXPECT_EQ(StoryScript::mailSender("mail|12"), "12");
    EXPECT_EQ(StoryScript::mailSender("still|3|"), "");
}

TEST(StoryScript, PopupNumberTellsNoNumberFromTheSmallMark) {
    const struct {
        const char* text;
        std::optional<int> number;
    } cases[] = {
        {"popup7|x", 7},
        {"popup-1|Did you see the picture?", -1},  // the small mark
        {"popup12abc|x", 12},
        {"popup|x", std::nullopt},
        {"popupX|x", std::nullopt},
        {"popup-|x", std::nullopt},
        {"popup99999999999|x", std::nullopt},
        {"Plain popup7", std::nullopt},  // no marker at all
        {"pop7|x", std::nullopt},
        {"|popup7", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(StoryScript::popupPicture(c.text), c.number) << c.text;
}

TEST(StoryScript, NameIsInsertedOnce) {
    EXPECT_EQ(StoryScript::fillName("Hi %name, %name!", "Kai"), "Hi Kai, Kai!");
    EXPECT_EQ(StoryScript::fillName("Hi %name", "%name%name"), "Hi %name%name");
    EXPECT_EQ(StoryScript::fillName("Hi %name", ""), "Hi ");
    EXPECT_EQ(StoryScript::leadingInt("  42abc"), 42);
    EXPECT_EQ(StoryScript::leadingInt("-1"), -1);
    EXPECT_EQ(StoryScript::leadingInt("x1"), 0);
}
