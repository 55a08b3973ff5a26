#include "engine/testing/TreeQuery.h"

#include <cstdio>

#include "engine/actions/ActionManager.h"
#include "engine/scene/Node.h"
#include "engine/ui/PageView.h"

namespace engine {
namespace {
// What a test sees under a node: its children, and for a page view also its pages, which live in
// the view's own container.
std::vector<Node*> childrenOf(const Node* n) {
    std::vector<Node*> out(n->getChildren().begin(), n->getChildren().end());
    if (auto* pv = dynamic_cast<const ui::PageView*>(n)) out.insert(out.end(), pv->getPages().begin(), pv->getPages().end());
    return out;
}

void splitPath(const std::string& path, std::vector<std::string>& out) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) out.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
}

Node* findPath(Node* node, const std::vector<std::string>& parts, size_t i) {
    if (i == parts.size()) return node;
    for (Node* c : childrenOf(node)) {
        if (c->getName() != parts[i]) continue;
        if (Node* hit = findPath(c, parts, i + 1)) return hit;
    }
    return nullptr;
}

void collect(Node* n, const std::function<bool(Node*)>& pred, std::vector<Node*>& out) {
    if (pred(n)) out.push_back(n);
    for (Node* c : childrenOf(n)) collect(c, pred, out);
}

Node* findFirst(Node* n, const std::function<bool(Node*)>& pred) {
    if (pred(n)) return n;
    for (Node* c : childrenOf(n))
        if (Node* hit = findFirst(c, pred)) return hit;
    return nullptr;
}

void dumpInto(const Node* n, int depth, std::string& out) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += describeNode(n);
    out += '\n';
    for (const Node* c : childrenOf(n)) dumpInto(c, depth + 1, out);
}
}  // namespace

Node* findByNamePath(Node* root, const std::string& path) {
    if (!root) return nullptr;
    std::vector<std::string> parts;
    splitPath(path, parts);
    if (parts.empty()) return nullptr;
    return findPath(root, parts, 0);
}

std::vector<Node*> findAll(Node* root, const std::function<bool(Node*)>& pred) {
    std::vector<Node*> out;
    if (root && pred) collect(root, pred, out);
    return out;
}

Node* findByText(Node* root, const std::string& substring) {
    if (!root) return nullptr;
    return findFirst(root, [&](Node* n) {
        std::string t = n->describeText();
        return !t.empty() && t.find(substring) != std::string::npos;
    });
}

Node* findByPicture(Node* root, const std::string& substring) {
    if (!root) return nullptr;
    return findFirst(root, [&](Node* n) {
        std::string p = n->describePicture();
        return !p.empty() && p.find(substring) != std::string::npos;
    });
}

std::string describeNode(const Node* n) {
    if (!n) return "(null)";
    std::string out = n->typeName();
    char buf[512];
    if (!n->getName().empty()) {
        out += " \"";
        out += n->getName();
        out += "\"";
    }
    if (n->getTag() != Node::kInvalidTag) {
        std::snprintf(buf, sizeof buf, " tag=%d", n->getTag());
        out += buf;
    }
    const Vec2& p = n->getPosition();
    const Vec2& a = n->getAnchorPoint();
    const Size& s = n->getContentSize();
    std::snprintf(buf, sizeof buf, " z=%d pos=(%g,%g) anchor=(%g,%g) size=(%g,%g)", n->getLocalZOrder(), p.x, p.y,
                  a.x, a.y, s.width, s.height);
    out += buf;
    if (n->getScaleX() != 1 || n->getScaleY() != 1) {
        std::snprintf(buf, sizeof buf, " scale=(%g,%g)", n->getScaleX(), n->getScaleY());
        out += buf;
    }
    if (n->getRotation() != 0) {
        std::snprintf(buf, sizeof buf, " rotation=%g", n->getRotation());
        out += buf;
    }
    if (!n->isVisible()) out += " hidden";
    std::snprintf(buf, sizeof buf, " opacity=%d", n->getDisplayedOpacity());
    out += buf;
    const Color3B& c = n->getColor();
    if (c != Color3B::WHITE) {
        std::snprintf(buf, sizeof buf, " color=(%d,%d,%d)", c.r, c.g, c.b);
        out += buf;
    }
    std::string pic = n->describePicture();
    if (!pic.empty()) {
        out += " picture=\"";
        out += pic;
        out += "\"";
    }
    std::string text = n->describeText();
    if (!text.empty()) {
        out += " text=\"";
        out += text;
        out += "\"";
    }
    std::string extra = n->describeExtra();
    if (!extra.empty()) {
        out += " ";
        out += extra;
    }
    size_t actions = n->getNumberOfRunningActions();
    if (actions) {
        std::snprintf(buf, sizeof buf, " actions=%zu", actions);
        out += buf;
    }
    return out;
}

std::string dumpTree(const Node* root) {
    std::string out;
    if (root) dumpInto(root, 0, out);
    return out;
}

}  // namespace engine
