#pragma once
// Offscreen drawing: begin, visit nodes into it, end (the director's renderer draws the
// commands at once), then read the pixels back. With a backend that has no pixels (the null
// renderer) reading back gives none.
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Node.h"

namespace engine {

class Image;
class OffscreenTarget;

class RenderTarget : public Node {
public:
    // RGBA8888; sides truncated to whole numbers; null when either is below 1.
    static RenderTarget* create(float width, float height);

    int getPixelsWide() const;
    int getPixelsHigh() const;

    void begin();
    // Visits `node` into the target (between begin and end; ignored otherwise).
    void visitInto(Node* node);
    using Node::visit;
    void visit(Node* node) { visitInto(node); }
    // Ends recording and has the renderer draw the commands now.
    void end();
    // The target's pixels, rows top to bottom (autoreleased), or null.
    Image* readBack();

    const char* typeName() const override { return "RenderTarget"; }

protected:
    RenderTarget() = default;
    RefPtr<OffscreenTarget> _target;
    DrawList _list;
    bool _recording = false;
};

}  // namespace engine
