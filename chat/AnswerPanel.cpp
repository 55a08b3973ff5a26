// The answer panel that rises from the chat's footer (select a row, then send) and the heart
// meter's reaction to an answer or a recovery.
#include <algorithm>
#include <cstdio>
#include <tuple>

#include "chat/TalkLayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/FrameAnimation.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "story/GameDataManager.h"
#include "story/StoryScript.h"

// Top limit for the list: the header's y is taken as its centre, so half its drawn height is
// subtracted. Without a header the screen's full height is returned and the list may reach the top
// edge.
float TalkLayer::headerBottom() const {
    engine::Sprite* header = _header.get();
    if (!header) return Game::SCREEN_SIZE.height;
    return header->getPositionY() - header->getBoundingBox().size.height * 0.5f;
}

// Closes the panel's state in one go, so messageBtnCallback can open a new one. It does not give
// the list its height back; the tag 0 branch does that after calling it. Raising _panelSerial
// makes send callbacks that still hold the old number do nothing.
void TalkLayer::removeAnswerPanel() {
    _choiceOpen = false;
    if (engine::Node* panel = _choiceNode.get()) panel->removeFromParent();
    for (auto& row : _choiceRows) row.reset();
    _sendButton.reset();
    _choiceBackground.reset();
    ++_panelSerial;
    if (engine::ui::Button* answer = _answerButton.get()) answer->setEnabled(true);
}

