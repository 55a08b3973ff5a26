#include "engine/scene/Layer.h"

#include "engine/director/Director.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"

namespace engine {

Layer::Layer() { _ignoreAnchor = true; }

Layer::~Layer() {
    if (_touchListener) Director::getInstance()->getTouchDispatcher()->removeListener(_touchListener.get());
}

Layer* Layer::create() {
    auto* l = new Layer();
    if (!l->init()) {
        l->release();
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    TouchDispatcher* d = Director::getInstance()->getTouchDispatcher();
    if (!enabled) {
        if (_touchListener) d->removeListener(_touchListener.get());
        _touchListener.reset();
        return;
    }
    if (_touchListener) return;
    TouchListenerOneByOne* l = TouchListenerOneByOne::create();
    l->setSwallowTouches(_swallow);
    l->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    l->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    l->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    l->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
    _touchListener = l;
    d->addListener(l, this);
}

void Layer::setSwallowsTouches(bool swallow) {
    _swallow = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

bool Layer::onTouchBegan(Touch*) { return false; }
void Layer::onTouchMoved(Touch*) {}
void Layer::onTouchEnded(Touch*) {}
void Layer::onTouchCancelled(Touch*) {}

void Layer::cleanup() {
    // Node::cleanup drops the listener from the dispatcher; forget it here too.
    _touchListener.reset();
    Node::cleanup();
}

}  // namespace engine
