// The hub's yes/no dialogs: the in-game one built from nodes, and the native one.
#include <algorithm>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "framework/CommonFunction.h"
#include "framework/DataManager.h"
#include "game/Game.h"
#include "game/GameWidgets.h"

namespace {
const engine::Color4B kBlack(0, 0, 0, 255);
const engine::Color4B kAnswerBlue(29, 202, 255, 255);
// Room the message keeps from each side edge of the panel.
constexpr float kMessageMargin = 30;
}  // namespace

// Empty because the cover is there to take the tap: a touch beside the dialog ends here and leaves
// the dialog open.
void Game::coverBtnCallback(engine::Ref*) {}

void Game::showYNDialog(engine::Node* parent, std::string title, std::string message, std::string yes,
                        std::string no, ButtonCallback yesCallback, ButtonCallback noCallback, bool swap) {
    // Without a parent no dialog is made and neither callback will run, so a caller must not wait
    // for an answer.
    if (!parent) return;
    // An earlier dialog on this parent goes away with its callbacks.
    if (engine::Node* old = parent->getChildByName("YNNode")) old->removeFromParent();

    engine::Node* dialog = engine::Node::create();
    dialog->setName("YNNode");
    parent->addChild(dialog, 10);

    // Cover, panel, labels and buttons are all added at depth 10, so depth alone does not order
    // them. The cover goes in first, ahead of what must lie above it.
    game_widgets::addCover(dialog, 10, "mypage/bg_blackout.png",
                           [](engine::Ref* s) { Game::getInstance()->coverBtnCallback(s); });

    // A notice with one answer (no "no" text) shows one answer field across the panel.
    const bool oneAnswer = no.empty();
    engine::Sprite* panel = oneAnswer ? engine::Sprite::create("TL/Profile_Question/frame_notice.png") : nullptr;
    // Serves two-answer dialogs, and also notices whose own frame cannot be made. If this fails
    // too, pSize and pBox keep their defaults.
    if (!panel) panel = engine::Sprite::create("TL/Profile_Question/frame_movie_play.png");
    engine::Vec2 pp = SCREEN_CENTER;
    engine::Size pSize, pBox;
    if (panel) {
        panel->setPosition(pp);
        dialog->addChild(panel, 10);
        pSize = panel->getContentSize();
        pBox = panel->getBoundingBox().size;
    }

    const std::string font = game_widgets::textFont();

    engine::Label* titleLabel = engine::Label::createWithTTF(title, font, 30);
    const float th = titleLabel ? titleLabel->getContentSize().height : 0;
    if (titleLabel) {
        // With the anchor set below, this is the title's top edge, 1.2 title heights under the
        // panel's top. Centre y 640, panel height 400 and title height 30 give 640 + 200 - 36 =
        // 804.
        titleLabel->setPosition(engine::Vec2(pp.x, static_cast<float>(pp.y + pSize.height * 0.5 - th * 1.2)));
        titleLabel->setAnchorPoint(engine::Vec2(0.5f, 1.f));
        titleLabel->setTextColor(kBlack);
        titleLabel->enableBold();
        dialog->addChild(titleLabel, 10);
    }

    // A message wider than the panel wraps inside it rather than running over its edges.
    const float messageWidth = std::max(0.f, pBox.width - 2 * kMessageMargin);
    engine::Label* messageLabel = nullptr;
    if (!title.empty()) {
        messageLabel = engine::Label::createWithTTF(message, font, 20);
        // The wrap must be set before the height is read below, since wrapping adds lines. A panel
        // 600 wide gives lines of at most 540.
        if (messageLabel) messageLabel->setMaxLineWidth(messageWidth);
        if (messageLabel && titleLabel) {
            const float mh = messageLabel->getContentSize().height;
            const engine::Vec2 tp = titleLabel->getPosition();
            // Subtracting th reaches the title's lower edge; the gap after it is 0.9 of the
            // message's own height, so a longer message starts lower. Title top 804, th 30 and
            // message height 60 give 804 - (54 + 30) = 720.
            messageLabel->setPosition(engine::Vec2(tp.x, static_cast<float>(tp.y - (mh * 0.9 + th))));
            messageLabel->setAnchorPoint(engine::Vec2(0.5f, 1.f));
        }
    } else {
        messageLabel = engine::Label::createWithTTF(message, font, 26);
        if (messageLabel) {
            messageLabel->setMaxLineWidth(messageWidth);
            messageLabel->setLineHeight(30);
            messageLabel->setPosition(engine::Vec2(pp.x, static_cast<float>(pp.y + pSize.height * 0.2)));
        }
    }
    if (messageLabel) {
        messageLabel->setHorizontalAlignment(engine::TextHAlignment::Center);
        messageLabel->setTextColor(kBlack);
        dialog->addChild(messageLabel, 10);
    }

    // The buttons are invisible: what shows is the panel with the answer labels.
    engine::Label* yesLabel = engine::Label::createWithTTF(yes, font, 26);
    if (yesLabel) yesLabel->setTextColor(kAnswerBlue);
    if (oneAnswer) {
        if (engine::Node* only = game_widgets::makeButton("TL/Profile_Question/left_on.png", "", "", yesCallback)) {
            const float bw = only->getContentSize().width;
            // Only the width is stretched, so the content height still gives the row's middle for
            // the label. A button 250 wide on a panel 500 wide gets scale 2; the check avoids
            // dividing by zero.
            if (bw > 0) only->setScaleX(pBox.width / bw);
            only->setAnchorPoint(engine::Vec2(0, 0));
            only->setPosition(engine::Vec2(pp.x - pBox.width * 0.5f, pp.y - pBox.height * 0.5f));
            only->setOpacity(0);
            dialog->addChild(only, 10);
            if (yesLabel) yesLabel->setPosition(engine::Vec2(pp.x, only->getPosition().y + only->getContentSize().height * 0.5f));
        }
        if (yesLabel) dialog->addChild(yesLabel, 10);
        // noCallback and swap play no part in a one-answer notice.
        return;
    }
    // Unswapped, "no" is on the left and "yes" on the right. The label positions further down test
    // swap the same way; change both together, or a text will sit over the other answer's
    // callback.
    ButtonCallback leftCall = swap ? yesCallback : noCallback;
    ButtonCallback rightCall = swap ? noCallback : yesCallback;
    engine::Node* left = game_widgets::makeButton("TL/Profile_Question/left_on.png", "", "", leftCall);
    engine::Node* right = game_widgets::makeButton("TL/Profile_Question/right_on.png", "", "", rightCall);
    if (left) {
        left->setPosition(engine::Vec2(pp.x - pBox.width * 0.5f, pp.y - pBox.height * 0.5f));
        left->setAnchorPoint(engine::Vec2(0, 0));
        left->setOpacity(0);
        dialog->addChild(left, 10);
    }
    if (right) {
        // The right button begins where the left one ends: centre x 360, panel width 500 and left
        // button width 250 give 110 + 250 = 360. Without a left button it starts at the panel's
        // centre.
        const engine::Vec2 lp = left ? left->getPosition() : pp;
        const float lw = left ? left->getContentSize().width : 0;
        right->setPosition(engine::Vec2(lp.x + lw, lp.y));
        right->setAnchorPoint(engine::Vec2(0, 0));
        right->setOpacity(0);
        dialog->addChild(right, 10);
    }

    engine::Label* noLabel = engine::Label::createWithTTF(no, font, 26);
    // The centre of a button: its position plus half its width, and half the left button's
    // height (both stand on one row).
    const float rowHalf = left ? left->getContentSize().height * 0.5f : 0;
    // Relies on the buttons being unscaled and anchored at their lower left corner: one at x 110
    // and 250 wide has its centre at 235.
    auto centreOf = [rowHalf](engine::Node* b) {
        return b ? engine::Vec2(b->getPosition().x + b->getContentSize().width * 0.5f, b->getPosition().y + rowHalf)
                 : Game::SCREEN_CENTER;
    };
    if (yesLabel) {
        yesLabel->setPosition(centreOf(swap ? left : right));
        dialog->addChild(yesLabel, 10);
    }
    if (noLabel) {
        noLabel->setTextColor(kAnswerBlue);
        noLabel->setPosition(centreOf(swap ? right : left));
        dialog->addChild(noLabel, 10);
    }
}

void Game::showYNDialog(std::string title, std::string message, std::string yes, std::string no) {
    // Stored first, so the flag is already set when the dialog is requested; this method does not
    // clear it.
    DataManager::getInstance()->saveData("noInterResume", true, true);
    CommonFunction::getInstance()->showYNDialog(title, message, yes, no);
}
