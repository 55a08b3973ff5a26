// The chat frame on a classic phone and on a tall one with a notch, and screenshots of the
// chat's main states written to the build tree for a person to look at.
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "ChatFixture.h"
#include "engine/testing/ScreenGeometry.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Image.h"
#include "engine/scene/Sprite.h"

namespace {

class ChatLayoutTest : public ChatFixture {
protected:
    void answerSome(int c, int answers) {
        openChat(c);
        for (int given = 0, i = 0; given < answers && i < 40; ++i) {
            ASSERT_TRUE(waitForMessage(c));
            const std::string status = story().getMessageStatus(c);
            if (status == "ready") {
                answerByTaps(c, 0);
                ++given;
            } else if (status == "auto") {
                app->advanceClock(20);
                app->advance(0.2f);
            } else {
                break;
            }
        }
        ASSERT_TRUE(waitForMessage(c));
        app->advance(0.5f);
    }

    void shoot(const std::string& name) {
        app->advance(1.2f);  // meter fills and bursts settle
        app->step();
        engine::Image* img = renderer->readFramePixels();
        ASSERT_NE(img, nullptr);
        // Into the build tree, beside the resource folder the tests read, wherever they run from.
        const char* resources = std::getenv("TEST_RESOURCE_DIR");
        const std::filesystem::path folder =
            (resources ? std::filesystem::path(resources).parent_path() : std::filesystem::current_path()) /
            "screenshots" / "chat";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(img->savePng((folder / (name + ".png")).string()));
        // Each shot is of a new state: a good part of the screen changed since the last one.
        if (lastShot) { EXPECT_GT(changedShare(lastShot.get(), img), 0.03) << name << " looks like the shot before"; }
        lastShot = img;
    }
    // The share of sampled pixels that differ clearly between two frames of the same size.
    static double changedShare(engine::Image* a, engine::Image* b) {
        int differ = 0, all = 0;
        for (int y = 0; y < a->getHeight(); y += 4)
            for (int x = 0; x < a->getWidth(); x += 4) {
                const engine::Color4B p = a->pixelAt(x, y), q = b->pixelAt(x, y);
                differ += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
                ++all;
            }
        return static_cast<double>(differ) / all;
    }
    void useSoftwareRenderer() {
        renderer = engine::SdlRenderer::createOffscreen(640, 960);
        ASSERT_NE(renderer, nullptr);
        renderer->setViewScale(1, 1);
        app->useRenderer(renderer.get());
    }
    void TearDown() override {
        if (renderer) app->useRenderer(nullptr);
        lastShot = nullptr;
        ChatFixture::TearDown();
        renderer.reset();
    }

    std::unique_ptr<engine::SdlRenderer> renderer;
    engine::RefPtr<engine::Image> lastShot;
};

}  // namespace

