// The mail viewer: a framed pop-up over the chat with the mail's lines in speech bubbles. The
// first reading reveals one line a second and can be closed only once the last line shows.
#include <cstdio>

#include "chat/TalkLayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Text.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "framework/CommonFunction.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "story/GameDataManager.h"

namespace {
// The shown text of a mail line's script text: "%name" (and in a reply "%s") become the
// player's name, inserted as plain text and never searched again.
std::string fillMailText(const std::string& script, const std::string& name, bool reply) {
    std::string out;
    out.reserve(script.size() + name.size());
    for (size_t i = 0; i < script.size();) {
        if (script.compare(i, 5, "%name") == 0) {
            out += name;
            i += 5;
        } else if (reply && script.compare(i, 2, "%s") == 0) {
            out += name;
            i += 2;
        } else {
            out += script[i++];
        }
    }
    return out;
}

struct MailLine {
    bool reply = false;
    std::string text;  // exactly what the bubble shows
};
}  // namespace

int TalkLayer::calFrameSize(const std::string& text, float fontSize, const engine::Size& area) {
    // The same kind of label as the bubble's, so that the count matches what is drawn.
    engine::Label* label = engine::Label::createWithSystemFont(text, _fontPath, fontSize, area,
                                                                 engine::TextHAlignment::Left);
    return label ? label->getLineCount() : 1;
}

void TalkLayer::mailScrollStep(int step) {
    engine::ui::ScrollView* list = _mailList.get();
    if (!list) return;
    _mailTextHeight += step;
    if (_mailTextHeight > list->getContentSize().height) {
        const engine::Vec2 p = list->getInnerContainerPosition();
        list->setInnerContainerPosition(engine::Vec2(p.x, p.y + step));
    }
}

