#include "engine/render/DrawList.h"

#include <algorithm>
#include <cstdio>

#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture.h"

namespace engine {

DrawList::DrawList() {
    _matrices.push_back(AffineTransform::IDENTITY);
    _opacity.push_back(1.f);
}

void DrawList::clear() {
    _commands.clear();
    _matrices.assign(1, AffineTransform::IDENTITY);
    _opacity.assign(1, 1.f);
    _clips.clear();
}

namespace {
bool gHidingCovered = true;
}  // namespace

void DrawList::setHidingCovered(bool on) { gHidingCovered = on; }
bool DrawList::hidingCovered() { return gHidingCovered; }

bool DrawList::spansView(const Vec2 box[4]) const {
    if (!gHidingCovered || !_clips.empty() || _commands.empty() || _view.size.width <= 0) return false;
    // Unrotated: bottom edge horizontal, left edge vertical.
    if (box[0].y != box[1].y || box[0].x != box[3].x) return false;
    const float minX = std::min(box[0].x, box[2].x), maxX = std::max(box[0].x, box[2].x);
    const float minY = std::min(box[0].y, box[2].y), maxY = std::max(box[0].y, box[2].y);
    return minX <= _view.getMinX() && maxX >= _view.getMaxX() && minY <= _view.getMinY() && maxY >= _view.getMaxY();
}

void DrawList::coverWith(const Vec2 box[4]) {
    if (spansView(box)) dropCovered();
}

void DrawList::dropCovered() {
    int targetDepth = 0;
    size_t kept = 0;
    for (size_t i = 0; i < _commands.size(); ++i) {
        const DrawCommandType type = _commands[i].type;
        if (type == DrawCommandType::RenderTargetBegin) ++targetDepth;
        const bool quad = type == DrawCommandType::TexturedQuad || type == DrawCommandType::SolidQuad ||
                          type == DrawCommandType::TextQuad;
        if (!quad || targetDepth > 0) {
            if (kept != i) _commands[kept] = std::move(_commands[i]);
            ++kept;
        }
        if (type == DrawCommandType::RenderTargetEnd && targetDepth > 0) --targetDepth;
    }
    _commands.resize(kept);
}

void DrawList::popMatrix() {
    if (_matrices.size() > 1) _matrices.pop_back();
}

void DrawList::popOpacityFactor() {
    if (_opacity.size() > 1) _opacity.pop_back();
}

void DrawList::quadVertices(const AffineTransform& t, const Rect& r, Vec2 out[4]) {
    out[0] = t.apply(Vec2(r.getMinX(), r.getMinY()));
    out[1] = t.apply(Vec2(r.getMaxX(), r.getMinY()));
    out[2] = t.apply(Vec2(r.getMaxX(), r.getMaxY()));
    out[3] = t.apply(Vec2(r.getMinX(), r.getMaxY()));
}

void DrawList::addSolidQuad(const AffineTransform& transform, const Rect& rect, Color4B color, const Node* node) {
    DrawCommand c;
    c.type = DrawCommandType::SolidQuad;
    quadVertices(transform, rect, c.vertices);
    c.color = color;
    c.node = node;
    c.nodeKind = node ? node->typeName() : "";
    // An opaque fill over the whole view (a viewer's backdrop, a fade at its darkest) hides
    // everything before it.
    if (color.a == 255) coverWith(c.vertices);
    _commands.push_back(std::move(c));
}

void DrawList::addTexturedQuad(const AffineTransform& transform, const Rect& localRect, Texture* texture,
                               Ref* keepAlive, const Rect& sourceRect, Color4B color, const Node* node) {
    DrawCommand c;
    c.type = DrawCommandType::TexturedQuad;
    quadVertices(transform, localRect, c.vertices);
    c.color = color;
    c.texture = texture;
    c.keepAlive = keepAlive;
    c.sourceRect = sourceRect;
    c.node = node;
    c.nodeKind = node ? node->typeName() : "";
    // So does an untinted picture without a transparent pixel (a screen's background).
    if (color.a == 255 && texture && texture->getImage() && spansView(c.vertices) && texture->getImage()->isOpaque())
        dropCovered();
    _commands.push_back(std::move(c));
}

void DrawList::addCustom(std::function<void(Renderer&)> fn, const Node* node) {
    DrawCommand c;
    c.type = DrawCommandType::Custom;
    c.custom = std::move(fn);
    c.node = node;
    c.nodeKind = node ? node->typeName() : "";
    _commands.push_back(std::move(c));
}

void DrawList::pushClip(const Rect& worldRect, const Node* node) {
    Rect r = _clips.empty() ? worldRect : _clips.back().intersection(worldRect);
    _clips.push_back(r);
    DrawCommand c;
    c.type = DrawCommandType::ClipPush;
    c.clipRect = r;
    c.node = node;
    c.nodeKind = node ? node->typeName() : "";
    _commands.push_back(std::move(c));
}

void DrawList::popClip() {
    if (_clips.empty()) return;
    _clips.pop_back();
    DrawCommand c;
    c.type = DrawCommandType::ClipPop;
    _commands.push_back(std::move(c));
}

Rect DrawList::currentClip() const { return _clips.empty() ? Rect::ZERO : _clips.back(); }

namespace {
const char* kindName(DrawCommandType t) {
    switch (t) {
        case DrawCommandType::TexturedQuad: return "texture";
        case DrawCommandType::SolidQuad: return "solid";
        case DrawCommandType::TextQuad: return "text";
        case DrawCommandType::ClipPush: return "clip";
        case DrawCommandType::ClipPop: return "unclip";
        case DrawCommandType::RenderTargetBegin: return "target-begin";
        case DrawCommandType::RenderTargetEnd: return "target-end";
        case DrawCommandType::Custom: return "custom";
    }
    return "?";
}
}  // namespace

std::string DrawList::dump() const {
    std::string out;
    char buf[256];
    for (const DrawCommand& c : _commands) {
        out += kindName(c.type);
        switch (c.type) {
            case DrawCommandType::TexturedQuad:
            case DrawCommandType::SolidQuad:
            case DrawCommandType::TextQuad:
                std::snprintf(buf, sizeof buf, " (%g,%g)-(%g,%g) rgba(%d,%d,%d,%d)", c.vertices[0].x, c.vertices[0].y,
                              c.vertices[2].x, c.vertices[2].y, c.color.r, c.color.g, c.color.b, c.color.a);
                out += buf;
                if (c.texture) {
                    out += " ";
                    out += c.texture->getName();
                }
                break;
            case DrawCommandType::ClipPush:
                std::snprintf(buf, sizeof buf, " (%g,%g %gx%g)", c.clipRect.origin.x, c.clipRect.origin.y,
                              c.clipRect.size.width, c.clipRect.size.height);
                out += buf;
                break;
            default:
                break;
        }
        if (c.nodeKind && *c.nodeKind) {
            out += " ";
            out += c.nodeKind;
        }
        out += "\n";
    }
    return out;
}

}  // namespace engine
