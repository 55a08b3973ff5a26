// The chat against a small story of its own (character 0 of data set "M", put over the demo
// texts): row kinds and answer indices around cards and "noAnswer", the read mark after a
// mail, a mail without lines, tall mail lines, and a screen that was closed under its steps.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "ChatFixture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/RichText.h"

namespace {

class ChatScriptTest : public ChatFixture {
protected:
    void SetUp() override {
        ChatFixture::SetUp();
        useScript();
    }

    static void setArray(rapidjson::Document& doc, const char* key, const std::string& json) {
        rapidjson::Document part(&doc.GetAllocator());
        part.Parse(json.c_str());
        ASSERT_FALSE(part.HasParseError()) << key;
        rapidjson::Value& all = doc[key];
        all[0].CopyFrom(part, doc.GetAllocator());
    }

    // Character 0's story replaced by the fixture story; the rest of the texts as shipped.
    static constexpr const char* kQ =
        R"(["Hello %name, first question?", "mail|1|", "Second question?", "mail|0|",
            "noAnswer|Just saying.", "popup1|Picture row question?", "Last one?"])";
    static constexpr const char* kA =
        R"([["Good one", "Bad one", "So-so"], ["Good two", "Bad two", "So-so two"], ["Only"],
            ["Good last", "Bad last", "So-so last"]])";
    static constexpr const char* kM =
        R"([[], ["one\ntwo\nthree\nfour", "one\ntwo\nthree\nfour\nfive", "a\nb\nc\nd\ne\nf", "|%s %s"]])";

    void useScript(const char* q = kQ, const char* a = kA, const char* m = kM) {
        const std::string text = engine::fileUtils().getStringFromFile("locale/localized_en.json");
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        ASSERT_FALSE(doc.HasParseError());
        setArray(doc, "M_Q", q);
        setArray(doc, "M_A", a);
        setArray(doc, "M_M", m);
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> writer(out);
        doc.Accept(writer);
        ASSERT_TRUE(app->makeFile("locale/localized_en.json", out.GetString()));
        LocaleManager::getInstance()->reload();
        GameDataManager::resetInstance();
    }

    // Character 0's chat opened and its first question answered by taps, until the mail that
    // follows has come; false when a message never came.
    bool answerUpToTheFirstMail() {
        openChat(0);
        if (!waitForMessage(0)) return false;
        answerByTaps(0, 0);
        if (!waitForMessage(0)) return false;
        app->advance(0.2f);
        return true;
    }

    // The list top-down: bubble texts, and "[mail]" / "[post]" / "[end]" for cards.
    std::vector<std::string> rowTokens() {
        struct Item {
            float y;
            std::string token;
        };
        std::vector<Item> items;
        for (engine::Node* n : rows()->getChildren()) {
            const float y = n->getPositionY();
            if (n->getName() == "mailCard") items.push_back({y, "[mail]"});
            if (n->getName() == "postStrip") items.push_back({y, "[post]"});
            if (n->getName() == "endCard") items.push_back({y, "[end]"});
            if (auto* rt = dynamic_cast<engine::ui::RichText*>(n)) items.push_back({y, rt->describeText()});
            // A player bubble is a container holding its text.
            for (engine::Node* c : n->getChildren())
                if (auto* rt = dynamic_cast<engine::ui::RichText*>(c)) items.push_back({y, "> " + rt->describeText()});
        }
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.y > b.y; });
        std::vector<std::string> out;
        for (const Item& i : items) out.push_back(i.token);
        return out;
    }

    int readMarks() {
        int n = 0;
        for (engine::Node* c : rows()->getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(c)) n += s->getTexturePath().find("txt_Already_read") != std::string::npos;
        return n;
    }

    void openFirstMail(int mail) {
        tapInList(newestInList("mailCard"));
        app->step();
        ASSERT_NE(talk()->getMailNode(), nullptr);
        (void)mail;
    }
    void closeMail() {
        engine::Node* close = talk()->getMailNode()->getChildByName("mailClose");
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(close->isVisible());
        app->tapNode(close);
        app->step();
    }
};

}  // namespace

// A three-answer panel, then a one-answer panel: the second shows its one row and nothing of
// the first, and sends its one answer.
TEST_F(ChatScriptTest, AOneAnswerPanelAfterAThreeAnswerOne) {
    useScript(R"(["First?", "Second?", "Third?"])", R"([["Good", "Bad", "So-so"], ["Only"], ["x", "y", "z"]])", "[]");
    openChat(0);
    ASSERT_TRUE(waitForMessage(0));
    app->advance(0.2f);
    app->tapNode(answerButton());
    app->step();
    ASSERT_TRUE(talk()->isChoiceOpen());
    for (int slot = 0; slot < 3; ++slot) EXPECT_NE(choiceRow(slot), nullptr) << slot;
    answerByTaps(0, 0);
    ASSERT_TRUE(waitForMessage(0));
    app->advance(0.2f);
    ASSERT_EQ(story().getChoiceNum(0), 1);
    app->tapNode(answerButton());
    app->step();
    ASSERT_TRUE(talk()->isChoiceOpen());
    ASSERT_NE(choiceRow(0), nullptr);
    EXPECT_EQ(choiceRow(1), nullptr);
    EXPECT_EQ(choiceRow(2), nullptr);
    EXPECT_NE(engine::findByText(talk()->getChoiceNode(), "Only"), nullptr);
    EXPECT_EQ(engine::findByText(talk()->getChoiceNode(), "So-so"), nullptr);
    app->tapNode(choiceRow(0));
    app->tapNode(topSendButton());
    EXPECT_EQ(story().getAnswered(0), 2);
    EXPECT_EQ(rowTokens().back(), "> Only");
}

