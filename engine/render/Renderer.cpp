#include "engine/render/Renderer.h"

namespace engine {

void Renderer::resetClipState() {
    _clipStates.clear();
    _scissorOn = false;
    _scissor = Rect::ZERO;
}

void Renderer::clipPushed(const Rect& worldRect) {
    _clipStates.push_back({_scissorOn, _scissor});
    _scissorOn = true;
    _scissor = worldRect;
}

void Renderer::clipPopped() {
    if (_clipStates.empty()) return;
    _scissorOn = _clipStates.back().on;
    _scissor = _clipStates.back().rect;
    _clipStates.pop_back();
}

void NullRenderer::execute(const DrawList& list) {
    resetClipState();
    for (const DrawCommand& c : list.commands()) {
        switch (c.type) {
            case DrawCommandType::ClipPush:
                clipPushed(c.clipRect);
                break;
            case DrawCommandType::ClipPop:
                clipPopped();
                break;
            case DrawCommandType::Custom:
                if (c.custom) c.custom(*this);
                break;
            default:
                break;
        }
    }
    resetClipState();
    if (_keep) _last = list;
}

void NullRenderer::executeOffscreen(const DrawList& list) {
    for (const DrawCommand& c : list.commands())
        if (c.type == DrawCommandType::Custom && c.custom) c.custom(*this);
}

}  // namespace engine
