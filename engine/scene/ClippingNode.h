#pragma once
// Children draw only inside the stencil node's axis-aligned bounding box in world space. The
// drawing backends have no stencil buffer, so the alpha threshold and inversion are stored and
// otherwise ignored. Widgets under a clipping node are hit only inside its clip.
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

// A node that limits what lies under it (clipping nodes, scroll views).
class ClipProvider {
public:
    virtual ~ClipProvider() = default;
    // The clip in world points; false when the node clips nothing at the moment.
    virtual bool worldClipRect(Rect& out) const = 0;
};

// True when `worldPoint` lies inside the clip of every clipping ancestor of `node`.
bool insideAncestorClips(const Node* node, const Vec2& worldPoint);

class ClippingNode : public Node, public ClipProvider {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    // The stencil is not a child: it is never drawn, only its box is used (in this node's space).
    void setStencil(Node* stencil);
    Node* getStencil() const { return _stencil.get(); }
    void setAlphaThreshold(float t) { _alphaThreshold = t; }
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setInverted(bool inverted) { _inverted = inverted; }
    bool isInverted() const { return _inverted; }

    bool worldClipRect(Rect& out) const override;
    void visit(DrawList& list) override;
    void onEnter() override;
    void onExit() override;
    const char* typeName() const override { return "ClippingNode"; }

protected:
    ClippingNode() = default;
    // The stencil's box (content rectangle, united with its children's boxes) under `world`.
    Rect stencilRect(const AffineTransform& world) const;

    RefPtr<Node> _stencil;
    float _alphaThreshold = 1;
    bool _inverted = false;
};

}  // namespace engine
