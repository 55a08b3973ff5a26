// A store whose file cannot be written: the player sees their game, is told once in the game's
// own dialog and in the chosen language that progress cannot be saved, and plays on.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/director/Director.h"
#include "engine/platform/FaultyDisk.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TreeQuery.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "game/AppLifecycle.h"
#include "game/GameFixture.h"
#include "game/MainScene.h"
#include "game/SaveNotice.h"
#include "game/StartScene.h"
#include "story/GameDataManager.h"

namespace {

class SaveNoticeTest : public GameFixture {
protected:
    // This replaces the base SetUp without calling it and stops short of launching, because each
    // test must first bring the store into its own failing state.
    void SetUp() override {
        app = makeApp(engine::Size(640, 960));
        save_notice::reset();
        GameDataManager::resetInstance();
    }
    // A failed assertion in here leaves just this helper, and the test body goes on. Call it after
    // the store has been opened or has refused to open.
    void launch() {
        LocaleManager::getInstance()->reload();
        lifecycle = AppLifecycle::create();
        ASSERT_TRUE(lifecycle->didFinishLaunching());
    }
    engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }
    // Null means either that no scene is running or that the running scene has no dialog of that
    // name.
    engine::Node* notice() { return running() ? running()->getChildByName("YNNode") : nullptr; }
    std::string path() const { return app->writablePath() + engine::KeyValueStore::kFileName; }

    std::unique_ptr<AppLifecycle> lifecycle;
};

}  // namespace

TEST_F(SaveNoticeTest, FirstRunOverAFolderTellsOnceInTheChosenLanguage) {
    // A directory standing where the store's file belongs makes the open fail without any faulty
    // disk.
    std::filesystem::create_directories(path());
    EXPECT_FALSE(app->store().open(path()));
    launch();
    // 3.4 s carries the run past the splash to the language choice.
    app->advance(3.4f);
    StartScene* start = layerOf<StartScene>(running());
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(notice(), nullptr) << "no language chosen yet";

    app->tapNode(engine::findByPicture(start, "btn_language3_off.png"));
    app->advance(1.5f);
    ASSERT_NE(notice(), nullptr);
    // The title is looked up after the tap, so it comes in the language just chosen; the literal
    // below pins it to Traditional Chinese.
    const std::string title = LocaleManager::getInstance()->getString(save_notice::kTitleKey, "");
    EXPECT_EQ(title, "無法儲存進度");
    EXPECT_NE(engine::findByText(notice(), title), nullptr);
    EXPECT_NE(engine::findByText(notice(), "本次進度不會保留"), nullptr);
    // The notice has one answer: its one button spans the panel.
    app->tapNode(engine::findByPicture(notice(), "left_on.png"));
    app->advance(0.5f);
    EXPECT_EQ(notice(), nullptr);
    // Five more seconds give the notice time to come up again if its once-only rule were broken.
    app->advance(5.f);
    EXPECT_EQ(notice(), nullptr) << "shown once";
    EXPECT_TRUE(save_notice::shown());
}

TEST_F(SaveNoticeTest, SavedGameOnAReadOnlyDiskIsShownWithTheNotice) {
    {
        // The save is written and closed while the disk still works, so that the read-only open
        // below finds a real file to read.
        ASSERT_TRUE(app->store().open(path()));
        DataManager* data = DataManager::getInstance();
        data->saveData("SelectLanguage", "sh", true);
        data->saveData("KEY_LANGUAGE", LocaleManager::kSimplifiedChinese, true);
        data->saveData("gender", "F", true);
        // A first play time 1000 s before the virtual clock's start makes this a game begun
        // earlier.
        data->saveData("FirstPlayTime_F", std::to_string(kEpoch - 1000), true);
        data->saveData("isFirstTime", false, true);
        app->store().close();
    }
    platformtest::FaultyDisk disk;
    disk.readOnly = true;
    // Open reports false because nothing can be written, yet the saved values are still read:
    // reaching MainScene below depends on them.
    EXPECT_FALSE(app->store().open(path()));
    EXPECT_FALSE(app->store().unsavedReason().empty());
    // Kept for the whole process: textures made while it draws may outlive the test.
    static engine::SdlRenderer* renderer = engine::SdlRenderer::createOffscreen(640, 960).release();
    ASSERT_NE(renderer, nullptr);
    renderer->setViewScale(1, 1);
    // The renderer is attached before launch, so the scenes are drawn by it, and detached again
    // before the test ends because it outlives the app.
    app->useRenderer(renderer);
    launch();
    app->advance(4.f);
    ASSERT_NE(layerOf<MainScene>(running()), nullptr) << "the saved game was not read";
    ASSERT_NE(notice(), nullptr);
    EXPECT_NE(engine::findByText(notice(), "无法保存进度"), nullptr);
    app->advance(2.f);
    engine::Image* img = renderer->readFramePixels();
    ASSERT_NE(img, nullptr);
    std::filesystem::create_directories("screenshots/store");
    EXPECT_TRUE(img->savePng("screenshots/store/progress-not-saved.png"));
    app->useRenderer(nullptr);
    // Changes are kept in memory for the run; the file stays as it was.
    DataManager::getInstance()->saveData("isFirstTime", true, true);
    app->store().close();
    disk.readOnly = false;
    ASSERT_TRUE(app->store().open(path()));
    // The file holds false, while the value set in memory and the default passed here are both
    // true. Reading false therefore proves that it came from the untouched file.
    EXPECT_FALSE(DataManager::getInstance()->loadData("isFirstTime", true, true));
    app->store().close();
}