TEST_F(ChatScriptTest, RowsFollowTheirMarkersAndAnswersKeepTheirIndices) {
    openChat(0);
    ASSERT_TRUE(waitForMessage(0));
    app->advance(0.2f);
    EXPECT_EQ(rowTokens(), (std::vector<std::string>{"Hello Mika, first question?"}));
    // The first row stands 100 below the top of the content.
    engine::Node* icon = rows()->getChildByName("icon0");
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(rows()->getPositionY() + icon->getPositionY(), list()->getInnerContainerSize().height - 100);

    answerByTaps(0, 0);
    ASSERT_TRUE(waitForMessage(0));
    app->advance(0.2f);
    ASSERT_EQ(story().getMessageStatus(0), "mail");
    openFirstMail(0);
    closeMail();
    ASSERT_TRUE(waitForMessage(0));
    answerByTaps(0, 0);
    ASSERT_TRUE(waitForMessage(0));
    app->advance(0.2f);
    openFirstMail(1);
    app->advance(4.f);
    closeMail();
    // noAnswer closes on arrival; then the popup question.
    ASSERT_TRUE(waitForMessage(0));
    app->advance(0.2f);
    EXPECT_EQ(rowTokens(), (std::vector<std::string>{"Hello Mika, first question?", "> Good one", "[mail]",
                                                     "Second question?", "> Good two", "[mail]", "Just saying.",
                                                     "[post]", "Picture row question?"}));
    answerByTaps(0, 0);
    ASSERT_TRUE(waitForMessage(0));
    answerByTaps(0, 0);
    app->advance(0.5f);
    ASSERT_TRUE(story().isFinish(0));
    EXPECT_EQ(rowTokens(), (std::vector<std::string>{"Hello Mika, first question?", "> Good one", "[mail]",
                                                     "Second question?", "> Good two", "[mail]", "Just saying.",
                                                     "[post]", "Picture row question?", "> Only", "Last one?",
                                                     "> Good last", "[end]"}));
    // Rebuilding with nothing new measures once.
    talk()->setupScrollView(true);
    EXPECT_EQ(talk()->getLastBuildPasses(), 1);
    EXPECT_EQ(talk()->getCachedListHeight(), static_cast<int>(list()->getInnerContainerSize().height));
}

TEST_F(ChatScriptTest, ANewestAnswerAfterAMailIsMarkedReadOnlyOnceRead) {
    ASSERT_TRUE(answerUpToTheFirstMail());
    openFirstMail(0);
    closeMail();
    ASSERT_TRUE(waitForMessage(0));
    app->advance(0.2f);
    answerByTaps(0, 0);
    // Three messages done (question, mail, question) but only two answers: the newest one
    // is not read yet.
    ASSERT_EQ(story().getAnswered(0), 3);
    ASSERT_FALSE(story().canShowReadLabel(0));
    EXPECT_EQ(readMarks(), 1);
    // Once the character has read it, both show the mark.
    for (int i = 0; i < 20 && !story().canShowReadLabel(0); ++i) {
        app->advanceClock(10);
        app->advance(0.1f);
    }
    ASSERT_TRUE(story().canShowReadLabel(0));
    app->advance(0.2f);
    EXPECT_EQ(readMarks(), 2);
}

TEST_F(ChatScriptTest, AMailWithoutLinesClosesAtOnce) {
    ASSERT_TRUE(answerUpToTheFirstMail());
    ASSERT_EQ(story().getMailSize(0, 0), 0);
    openFirstMail(0);
    engine::Node* close = talk()->getMailNode()->getChildByName("mailClose");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible()) << "nothing to reveal, so nothing to wait for";
    closeMail();
    EXPECT_NE(story().getMessageStatus(0), "mail");
}