// One handler serves every control, told apart by tag: 0 closes the panel, 1 opens it, 2 to 4 pick
// a row and 5 to 7 send that row. The middle row, for instance, arrives as tag 3, becomes
// _selectedChoice 1, is sent as tag 6 and reaches checkAnswer as 1.
void TalkLayer::messageBtnCallback(engine::Ref* sender, int tag) {
    if (!_data || !rootNode.get()) return;
    // This guard stands before the tag checks, so even closing the panel does nothing once the
    // story is finished or its message status is no longer "ready".
    if (_data->isFinish(_chara) || _data->getMessageStatus(_chara) != "ready") return;
    const float W = Game::SCREEN_SIZE.width;
    const float CX = Game::SCREEN_CENTER.x;
    const float SB = Game::SCREEN_SAFE_BOTTOM;
    engine::ui::ScrollView* list = _list.get();

    if (tag == 0) {
        if (!_choiceOpen) return;
        removeAnswerPanel();
        if (list) {
            // Fallback for a missing footer; with one, the list starts at the footer's real top
            // edge.
            float footerTop = SB + 185;
            if (engine::Sprite* footer = _footer.get())
                footerTop = footer->getPositionY() + footer->getBoundingBox().size.height * 0.5f;
            list->setContentSize(engine::Size(W, headerBottom() - 185 - SB));
            list->setPosition(engine::Vec2(CX, footerTop));
            list->setInnerContainerPosition(engine::Vec2(0, -1));
        }
        return;
    }
    if (tag == 1) {
        if (_choiceOpen) return;
        _choiceOpen = true;
        // The answer button stays disabled while the panel is open; removeAnswerPanel enables it
        // again.
        if (engine::ui::Button* answer = _answerButton.get()) answer->setEnabled(false);
        setupChoiceNode();
        if (list) {
            // The list's bottom rises to SB + 440 and its height shrinks to match, so its top
            // stays at the header: (SB + 440) + (headerBottom - SB - 440) = headerBottom.
            list->setContentSize(engine::Size(W, headerBottom() - SB - 440));
            list->setPosition(engine::Vec2(CX, SB + 440));
            // Early in a story the list shows its first rows, but never so that the question
            // being answered lies under the panel: the view goes down at most to the rows' end.
            float y = -1;
            if (_data->getAnswered(_chara) <= 1) {
                const float innerH = list->getInnerContainerSize().height;
                const float rowsEnd = std::min(0.f, static_cast<float>(_cachedListHeight) - innerH);
                // The limit -255 equals the height the view loses on opening, 440 - 185. With an
                // inner height of 1000, rows 900 high give y = -100, rows 600 high give -400,
                // which is held at -255, and rows of 1000 or more give 0.
                y = std::max(-255.f, rowsEnd);
            }
            list->setInnerContainerPosition(engine::Vec2(0, y));
        }
        return;
    }
    if (tag >= 2 && tag <= 4) {
        if (!_choiceOpen) return;
        _selectedChoice = tag - 2;
        engine::Sprite* tapped = _choiceRows[_selectedChoice].get();
        // The row's picture is itself the record of the selection. A second tap on the marked row
        // sends it directly, without the send button; changing these picture names means changing
        // this test too.
        if (tapped && tapped->getTexturePath().find("TL/TL_massage_anser.png") != std::string::npos) {
            messageBtnCallback(sender, _selectedChoice + 5);
            return;
        }
        // Unmarks the rows before marking the tapped one, so that one row at a time looks chosen.
        // The bound of 3 keeps the index within the rows that setupChoiceNode can fill.
        const int n = _data->getChoiceNum(_chara);
        for (int i = 0; i < n && i < 3; ++i)
            if (engine::Sprite* row = _choiceRows[i].get()) row->setTexture("TL/TL_massage_ques.jpg");
        if (tapped) tapped->setTexture("TL/TL_massage_anser.png");
        engine::Node* panel = _choiceNode.get();
        engine::ui::Button* bg = _choiceBackground.get();
        if (!panel || !bg) return;
        const int send = _selectedChoice + 5;
        // Both values are copied into the callback, so the button keeps the row and the panel it
        // was made for. If it was made at serial 4 and a send raises the counter to 5, a second
        // tap compares 4 with 5 and stops.
        const int serial = _panelSerial;
        if (engine::ui::Button* button = game_widgets::makeButton(
                _langPrefix + "TL/TL_massage_footer_on_1.png", "", "",
                [this, send, serial](engine::Ref* s) {
                    // A send button of a panel that has gone (or that already sent) does nothing.
                    if (serial == _panelSerial) messageBtnCallback(s, send);
                })) {
            button->setPosition(bg->getPosition() + engine::Vec2(21, -81));
            button->setName("sendButton");
            panel->addChild(button, 2);
            _sendButton = button;
            if (engine::Sprite* under = engine::Sprite::create("TL/TL_massage_footer_on_2.png")) {
                under->setPosition(button->getPosition());
                panel->addChild(under, 1);
            }
        }
        return;
    }
    if (tag >= 5 && tag <= 7) {
        // One answer per panel: the panel closes with the rebuild that follows, and every
        // send button it had goes dead with it.
        if (!_choiceOpen) return;
        // Raised before checkAnswer, so the send button goes dead even when the answer is not
        // taken. In that case the panel stays open, and picking another row makes a button with
        // the new serial.
        ++_panelSerial;
        const AnswerResult answer = _data->checkAnswer(_chara, tag - 5);
        if (!answer.taken) return;
        showHeaderHeartAni(answer.good, false);
    }
}

