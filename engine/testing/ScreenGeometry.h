#pragma once
// Where nodes stand on the screen, for tests that judge a layout as a player sees it.
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

class Node;
namespace ui {
class ScrollView;
}

// Whether two boxes share some area (touching edges do not count).
bool overlaps(const Rect& a, const Rect& b);
// Whether `inner` lies inside `outer`, allowing `slack` points of rounding on each edge.
bool within(const Rect& inner, const Rect& outer, float slack = 0.5f);
// "(x0, y0)-(x1, y1)", for test messages.
std::string describe(const Rect& r);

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
