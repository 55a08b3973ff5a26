#include "engine/ui/WebView.h"

#include "engine/render/DrawList.h"

namespace engine {
namespace ui {

WebView* WebView::create() {
    auto* w = new WebView();
    if (!autoreleasedOrNull(w, w->init())) return nullptr;
    w->_ignoreSize = false;
    return w;
}

void WebView::loadURL(const std::string& url, bool cleanCachedData) {
    _url = url;
    _cleanCache = cleanCachedData;
    ++_loads;
}

void WebView::draw(DrawList& list, const AffineTransform& transform, uint8_t displayedOpacity) {
    const Size& s = getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    // A grey panel with a darker frame.
    const float f = 2;
    const uint8_t a = displayedOpacity;
    list.addSolidQuad(transform, Rect(0, 0, s.width, s.height), Color4B(90, 90, 90, a), this);
    list.addSolidQuad(transform, Rect(f, f, s.width - 2 * f, s.height - 2 * f),
                      Color4B(_transparent ? 200 : 235, _transparent ? 200 : 235, _transparent ? 200 : 235, a), this);
}

}  // namespace ui
}  // namespace engine