// Builds the panel under the root and leaves _choiceOpen and the list's size to the tag 1 branch.
// It reads _data without a check, so it relies on its caller having tested it. Fewer than two
// choices give a single row, otherwise three rows are laid out.
void TalkLayer::setupChoiceNode() {
    engine::Node* root = rootNode.get();
    if (!root) return;
    const float CX = Game::SCREEN_CENTER.x;
    const float SB = Game::SCREEN_SAFE_BOTTOM;
    engine::Node* panel = engine::Node::create();
    panel->setName("choiceNode");
    root->addChild(panel, 0);
    _choiceNode = panel;
    for (auto& row : _choiceRows) row.reset();
    _sendButton.reset();
    ++_panelSerial;
    const std::string font = game_widgets::textFont();

    const int n = _data->getChoiceNum(_chara);
    const std::string bgPic = _langPrefix + (n >= 2 ? "TL/TL_massage_footer.png" : "TL/TL_massage_footer_02.png");
    engine::ui::Button* bg =
        game_widgets::makeButton(bgPic, bgPic, "", [this](engine::Ref* s) { coverBtnCallback(s); });
    // B is the background's centre and Bh its height, so B.y + Bh / 2 below is its top edge. If
    // the background could not be made, the rows are measured from the safe bottom with a height
    // of 0.
    engine::Vec2 B(CX, SB);
    float Bh = 0;
    if (bg) {
        Bh = bg->getContentSize().height;
        B = engine::Vec2(CX, SB + Bh * 0.5f);
        bg->setPosition(B);
        panel->addChild(bg, 0);
        _choiceBackground = bg;
    }

    // Makes the three parts of a row, a picture, a tap area and a text, and returns them unplaced
    // because the two layouts position them differently. Each part may be null, so callers test
    // them one by one. The tap area's tag is i + 2, which lands in the row branch of
    // messageBtnCallback.
    auto addRow = [&](int i, const std::string& label, const engine::Color4B& color) {
        engine::Sprite* row = engine::Sprite::create("TL/TL_massage_ques.jpg");
        if (row) {
            row->setName("answerSprite" + std::to_string(i));
            panel->addChild(row, 0);
            _choiceRows[i] = row;
        }
        engine::ui::Button* button = game_widgets::makeButton(
            "TL/TL_massage_ques.jpg", "TL/TL_massage_anser.png", "",
            [this, i](engine::Ref* s) { messageBtnCallback(s, i + 2); });
        if (button) {
            // The button only receives taps; what the player sees is the sprite under the same
            // row, whose picture messageBtnCallback swaps.
            button->setOpacity(0);
            button->setName("answerRow" + std::to_string(i));
            panel->addChild(button, 0);
        }
        engine::Label* text = engine::Label::createWithSystemFont(label, font, 20);
        if (text) {
            text->setAnchorPoint(engine::Vec2(0, 0.5f));
            text->setTextColor(color);
            text->setHorizontalAlignment(engine::TextHAlignment::Left);
            text->setVerticalAlignment(engine::TextVAlignment::Center);
            panel->addChild(text, 0);
        }
        return std::make_tuple(row, button, text);
    };

    if (n < 2) {
        // The one answer of the question: its script text (the name goes only into the label).
        std::string raw;
        // Looks for the slot whose position is 0. If several match, the last one wins; if none
        // does, the text stays empty.
        for (int slot = 0; slot < 3; ++slot)
            if (_data->getChoicePos(_chara, slot) == 0) raw = _data->getChoiceScript(_chara, slot);
        _data->getOnlyChoice(_chara);
        // Keeps what follows the last bar: "a|b|Hi" gives "Hi", and a text without a bar is used
        // whole. The name is filled in after the cut, so a bar inside it cannot move the cut.
        const size_t bar = raw.rfind('|');
        const std::string label =
            StoryScript::fillName(bar == std::string::npos ? raw : raw.substr(bar + 1), _playerName);
        auto [row, button, text] = addRow(0, label, engine::Color4B(0, 0, 0, 255));
        if (row) {
            const double rh = row->getContentSize().height;
            // The lone answer stands about where the third row would: 2.5 row heights below the
            // top edge is the centre of row index 2.
            row->setPosition(engine::Vec2(B.x, static_cast<float>(B.y + Bh / 2.0 - 11 - 14 - 2.5 * rh)));
        }
        if (button) {
            const engine::Size bs = button->getContentSize();
            button->setPosition(engine::Vec2(B.x, static_cast<float>(B.y + Bh / 2.0 - 10 - 14 - 2.5 * bs.height)));
            if (text) {
                // The text starts 30 inside the button's left edge and is 50 narrower than it,
                // which leaves 20 free on the right.
                text->setDimensions(bs.width - 50, 70);
                text->setPosition(engine::Vec2(button->getPositionX() - bs.width / 2 + 30, button->getPositionY()));
            }
        }
        return;
    }
    // Extra space above each row, counted from the first, so the steps are 7 and then 6. With rows
    // 80 high the centres lie 51, 138 and 224 below the background's top edge.
    static const int kGap[3] = {0, 7, 13};
    float rowButtonWidth = 0;
    for (int i = 0; i < 3; ++i) {
        const std::string raw = _data->getChoiceScript(_chara, i);
        const std::string label = StoryScript::fillName(StoryScript::afterFirstMarker(raw), _playerName);
        auto [row, button, text] = addRow(i, label, engine::Color4B(51, 51, 51, 255));
        if (row) {
            const double rh = row->getContentSize().height;
            row->setPosition(engine::Vec2(B.x, static_cast<float>(B.y + Bh / 2.0 - 11 - kGap[i] - (i + 0.5) * rh)));
        }
        if (button) {
            const engine::Size bs = button->getContentSize();
            // The first row's width is kept for all three labels, so they wrap alike.
            if (i == 0) rowButtonWidth = bs.width;
            button->setPosition(
                engine::Vec2(B.x, static_cast<float>(B.y + Bh / 2.0 - 11 - kGap[i] - (i + 0.5) * bs.height)));
            if (text) {
                text->setDimensions(rowButtonWidth - 50, 70);
                text->setPosition(engine::Vec2(button->getPositionX() - bs.width / 2 + 30, button->getPositionY()));
            }
        }
    }
}

