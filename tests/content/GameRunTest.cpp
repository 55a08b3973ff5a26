// The game itself, headless on the pack, in each of the three picture languages: the language
// choice, the prologue, the home screen, every character's chat while its story plays to the
// end, and the profile pages. No picture the screens ask for may be missing, except the
// optional probes.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "chat/TalkLayer.h"
#include "content/ContentPack.h"
#include "engine/director/Director.h"
#include "engine/scene/ImageCache.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TreeQuery.h"
#include "engine/ui/EditBox.h"
#include "home/MainLayer.h"
#include "home/ProfileLayer.h"
#include "game/AppLifecycle.h"
#include "story/GameDataManager.h"
#include "game/GameFixture.h"
#include "game/LayerManager.h"
#include "story/MessageManager.h"
#include "story/StoryScript.h"

using namespace content;

namespace {

// Probes the game makes to find out whether an optional picture exists.
bool isOptionalProbe(const std::string& name) {
    static const std::regex probe("(sh/|zh/)?character/(icon/icon_[0-9]{2}|illust/illust_[0-9]{2}_00)\\.png");
    return std::regex_match(name, probe);
}

class GameRun : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::ImageCache::getInstance().setResolver([this](const std::string& name) {
            std::string path = engine::fileUtils().fullPathFor(name);
            if (path.empty() && !isOptionalProbe(name)) missing.insert(name);
            return path;
        });
    }
    void TearDown() override {
        engine::ImageCache::getInstance().setResolver(nullptr);
        engine::ImageCache::getInstance().clear();
        GameFixture::TearDown();
    }

    // Plays every story to its end with good answers while its chat screen is open.
    void playAllStoriesInTheirChats() {
        GameDataManager& gdm = *GameDataManager::getInstance();
        LayerManager& lm = *LayerManager::getInstance();
        std::vector<int> mailsRead(10, 0);
        for (int c = 0; c < 10; ++c) {
            lm.showTalkLayer(c);
            app->advance(0.5f);
            for (int frame = 0; frame < 200 && !gdm.messageManagers[c]->isFinished; ++frame) {
                app->advanceClock(700);
                app->advance(0.1f);
                MessageManager& m = *gdm.messageManagers[c];
                if (m.isFinished || !m.messageReady || m.isAnswered) continue;
                switch (StoryScript::messageKind(m.getQScript(-1))) {
                case MessageKind::Question:
                    if (m.getChoiceNum() == 1) {
                        m.getOnlyChoice();
                        gdm.checkAnswer(c, 0);
                    } else {
                        for (int slot = 0; slot < 3; ++slot)
                            if (m.getChoicePos(slot) == 0) {
                                gdm.checkAnswer(c, slot);
                                break;
                            }
                    }
                    break;
                case MessageKind::Mail: gdm.readed(c, true, true, mailsRead[c]++); break;
                case MessageKind::Still: gdm.finishStill(c); break;
                case MessageKind::Video: gdm.finishVideo(c); break;
                default: break;
                }
                app->advance(0.5f);
            }
            EXPECT_TRUE(gdm.messageManagers[c]->isFinished) << "character " << c;
            app->advance(1.0f);
        }
    }

    static bool isInRunningScene(engine::Node* n) {
        engine::Node* scene = engine::Director::getInstance()->getRunningScene();
        while (n && n != scene) n = n->getParent();
        return n != nullptr;
    }

    std::set<std::string> missing;
};

}  // namespace

TEST_F(GameRun, EveryScreenFindsItsPicturesInEachPictureLanguage) {
    const struct {
        const char* button;
        const char* prefix;
    } languages[] = {{"btn_language1_off.png", ""}, {"btn_language2_off.png", "sh/"}, {"btn_language3_off.png", "zh/"}};
    for (const auto& lang : languages) {
        SCOPED_TRACE(lang.button);
        TearDown();
        SetUp();
        std::unique_ptr<AppLifecycle> lifecycle = AppLifecycle::create();
        ASSERT_TRUE(lifecycle->didFinishLaunching());
        engine::Director* director = engine::Director::getInstance();
        app->advance(3.5f);
        engine::Node* button = engine::findByPicture(director->getRunningScene(), lang.button);
        ASSERT_NE(button, nullptr);
        app->tapNode(button);
        app->advance(1.2f);
        // Through the prologue as a player goes: tap on, and give a name when it is asked for.
        for (int i = 0; i < 400 && !MainLayer::getInstance(); ++i) {
            engine::Scene* scene = director->getRunningScene();
            auto boxes = engine::findAll(scene, [](engine::Node* n) { return dynamic_cast<engine::ui::EditBox*>(n); });
            engine::Node* confirm = engine::findByPicture(scene, "btn_name_off.png");
            if (!boxes.empty() && confirm) {
                auto* box = dynamic_cast<engine::ui::EditBox*>(boxes.front());
                if (box->getText().empty()) box->typeText("Mika");
                app->tapNode(confirm);
            } else {
                const engine::Size design = director->getDesignResolution();
                app->tap(engine::Vec2(design.width / 2, design.height / 2));
            }
            app->advance(0.5f);
        }
        ASSERT_NE(MainLayer::getInstance(), nullptr);

        playAllStoriesInTheirChats();

        // Back to the home screen, then every profile page is opened and closed again by its
        // back button, as a player would. The open guard refuses a page while another one
        // shows, so each opening must make a new page of its own.
        LayerManager& lm = *LayerManager::getInstance();
        engine::Node* chatBack = engine::findByPicture(lm.talkLayer(), "talk/btn_back.png");
        ASSERT_NE(chatBack, nullptr);
        app->tapNode(chatBack);
        app->advance(1.0f);
        ASSERT_FALSE(lm.talkLayer()->isVisible());
        engine::WeakRef<engine::Node> previous;
        for (int c = -1; c < 10; ++c) {
            SCOPED_TRACE(c < 0 ? std::string("the player's page") : "the page of character " + std::to_string(c));
            lm.showProfileLayer(c < 0, c);
            app->advance(1.0f);
            ASSERT_NE(ProfileLayer::getInstance(), nullptr);
            engine::Node* page = ProfileLayer::getInstance()->rootNode.get();
            ASSERT_NE(page, nullptr) << "the page did not open";
            ASSERT_TRUE(isInRunningScene(page));
            ASSERT_NE(page, previous.get()) << "a page of its own, not the one before";
            engine::Node* back = engine::findByPicture(page, "btn_back.png");
            ASSERT_NE(back, nullptr) << engine::dumpTree(page);
            previous = page;
            app->tapNode(back);
            app->advance(1.0f);
            engine::Node* left = previous.get();
            ASSERT_TRUE(!left || !isInRunningScene(left) || left->getChildrenCount() == 0)
                << "the back button closes the page";
        }
        lm.showCompleteStory(true);
        app->advance(2.0f);
        lm.showPopupComplete();
        app->advance(1.0f);
        for (int step = 0; step < 3; ++step) {
            lm.setupReview(step);
            app->advance(0.5f);
        }
        lifecycle.reset();
        EXPECT_TRUE(missing.empty()) << "missing: " << *missing.begin() << " (" << missing.size() << " in all)";
    }
}
