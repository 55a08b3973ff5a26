#include "game/SaveNotice.h"

#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "framework/LocaleManager.h"
#include "game/Game.h"
#include "game/SplashScene.h"

namespace save_notice {

namespace {

const char* const kWatchKey = "saveNotice";
bool g_shown = false;
int g_target;  // the scheduler entry's owner

bool showNow() {
    engine::Director* d = engine::Director::getInstance();
    engine::Scene* scene = d->getRunningScene();
    // The splash gives way by itself; a scene fading in may still be replaced. Until the player
    // has chosen a language, the notice would be in a language they did not choose.
    if (!scene || d->isInTransition() || dynamic_cast<SplashScene*>(scene) ||
        !engine::keyValueStore().has("SelectLanguage"))
        return false;
    LocaleManager* locale = LocaleManager::getInstance();
    auto close = [scene](engine::Ref*) {
        if (engine::Node* dialog = scene->getChildByName("YNNode")) dialog->removeFromParent();
    };
    Game::getInstance()->showYNDialog(scene, locale->getString(kTitleKey, ""), locale->getString(kMessageKey, ""),
                                      locale->getString("TEXT_OK", "OK"), "", close, close, false);
    g_shown = true;
    return true;
}

}  // namespace

void watch() {
    if (g_shown || engine::keyValueStore().unsavedReason().empty()) return;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->schedule(
        [scheduler](float) {
            if (showNow()) scheduler->unschedule(kWatchKey, &g_target);
        },
        &g_target, 0.25f, false, kWatchKey);
}

bool shown() { return g_shown; }

void reset() { g_shown = false; }

}  // namespace save_notice