TEST_F(ChatLayoutTest, FrameFitsTheVisibleAreaOnAClassicAndATallPhone) {
    const Shape shapes[] = {{engine::Size(640, 960), 0}, {engine::Size(720, 1560), 88}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.frame.height));
        start(shape);
        answerSome(1, 2);
        if (HasFatalFailure()) return;
        const float W = Game::SCREEN_SIZE.width, H = Game::SCREEN_SIZE.height;
        const engine::Rect visible(0, 0, W, H);
        engine::Rect header = engine::worldBox(talk()->getHeader());
        EXPECT_NEAR(header.getMaxY(), H, 0.5f);
        EXPECT_NEAR(header.size.width, W, 0.5f);
        if (shape.topInset > 30) {
            EXPECT_NEAR(header.size.height, Game::getInstance()->safeTopInset + 49, 0.5f);
        }
        EXPECT_TRUE(engine::within(header, visible));
        EXPECT_TRUE(engine::within(engine::worldBox(talk()->getMeter()), visible));
        const engine::Rect footer = engine::worldBox(talk()->getFooter());
        EXPECT_TRUE(engine::within(footer, visible));
        EXPECT_NEAR(footer.getMinY(), Game::SCREEN_SAFE_BOTTOM, 0.5f);

        // The list lies between the footer and the header, and its newest row is in view.
        const engine::Rect view = engine::worldBox(list());
        EXPECT_GE(view.getMinY(), footer.getMaxY() - 0.5f);
        EXPECT_LE(view.getMaxY(), header.getMinY() + 0.5f);
        engine::Node* newest = nullptr;
        for (engine::Node* n : rows()->getChildren())
            if (!newest || engine::worldBox(n).getMinY() < engine::worldBox(newest).getMinY()) newest = n;
        ASSERT_NE(newest, nullptr);
        EXPECT_TRUE(engine::within(engine::worldBox(newest), view, 1.f))
            << "newest row " << engine::worldBox(newest).getMinY() << ".." << engine::worldBox(newest).getMaxY() << " view "
            << view.getMinY() << ".." << view.getMaxY();

        // With the panel open the list stands on the panel, not behind it.
        app->tapNode(answerButton());
        ASSERT_TRUE(talk()->isChoiceOpen());
        EXPECT_NEAR(engine::worldBox(list()).getMinY(), Game::SCREEN_SAFE_BOTTOM + 440, 0.5f);
    }
}

// The background picture is stretched to the screen whatever its own size.
TEST_F(ChatLayoutTest, TheBackgroundFillsTheScreenWhateverItsPictureSize) {
    ASSERT_TRUE(app->makePicture("TL/bg.png", 4, 4));
    openChat(0);
    engine::Node* bg = engine::findByPicture(root(), "TL/bg.png");
    ASSERT_NE(bg, nullptr);
    const engine::Rect box = engine::worldBox(bg);
    EXPECT_NEAR(box.size.width, Game::SCREEN_SIZE.width, 0.5f);
    EXPECT_NEAR(box.size.height, Game::SCREEN_SIZE.height, 0.5f);
}

TEST_F(ChatLayoutTest, ScreenshotsOfTheChatStates) {
    useSoftwareRenderer();
    if (HasFatalFailure()) return;
    answerSome(0, 2);
    if (HasFatalFailure()) return;
    shoot("mid_story");
    for (int i = 0; i < 40 && story().getMessageStatus(0) != "mail"; ++i) {
        ASSERT_TRUE(waitForMessage(0));
        if (story().getMessageStatus(0) == "ready") answerByTaps(0, 0);
        if (story().getMessageStatus(0) == "auto") {
            app->advanceClock(20);
            app->advance(0.2f);
        }
    }
    ASSERT_EQ(story().getMessageStatus(0), "mail");
    tapInList(newestInList("mailCard"));
    app->advance(3.f);
    shoot("mail_viewer");
    app->tapNode(talk()->getMailNode()->getChildByName("mailClose"));
    app->step();
    // The next question, with its panel open and a row selected.
    for (int i = 0; i < 40 && story().getMessageStatus(0) != "ready"; ++i) {
        ASSERT_TRUE(waitForMessage(0));
        const std::string status = story().getMessageStatus(0);
        if (status == "mail") {
            tapInList(newestInList("mailCard"));
            app->advance(8.f);
            app->tapNode(talk()->getMailNode()->getChildByName("mailClose"));
            app->step();
        } else if (status != "ready") {
            app->advanceClock(20);
            app->advance(0.2f);
        }
    }
    ASSERT_EQ(story().getMessageStatus(0), "ready");
    app->advance(0.5f);
    app->tapNode(answerButton());
    ASSERT_TRUE(talk()->isChoiceOpen());
    app->tapNode(choiceRow(0));
    shoot("answer_panel");
    ASSERT_TRUE(talk()->isChoiceOpen());
    app->tapNode(topSendButton());
    app->advance(0.5f);
    playStory(0, 0);
    if (HasFatalFailure()) return;
    shoot("good_end");
    app->tapNode(engine::findByPicture(root(), "btn_back.png"));
    app->advance(0.3f);

    openChat(1);
    ASSERT_TRUE(waitForMessage(1));
    answerByTaps(1, 1);
    shoot("recovery_offer");
    playStory(1, 1);
    if (HasFatalFailure()) return;
    shoot("bad_end");
}

