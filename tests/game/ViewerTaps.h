#pragma once
// Playing an open story viewer to its close as a player does: the avatar pop-up's close when
// it is open, else the tap area once it takes taps. Shared by every test that passes through
// a still or an ending on its way.
#include <functional>

#include "engine/testing/TestApp.h"
#include "engine/testing/TreeQuery.h"
#include "framework/SmartButton.h"
#include "game/LayerManager.h"
#include "viewers/GiftLayer.h"
#include "viewers/OpeningScene.h"
#include "viewers/VideoLayer.h"

namespace viewer_taps {

// `beforePageTap` runs just before each tap on the tap area (to note the page shown). Returns
// false when the viewer was still open after `maxTaps` taps.
inline bool playStoryViewerToClose(engine::TestApp& app, int maxTaps = 200,
                                   const std::function<void()>& beforePageTap = {}) {
    LayerManager* lm = LayerManager::getInstance();
    GiftLayer* viewer = lm->giftLayer();
    for (int i = 0; i < maxTaps && lm->isGiftLayer(); ++i) {
        app.advance(0.3f, 20);
        if (!lm->isGiftLayer()) break;
        engine::Node* popup = viewer->getPopupNode();
        if (popup && popup->getChildrenCount() > 0) {
            app.tapNode(engine::findByPicture(popup, "mypage_friend_off.png"));
            continue;
        }
        SmartButton* tapArea = viewer->getNextPageButton();
        if (tapArea && tapArea->isEnabled()) {
            if (beforePageTap) beforePageTap();
            app.tapNode(tapArea);
        }
    }
    return !lm->isGiftLayer();
}

// The monologue video player, page by page through its tap area, until it no longer counts as
// showing (2 s after its close). False when it was still showing after `maxSteps` steps.
inline bool playVideoToClose(engine::TestApp& app, int maxSteps = 400) {
    LayerManager* lm = LayerManager::getInstance();
    VideoLayer* video = lm->videoLayer();
    for (int i = 0; i < maxSteps && lm->isVideoLayer(); ++i) {
        app.advance(0.3f, 20);
        SmartButton* tapArea = video->getNextPageButton();
        if (lm->isVideoLayer() && tapArea && tapArea->isEnabled()) app.tapNode(tapArea);
    }
    return !lm->isVideoLayer();
}

// The first-run prologue, page by page through its tap area, until its name frame shows.
// False when no name frame came after `maxSteps` steps.
inline bool playPrologueToNameEntry(engine::TestApp& app, int maxSteps = 400) {
    for (int i = 0; i < maxSteps; ++i) {
        OpeningScene* prologue = OpeningScene::getInstance();
        if (!prologue) return false;
        engine::Node* frame = prologue->getNameFrame();
        if (frame && frame->getChildrenCount() > 0) return true;
        SmartButton* tapArea = prologue->getNextPageButton();
        if (tapArea && tapArea->isEnabled() && tapArea->isVisibleInTree()) app.tapNode(tapArea);
        app.advance(0.3f, 20);
    }
    return false;
}

// The rest of the prologue after the name entry, until it has handed over (its scene gone).
inline bool playPrologueToEnd(engine::TestApp& app, int maxSteps = 400) {
    for (int i = 0; i < maxSteps; ++i) {
        OpeningScene* prologue = OpeningScene::getInstance();
        if (!prologue) return true;
        SmartButton* tapArea = prologue->getNextPageButton();
        if (tapArea && tapArea->isEnabled() && tapArea->isVisibleInTree()) app.tapNode(tapArea);
        app.advance(0.3f, 20);
    }
    return OpeningScene::getInstance() == nullptr;
}

}  // namespace viewer_taps
