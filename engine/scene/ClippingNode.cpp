#include "engine/scene/ClippingNode.h"

#include "engine/render/DrawList.h"

namespace engine {

bool insideAncestorClips(const Node* node, const Vec2& worldPoint) {
    for (const Node* p = node ? node->getParent() : nullptr; p; p = p->getParent()) {
        auto* clip = dynamic_cast<const ClipProvider*>(p);
        Rect r;
        if (clip && clip->worldClipRect(r) && !r.containsPoint(worldPoint)) return false;
    }
    return true;
}

ClippingNode* ClippingNode::create() {
    auto* n = new ClippingNode();
    n->autorelease();
    return n;
}

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* n = create();
    n->setStencil(stencil);
    return n;
}

void ClippingNode::setStencil(Node* stencil) {
    if (_stencil.get() == stencil) return;
    if (_stencil && isRunning()) _stencil->onExit();
    _stencil = stencil;
    if (_stencil && isRunning()) _stencil->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onExit() {
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

Rect ClippingNode::stencilRect(const AffineTransform& world) const {
    const AffineTransform m = world * _stencil->getNodeToParentTransform();
    const Size& s = _stencil->getContentSize();
    bool any = s.width > 0 || s.height > 0;
    Rect box = m.apply(Rect(0, 0, s.width, s.height));
    for (const Node* child : _stencil->getChildren()) {
        Rect c = m.apply(child->getBoundingBox());
        box = any ? box.unionWithRect(c) : c;
        any = true;
    }
    return box;
}

bool ClippingNode::worldClipRect(Rect& out) const {
    if (!_stencil) return false;
    out = stencilRect(getNodeToWorldTransform());
    return true;
}

void ClippingNode::visit(DrawList& list) {
    if (!isVisible()) return;
    if (!_stencil) {
        Node::visit(list);
        return;
    }
    const AffineTransform world = list.currentMatrix() * getNodeToParentTransform();
    list.pushClip(stencilRect(world), this);
    Node::visit(list);
    list.popClip();
}

}  // namespace engine
