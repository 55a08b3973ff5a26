#pragma once
// The command list a visit of the scene graph builds, in drawing order, for a backend to run.
// Headless code never needs more than this header: nothing here touches SDL.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;
class Renderer;
class Texture;

enum class DrawCommandType {
    TexturedQuad,       // a picture: texture + source rect in pixels
    SolidQuad,          // a flat colour (colour layers, fades)
    TextQuad,           // a label's glyph image, made lazily by the backend from `source`
    ClipPush,           // clip to `clipRect` (already intersected with the enclosing clip)
    ClipPop,
    RenderTargetBegin,  // draw into `source` (a render target) until the matching end
    RenderTargetEnd,
    Custom,             // `custom` runs in list order inside the backend
};

struct DrawCommand {
    DrawCommandType type = DrawCommandType::SolidQuad;
    // Quads: world vertices in points, in the order bottom-left, bottom-right, top-right, top-left.
    Vec2 vertices[4];
    // Quads: node colour x displayed opacity (x text colour for text).
    Color4B color;
    // TexturedQuad: the picture and the part of it to draw, in pixels, origin top-left.
    Texture* texture = nullptr;
    Rect sourceRect;
    // Keeps texture / source alive for as long as the list exists.
    RefPtr<Ref> keepAlive;
    // TextQuad, RenderTargetBegin/End: the object the backend asks for its pixels or target.
    Ref* source = nullptr;
    // ClipPush: the effective clip rectangle in points.
    Rect clipRect;
    // Custom: run by the backend in list order.
    std::function<void(Renderer&)> custom;
    // The node that emitted the command (for dumps only; may be gone when the list is run).
    const Node* node = nullptr;
    // Kind of the emitting node (typeName) for dumps.
    const char* nodeKind = "";
};

class DrawList {
public:
    DrawList();

    // ---- commands ----
    void add(DrawCommand cmd) { _commands.push_back(std::move(cmd)); }
    // A quad spanning `rect` (local points) under `transform`.
    static void quadVertices(const AffineTransform& transform, const Rect& rect, Vec2 out[4]);
    void addSolidQuad(const AffineTransform& transform, const Rect& rect, Color4B color, const Node* node = nullptr);
    void addTexturedQuad(const AffineTransform& transform, const Rect& localRect, Texture* texture, Ref* keepAlive,
                         const Rect& sourceRect, Color4B color, const Node* node = nullptr);
    void addCustom(std::function<void(Renderer&)> fn, const Node* node = nullptr);
    // Clip stack: the pushed rectangle is intersected with the enclosing clip.
    void pushClip(const Rect& worldRect, const Node* node = nullptr);
    void popClip();
    bool hasClip() const { return !_clips.empty(); }
    Rect currentClip() const;

    // ---- what an opaque screen hides ----
    // The area the frame shows, in design points (set by the director before a visit).
    void setViewRect(const Rect& r) { _view = r; }
    const Rect& viewRect() const { return _view; }
    // Called by a node whose content paints its whole box opaquely, with that box in world
    // points (and by every opaque fill or opaque picture): when it spans the view unrotated and no clip is open,
    // the pictures, fills and texts drawn before it cannot show and are dropped (what draws
    // into render targets and custom commands stay).
    void coverWith(const Vec2 worldBox[4]);
    bool spansView(const Vec2 worldBox[4]) const;
    // Process-wide switch (on by default), for tests that compare frames with and without.
    static void setHidingCovered(bool on);
    static bool hidingCovered();

    const std::vector<DrawCommand>& commands() const { return _commands; }
    size_t size() const { return _commands.size(); }
    void clear();

    // ---- visit state, open to custom visit overrides ----
    // Matrix stack; the bottom entry is the identity (design points).
    void pushMatrix(const AffineTransform& m) { _matrices.push_back(m); }
    void popMatrix();
    const AffineTransform& currentMatrix() const { return _matrices.back(); }
    // Opacity factor (0..1) that cascading ancestors apply to what is drawn below them.
    void pushOpacityFactor(float f) { _opacity.push_back(f); }
    void popOpacityFactor();
    float currentOpacityFactor() const { return _opacity.back(); }

    // One line per command, for tests.
    std::string dump() const;

private:
    std::vector<DrawCommand> _commands;
    std::vector<AffineTransform> _matrices;
    std::vector<float> _opacity;
    std::vector<Rect> _clips;
    Rect _view;
    // Drops the pictures, fills and texts listed so far (not those drawn into render targets).
    void dropCovered();
};

}  // namespace engine