void TalkLayer::setupMailNode(int k) {
    engine::Node* root = rootNode.get();
    if (!root || !_data) return;
    const float CX = Game::SCREEN_CENTER.x;
    const bool tablet = CommonFunction::getInstance()->isTablet();

    engine::Node* viewer = engine::Node::create();
    viewer->setName("mailViewer");
    root->addChild(viewer, 10);
    _mailNode = viewer;
    game_widgets::addCover(viewer, 0, "mypage/bg_blackout.png", [this](engine::Ref* s) { coverBtnCallback(s); },
                           "mypage/bg_blackout.png");

    const engine::Vec2 fp = Game::SCREEN_CENTER + engine::Vec2(0, tablet ? 50.f : 100.f);
    engine::Sprite* F = engine::Sprite::create("TL/mail/popup_frame_mail.png");
    engine::Size fs;
    if (F) {
        F->setPosition(fp);
        viewer->addChild(F, 0);
        fs = F->getContentSize();
    }
    const std::string sender = _data->getMailFd(_chara, k);
    engine::Size hs;
    if (engine::Sprite* header = engine::Sprite::create(_langPrefix + "character/mail/mail_header_" + sender + ".png")) {
        hs = header->getContentSize();
        header->setPosition(engine::Vec2(fp.x, fp.y + fs.height * 0.5f - hs.height * 0.5f));
        viewer->addChild(header, 0);
        if (F && fs.width > 0) F->setScaleX(hs.width / fs.width);
    }
    engine::ui::Button* B = game_widgets::makeButton(_langPrefix + "TL/mail/mail_close.png",
                                                     _langPrefix + "TL/mail/mail_close.png", "",
                                                     [this](engine::Ref* s) { closeBtnCallback(s, 1); });
    const float bh = B ? B->getContentSize().height * B->getScaleY() : 0.f;
    engine::ui::ScrollView* L = engine::ui::ScrollView::create();
    if (!L) return;
    L->setContentSize(engine::Size(hs.width, fs.height - hs.height - bh));
    L->setAnchorPoint(engine::Vec2(0.5f, 0));
    L->setPosition(engine::Vec2(CX, fp.y - fs.height * 0.5f + bh));
    L->setBounceEnabled(false);
    L->setSwallowTouches(false);
    viewer->addChild(L, 0);
    _mailList = L;
    if (B) {
        B->setPosition(engine::Vec2(L->getPositionX(), L->getPositionY() - bh * 0.5f));
        B->setName("mailClose");
        viewer->addChild(B, 0);
        _mailCloseButton = B;
    }

    // Reading the mail the first time also completes the story's pending mail message.
    const bool first = !_data->readed(_chara, true, true, k);
    if (first) {
        L->setTouchEnabled(false);
        if (B) B->setVisible(false);
    }

    // The shown text of every line, measured and drawn alike.
    const int n = _data->getMailSize(_chara, k);
    std::vector<MailLine> lines;
    lines.reserve(n);
    for (int i = 0; i < n; ++i) {
        MailLine line;
        // Whether a line is a reply is read from the script, never from the player's name.
        const std::string raw = _data->getMailScript(_chara, i, k);
        const size_t bar = raw.find('|');
        line.reply = bar != std::string::npos;
        line.text = fillMailText(line.reply ? raw.substr(bar + 1) : raw, _playerName, line.reply);
        lines.push_back(std::move(line));
    }

    float bubbleW = 400;
    if (engine::Sprite* probe = engine::Sprite::create("TL/mail/frame_mail.png")) bubbleW = probe->getContentSize().width;
    const engine::Size area(bubbleW - 50, 500);
    std::vector<int> lineCounts(n);
    int extra = 0;
    for (int i = 0; i < n; ++i) {
        lineCounts[i] = calFrameSize(lines[i].text, 22, area);
        if (lineCounts[i] >= 4) extra += 30 * (lineCounts[i] - 3);
    }
    const engine::Size view = L->getContentSize();
    if (140 * n + extra > view.height) L->setInnerContainerSize(engine::Size(hs.width, 140.f * n + extra));
    else L->setInnerContainerSize(view);
    const float T = L->getInnerContainerSize().height;
    L->setInnerContainerPosition(engine::Vec2(0, view.height - T));

    extra = 0;
    for (int i = 0; i < n; ++i) {
        const int count = lineCounts[i];
        int y = static_cast<int>(T - 75 - 140 * i - extra);
        std::string suffix;
        if (count >= 4) {
            suffix = count == 4 ? "_2" : "_3";
            y -= 15 * (count - 3);
            extra += 30 * (count - 3);
        }
        engine::Sprite* Q = engine::Sprite::create(
            lines[i].reply ? "TL/mail/frame_mail_re" + suffix + ".png" : "TL/mail/frame_mail" + suffix + ".png");
        const float qw = Q ? Q->getContentSize().width : bubbleW;
        engine::Node* side = nullptr;
        engine::Vec2 qp;
        if (lines[i].reply) {
            qp = engine::Vec2(view.width - 30 - qw * 0.5f, static_cast<float>(y));
            if (engine::Sprite* mark = engine::Sprite::create("TL/mail/reply.png")) {
                mark->setPosition(engine::Vec2(qp.x - qw * 0.5f - 50, static_cast<float>(y)));
                L->addChild(mark, 0);
                side = mark;
            }
        } else {
            float iw = 0;
            if (engine::Sprite* icon = engine::Sprite::create("character/mail/mail_icon_" + sender + ".png")) {
                iw = icon->getContentSize().width;
                icon->setPosition(engine::Vec2(iw * 0.5f + 10, static_cast<float>(y)));
                L->addChild(icon, 0);
                side = icon;
            }
            qp = engine::Vec2(iw + 20 + qw * 0.5f, static_cast<float>(y));
        }
        if (Q) {
            Q->setPosition(qp);
            // The tallest frame is drawn for five lines; each line more stretches it by the
            // room the row gets for it, so the text stays inside its borders.
            const float qh = Q->getContentSize().height;
            if (count > 5 && qh > 0) Q->setScaleY((qh + 30.f * (count - 5)) / qh);
            L->addChild(Q, 0);
        }
        engine::Label* label = engine::Label::createWithSystemFont(lines[i].text, _fontPath, 22, area,
                                                                     engine::TextHAlignment::Left,
                                                                     engine::TextVAlignment::Center);
        if (label) {
            label->setTextColor(engine::Color4B(51, 51, 51, 255));
            label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            label->setPosition(qp);
            L->addChild(label, 0);
        }
        if (!first) continue;
        if (i > 0) {
            for (engine::Node* part : {side, static_cast<engine::Node*>(Q), static_cast<engine::Node*>(label)}) {
                if (!part) continue;
                part->setOpacity(0);
                part->runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(i)),
                                                         engine::FadeIn::create(0)));
            }
        }
        // The reveal steps run on the viewer, so that emptying it (or the whole screen)
        // cancels what is still pending.
        const int step = count == 4 ? 170 : count == 5 ? 200 : 140;
        viewer->runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(i)),
                                                   engine::CallFunc::create([this, step] { mailScrollStep(step); })));
        if (i == n - 1) {
            viewer->runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(n - 1)),
                                                       engine::CallFunc::create([this] {
                                                           if (auto* list = _mailList.get()) list->setTouchEnabled(true);
                                                           if (auto* close = _mailCloseButton.get()) close->setVisible(true);
                                                       })));
        }
    }
    // A mail without lines has nothing to reveal: it can be closed at once.
    if (first && n == 0) {
        L->setTouchEnabled(true);
        if (B) B->setVisible(true);
    }
    _mailTextHeight = 0;
}
