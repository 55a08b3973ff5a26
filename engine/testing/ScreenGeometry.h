#pragma once
// Where nodes stand on the screen, for tests that judge a layout as a player sees it.
#include "engine/base/Geometry.h"

namespace engine {

class Node;
namespace ui {
class ScrollView;
}

// The node's own box (its content size from its origin) in world space.
Rect worldBox(const Node* node);
// The part of the screen a scroll view shows its content through, in world space.
Rect viewArea(const ui::ScrollView* view);
// The visible child of `rows` that stands lowest on the screen (the newest row of a list
// that grows downwards), or null when none has a size.
Node* lowestRow(Node* rows);
// Whether the newest row of the list, among `rows` (the view's content or a node in it),
// stands inside the part of the list the view shows.
bool newestRowInView(const ui::ScrollView* view, Node* rows);

}  // namespace engine
