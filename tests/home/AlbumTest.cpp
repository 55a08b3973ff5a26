// The album: its sections and counts, new marks and the tab badge, the replay question, the
// prologue replay and the completion buttons that answer in their locked look.
#include "home/HomeFixture.h"

#include <cmath>

#include "chat/Profile2Layer.h"
#include "engine/base/Text.h"
#include "viewers/GiftLayer.h"
#include "viewers/OpeningScene.h"

namespace {

class AlbumTest : public HomeFixture {
protected:
    // Runs before any home screen exists: tests seed characters and flags first and then call
    // `openAlbum` or `startHome`, so the album is built from the seeded data.
    void SetUp() override {
        HomeFixture::SetUp();
        notFirstStart();
        offersQuiet();
    }
    void openAlbum() {
        startHome();
        app->step();
        // The album is tab button 2, while its badge is read at index 1 in `badge()`; the two
        // numberings differ.
        app->tapNode(home->tabButton(2));
        ASSERT_EQ(home->currentTab(), 2);
    }
    engine::ui::ScrollView* album() { return home->albumScroll(); }
    // `counts` brings its own leading space, as in " (01/01)", because it is joined straight to
    // the translated text.
    std::string title(const char* key, const char* counts) {
        return LocaleManager::getInstance()->getString(key, "") + counts;
    }
    int newMarks() {
        // Counts the nodes whose description names the new-mark picture, anywhere below the album.
        return static_cast<int>(engine::findAll(album(), [](engine::Node* n) {
                                    return engine::describeNode(n).find("album/batch_new.png") != std::string::npos;
                                }).size());
    }
    // Returns the word "hidden" for an invisible badge, so a test cannot mistake a stale number in
    // it for a shown one.
    std::string badge() {
        return home->tabBadge(1)->isVisible() ? home->tabBadgeNumber(1)->getString() : std::string("hidden");
    }
    // Unlocked and watched are separate flags: a still that is unlocked but not watched gets a new
    // mark and adds to the badge.
    void unlockStill(int c, bool watched) {
        store()->saveData("UNLOCK_STILL_M_" + std::to_string(c), true, true);
        store()->saveData("StillWatched_M_" + std::to_string(c), watched, true);
    }
    engine::Node* dialog() { return home->getChildByName("YNNode"); }
};

}  // namespace

TEST_F(AlbumTest, AFreshGameShowsOnlyThePrologueAndItsBadge) {
    openAlbum();
    engine::Label* head = labelWith(album(), title("OPENING_TAG", " (01/01)"));
    ASSERT_NE(head, nullptr);
    const float h0 = head->getContentSize().height;
    // The content height is the title's height plus 100, cut to a whole number, but never less
    // than the page. A title 40.5 high gives 140, so a taller page decides the size.
    EXPECT_EQ(album()->getInnerContainerSize().height, std::max(std::trunc(h0 + 100), album()->getContentSize().height));
    EXPECT_NE(labelWith(album(), LocaleManager::getInstance()->getString("PROLOGUE_TAG", "")), nullptr);
    // With no still unlocked the section is left out altogether, not shown with a zero count.
    EXPECT_EQ(labelWith(album(), title("STILL_TAG", " (00/10)")), nullptr);
    EXPECT_EQ(badge(), "1") << "the prologue was never replayed";
    // The list hangs from the top of the page.
    const engine::Vec2 top = head->convertToWorldSpace(engine::Vec2(0, head->getContentSize().height));
    // The title's top edge lies 5 below the header, measured in screen coordinates.
    EXPECT_FLOAT_EQ(top.y, Game::SCREEN_SIZE.height - home->headerBg()->getBoundingBox().size.height - 5);

    store()->saveData("OPENING_FIRST_WATCH", false, true);
    // Writing to the store does not by itself redraw the badge; raising the level makes the home
    // screen refresh on the next step.
    home->_refreshLevel = 2;
    app->step();
    EXPECT_EQ(badge(), "hidden");
}

