#pragma once
// Finding nodes and dumping trees, for tests. Nothing here adds names to nodes.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

// "a/b/c": a direct child named "a", its child "b", its child "c". Names need not be unique: every
// matching branch is tried, depth first in draw order. Null when nothing matches.
Node* findByNamePath(Node* root, const std::string& path);
// Every node under root (root included) for which pred holds, in tree order.
std::vector<Node*> findAll(Node* root, const std::function<bool(Node*)>& pred);
// The first node whose text (labels, rich text, edit boxes) contains `substring`.
Node* findByText(Node* root, const std::string& substring);
// The first node whose picture path contains `substring`.
Node* findByPicture(Node* root, const std::string& substring);
// One line per node, parents before children, siblings in draw order: indentation, kind, name,
// tag, z, position, anchor, content size, scale, visibility, displayed opacity, colour, picture or
// text, extra fields, running-action count.
std::string dumpTree(const Node* root);
// The line dumpTree writes for one node (without indentation).
std::string describeNode(const Node* node);

}  // namespace engine
