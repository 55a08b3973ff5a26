#pragma once
// The scene the game lives in after start-up: the home screen at depth 0, the overlay screens
// above it and the in-app alert banner on top. Drives the game once per frame.
#include <string>

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
class Sprite;
class Label;
}  // namespace engine
class AdsManager;
class LayerManager;
class MainLayer;

class MainScene : public engine::Layer {
public:
    static engine::Scene* scene();
    // The main scene's layer while it exists (the home screen's banner and the screens reach it
    // here); null before the first and after the last one.
    static MainScene* getInstance() { return _instance; }
    ~MainScene() override;

    virtual bool init();
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void showAlert(const std::string& message);
    void setupAlertNode();

    MainLayer* homeScreen() const { return _mainLayer; }
    bool isAlertShowing() const { return _alertShowing; }
    engine::Node* alertNode() const { return _alertNode; }
    engine::Label* alertMessage() const { return _alertMessage; }
    engine::Label* alertTitle() const { return _alertTitle; }

protected:
    MainScene() = default;

    static MainScene* _instance;

    MainLayer* _mainLayer = nullptr;
    AdsManager* _ads = nullptr;
    LayerManager* _layerManager = nullptr;
    engine::Node* _alertNode = nullptr;
    engine::Sprite* _alertFrame = nullptr;
    engine::Label* _alertMessage = nullptr;
    engine::Label* _alertTitle = nullptr;
    bool _alertShowing = false;
};