TEST_F(AlbumTest, StillsCountInCharacterOrderAndAReplayClearsItsNewMark) {
    seedCharacter(0, now());
    // Unlocked in the order 8, 1, 4 on purpose, so that rows in the order 1, 4, 8 prove the
    // sorting.
    unlockStill(8, false);
    unlockStill(1, false);
    unlockStill(4, true);
    openAlbum();
    EXPECT_NE(labelWith(album(), title("STILL_TAG", " (03/10)")), nullptr);
    EXPECT_EQ(newMarks(), 2);
    // Two unwatched stills, 8 and 1, plus the prologue that was never replayed make 3; still 4 is
    // already watched.
    EXPECT_EQ(badge(), "3");
    // Rows in character order 1, 4, 8, 90 apart.
    const float y1 = labelWith(album(), story()->getName(1, true))->getPosition().y;
    EXPECT_FLOAT_EQ(labelWith(album(), story()->getName(4, true))->getPosition().y, y1 - 90);
    EXPECT_FLOAT_EQ(labelWith(album(), story()->getName(8, true))->getPosition().y, y1 - 180);

    app->tapNode(labelWith(album(), story()->getName(8, true)));
    ASSERT_NE(dialog(), nullptr);
    LocaleManager* texts = LocaleManager::getInstance();
    EXPECT_NE(labelWith(dialog(), engine::formatPercentS(texts->getString("REPLAY_TEXT", {0}, ""),
                                                          story()->getName(8, true))),
              nullptr);
    // The right button is yes, the left one no.
    app->tapNode(engine::findByPicture(dialog(), "TL/Profile_Question/right_on.png"));
    ASSERT_TRUE(layers()->isGiftLayer());
    EXPECT_EQ(layers()->giftLayer()->getChara(), 8);
    EXPECT_EQ(layers()->giftLayer()->getPicture(), 3);
    EXPECT_TRUE(story()->getStillWatched(8));
    // After an answer the dialog node is still found by name but has lost its children, so an
    // empty node, not a null one, means closed.
    EXPECT_EQ(dialog()->getChildrenCount(), 0u);
    EXPECT_EQ(newMarks(), 1) << "rebuilt at once";
    EXPECT_EQ(badge(), "2");

    // No: the question goes, nothing opens.
    resetOverlayScreens();
    // The viewer opened by the first answer has to be closed before this tap, or it would lie over
    // the album.
    app->tapNode(labelWith(album(), story()->getName(1, true)));
    app->tapNode(engine::findByPicture(dialog(), "TL/Profile_Question/left_on.png"));
    EXPECT_FALSE(story()->getStillWatched(1));
    EXPECT_EQ(dialog()->getChildrenCount(), 0u);
}

TEST_F(AlbumTest, SideStoryRowsCountWhatIsUnwatchedAndOpenTheTimeline) {
    seedCharacter(2, now());
    startHome();
    app->advance(1.0f);  // the seeded character's badge timer settles first
    story()->updateProfile2(2, 0, 0);
    story()->updateProfile2(2, 3, 1);
    // Marks the first of the two side stories as watched; the key holds character 2 and question 0
    // as two digits each. One of the two is left unwatched.
    store()->saveData("PROFILE2_WATCHED_02_00", true, true);
    app->step();
    app->step();

    app->tapNode(home->tabButton(2));
    EXPECT_NE(labelWith(album(), title("ASK_SECRET", " (02/80)")), nullptr);
    EXPECT_EQ(newMarks(), 1);
    EXPECT_NE(labelWith(album(), "1"), nullptr) << "one unwatched side story";
    // One unwatched side story plus the prologue never replayed.
    EXPECT_EQ(badge(), "2");

    app->tapNode(labelWith(album(), story()->getName(2, true)));
    app->advance(0.3f);
    ASSERT_TRUE(layers()->isProfile2Layer());
    EXPECT_EQ(layers()->getCurrentChara(), 2);
}

