#pragma once
// A full scene that asks the player a yes-or-no consent question and hands the answer to the
// consent switch, then pops itself.
#include "engine/scene/Scene.h"

namespace engine {
class Ref;
}

class ConsentScene : public engine::Scene {
public:
    static ConsentScene* create();

    bool init() override;
    void createConsentForm();
    void consentBtnCallback(engine::Ref* sender, bool agreed);

protected:
    ConsentScene() = default;
};
