// The demo pictures where the screens put them: the avatar pop-up of the story viewer closes by
// a tap on the close button its picture draws (found from the picture's pixels, not from the
// screen's code), and the player page's avatar and avatar buttons stand on its wall, clear of
// the statistics rows, on the phone and on the tablet shape.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/ContentPack.h"
#include "content/PicturePixels.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/ScreenGeometry.h"
#include "engine/testing/TreeQuery.h"
#include "engine/ui/Button.h"
#include "game/RecordingBridge.h"
#include "home/HomeFixture.h"
#include "home/ProfileLayer.h"
#include "viewers/CompleteLayer.h"
#include "viewers/GiftLayer.h"
#include "viewers/ViewerFixture.h"

using namespace content;

namespace {

using engine::describe;
using engine::worldBox;

class AvatarPopup : public ViewerFixture {};

}  // namespace

TEST_F(AvatarPopup, ClosesByATapOnTheCloseButtonItsPictureDraws) {
    const struct {
        int language;
        const char* folder;
    } cases[] = {{LocaleManager::kJapanese, ""}, {LocaleManager::kSimplifiedChinese, "sh/"}, {LocaleManager::kTraditionalChinese, "zh/"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        TearDown();
        SetUp();
        setLanguage(c.language);
        DataManager::getInstance()->saveData("UNLOCKPIC_M_00", 2, true);
        GameDataManager* data = GameDataManager::getInstance();
        GiftLayer* viewer = lm->giftLayer();
        lm->showGiftLayer(0, 2, true, nullptr, true, false);
        app->advance(1.2f);
        // Page by page until the pop-up stands.
        engine::Node* popup = nullptr;
        for (int i = 0; i < 10 && !(popup && popup->getChildrenCount() > 0); ++i) {
            app->tapNode(viewer->getNextPageButton());
            app->advance(0.5f);
            popup = viewer->getPopupNode();
        }
        ASSERT_TRUE(popup && popup->getChildrenCount() > 0) << "the story brings up the pop-up";
        const int page = viewer->getNowPage();
        engine::Node* frame = engine::findByPicture(popup, "tl_popup_pict.png");
        ASSERT_NE(frame, nullptr);

        // Where the picture draws its close button, in its own pixels.
        const auto pixels = readPixels(loadedPack().dir + "/" + c.folder + "TL/tl_popup_pict.png");
        ASSERT_TRUE(pixels);
        const auto mark = largestDarkPatch(*pixels);
        ASSERT_TRUE(mark) << "the picture draws no close button";
        const float mx = (mark->x0 + mark->x1) / 2.f, my = (mark->y0 + mark->y1) / 2.f;
        app->tap(frame->convertToWorldSpace(engine::Vec2(mx, pixels->h - my)));

        EXPECT_EQ(popup->getChildrenCount(), 0u) << "the drawn close button closes the pop-up";
        EXPECT_EQ(data->getMyIconNum(), 2) << "the avatar is given";
        // The story goes on.
        app->tapNode(viewer->getNextPageButton());
        app->advance(0.5f);
        EXPECT_EQ(viewer->getNowPage(), page + 1);
    }
}

namespace {

class TabletBridge : public RecordingBridge {
public:
    bool isTablet() override { return true; }
};

// A home screen started afresh on the design phone or on the tablet shape; the bridge that
// makes it a tablet lives as long as the caller keeps it.
class ShapedHome : public HomeFixture {
protected:
    std::unique_ptr<TabletBridge> startOn(bool tablet) {
        TearDown();
        SetUp();
        std::unique_ptr<TabletBridge> bridge;
        if (tablet) bridge = std::make_unique<TabletBridge>();
        useFrame(tablet ? engine::Size(1536, 2048) : engine::Size(640, 960));
        offersQuiet();
        startHome();
        return bridge;
    }
};

class PlayerPage : public ShapedHome {};

}  // namespace

TEST_F(PlayerPage, AvatarAndAvatarButtonsStandOnTheWallClearOfTheStatistics) {
    // Four avatars (the one in use and three buttons) and all ten, whose nine buttons must
    // still share the room beside the avatar.
    for (const auto& [tablet, owned] : {std::pair{false, 4}, {true, 4}, {false, 10}, {true, 10}}) {
        SCOPED_TRACE(std::string(tablet ? "tablet, " : "phone, ") + std::to_string(owned) + " avatars");
        const std::unique_ptr<TabletBridge> bridge = startOn(tablet);
        story()->updateMyIcon(owned);
        layers()->showProfileLayer(true, -1);
        app->step();
        engine::Node* root = layers()->profileLayer()->rootNode.get();
        ASSERT_NE(root, nullptr);

        engine::Node* wall = engine::findByPicture(root, "profile_wall_player.png");
        ASSERT_NE(wall, nullptr);
        const engine::Rect wallBox = worldBox(wall);
        std::vector<engine::Rect> avatars;
        int buttons = 0;
        for (engine::Node* n : engine::findAll(root, [](engine::Node* n) {
                 return n->isVisibleInTree() && n->describePicture().find("icon_mypage_") != std::string::npos &&
                        (dynamic_cast<engine::ui::Button*>(n) || dynamic_cast<engine::Sprite*>(n));
             })) {
            avatars.push_back(worldBox(n));
            buttons += dynamic_cast<engine::ui::Button*>(n) != nullptr;
        }
        EXPECT_EQ(buttons, owned - 1);
        ASSERT_EQ(avatars.size(), static_cast<size_t>(owned));
        // The statistics: each title and the value on its row.
        std::vector<engine::Rect> rows;
        LocaleManager* texts = LocaleManager::getInstance();
        for (int r = 0; r < 4; ++r) {
            engine::Node* title = engine::findByText(root, texts->getString("PLAYER_PROFILE_TXT", std::vector<int>{r}, ""));
            ASSERT_NE(title, nullptr) << r;
            const engine::Rect t = worldBox(title);
            rows.push_back(t);
            for (engine::Node* n : engine::findAll(root, [](engine::Node* n) { return dynamic_cast<engine::Label*>(n); })) {
                const engine::Rect v = worldBox(n);
                if (n != title && std::abs(v.getMidY() - t.getMidY()) < 1 && v.getMinX() > wallBox.getMidX()) rows.push_back(v);
            }
        }
        EXPECT_EQ(rows.size(), 8u) << "four titles and four values";
        // The lines under the name and under each row.
        std::vector<engine::Rect> lines;
        for (engine::Node* n : engine::findAll(root, [](engine::Node* n) {
                 return n->isVisibleInTree() && n->describePicture().find("list_border.png") != std::string::npos;
             }))
            lines.push_back(worldBox(n));
        EXPECT_EQ(lines.size(), 5u);
        for (size_t i = 0; i < avatars.size(); ++i) {
            const engine::Rect& a = avatars[i];
            for (const engine::Rect& line : lines)
                EXPECT_FALSE(engine::overlaps(a, line)) << "avatar " << describe(a) << " across the line " << describe(line);
            for (size_t j = 0; j < i; ++j) EXPECT_FALSE(engine::overlaps(a, avatars[j])) << describe(a) << " over " << describe(avatars[j]);
        }
        for (const engine::Rect& a : avatars) {
            EXPECT_TRUE(wallBox.containsPoint(engine::Vec2(a.getMinX() + 1, a.getMinY() + 1)) &&
                        wallBox.containsPoint(engine::Vec2(a.getMaxX() - 1, a.getMaxY() - 1)))
                << "avatar " << describe(a) << " off the wall " << describe(wallBox);
            for (const engine::Rect& row : rows) EXPECT_FALSE(engine::overlaps(a, row)) << "avatar " << describe(a) << " over " << describe(row);
        }
        // The page object lives for the process; the next round opens it afresh.
        layers()->profileLayer()->closeBtnCallback(nullptr, 0);
    }
}

namespace {
class CompletionScreen : public ShapedHome {};
}  // namespace

// The side-story completion screen: the ten locks, each on its own portrait, and the
// "COMPLETE" letters all on the screen and clear of each other, on both screen shapes; the
// picture's heart stays out of the letters' band.
TEST_F(CompletionScreen, TheLockGridAndTheLettersFitTheScreen) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        const std::unique_ptr<TabletBridge> bridge = startOn(tablet);
        // One character's side stories complete: the album view opens with its lock lifted.
        for (int p = 0; p < 8; ++p) story()->updateProfile2(2, p, p);
        layers()->showCompleteProfile2(-1);
        app->step();
        CompleteLayer* screen = layers()->completeLayer();
        ASSERT_NE(screen->getProfile2Picture(), nullptr);
        const engine::Rect picture = worldBox(screen->getProfile2Picture());
        const engine::Rect shown(0, 0, Game::SCREEN_SIZE.width, Game::SCREEN_SIZE.height);
        std::vector<engine::Rect> parts;
        for (int i = 0; i < 10; ++i) parts.push_back(worldBox(screen->getLock(i)));
        for (engine::Node* l : screen->getLetterNode()->getChildren()) parts.push_back(worldBox(l));
        ASSERT_EQ(parts.size(), 18u);
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(engine::within(parts[i], shown) && engine::within(parts[i], picture)) << i << " " << describe(parts[i]);
            for (size_t j = 0; j < i; ++j) EXPECT_FALSE(engine::overlaps(parts[i], parts[j])) << describe(parts[i]) << " over " << describe(parts[j]);
        }
        screen->closeBtnCallback(nullptr);
    }

    // The heart is drawn in the picture's own colour; none of it lies where the letters stand.
    const std::optional<Pixels> art = readPixels(loadedPack().dir + "/complete/illust_complete_02.png");
    ASSERT_TRUE(art.has_value());
    int heart = 0;
    for (int y = 145; y < 235; ++y)
        for (int x = 55; x < 585; ++x) {
            const Pixels::Rgba c = art->at(x, y);
            heart += std::abs(c.r - 0xE0) < 12 && std::abs(c.g - 0x70) < 12 && std::abs(c.b - 0x90) < 12;
        }
    EXPECT_EQ(heart, 0);
}
