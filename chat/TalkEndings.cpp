// The end heart's and end card's dialogs (watch the ending, or start the story again) and the
// heart-recovery offer with its profile shortcut.
#include "chat/TalkLayer.h"
#include "framework/LocaleManager.h"
#include "game/Game.h"
#include "game/LayerManager.h"
#include "story/GameDataManager.h"

namespace {
// Looks up one text of a key that holds several; the index travels as the lookup's only argument,
// so ("RETRY_TXT", 2) asks for number 2 of that key.
std::string text(const std::string& key, int index) {
    return LocaleManager::getInstance()->getString(key, std::vector<int>{index}, "");
}
}  // namespace

// After a close the root is gone, so a late tap ends here. An affection of 80 offers the ending
// and 79 offers a retry, the same limit isVideo uses. Refusing runs close code 5, which only takes
// the dialog down.
void TalkLayer::endBtnCallback(engine::Ref*) {
    engine::Node* root = rootNode.get();
    if (!root || !_data) return;
    auto no = [this](engine::Ref* s) { closeBtnCallback(s, 5); };
    // Decided by the affection at the time of the tap.
    if (_data->getMotion(_chara) >= 80) {
        Game::getInstance()->showYNDialog(root, "Congratulations ! ", text("GOOD_END_TXT", _chara),
                                          text("GOOD_END_CONFIRM", 0), text("GOOD_END_CONFIRM", 1),
                                          [this](engine::Ref*) { showEnding(); }, no, false);
    } else {
        Game::getInstance()->showYNDialog(root, "BAD END..", text("RETRY_TXT", 0), text("RETRY_TXT", 1),
                                          text("RETRY_TXT", 2), [this](engine::Ref* s) { closeBtnCallback(s, 7); },
                                          no, false);
    }
}

// The dialog is cleared before the gift layer opens, so it is not still standing on the chat
// afterwards.
void TalkLayer::showEnding() {
    closeBtnCallback(nullptr, 5);
    LayerManager::getInstance()->showGiftLayer(false, false);
}

// Accepting runs code 6, which tries to grant the reward and then clears the dialog itself;
// refusing goes straight to code 5.
void TalkLayer::recoverVideoBtnCallback(engine::Ref*) {
    engine::Node* root = rootNode.get();
    if (!root) return;
    Game::getInstance()->showYNDialog(root, text("RECOVER_TXT", 0), text("RECOVER_TXT", 1), text("RECOVER_TXT", 2),
                                      text("RECOVER_TXT", 3), [this](engine::Ref* s) { closeBtnCallback(s, 6); },
                                      [this](engine::Ref* s) { closeBtnCallback(s, 5); }, false);
}

void TalkLayer::iconBtnCallback(engine::Ref*) { openProfileRequest = true; }
