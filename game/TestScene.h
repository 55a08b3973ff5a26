#pragma once
// A scene that plays the unlock effect once; kept for trying the effect player by hand.
#include "engine/base/Ref.h"
#include "engine/platform/EffectPlayer.h"
#include "engine/scene/Scene.h"

class TestScene : public engine::Scene {
public:
    static TestScene* create();

    void onEnterTransitionDidFinish() override;
    void update(float dt) override;

    engine::EffectManager* effectManager() const { return _manager.get(); }

protected:
    TestScene() = default;

    engine::RefPtr<engine::EffectManager> _manager;
};
