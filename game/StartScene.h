#pragma once
// The first-run scene: the player picks one of three text languages; that tap also starts the
// game (start keys stored, story engine created) and hands over to the prologue.
#include <string>

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}
class AdsManager;

class StartScene : public engine::Layer {
public:
    static engine::Scene* scene();

    virtual bool init();
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;

    void setupLanguageNode();
    void setupStartNode();
    void languageBtnCallback(engine::Ref* sender, int index);
    void confirmBtnCallback();
    void genderCallback(engine::Ref*, int) {}

    engine::Node* languageNode() const { return _languageNode; }

protected:
    StartScene() = default;

    AdsManager* _ads = nullptr;
    engine::Node* _startNode = nullptr;
    engine::Node* _languageNode = nullptr;
    std::string _gender;
};
