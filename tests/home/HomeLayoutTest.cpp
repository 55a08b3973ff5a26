// Layout of the four pages on three device shapes (the design phone, a tall phone with a top
// inset, a tablet), and screenshots of every tab drawn by the software renderer.
#include "home/HomeFixture.h"

#include "engine/testing/ScreenGeometry.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"
#include "game/RecordingBridge.h"

namespace {

class TabletBridge : public RecordingBridge {
public:
    bool isTablet() override { return true; }
};

class HomeLayoutTest : public HomeFixture {
protected:
    // A home screen with something on every page: four characters with unread counts and an
    // unanswered mark, the double-speed row, an unread question, two stills and an ending.
    void startBusyHome() {
        const int64_t t = now();
        seedCharacter(0, t - 40, 12);
        seedCharacter(1, t - 10, 0, true);
        seedCharacter(2, t - 30, 2);
        seedCharacter(3, t - 20, 0);
        store()->saveData("myname", std::string("Mika"), true);
        store()->saveData("lastVideoTime", std::to_string(t - 1000), true);
        store()->saveData("lastProfile2Time", std::to_string(t), true);
        store()->saveData("PROFILE2_SHOW_CNUM", 2, true);
        store()->saveData("PROFILE2_SHOW_QNUM", 4, true);
        store()->saveData("UNLOCK_STILL_M_0", true, true);
        store()->saveData("UNLOCK_STILL_M_2", true, true);
        store()->saveData("StillWatched_M_2", true, true);
        store()->saveData("UNLOCK_END_01", true, true);
        startHome();
        app->advance(1.0f);
    }
};

}  // namespace

TEST_F(HomeLayoutTest, EveryPageFitsBetweenHeaderAndTabsOnEachShape) {
    struct Shape {
        const char* name;
        engine::Size frame;
        float inset;
        bool tablet;
    };
    for (const Shape& s : {Shape{"phone 640x960", {640, 960}, 0, false},
                           Shape{"tall phone with a notch", {1080, 2400}, 132, false},
                           Shape{"tablet 1536x2048", {1536, 2048}, 0, true}}) {
        SCOPED_TRACE(s.name);
        TearDown();
        SetUp();
        std::unique_ptr<TabletBridge> bridge;
        if (s.tablet) bridge = std::make_unique<TabletBridge>();
        engine::SafeAreaInsets insets;
        insets.top = s.inset;
        useFrame(s.frame, insets);
        ASSERT_EQ(CommonFunction::getInstance()->isTablet(), s.tablet);
        startBusyHome();

        const float W = Game::SCREEN_SIZE.width, H = Game::SCREEN_SIZE.height;
        const float headerBottom = H - home->headerBg()->getBoundingBox().size.height;
        const float tabsTop = home->_footerTop;
        EXPECT_LT(tabsTop, headerBottom);
        EXPECT_FLOAT_EQ(home->tabButton(3)->getBoundingBox().getMaxX(), W) << "four tabs span the width";

        engine::ui::ScrollView* views[4] = {home->friendScroll(), home->talkScroll(), home->albumScroll(),
                                            home->otherScrollView()};
        for (int tab = 0; tab < 4; ++tab) {
            SCOPED_TRACE(tab);
            app->tapNode(home->tabButton(tab));
            ASSERT_EQ(home->currentTab(), tab);
            engine::ui::ScrollView* v = views[tab];
            ASSERT_NE(v, nullptr);
            const engine::Rect box = engine::worldBox(v);
            EXPECT_NEAR(box.getMinY(), tabsTop, 0.5f) << "the list ends on the tabs";
            EXPECT_LE(box.getMaxY(), headerBottom + 1) << "and stays under the header";
            EXPECT_FLOAT_EQ(box.size.width, W);
            EXPECT_GE(box.size.height, 0.f);
        }
        // The settings page on first view: each of its parts is shown whole or lies wholly
        // below the tabs, to be scrolled to; none is cut by the tab bar.
        {
            app->tapNode(home->tabButton(3));
            app->step();
            const engine::Rect view = engine::worldBox(home->otherScrollView());
            for (engine::Node* n : home->otherScrollView()->getInnerContainer()->getChildren()) {
                if (!n->isVisible()) continue;
                const engine::Rect b = engine::worldBox(n);
                const bool whole = b.getMinY() >= view.getMinY() - 0.5f && b.getMaxY() <= view.getMaxY() + 0.5f;
                const bool below = b.getMaxY() <= view.getMinY() + 0.5f;
                EXPECT_TRUE(whole || below) << n->describePicture() << " from y " << b.getMinY() << " to " << b.getMaxY()
                                            << ", the tabs at " << view.getMinY();
            }
        }
        // The character rows' containers are as wide as the screen, their buttons at its left.
        auto rows = engine::findAll(home->talkScroll(), [](engine::Node* n) {
            return dynamic_cast<engine::ui::Layout*>(n) && n->getContentSize().height == 118;
        });
        ASSERT_EQ(rows.size(), 4u);
        for (engine::Node* r : rows) {
            EXPECT_FLOAT_EQ(engine::worldBox(r).getMinX(), 0);
            EXPECT_FLOAT_EQ(engine::worldBox(r).size.width, W);
        }
    }
}

TEST_F(HomeLayoutTest, ScreenshotsOfEveryTab) {
    useFrame(engine::Size(640, 960));
    std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createOffscreen(640, 960);
    ASSERT_NE(renderer, nullptr);
    EXPECT_STREQ(renderer->name(), "software");
    renderer->setViewScale(1, 1);
    app->useRenderer(renderer.get());
    startBusyHome();
    ASSERT_TRUE(home->isSpeedOfferShown());
    ASSERT_TRUE(home->_profile2Ready);

    const std::string dir = "screenshots/home/";
    ASSERT_TRUE(engine::FileUtils::createDirectories(dir));
    const char* names[4] = {"friends", "talk", "album", "settings"};
    for (int tab : {1, 0, 2, 3}) {
        SCOPED_TRACE(names[tab]);
        app->tapNode(home->tabButton(tab));
        app->step();
        engine::Image* shot = renderer->readFramePixels();
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->getWidth(), 640);
        EXPECT_EQ(shot->getHeight(), 960);
        EXPECT_TRUE(shot->savePng(dir + names[tab] + ".png"));
        // Something is drawn: the header and the page differ from the tab bar.
        EXPECT_NE(shot->pixelAt(320, 40).r + shot->pixelAt(320, 40).g * 256,
                  shot->pixelAt(320, 900).r + shot->pixelAt(320, 900).g * 256);
    }
    app->useRenderer(nullptr);
}
