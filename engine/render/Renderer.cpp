#include "engine/render/Renderer.h"

namespace engine {

void NullRenderer::execute(const DrawList& list) {
    if (_keep) _last = list;
}

}  // namespace engine
