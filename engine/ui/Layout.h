#pragma once
// A sized container without clipping or background.
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class Layout : public Widget {
public:
    static Layout* create();
    bool init() override;
    const char* typeName() const override { return "Layout"; }

protected:
    Layout() = default;
    Widget* createCloneInstance() override { return Layout::create(); }
};

}  // namespace ui
}  // namespace engine
