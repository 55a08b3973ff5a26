#include "engine/scene/Scene.h"

#include "engine/director/Director.h"

namespace engine {

Scene* Scene::create() {
    auto* s = new Scene();
    if (!s->init()) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace engine
