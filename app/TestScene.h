#pragma once
// The engine's own test scene: a picture, a Japanese label and a button, so that the desktop
// program shows something before (and besides) the game. Reached with --test-scene.
#include "engine/director/Application.h"

namespace engine {
class Scene;
}

// Pictures come from the resource folder when present, else they are drawn in memory.
engine::Scene* createTestScene();

class TestSceneApp : public engine::Application {
public:
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
};