// Plays the flash, moves the meter to the stored value and rebuilds the list. After an answer it
// must run once checkAnswer has been called, as the meter's new value is read from _data here.
void TalkLayer::showHeaderHeartAni(bool good, bool fromReward) {
    engine::Node* root = rootNode.get();
    if (!root || !_data) return;
    engine::Sprite* frame = _heartFrame.get();
    if (engine::Sprite* flash = engine::Sprite::create("TL/heart_EF/tl_hart_frame.png")) {
        if (frame) flash->setPosition(frame->getPosition());
        flash->setOpacity(200);
        flash->setName("heartFlash");
        root->addChild(flash, 5);
        const char* letter = good ? "P" : "M";
        std::vector<std::string> frames;
        for (int i = 1; i <= 3; ++i) {
            char path[48];
            std::snprintf(path, sizeof path, "TL/heart_EF/tl_hart_%s_%d.png", letter, i);
            frames.emplace_back(path);
        }
        // The flash removes itself at the end, so nothing keeps a reference to it. Its three
        // frames at 0.2 s add up to 0.6 s, the time the meter stays dimmed below.
        flash->runAction(engine::Sequence::create(engine::Animate::create(engine::FrameAnimation::create(frames, 0.2f, true)),
                                                  engine::FadeOut::create(0.5f), engine::RemoveSelf::create()));
    }
    engine::log("show heart right %d", good ? 1 : 0);
    // 1 marks a good answer and 2 a bad one; a recovery leaves the pending value as it was.
    if (!fromReward) _pendingHeartBurst = good ? 1 : 2;
    const int motion = _data->getMotion(_chara);
    if (engine::ProgressTimer* meter = _meter.get()) {
        // Drops a dimming or slide still running from an earlier call, which would otherwise go on
        // changing the meter towards an old value. The sequence that follows sets both opacities
        // itself, so stopping halfway leaves no lasting dimming.
        meter->stopAllActions();
        meter->runAction(engine::Sequence::create(engine::SetOpacity::create(125), engine::DelayTime::create(0.6f),
                                                  engine::SetOpacity::create(255)));
        if (fromReward) {
            meter->setPercentage(static_cast<float>(motion));
        } else {
            // An answer slides the meter over half a second, while a recovery jumps to the value
            // at once. The label below shows the final number immediately in both cases.
            meter->runAction(engine::ProgressTo::create(0.5f, static_cast<float>(motion)));
        }
    }
    setMeterLabel(motion);
    setupScrollView(true);
    // Placed after the rebuild so that this scroll position is the one that remains.
    if (engine::ui::ScrollView* list = _list.get()) list->setInnerContainerPosition(engine::Vec2(0, -4));
}
