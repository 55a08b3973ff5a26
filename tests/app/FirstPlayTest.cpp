// The road of a first run through the game, driven by taps as a player would.
#include <gtest/gtest.h>

#include "chat/TalkLayer.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TreeQuery.h"
#include "engine/ui/EditBox.h"
#include "framework/DataManager.h"
#include "home/MainLayer.h"
#include "game/AppLifecycle.h"
#include "story/GameDataManager.h"
#include "game/GameFixture.h"
#include "game/ViewerTaps.h"
#include "game/LayerManager.h"
#include "viewers/OpeningScene.h"

namespace {
class FirstPlayTest : public GameFixture {};

engine::Node* firstNamed(engine::Node* root, const std::string& name) {
    auto found = engine::findAll(root, [&](engine::Node* n) { return n->getName() == name; });
    return found.empty() ? nullptr : found.front();
}
}  // namespace

TEST_F(FirstPlayTest, LanguageChoicePrologueHomeChatAndAnAnswer) {
    std::unique_ptr<AppLifecycle> lifecycle = AppLifecycle::create();
    ASSERT_TRUE(lifecycle->didFinishLaunching());
    engine::Director* director = engine::Director::getInstance();
    app->advance(3.5f);

    engine::Node* japanese = engine::findByPicture(director->getRunningScene(), "btn_language1_off.png");
    ASSERT_NE(japanese, nullptr);
    app->tapNode(japanese);
    app->advance(1.2f);
    ASSERT_NE(OpeningScene::getInstance(), nullptr);
    ASSERT_TRUE(viewer_taps::playPrologueToNameEntry(*app));
    engine::Node* confirm = engine::findByPicture(director->getRunningScene(), "btn_name_off.png");
    ASSERT_NE(confirm, nullptr);
    app->tapNode(confirm);  // no name yet: a warning, and the prologue stays
    app->advance(0.7f);
    ASSERT_NE(OpeningScene::getInstance(), nullptr);
    auto* box = dynamic_cast<engine::ui::EditBox*>(
        engine::findAll(director->getRunningScene(), [](engine::Node* n) { return dynamic_cast<engine::ui::EditBox*>(n); })
            .at(0));
    ASSERT_NE(box, nullptr);
    box->typeText("Mika%s😀");
    app->tapNode(confirm);
    EXPECT_EQ(DataManager::getInstance()->loadData("myname", "", true), "Mika%s😀");
    ASSERT_TRUE(viewer_taps::playPrologueToEnd(*app));
    app->advance(0.7f);
    ASSERT_NE(MainLayer::getInstance(), nullptr);

    // The first character writes right after the start.
    app->advance(2.0f);
    GameDataManager* story = GameDataManager::getInstance();
    ASSERT_TRUE(story->isUnlock(0));
    ASSERT_EQ(story->getMessageStatus(0), "ready");

    engine::Node* row = engine::findByText(MainLayer::getInstance()->page(1), story->getName(0, true));
    ASSERT_NE(row, nullptr);
    app->tapNode(row);  // the nickname lies on its row
    app->advance(0.3f);
    LayerManager* lm = LayerManager::getInstance();
    ASSERT_TRUE(lm->isTalkLayer());
    EXPECT_EQ(lm->getCurrentChara(), 0);
    EXPECT_EQ(story->readed(0, false, false, 0), 0) << "opening the chat marks it read";

    // Answer as a player does: the answer button opens the panel, a row selects, send sends.
    engine::Node* chat = TalkLayer::getInstance()->rootNode.get();
    engine::Node* answer = engine::findByPicture(chat, "TL_massage_off.png");
    ASSERT_NE(answer, nullptr);
    const int answeredBefore = story->getAnswered(0);
    app->tapNode(answer);
    app->advance(0.1f);
    engine::Node* choice = firstNamed(chat, "answerRow0");
    ASSERT_NE(choice, nullptr);
    app->tapNode(choice);
    app->advance(0.1f);
    EXPECT_EQ(story->getAnswered(0), answeredBefore) << "selecting a row sends nothing yet";
    engine::Node* send = firstNamed(chat, "sendButton");
    ASSERT_NE(send, nullptr);
    app->tapNode(send);
    app->advance(0.1f);
    EXPECT_EQ(story->getAnswered(0), answeredBefore + 1);
    EXPECT_FALSE(TalkLayer::getInstance()->isChoiceOpen());
    EXPECT_NE(story->getMotion(0), 50);
    EXPECT_NE(story->getQ(0, 0, false).find("Mika%s😀"), std::string::npos) << "the name is put in as it stands";
}
