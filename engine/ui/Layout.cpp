#include "engine/ui/Layout.h"

namespace engine {
namespace ui {

Layout* Layout::create() {
    auto* l = new Layout();
    return autoreleasedOrNull(l, l->init());
}

bool Layout::init() {
    if (!Widget::init()) return false;
    _anchor = Vec2::ZERO;
    _ignoreSize = false;
    return true;
}

}  // namespace ui
}  // namespace engine
