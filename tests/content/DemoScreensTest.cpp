// The demo pictures as a player meets them: screenshots of the language choice, the home talk
// list, a chat with its answer rows and a dialog, drawn by the software renderer into the build
// tree (screenshots/demo_pictures/), and a read-back of the row pictures that the game writes
// its own labels on: they must hold no dark pixels where those labels go.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "chat/TalkLayer.h"
#include "content/ContentPack.h"
#include "engine/director/Director.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TreeQuery.h"
#include "engine/ui/EditBox.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "game/AppLifecycle.h"
#include "game/Game.h"
#include "game/GameFixture.h"
#include "game/LayerManager.h"
#include "home/MainLayer.h"
#include "story/GameDataManager.h"

using namespace content;

namespace {

class DemoScreens : public GameFixture {
protected:
    void SetUp() override {
        // A 640 x 960 frame, so that one design point is one pixel of the screenshots.
        app = makeApp(engine::Size(640, 960));
        GameDataManager::resetInstance();
        renderer = engine::SdlRenderer::createOffscreen(640, 960);
        ASSERT_NE(renderer, nullptr);
        renderer->setViewScale(1, 1);
        app->useRenderer(renderer.get());
    }
    void TearDown() override {
        lifecycle.reset();
        if (app) app->useRenderer(nullptr);
        resetOverlayScreens();
        GameFixture::TearDown();
        renderer.reset();
    }

    engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }

    void shoot(const std::string& name) {
        app->advance(0.6f);
        app->step();
        engine::Image* img = renderer->readFramePixels();
        ASSERT_NE(img, nullptr);
        std::filesystem::create_directories("screenshots/demo_pictures");
        EXPECT_TRUE(img->savePng("screenshots/demo_pictures/" + name + ".png")) << name;
    }

    // Through the prologue as a player goes: taps, and a name when it is asked for.
    void playThroughPrologue() {
        for (int i = 0; i < 400 && !MainLayer::getInstance(); ++i) {
            engine::Scene* scene = running();
            auto boxes = engine::findAll(scene, [](engine::Node* n) { return dynamic_cast<engine::ui::EditBox*>(n); });
            engine::Node* confirm = engine::findByPicture(scene, "btn_name_off.png");
            if (!boxes.empty() && confirm) {
                auto* box = dynamic_cast<engine::ui::EditBox*>(boxes.front());
                if (box->getText().empty()) box->typeText("Mika");
                app->tapNode(confirm);
            } else {
                app->tap(Game::SCREEN_CENTER);
            }
            app->advance(0.5f);
        }
    }

    std::unique_ptr<engine::SdlRenderer> renderer;
    std::unique_ptr<AppLifecycle> lifecycle;
};

// A picture of the pack read back as RGBA.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    bool load(const std::string& path) {
        SDL_Surface* s = IMG_Load(path.c_str());
        if (!s) return false;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) return false;
        w = rgba->w;
        h = rgba->h;
        px.assign(static_cast<size_t>(w) * h * 4, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w * 4; ++x)
                px[static_cast<size_t>(y) * w * 4 + x] = static_cast<const uint8_t*>(rgba->pixels)[y * rgba->pitch + x];
        SDL_FreeSurface(rgba);
        return true;
    }
    // Pixels in the box that a reader would take for text: dark and mostly opaque.
    int darkPixels(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                n += p[3] > 128 && 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] < 140;
            }
        return n;
    }
};

}  // namespace

TEST_F(DemoScreens, LanguageChoiceHomeChatAndDialog) {
    lifecycle = AppLifecycle::create();
    ASSERT_TRUE(lifecycle->didFinishLaunching());
    app->advance(3.5f);
    engine::Node* japanese = engine::findByPicture(running(), "btn_language1_off.png");
    ASSERT_NE(japanese, nullptr) << "the language choice shows its buttons";
    shoot("language_choice");

    app->tapNode(japanese);
    app->advance(1.2f);
    playThroughPrologue();
    ASSERT_NE(MainLayer::getInstance(), nullptr);
    // Let a few characters write first, so that the talk list has rows.
    GameDataManager& story = *GameDataManager::getInstance();
    for (int i = 0; i < 120 && !(story.isUnlock(0) && story.isUnlock(1)); ++i) {
        app->advanceClock(300);
        app->advance(0.2f);
    }
    app->advance(1.f);
    EXPECT_NE(engine::findByPicture(running(), "talk_friend_off.png"), nullptr) << "the talk list has rows";
    shoot("home_talk_list");

    LayerManager& lm = *LayerManager::getInstance();
    lm.showTalkLayer(0);
    app->advance(0.5f);
    for (int i = 0; i < 240 && story.getMessageStatus(0) != "ready" && !story.isFinish(0); ++i) {
        app->advanceClock(30);
        app->advance(0.1f);
    }
    ASSERT_EQ(story.getMessageStatus(0), "ready") << "the first question has come";
    TalkLayer* talk = lm.talkLayer();
    engine::Node* answer = engine::findByPicture(talk->rootNode.get(), "TL_massage_off.png");
    ASSERT_NE(answer, nullptr);
    app->tapNode(answer);
    app->step();
    ASSERT_TRUE(talk->isChoiceOpen());
    if (engine::Node* panel = talk->getChoiceNode())
        if (engine::Node* row = panel->getChildByName("answerRow0")) app->tapNode(row);
    shoot("chat_answer_rows");

    const rapidjson::Document& ja = *loadedPack().locale["ja"];
    const auto& retry = ja["RETRY_TXT"];
    Game::getInstance()->showYNDialog(running(), "", retry[0].GetString(), retry[1].GetString(), retry[2].GetString(),
                                      nullptr, nullptr, false);
    ASSERT_NE(running()->getChildByName("YNNode"), nullptr);
    shoot("dialog");
}

// The rows and panels that the game labels itself carry no text of their own where the label goes.
TEST(DemoRowPictures, HoldNoTextWhereTheGameWritesItsLabel) {
    const std::string dir = loadedPack().dir + "/";
    const struct {
        const char* path;
        int x0, y0, x1, y1;  // where the label goes, in picture pixels (top left origin)
    } rows[] = {
        // Answer rows: a label 50 narrower than the row, 30 from its left edge, 70 high.
        {"TL/TL_massage_ques.jpg", 30, 5, 580, 75},
        {"TL/TL_massage_anser.png", 30, 5, 580, 75},
        // Talk-list rows: icon, name, last message, time and badge across the whole row.
        {"talk/talk_friend_off.png", 0, 0, 640, 118},
        {"talk/talk_friend_on.png", 0, 0, 640, 118},
        // Friend-list and album rows.
        {"mypage/mypage_friend_off.png", 0, 0, 640, 90},
        {"mypage/mypage_friend_on.png", 0, 0, 640, 90},
        // The review prompt's panel: the question and the answer buttons stand on its lower
        // part, inside the border.
        {"evaluation/evaluation.png", 48, 150, 512, 376},
    };
    for (const auto& r : rows) {
        Picture p;
        ASSERT_TRUE(p.load(dir + r.path)) << r.path;
        ASSERT_LE(r.x1, p.w) << r.path;
        ASSERT_LE(r.y1, p.h) << r.path;
        EXPECT_EQ(p.darkPixels(r.x0, r.y0, r.x1, r.y1), 0) << r.path;
    }
}
