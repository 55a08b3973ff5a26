#include "engine/testing/ScreenGeometry.h"

#include "engine/scene/Node.h"
#include "engine/ui/ScrollView.h"

namespace engine {

bool overlaps(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() && b.getMinY() < a.getMaxY();
}

bool within(const Rect& inner, const Rect& outer, float slack) {
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

std::string describe(const Rect& r) {
    return "(" + std::to_string(r.getMinX()) + ", " + std::to_string(r.getMinY()) + ")-(" + std::to_string(r.getMaxX()) + ", " +
           std::to_string(r.getMaxY()) + ")";
}

Rect worldBox(const Node* node) {
    if (!node) return Rect();
    return node->getNodeToWorldTransform().apply(Rect(Vec2::ZERO, node->getContentSize()));
}

Rect viewArea(const ui::ScrollView* view) { return worldBox(view); }

Node* lowestRow(Node* rows) {
    if (!rows) return nullptr;
    Node* lowest = nullptr;
    float lowestY = 0;
    for (Node* row : rows->getChildren()) {
        if (!row->isVisible()) continue;
        const Rect box = worldBox(row);
        if (box.size.width <= 0 || box.size.height <= 0) continue;
        if (!lowest || box.getMinY() < lowestY) {
            lowest = row;
            lowestY = box.getMinY();
        }
    }
    return lowest;
}

bool newestRowInView(const ui::ScrollView* view, Node* rows) {
    Node* row = lowestRow(rows);
    if (!view || !row) return false;
    const Rect area = viewArea(view);
    const Rect box = worldBox(row);
    // Its lower edge is on view: the player sees where the list ends.
    constexpr float kSlack = 2;
    return box.getMinY() >= area.getMinY() - kSlack && box.getMinY() <= area.getMaxY() - kSlack;
}

}  // namespace engine