// A short one-line answer narrows its bubble, whose pictures are cut into left and right halves.
// The middle strip's sides must run on in the caps' borders, with no step in or out: on every
// row of the strip the bubble's outermost columns are those of the caps' rows next to it.
TEST_F(ChatLayoutTest, ANarrowedAnswerBubbleKeepsStraightSides) {
    useSoftwareRenderer();
    if (HasFatalFailure()) return;
    playStory(0, 0);
    if (HasFatalFailure()) return;
    // A narrowed bubble is the answer container with both halves of the top cap; the narrowest
    // one shows a step best. `caps` spans the two halves: from the left edge to the tail's tip.
    auto topCaps = [](engine::Node* n, int& count) {
        engine::Rect box;
        count = 0;
        for (engine::Node* c : n->getChildren())
            if (c->describePicture().find("tl_fukidashi_player_top.png") != std::string::npos) {
                box = count++ ? box.unionWithRect(engine::worldBox(c)) : engine::worldBox(c);
            }
        return box;
    };
    engine::Node* bubble = nullptr;
    engine::Rect caps;
    for (engine::Node* n : rows()->getChildren()) {
        int count = 0;
        const engine::Rect box = topCaps(n, count);
        if (count == 2 && (!bubble || box.size.width < caps.size.width)) {
            bubble = n;
            caps = box;
        }
    }
    ASSERT_NE(bubble, nullptr) << "the story has no short one-line answer";
    scrollIntoView(bubble);
    app->advance(1.5f);  // the heart burst after the last answer has played
    app->step();
    engine::Image* img = renderer->readFramePixels();
    ASSERT_NE(img, nullptr);
    int count = 0;
    caps = topCaps(bubble, count);  // where the scroll put it

    engine::Node* middle = nullptr;
    for (engine::Node* c : bubble->getChildren())
        if (c->describePicture().find("tl_fukidashi_player_pxle.png") != std::string::npos) middle = c;
    ASSERT_NE(middle, nullptr);
    const engine::Rect strip = engine::worldBox(middle);
    ASSERT_GT(strip.size.height, 4.f);
    // The list's own background, beside the bubble near the screen's right edge.
    const engine::Color4B background = img->pixelAt(635, 960 - static_cast<int>(strip.getMidY()));
    auto isBackground = [&](int x, int y) {
        const engine::Color4B p = img->pixelAt(x, y);
        return std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) < 24;
    };
    // The bubble's outermost columns on a pixel row (the time label stands further left).
    const int from = static_cast<int>(caps.getMinX()) - 6, to = static_cast<int>(caps.getMaxX()) + 2;
    auto sides = [&](int y) {
        std::pair<int, int> lr(-1, -1);
        for (int x = from; x < to; ++x)
            if (!isBackground(x, y)) {
                if (lr.first < 0) lr.first = x;
                lr.second = x;
            }
        return lr;
    };
    // The strip's rows, and the caps' rows next to them (the tail is at the top cap's top).
    const int stripTop = 960 - static_cast<int>(std::floor(strip.getMaxY())) + 1;
    const int stripBottom = 960 - static_cast<int>(std::ceil(strip.getMinY())) - 2;
    ASSERT_LT(stripTop, stripBottom);
    const std::pair<int, int> above = sides(stripTop - 3), below = sides(stripBottom + 3);
    ASSERT_GE(above.first, from + 1);
    EXPECT_EQ(above, below) << "the caps' sides differ";
    for (int y = stripTop; y <= stripBottom; ++y)
        EXPECT_EQ(sides(y), above) << "row " << y << ": the middle strip's side steps off the caps' border";
}
