#include "engine/scene/RenderTarget.h"

#include <cmath>

#include "engine/director/Director.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"

namespace engine {

RenderTarget* RenderTarget::create(float width, float height) {
    if (!(width >= 1) || !(height >= 1) || width > 16384 || height > 16384) return nullptr;
    auto* rt = new RenderTarget();
    rt->_target = new OffscreenTarget(static_cast<int>(width), static_cast<int>(height));
    rt->_target->release();  // the RefPtr holds it
    rt->setContentSize(Size(std::floor(width), std::floor(height)));
    rt->autorelease();
    return rt;
}

int RenderTarget::getPixelsWide() const { return _target->pixelWidth(); }
int RenderTarget::getPixelsHigh() const { return _target->pixelHeight(); }

void RenderTarget::begin() {
    _list.clear();
    DrawCommand cmd;
    cmd.type = DrawCommandType::RenderTargetBegin;
    cmd.source = _target.get();
    cmd.keepAlive = _target.get();
    cmd.node = this;
    cmd.nodeKind = typeName();
    _list.add(std::move(cmd));
    _recording = true;
}

void RenderTarget::visitInto(Node* node) {
    if (_recording && node) node->visit(_list);
}

void RenderTarget::end() {
    if (!_recording) return;
    _recording = false;
    DrawCommand cmd;
    cmd.type = DrawCommandType::RenderTargetEnd;
    cmd.source = _target.get();
    cmd.node = this;
    cmd.nodeKind = typeName();
    _list.add(std::move(cmd));
    if (Renderer* r = Director::getInstance()->getRenderer()) r->executeOffscreen(_list);
    _list.clear();
}

Image* RenderTarget::readBack() {
    Renderer* r = Director::getInstance()->getRenderer();
    return r ? r->readBack(_target.get()) : nullptr;
}

}  // namespace engine
