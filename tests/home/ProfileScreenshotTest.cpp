#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "chat/Profile2Layer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Image.h"
#include "engine/testing/TestApp.h"
#include "engine/ui/EditBox.h"
#include "game/Game.h"
#include "home/ProfileFixture.h"

namespace {

// The side-story screen and the profile pages drawn by the software renderer on a 640x960
// frame; the pictures go to screenshots/<screen>/ in the build tree.
class ProfileScreenshotTest : public ProfileFixture {
protected:
    void SetUp() override {
        app = makeApp(engine::Size(640, 960));
        // Kept for the whole process: textures made while it draws may outlive the test.
        static engine::SdlRenderer* renderer = engine::SdlRenderer::createOffscreen(640, 960).release();
        ASSERT_NE(renderer, nullptr);
        renderer->setViewScale(1, 1);
        this->renderer = renderer;
        app->useRenderer(renderer);
        startScene();
        // The screen metrics are measured once per process.
        if (Game::SCREEN_SIZE.width != 640 || Game::SCREEN_SIZE.height != 960) GTEST_SKIP() << "metrics of an earlier test";
    }
    void TearDown() override {
        ProfileFixture::TearDown();
    }
    // Draws a frame and writes it; the picture must show more than one colour.
    void shot(const std::string& screen, const std::string& name) {
        app->step();
        engine::Image* img = renderer->readFramePixels();
        ASSERT_NE(img, nullptr);
        const std::string dir = "screenshots/" + screen;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(img->savePng(dir + "/" + name + ".png"));
        const engine::Color4B a = img->pixelAt(20, 20), b = img->pixelAt(320, 600);
        EXPECT_FALSE(a.r == b.r && a.g == b.g && a.b == b.b) << name << " is one flat colour";
    }

    engine::SdlRenderer* renderer = nullptr;
};

}  // namespace

TEST_F(ProfileScreenshotTest, SideStoryScreenBeforeAndAfterTheUnlock) {
    DataManager::getInstance()->saveData("UNLOCKPIC_M_00", 2, true);
    data->updateProfile2(0, 0, 0);
    data->updateProfile2(0, 1, 1);
    lm->showProfile2(0, 2);
    app->advance(0.3f);
    shot("sidestory", "offer");
    Profile2Layer* screen = lm->profile2Layer();
    screen->getList()->setInnerContainerPosition(engine::Vec2(0, -700));
    shot("sidestory", "picture_post");
    screen->profile2VideoBtnCallback(nullptr, 2);
    shot("sidestory", "unlock_dialog");
    screen->showVideo();
    screen->getList()->setInnerContainerPosition(engine::Vec2(0, -1));
    shot("sidestory", "end_card");
}

TEST_F(ProfileScreenshotTest, CharacterPageWithLockedAndUnlockedFields) {
    openCharacter(3);
    shot("profile", "character_locked");
    profile->getScrollView()->jumpToBottom();
    shot("profile", "character_locked_fields");
    profile->closeBtnCallback(nullptr, 0);

    app->advanceClock(2);
    app->step();
    DataManager::getInstance()->saveData("UNLOCKPIC_M_00", 3, true);
    data->updateProfile2(0, 0, 0);
    openCharacter(0);
    shot("profile", "character_unlocked");
    profile->getScrollView()->jumpToBottom();
    shot("profile", "character_unlocked_fields");
}

TEST_F(ProfileScreenshotTest, PlayerPageAndNamePanel) {
    DataManager::getInstance()->saveData("myname", std::string("Aoi"), true);
    data->updateMyIcon(3);
    openMine();
    shot("profile", "player");
    profile->changeNameBtnCallback(nullptr);
    profile->confirmBtnCallback(nullptr);  // empty: the warning shows
    shot("profile", "name_panel");
}
