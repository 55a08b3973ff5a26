// A full-screen screen at rest hides the home screen under it: the frame leaves out what it
// covers, a stretched one-pixel picture (the chat's background) is drawn as a plain fill, and
// only where the opaque pictures drawn after it leave it showing, and an opaque picture is
// copied without blending.
// The player must see the very same pixels either way: each screen is drawn with and without
// both and the two frames are compared pixel by pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "ViewerFixture.h"
#include "app/StoryToEnd.h"
#include "engine/director/Director.h"
#include "engine/render/DrawList.h"
#include "engine/testing/PictureCompare.h"

namespace {

class CoveredDrawTest : public ViewerFixture {
protected:
    struct Frame {
        engine::RefPtr<engine::Image> pixels;
        size_t commands = 0;
        uint64_t pixelsDrawn = 0;
    };
    // The current state drawn once more (the clock does not move between the two pictures).
    Frame draw(bool hiding) {
        engine::DrawList::setHidingCovered(hiding);
        engine::DrawList list;
        engine::Director::getInstance()->drawScene(list);
        engine::DrawList::setHidingCovered(true);
        renderer->setFastPaths(hiding);
        renderer->execute(list);
        renderer->setFastPaths(true);
        return {engine::RefPtr<engine::Image>(renderer->readFramePixels()), list.size(), renderer->pixelsDrawn()};
    }
    // The frame drawn with the skip equals the one without, and the skip left something out.
    // Returns the two frames' pixel counts (shown, full).
    std::pair<uint64_t, uint64_t> expectSamePixels(const std::string& what, bool leftOut = true) {
        const Frame shown = draw(true), full = draw(false);
        EXPECT_TRUE(shown.pixels && full.pixels) << what;
        if (!shown.pixels || !full.pixels) return {0, 0};
        if (leftOut) { EXPECT_LT(shown.commands, full.commands) << what << ": nothing was left out"; }
        const engine::PictureDifference differing = engine::differingPixels(shown.pixels.get(), full.pixels.get());
        EXPECT_EQ(differing.count, 0) << what << ": first at " << differing.firstX << "," << differing.firstY;
        if (differing.count) {
            shown.pixels->savePng("covered_" + what + "_shown.png");
            full.pixels->savePng("covered_" + what + "_full.png");
        }
        return {shown.pixelsDrawn, full.pixelsDrawn};
    }
    // The same, at every tenth of a second for `seconds` (slides and fades included).
    void expectSamePixelsFor(float seconds, const std::string& what) {
        for (int tenth = 1; tenth <= static_cast<int>(seconds * 10 + 0.5f); ++tenth) {
            app->advance(0.1f);
            expectSamePixels(what + " at " + std::to_string(tenth) + "/10 s", false);
        }
    }
    void SetUp() override {
        ViewerFixture::SetUp();
        renderer = engine::SdlRenderer::createOffscreen(640, 960);
        ASSERT_NE(renderer, nullptr);
        renderer->setViewScale(1, 1);
        app->useRenderer(renderer.get());
        DataManager::getInstance()->saveData("UNLOCKPIC_M_00", 2, true);
    }
    void TearDown() override {
        engine::DrawList::setHidingCovered(true);
        app->useRenderer(nullptr);
        ViewerFixture::TearDown();
        renderer.reset();
    }
    std::unique_ptr<engine::SdlRenderer> renderer;
};

TEST_F(CoveredDrawTest, HomeChatProfilePageAndViewerLookTheSame) {
    app->advance(0.5f);
    expectSamePixels("home screen", false);
    lm->showTalkLayer(0);
    expectSamePixelsFor(0.6f, "chat sliding in");
    ASSERT_TRUE(lm->isTalkLayer());
    expectSamePixels("chat");

    lm->showProfileLayer(false, 0);
    expectSamePixelsFor(0.6f, "profile page opening");
    expectSamePixels("profile page over the chat");

    lm->showGiftLayer(0, 2, true, nullptr, true, false);
    expectSamePixelsFor(1.5f, "viewer fading in");
    ASSERT_TRUE(lm->isGiftLayer());
    expectSamePixels("viewer");
}

TEST_F(CoveredDrawTest, AChatSlidingOutShowsTheHomeScreenAgain) {
    lm->showTalkLayer(0);
    app->advance(0.6f);
    expectSamePixels("chat");
    lm->talkLayer()->closeBtnCallback(nullptr, 0);
    expectSamePixelsFor(0.5f, "chat sliding out");
}

// The chat of a story answered to its end: its background is filled only between the header,
// the footer and the closing panel drawn over it, and looks the same.
TEST_F(CoveredDrawTest, AnAnsweredChatLooksTheSameWithItsBackgroundFilledOnlyWhereItShows) {
    // The home screen, which steps the story in the game, is not stepped here.
    answerStoryToEnd(*app, 0, 4000, true);
    ASSERT_TRUE(GameDataManager::getInstance()->isFinish(0)) << GameDataManager::getInstance()->getAnswered(0);
    lm->showTalkLayer(0);
    app->advance(1.0f);
    ASSERT_TRUE(lm->isTalkLayer());
    const auto [shown, full] = expectSamePixels("answered chat");
    // At most half of the frame drawn twice over.
    EXPECT_LE(shown, 640u * 960u * 3 / 2);
    EXPECT_LT(shown, full);
}

// While a screen slides in it covers only part of the view: nothing is left out.
TEST_F(CoveredDrawTest, ASlidingScreenHidesNothing) {
    lm->showTalkLayer(0);
    app->advance(0.05f);
    const Frame shown = draw(true), full = draw(false);
    EXPECT_EQ(shown.commands, full.commands);
}

}  // namespace