TEST_F(ChatScriptTest, TallMailLinesTakeTallerBubblesAndMeasureWhatTheyShow) {
    playerName = "Mikaela8";
    start(Shape());
    useScript();
    ASSERT_TRUE(answerUpToTheFirstMail());
    openFirstMail(0);
    closeMail();
    ASSERT_TRUE(waitForMessage(0));
    answerByTaps(0, 0);
    ASSERT_TRUE(waitForMessage(0));
    app->advance(0.2f);
    ASSERT_EQ(story().getMessageStatus(0), "mail");
    openFirstMail(1);
    engine::Node* viewer = talk()->getMailNode();
    auto* mailList = dynamic_cast<engine::ui::ScrollView*>(engine::findAll(viewer, [](engine::Node* n) {
                                                               return dynamic_cast<engine::ui::ScrollView*>(n) != nullptr;
                                                           }).at(0));
    ASSERT_NE(mailList, nullptr);
    std::vector<std::string> frames;
    std::vector<float> ys;
    for (engine::Node* n : mailList->getChildren())
        if (auto* s = dynamic_cast<engine::Sprite*>(n))
            if (s->getTexturePath().find("frame_mail") != std::string::npos) {
                frames.push_back(s->getTexturePath());
                ys.push_back(s->getPositionY());
            }
    EXPECT_EQ(frames, (std::vector<std::string>{"TL/mail/frame_mail_2.png", "TL/mail/frame_mail_3.png",
                                                "TL/mail/frame_mail_3.png", "TL/mail/frame_mail_re.png"}));
    const float T = mailList->getInnerContainerSize().height;
    ASSERT_EQ(ys.size(), 4u);
    // 4 lines: 15 down, 30 pushed; 5 lines: 30 and 60; 6 lines: 45 and 90.
    EXPECT_FLOAT_EQ(ys[0], T - 75 - 15);
    EXPECT_FLOAT_EQ(ys[1], T - 75 - 140 - 30 - 30);
    EXPECT_FLOAT_EQ(ys[2], T - 75 - 280 - 90 - 45);
    EXPECT_FLOAT_EQ(ys[3], T - 75 - 420 - 180);
    EXPECT_FLOAT_EQ(T, std::max(mailList->getContentSize().height, 140.f * 4 + 30 + 60 + 90));
    // The reply shows the name for each "%s", measured as drawn.
    engine::Node* reply = engine::findByText(mailList, "Mikaela8 Mikaela8");
    ASSERT_NE(reply, nullptr);
    auto* label = dynamic_cast<engine::Label*>(reply);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(talk()->calFrameSize(label->getString(), 22, label->getDimensions()), label->getLineCount());
    app->advance(4.f);
    closeMail();
}

TEST_F(ChatScriptTest, AClosedScreenIgnoresEveryLateCall) {
    openChat(0);
    ASSERT_TRUE(waitForMessage(0));
    app->advance(0.2f);
    app->tapNode(answerButton());
    ASSERT_TRUE(talk()->isChoiceOpen());
    app->tapNode(choiceRow(0));
    app->tapNode(engine::findByPicture(root(), "btn_back.png"));
    app->advance(0.5f);
    ASSERT_FALSE(lm->isTalkLayer());
    ASSERT_EQ(root(), nullptr);
    // Every handler and hook of the screen, after its nodes are gone.
    const int answered = story().getAnswered(0);
    TalkLayer* t = talk();
    t->process();
    t->setupScrollView(true);
    for (int tag = 0; tag <= 7; ++tag) t->messageBtnCallback(nullptr, tag);
    for (int code = 1; code <= 5; ++code) t->closeBtnCallback(nullptr, code);
    t->showHeaderHeartAni(true, false);
    t->endBtnCallback(nullptr);
    t->recoverVideoBtnCallback(nullptr);
    t->setupMailNode(0);
    t->createMotionAni();
    app->advance(1.f);
    EXPECT_EQ(story().getAnswered(0), answered) << "no answer from a closed screen";
    EXPECT_EQ(shownChildren(), 0u);
    openChat(0);
    EXPECT_TRUE(lm->isTalkLayer());
    EXPECT_NE(engine::findByText(list(), "Hello Mika"), nullptr);
}

TEST_F(ChatScriptTest, ABuildThatRaisesThePictureCountIsMadeAgainUntilItHolds) {
    useScript(R"(["|popup1|Look at me!", "still|", "Bye?"])", R"([["A", "B", "C"], ["D", "E", "F"]])", "[]");
    openChat(0);
    ASSERT_TRUE(waitForMessage(0));
    app->advance(0.2f);
    answerByTaps(0, 0);
    app->tapNode(engine::findByPicture(root(), "btn_back.png"));
    app->advance(0.3f);
    ASSERT_TRUE(waitForMessage(0));
    ASSERT_EQ(story().getMessageStatus(0), "still");
    DataManager::getInstance()->saveData("UNLOCKPIC_M_00", 0, true);
    ASSERT_EQ(story().getUnlockNum(0), 0);

    // First pass: the picture post above is gated (count 0) and the still card raises the
    // count; the second pass shows the post; the third confirms the height.
    lm->showTalkLayer(0);
    EXPECT_EQ(talk()->getLastBuildPasses(), 3);
    EXPECT_EQ(story().getUnlockNum(0), 2);
    EXPECT_NE(rows()->getChildByName("postStrip"), nullptr);
    EXPECT_EQ(talk()->getCachedListHeight(), static_cast<int>(list()->getInnerContainerSize().height));
    talk()->setupScrollView(true);
    EXPECT_EQ(talk()->getLastBuildPasses(), 1);
}