TEST_F(AlbumTest, EndingsAndTheCompletionButtonsAnswerEvenWhenLocked) {
    for (int c = 0; c < 10; ++c) {
        seedCharacter(c, now() - c);
        // The fixed "0" gives two-digit keys, 00 to 09, which holds because the characters run
        // from 0 to 9.
        store()->saveData(std::string("UNLOCK_END_0") + std::to_string(c), true, true);
        // Character 6 alone is left unwatched, which gives the single new mark checked below.
        store()->saveData("EndWatched_M_" + std::to_string(c), c != 6, true);
    }
    openAlbum();
    EXPECT_NE(labelWith(album(), title("ENDING_TAG", " (10/10)")), nullptr);
    // Ten endings complete the all-endings part; the side stories are not complete, so one of two
    // counts.
    EXPECT_NE(labelWith(album(), title("COMPLETE_TAG", " (1/2)")), nullptr);
    // Opening, the unwatched ending of character 6, the all-endings screen not yet seen.
    EXPECT_EQ(badge(), "3");
    EXPECT_EQ(newMarks(), 1);

    // The completion buttons sit at the end of the list and must be scrolled into view before a
    // tap can reach them.
    album()->jumpToBottom();
    engine::Node* locked = engine::findByPicture(album(), "complete/btn_complete_question_lock.png");
    ASSERT_NE(locked, nullptr);
    app->tapNode(locked);
    app->advance(0.5f);
    EXPECT_FALSE(layers()->isCompleteLayer()) << "nobody holds all side stories yet";

    engine::Node* all = engine::findByPicture(album(), "complete/btn_complete_story.png");
    ASSERT_NE(all, nullptr);
    app->tapNode(all);
    app->advance(0.5f);
    EXPECT_TRUE(layers()->isCompleteLayer());
}

TEST_F(AlbumTest, TheLockedAllEndingsButtonStillAnswers) {
    seedCharacter(0, now());
    startHome();
    app->advance(1.0f);
    // Eight side stories for one character are enough to open the side-story completion, while no
    // ending is unlocked, so the count is again 1 of 2.
    for (int q = 0; q < 8; ++q) story()->updateProfile2(0, q, q);
    app->step();
    app->step();
    app->tapNode(home->tabButton(2));
    EXPECT_NE(labelWith(album(), title("COMPLETE_TAG", " (1/2)")), nullptr);
    album()->jumpToBottom();
    engine::Node* locked = engine::findByPicture(album(), "complete/btn_complete_story_lock.png");
    ASSERT_NE(locked, nullptr);
    // The touch lands on the button itself (it takes the press), and its answer is a refusal.
    const engine::Vec2 at = locked->convertToWorldSpace(
        engine::Vec2(locked->getContentSize().width / 2, locked->getContentSize().height / 2));
    auto* button = dynamic_cast<engine::ui::Widget*>(locked);
    ASSERT_NE(button, nullptr);
    // The press and the release are sent apart with a frame between them, because the highlight
    // can be seen only while the finger is down. Without that check, a tap that missed the button
    // would look like a refusal.
    app->touchBegin(0, at);
    app->step();
    EXPECT_TRUE(button->isHighlighted()) << "the tap reached the button";
    app->touchEnd(0, at);
    app->advance(0.5f);
    EXPECT_FALSE(layers()->isCompleteLayer()) << "the endings are not all there";

    app->tapNode(engine::findByPicture(album(), "complete/btn_complete_question.png"));
    app->advance(0.5f);
    EXPECT_TRUE(layers()->isCompleteLayer()) << "the side-story completion, browsing";
}

TEST_F(AlbumTest, ThePrologueReplaysOverTheMainScene) {
    openAlbum();
    // Remembered before the tap, so that the check at the end can tell that another scene now
    // runs.
    engine::Scene* main = engine::Director::getInstance()->getRunningScene();
    engine::Node* row = labelWith(album(), LocaleManager::getInstance()->getString("PROLOGUE_TAG", ""));
    ASSERT_NE(row, nullptr);
    app->tapNode(row);
    app->advance(1.2f);
    ASSERT_NE(OpeningScene::getInstance(), nullptr);
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), main) << "pushed over it";
}
