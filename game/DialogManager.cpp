#include "game/DialogManager.h"

#include "engine/director/MainQueue.h"
#include "framework/CommonFunction.h"

DialogManager* DialogManager::_instance = nullptr;

DialogManager* DialogManager::getInstance() {
    if (!_instance) _instance = new DialogManager();
    return _instance;
}

void DialogManager::setDialogListener(DialogListener* l) {
    listener.store(l, std::memory_order_release);
    CommonFunction::getInstance()->setDialogCallback(&DialogManager::onClickYes, &DialogManager::onClickNo);
}

void DialogManager::onClickYes() {
    // Nothing of the game is touched on the Java thread: the listener is read on the main thread.
    engine::postToMain([] {
        if (!_instance) return;
        if (DialogListener* l = _instance->getDialogListener()) l->onClickYes();
    });
}

void DialogManager::onClickNo() {
    engine::postToMain([] {
        if (!_instance) return;
        if (DialogListener* l = _instance->getDialogListener()) l->onClickNo();
    });
}
