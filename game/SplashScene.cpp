/*
 * Shows the splash, runs the codecs and the store once, and then hands over to the opening or the
 * main scene. The self-test runs while the scene is created; onEnter queues startGame on the main
 * queue, and startGame waits three seconds before it changes scene. The network probe leads to the
 * same startGame, whether it succeeds or fails.
 */
#include "game/SplashScene.h"

#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/MainQueue.h"
#include "engine/platform/Settings.h"
#include "framework/DataEncryptor.h"
#include "framework/DataManager.h"
#include "game/Game.h"
#include "game/MainScene.h"
#include "game/StartScene.h"

SplashScene* SplashScene::create() {
    SplashScene* s = new SplashScene();
    return engine::autoreleasedOrNull(s, s->init());
}

bool SplashScene::init() {
    if (!engine::Scene::init()) return false;
    selfTest();
    return true;
}

// The store part overwrites the KEY_DATA_ entries at each start, so these keys cannot hold
// anything that has to last.
void SplashScene::selfTest() {
    // Exercises the codecs and the store at every start; the results are dropped.
    DataEncryptor* codec = DataEncryptor::getInstance();
    for (const char* digits : {"000000001", "000000010"}) {
        (void)codec->fromHashDigit(codec->toHashDigit(digits, 10, 7), 10, 7);
    }
    engine::Settings& s = engine::settings();
    const std::string salt = s.getString("selfTest.hashSalt", "");
    for (const char* hex : {"000000001", "000000010"}) {
        (void)codec->fromHash(codec->toHash(hex, salt), salt);
    }
    const std::string key = s.getString("selfTest.cipherKey", "");
    (void)codec->decrypt(codec->encrypt("12345ACBB", key), key);

    DataManager* data = DataManager::getInstance();
    data->saveData("KEY_DATA_STR", s.getString("selfTest.cipherText", ""), true);
    (void)data->loadData("KEY_DATA_STR", "", true);
    // Mixes Japanese, Chinese, full-width and plain characters, so the round trip also covers
    // multi-byte text.
    data->saveData("KEY_DATA_STR", "あいうえお順、李氏力場，ABCDE 1233211234567 あ 啦", true);
    (void)data->loadData("KEY_DATA_STR", "", true);
    data->saveData("KEY_DATA_INT", 12312935, true);
    (void)data->loadData("KEY_DATA_INT", 0, true);
    data->saveData("KEY_DATA_FLOAT", 3.141592f, true);
    (void)data->loadData("KEY_DATA_FLOAT", 1.1f, true);
    data->saveData("KEY_DATA_DOUBLE", 3.141592652345678, true);
    (void)data->loadData("KEY_DATA_DOUBLE", 1.141592652345678, true);
    data->saveData("KEY_DATA_BOOL", true, true);
    (void)data->loadData("KEY_DATA_BOOL", false, true);
}

void SplashScene::onEnter() {
    engine::Scene::onEnter();
    // The hand-over starts with the first frame of the splash, once launch has finished
    // bringing up the managers.
    engine::WeakRef<SplashScene> self(this);
    engine::postToMain([self] {
        // By the time the queue runs, the splash may have been destroyed, which the weak reference
        // shows, or have left the stage, which isRunning shows; either way nothing starts.
        if (SplashScene* splash = self.get())
            if (splash->isRunning()) splash->startGame();
    });
}

void SplashScene::onExit() {
    engine::log("xxx firstTime %d", DataManager::getInstance()->loadData("isFirstTime", true, true) ? 1 : 0);
    engine::Scene::onExit();
}

void SplashScene::startGame() {
    Game::getInstance()->initAds();
    // Read before the wait and carried into the callback, so a change during the three seconds no
    // longer matters. With nothing stored the default is true and the opening plays.
    const bool firstTime = DataManager::getInstance()->loadData("isFirstTime", true, true);
    runAction(engine::Sequence::create({engine::DelayTime::create(3.0f), engine::CallFunc::create([this, firstTime] {
                                            if (firstTime)
                                                gotoOpening();
                                            else
                                                gotoMain();
                                        })}));
}

void SplashScene::gotoOpening() { engine::Director::getInstance()->replaceScene(StartScene::scene(), 0.3f); }

void SplashScene::gotoMain() { engine::Director::getInstance()->replaceScene(MainScene::scene(), 0.3f); }

void SplashScene::checkNetwork() {
    _probeStart = engine::clock().nowEpoch();
    NetworkManager* net = NetworkManager::getInstance();
    net->setListener(this);
    net->checkConnection(engine::settings().getString("network.probeUrl", ""));
}

void SplashScene::onNetworkConnectionSuccess(const std::string&) {
    // The listener is removed first, so the network manager does not keep pointing at a scene that
    // is about to be replaced.
    NetworkManager::getInstance()->setListener(nullptr);
    startGame();
}

// A failed probe does not hold the player up: the game starts just as after a success.
void SplashScene::onNetworkConnectionFailed(const std::string&) {
    NetworkManager::getInstance()->setListener(nullptr);
    startGame();
}
