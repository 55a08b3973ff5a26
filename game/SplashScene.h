#pragma once
// The first scene: draws nothing of its own, runs a self-test of the codecs and the store,
// brings up the more-apps page and three seconds later hands over to the first-run scene or to
// the main scene.
#include <cstdint>
#include <string>

#include "engine/scene/Scene.h"
#include "framework/NetworkManager.h"

class SplashScene : public engine::Scene, public NetworkConnectionListener {
public:
    static SplashScene* create();

    virtual bool init();
    void onEnter() override;
    void onExit() override;

    void startGame();
    void gotoOpening();
    void gotoMain();
    void checkNetwork();
    void onNetworkConnectionSuccess(const std::string& address) override;
    void onNetworkConnectionFailed(const std::string& address) override;

protected:
    SplashScene() = default;
    void selfTest();

    int64_t _probeStart = 0;
};
