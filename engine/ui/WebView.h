#pragma once
// Stand-in for a web view: it records what it is asked (address, cache flag, visibility and
// geometry through the node itself) and fetches and runs nothing. Shown, it draws a placeholder
// box.
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class WebView : public Widget {
public:
    static WebView* create();

    void loadURL(const std::string& url, bool cleanCachedData = false);
    const std::string& getLastURL() const { return _url; }
    bool getLastCleanCachedData() const { return _cleanCache; }
    int getLoadCount() const { return _loads; }
    void reload() { ++_loads; }
    void stopLoading() {}
    bool canGoBack() const { return false; }
    bool canGoForward() const { return false; }
    void setBackgroundTransparent() { _transparent = true; }
    bool isBackgroundTransparent() const { return _transparent; }
    void setScalesPageToFit(bool on) { _scalesToFit = on; }
    bool isScalesPageToFit() const { return _scalesToFit; }

    void draw(DrawList& list, const AffineTransform& transform, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "WebView"; }
    std::string describeText() const override { return _url; }

protected:
    WebView() = default;
    std::string _url;
    bool _cleanCache = false;
    bool _transparent = false;
    bool _scalesToFit = false;
    int _loads = 0;
};

}  // namespace ui
}  // namespace engine
