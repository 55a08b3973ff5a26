#pragma once
// The prologue. On the first run it asks for the player's name and ends in the main scene.
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
class Label;
namespace ui {
class EditBox;
}
}  // namespace engine

class OpeningScene : public engine::Layer {
public:
    using CloseCallback = std::function<void(engine::Ref*)>;

    // A new scene holding a new prologue layer, which becomes `_instance`. replay false with no
    // callback is the first-run prologue.
    static engine::Scene* scene(bool replay, CloseCallback callback);
    static OpeningScene* getInstance() { return _instance; }

    virtual bool init(bool replay, CloseCallback callback);
    // The name frame: the plate, the name field and its confirm button.
    void createNameFrame();
    void confirmBtnCallback(engine::Ref* sender);
    // The end of the prologue: into the main scene.
    void finish();

    ~OpeningScene() override {
        if (_instance == this) _instance = nullptr;
    }

protected:
    OpeningScene() = default;

    bool _replay = false;
    bool _finished = false;
    CloseCallback _closeCallback;
    engine::ui::EditBox* _nameBox = nullptr;
    engine::Label* _warningLabel = nullptr;

    static OpeningScene* _instance;
};
