// The buttons of the profile pages: help overlay, full-screen picture, thumbnails, sharing
// and the confirmed restart.
#include <cstdio>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/PageView.h"
#include "framework/LocaleManager.h"
#include "framework/SmartButton.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "home/ProfileLayer.h"
#include "story/GameDataManager.h"

void ProfileLayer::helpBtnCallback(engine::Ref*, bool show) {
    if (SmartButton* cover = _helpCover.get()) {
        cover->setEnabled(show);
        cover->setVisible(show);
    }
    for (engine::Sprite* help : {_retryHelp.get(), _changePictureHelp.get(), _tweetHelp.get()}) {
        if (help) help->setVisible(show);
    }
}

void ProfileLayer::showFullPic(const std::string& picture) {
    SmartButton* full = _fullPicture.get();
    if (full) {
        // Built once per opening, then only re-pictured.
        full->loadTextures(picture, picture, "");
        full->setEnabled(true);
        full->setVisible(true);
        if (engine::LayerColor* backdrop = _fullPictureBackdrop.get()) backdrop->setVisible(true);
        if (SmartButton* cover = _fullPictureCover.get()) cover->setEnabled(true);
    } else {
        engine::Node* page = _pageNode.get();
        if (!page) return;
        // The picture is its own close button: without it nothing is built, so no black
        // backdrop and cover are left that nothing takes away.
        full = game_widgets::makeButton(picture, picture, "", [this](engine::Ref* s) { closeBtnCallback(s, 2); });
        if (!full) return;
        const engine::Size S = Game::SCREEN_SIZE;
        engine::LayerColor* backdrop = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), S.width, S.height);
        backdrop->setPosition(engine::Vec2(0, 0));
        page->addChild(backdrop, 2100);
        _fullPictureBackdrop = backdrop;
        // Over the whole screen, so taps beside the picture do not reach the page beneath.
        if (SmartButton* cover = game_widgets::addCover(page, 2100, "mypage/bg_blackout.png",
                                                        [this](engine::Ref* s) { coverBtnCallback(s); },
                                                        "mypage/bg_blackout.png")) {
            cover->setOpacity(0);
            _fullPictureCover = cover;
        }
        full->setPosition(Game::SCREEN_CENTER);
        page->addChild(full, 2100);
        _fullPicture = full;
    }
    // The picture fills the height of the safe area, whatever its own size.
    const float ph = full->getContentSize().height;
    if (ph > 0) full->setScale((Game::SCREEN_SAFE_TOP - Game::SCREEN_SAFE_BOTTOM) / ph);
}

void ProfileLayer::changeSpriteBtnCallback(engine::Ref*, SmartButton* thumbnail, int page) {
    const int old = _currentPage;
    if (thumbnail) {
        // The thumbnail now brings back the picture that was on show. Its click reads the page
        // from the tag, so the running click handler is never replaced while it runs.
        thumbnail->setTag(old);
        char path[64];
        std::snprintf(path, sizeof path, "character/thumbnail_icon/illust_%02d_%02d.png", _characterIndex + 1, old + 1);
        thumbnail->loadTextures(path, path, "");
    }
    if (engine::ui::PageView* pages = _pageView.get()) pages->setCurrentPageIndex(page);
    _currentPage = page;
}

void ProfileLayer::tweetBtnCallback(engine::Ref*) { Game::getInstance()->shareCap(); }

void ProfileLayer::retryBtnCallback(engine::Ref*, int target) {
    _retryTarget = target;
    LocaleManager* locale = LocaleManager::getInstance();
    std::string t[3];
    for (int k = 0; k < 3; ++k) t[k] = locale->getString("RETRY_TXT", std::vector<int>{k}, "");
    Game::getInstance()->showYNDialog(
        _pageNode.get(), "", t[0], t[1], t[2], [this](engine::Ref*) { retry(); },
        [this](engine::Ref* s) { closeBtnCallback(s, 3); }, false);
}

void ProfileLayer::retry() {
    GameDataManager::getInstance()->switchOrRetry(_retryTarget);
    // Closes as the back button does; the yes button that ran this stays alive until its
    // click has returned.
    if (engine::Node* root = rootNode.get()) {
        root->removeAllChildren();
        root->removeFromParent();
    }
    rootNode = nullptr;
    _isOpen = false;
}
