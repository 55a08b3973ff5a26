/*
 * Plays the game through its own screens: finds nodes by picture, name or text, taps or drags them
 * through GameHands, lets frames run, then reads LayerManager or the tree to see whether the step
 * took. A step that fails leaves its reason in _failure and returns false. The screen checks are
 * separate: they walk the visible tree once and return problems as lines of text. One file-wide
 * flag, gListJustOpened, joins the two halves, set when a list screen opens and used up by the
 * next layout check. Nodes can be rebuilt while frames run, so many lookups are repeated after a
 * wait.
 */
#include "PlayDriver.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "chat/Profile2Layer.h"
#include "chat/TalkLayer.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TreeQuery.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ScrollView.h"
#include "game/LayerManager.h"
#include "framework/SmartButton.h"
#include "home/MainLayer.h"
#include "engine/platform/EffectPlayer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ClippingNode.h"
#include "engine/testing/ScreenGeometry.h"
#include "viewers/CompleteLayer.h"
#include "viewers/GiftLayer.h"
#include "viewers/OpeningScene.h"
#include "viewers/VideoLayer.h"
#include "home/ProfileLayer.h"
#include "framework/DataManager.h"
#include "story/GameDataManager.h"
#include "viewers/CompleteLayer.h"
#include "viewers/OpeningScene.h"

// ---- hands ----

void GameHands::tap(const engine::Vec2& point) {
    // As the desktop program does: a press anywhere ends the editing of a box it misses.
    engine::ui::EditBox::touchBeganAnywhere(point);
    _app.tap(point);
}

// The focus rule is applied to the starting point alone: a drag that begins outside the edited box
// ends its editing, wherever the drag finishes.
void GameHands::drag(const engine::Vec2& from, const engine::Vec2& to) {
    engine::ui::EditBox::touchBeganAnywhere(from);
    _app.drag(from, to, 8);
}

// The text goes to whichever box holds the focus, so a tap on the box has to come first, as in
// enterName. With no box focused the text is dropped without an error, and one step still runs.
void GameHands::type(const std::string& text) {
    if (engine::ui::EditBox* box = engine::ui::EditBox::getFocused()) box->insertText(text);
    _app.step();
}

// 30 frames a second are enough for every screen timer and halve the cost of long waits.
void GameHands::wait(float seconds) { _app.advance(seconds, 30); }

// Moves the clock by the whole span but runs frames for only 0.1 s, so a pause of a minute costs
// no more frames than one of a second. Use wait instead where an animation has to play out.
void GameHands::sleep(int64_t seconds) {
    _app.advanceClock(seconds);
    _app.advance(0.1f);
}

// ---- screen checks ----

namespace {

// The underscore is what tells a key from an ordinary capitalised word: "OK" and "START" pass as
// text, "HELLO_1" counts as a key, and "Hello_1" does not because of its small letters. Digits and
// '%' are allowed in keys.
bool looksLikeKey(const std::string& s) {
    // The text tables' keys are upper-case words joined by '_' ("OPENING_NAME_MSG").
    if (s.size() < 3 || s.find('_') == std::string::npos) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '%'; });
}

// Parents come before their children, and an invisible node hides its whole subtree from f.
// inUnchecked is passed by value, so once a listed node is met the flag holds for everything below
// it but does not leak to its siblings.
void visitVisible(engine::Node* n, const std::function<void(engine::Node*, bool)>& f,
                  const std::vector<engine::Node*>& unchecked, bool inUnchecked = false) {
    if (!n || !n->isVisible()) return;
    inUnchecked = inUnchecked || std::find(unchecked.begin(), unchecked.end(), n) != unchecked.end();
    f(n, inUnchecked);
    for (engine::Node* c : n->getDrawnChildren()) visitVisible(c, f, unchecked, inUnchecked);
}

// ---- layout checks ----

// Set when a chat or the side-story screen has just opened: the next check looks for its
// newest row on view.
bool gListJustOpened = false;

// One text on view, recorded by collectLayout. All rectangles are in world space, and clip means
// something only when clipped is set. The node pointer is not owned and is meant to last for a
// single check, during which no frame runs.
struct TextBox {
    engine::Node* node;
    engine::Rect ink;         // the laid-out text on the screen
    engine::Rect clip;        // the part of the screen the text can show in
    bool clipped = false;     // drawn through a scroll view or a clipping node
    bool moving = false;      // it or a node above it runs an action (slides in or out)
    size_t order = 0;         // draw order
};

// A picture or colour layer that may hide what was drawn before it. Its order comes from the same
// counter as TextBox::order, which is what lets the overlap check ask whether it lies between two
// texts.
struct Cover {
    engine::Node* node;
    size_t order = 0;
};

std::string where(const engine::Rect& r) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.0f,%.0f)-(%.0f,%.0f)", r.getMinX(), r.getMinY(), r.getMaxX(), r.getMaxY());
    return b;
}

// Keeps a problem on one line: the text is cut after 40 bytes with "..." added, and line breaks
// turn into spaces.
std::string shortText(const std::string& t) {
    std::string s = t.size() > 40 ? t.substr(0, 40) + "..." : t;
    for (char& c : s)
        if (c == '\n') c = ' ';
    return "\"" + s + "\"";
}

float area(const engine::Rect& r) { return r.size.width * r.size.height; }

// The laid-out text of a label in world space, and whether it fits its own box.
engine::Rect labelInk(engine::Label* label, std::vector<std::string>& problems) {
    // Measures the lines themselves rather than the node's box, since a label in a fixed box may
    // fill only part of it or run over its edge. Only the label's own fit is judged here; the
    // caller decides whether the problems count.
    const engine::TextLayout& layout = label->getLayout();
    const engine::Size box = label->getContentSize();
    const engine::Size dims = label->getDimensions();
    // Without laid-out lines there is nothing to measure, so the node's whole box stands for the
    // text and no fit problem is reported.
    if (layout.lines.empty()) return engine::worldBox(label);
    // The bounds start inside out, so the first line with a width sets both. If every line is
    // empty they stay that way and the result is an empty rectangle, whose zero area makes
    // collectLayout drop the label.
    float x0 = box.width, x1 = 0;
    for (const engine::TextLine& l : layout.lines) {
        if (l.width <= 0) continue;
        x0 = std::min(x0, l.x);
        x1 = std::max(x1, l.x + l.width);
    }
    if (x1 < x0) return engine::Rect();
    const float h = layout.height;
    constexpr float kSlack = 0.5f;
    // A dimension of 0 sets no limit on that axis. The edges are tested as well as the width: in a
    // box 200 wide, a line from -1 to 150 is narrow enough at 151 but still starts outside, so it
    // is reported. Half a unit is allowed for rounding.
    if (dims.width > 0 && (x1 - x0 > dims.width + kSlack || x0 < -kSlack || x1 > dims.width + kSlack))
        problems.push_back("text wider than its box (" + std::to_string(static_cast<int>(x1 - x0)) + " in " +
                           std::to_string(static_cast<int>(dims.width)) + "): " + shortText(label->getString()));
    if (dims.height > 0 && h > dims.height + kSlack)
        problems.push_back("text taller than its box (" + std::to_string(static_cast<int>(h)) + " in " +
                           std::to_string(static_cast<int>(dims.height)) + "): " + shortText(label->getString()));
    // Where the lines stand in the box: the box is the layout itself, or a fixed box the
    // text stands in by its vertical alignment.
    const float ox = (box.width - layout.width) * 0.5f;
    float y0 = 0;
    if (dims.height > 0) {
        // y grows upwards, so the top of the box is the high end. With a box 100 high and text 60
        // high, y0 is 40 for Top, 20 for Center and 0 for Bottom.
        switch (label->getVerticalAlignment()) {
            case engine::TextVAlignment::Top: y0 = box.height - h; break;
            case engine::TextVAlignment::Center: y0 = (box.height - h) * 0.5f; break;
            case engine::TextVAlignment::Bottom: y0 = 0; break;
        }
    } else {
        y0 = (box.height - h) * 0.5f;
    }
    // Two opposite corners are converted and put in order with min and abs, so a label mirrored by
    // a negative scale still gives a rectangle with positive sides.
    const engine::Vec2 a = label->convertToWorldSpace(engine::Vec2(ox + x0, y0));
    const engine::Vec2 b = label->convertToWorldSpace(engine::Vec2(ox + x1, y0 + h));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Nine tenths is enough, so a backdrop slightly short of the edges still counts. On a 640 by 960
// screen a box of 640 by 900 covers about 94% and passes, one of 640 by 800 covers 83% and does
// not.
bool fullScreen(const engine::Rect& r, const engine::Rect& screen) {
    return area(r.intersection(screen)) >= 0.9f * area(screen);
}

// Gathers texts and covers in one walk. clip, clipped and moving go down by value, so each branch
// keeps its own; order is shared by reference, so numbers keep rising across branches and compare
// as draw order.
void collectLayout(engine::Node* n, const engine::Rect& screen, engine::Rect clip, bool clipped, bool moving,
                   std::vector<TextBox>& texts, std::vector<Cover>& covers, std::vector<std::string>& problems,
                   size_t& order) {
    if (!n || !n->isVisible()) return;
    ++order;
    moving = moving || n->getNumberOfRunningActions() > 0;
    // A fully transparent node is neither text nor cover, but it has already taken its order
    // number and its children are still visited, each judged by its own displayed opacity.
    if (n->getDisplayedOpacity() > 0) {
        if (auto* label = dynamic_cast<engine::Label*>(n)) {
            const std::string& t = label->getString();
            if (t.find_first_not_of(" \n\t") != std::string::npos && label->getLabelType() != engine::Label::Type::CharMap) {
                // Fit problems wait in a list of their own until the text proves to be on view;
                // otherwise rows scrolled out of a list would be reported too.
                std::vector<std::string> own;
                const engine::Rect ink = labelInk(label, own);
                // A text scrolled out of its list, or wholly off the screen, is not on view.
                if (area(ink.intersection(clipped ? clip.intersection(screen) : screen)) > 0) {
                    problems.insert(problems.end(), own.begin(), own.end());
                    texts.push_back({n, ink, clip, clipped, moving, order});
                }
            }
        } else if (!n->describePicture().empty() || dynamic_cast<engine::LayerColor*>(n)) {
            const engine::Rect box = engine::worldBox(n);
            if (area(box.intersection(clipped ? clip : screen)) > 0) covers.push_back({n, order});
        }
    }
    // The clip is narrowed only after the node itself was recorded, because a view limits its
    // children and not itself. Nested views intersect: one showing y 0 to 600 around one showing
    // 400 to 900 leaves 400 to 600 for the rows inside.
    if (auto* view = dynamic_cast<engine::ui::ScrollView*>(n)) {
        clip = clipped ? clip.intersection(engine::viewArea(view)) : engine::viewArea(view);
        clipped = true;
    } else if (dynamic_cast<engine::ClippingNode*>(n)) {
        clip = clipped ? clip.intersection(engine::worldBox(n)) : engine::worldBox(n);
        clipped = true;
    }
    for (engine::Node* c : n->getDrawnChildren())
        collectLayout(c, screen, clip, clipped, moving, texts, covers, problems, order);
}

// The search starts at b's parent, so a node is not its own ancestor, and a null b gives false.
bool isAncestor(const engine::Node* a, const engine::Node* b) {
    for (const engine::Node* p = b ? b->getParent() : nullptr; p; p = p->getParent())
        if (p == a) return true;
    return false;
}

// The buttons and texts of a pop-up (a panel over a blackout) stand on its panel.
void checkPanels(const std::vector<Cover>& covers, const engine::Rect& screen, std::vector<std::string>& problems) {
    // A pop-up is recognised by its backdrop, a full-screen picture with "blackout" in its
    // description. The backdrop's siblings are then taken as the pop-up's parts; nodes deeper down
    // are not looked at.
    for (const Cover& c : covers) {
        if (c.node->describePicture().find("blackout") == std::string::npos || !fullScreen(engine::worldBox(c.node), screen))
            continue;
        engine::Node* modal = c.node->getParent();
        if (!modal) continue;
        engine::Node* panel = nullptr;
        float panelArea = 0;
        // The panel is taken to be the largest sibling with a picture that is neither a button nor
        // full-screen. Of two equal ones the first wins, and a pop-up without such a sibling is
        // skipped, there being nothing to measure against.
        for (engine::Node* k : modal->getChildren()) {
            if (k == c.node || !k->isVisible() || dynamic_cast<engine::ui::Button*>(k) || k->describePicture().empty())
                continue;
            const engine::Rect b = engine::worldBox(k);
            if (fullScreen(b, screen)) continue;
            if (area(b) > panelArea) {
                panel = k;
                panelArea = area(b);
            }
        }
        if (!panel) continue;
        const engine::Rect pb = engine::worldBox(panel);
        for (engine::Node* k : modal->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(k);
            if (label && label->isVisible() && !label->getString().empty()) {
                // labelInk's complaints about the label's own box are thrown away here;
                // collectLayout already reports them for texts on view, and they would appear
                // twice.
                std::vector<std::string> ignored;
                const engine::Rect ink = labelInk(label, ignored);
                // One square unit may be lost before the text counts as running out, which absorbs
                // rounding in the intersection.
                if (area(ink) > 0 && area(ink.intersection(pb)) < area(ink) - 1)
                    problems.push_back("text at " + where(ink) + " runs out of its panel at " + where(pb) + ": " +
                                       shortText(label->getString()));
                continue;
            }
            if (k == c.node || !k->isVisible() || !dynamic_cast<engine::ui::Button*>(k)) continue;
            const engine::Rect b = engine::worldBox(k);
            if (fullScreen(b, screen) || area(b) <= 0) continue;
            const bool centreIn = pb.containsPoint(engine::Vec2(b.getMidX(), b.getMidY()));
            // Buttons may hang over the panel's edge a little, as corner buttons do. A button 100
            // wide with 20 outside is 80% in and passes; with 30 outside it is 70% in and is
            // reported, even though its centre is still on the panel.
            if (!centreIn || area(b.intersection(pb)) < 0.75f * area(b))
                problems.push_back("button " + k->describePicture() + " at " + where(b) + " outside its panel " +
                                   panel->describePicture() + " at " + where(pb));
        }
    }
}

// The newest row of the chat or side-story screen on screen stands in its list's view.
void checkNewestRow(std::vector<std::string>& problems) {
    // The side-story screen is asked about first, so its list is the one checked if both screens
    // count as open. With neither open there is no list, and the check adds nothing.
    LayerManager* lm = LayerManager::getInstance();
    engine::ui::ScrollView* view = nullptr;
    engine::Node* rows = nullptr;
    if (lm->isProfile2Layer()) {
        view = lm->profile2Layer()->getList();
        rows = view ? view->getInnerContainer() : nullptr;
    } else if (lm->isTalkLayer()) {
        view = lm->talkLayer()->getList();
        rows = lm->talkLayer()->getListContent();
    }
    if (!view || !rows) return;
    if (!engine::newestRowInView(view, rows)) {
        engine::Node* row = engine::lowestRow(rows);
        problems.push_back("the newest row " + (row ? engine::describeNode(row) : std::string("(none)")) + " at " +
                           where(engine::worldBox(row)) + " is not in the list's view " +
                           where(engine::viewArea(view)));
    }
}

// Runs the whole set of layout checks on one snapshot of the tree. collectLayout must come first,
// since the checks for screen edges, overlaps and panels work on the lists it fills.
std::vector<std::string> layoutProblems(engine::Node* root) {
    std::vector<std::string> problems;
    engine::Director* d = engine::Director::getInstance();
    const engine::Vec2 o = d->getVisibleOrigin();
    const engine::Size vs = d->getVisibleSize();
    const engine::Rect screen(o.x, o.y, vs.width, vs.height);
    std::vector<TextBox> texts;
    std::vector<Cover> covers;
    size_t order = 0;
    collectLayout(root, screen, screen, false, false, texts, covers, problems, order);
    constexpr float kSlack = 1;
    for (const TextBox& t : texts) {
        // A text sliding in or out is left until it stands still.
        if (t.clipped || t.moving) continue;
        // Texts inside a scroll view were skipped above because they may rightly reach past the
        // edge. For the others one unit of overhang is tolerated on each side.
        if (t.ink.getMinX() < screen.getMinX() - kSlack || t.ink.getMaxX() > screen.getMaxX() + kSlack ||
            t.ink.getMinY() < screen.getMinY() - kSlack || t.ink.getMaxY() > screen.getMaxY() + kSlack)
            problems.push_back("text leaves the screen at " + where(t.ink) + ": " + shortText(t.node->describeText()));
    }
    // Each pair is looked at once. Unlike the edge check above, this one includes texts that are
    // moving or clipped.
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const TextBox& a = texts[i];
            const TextBox& b = texts[j];
            if (isAncestor(a.node, b.node) || isAncestor(b.node, a.node)) continue;
            // Only the part of a scrolled text that shows can collide. Without the cut, a row
            // scrolled under a header would be reported as lying on the header's text.
            engine::Rect ia = a.clipped ? a.ink.intersection(a.clip) : a.ink;
            engine::Rect ib = b.clipped ? b.ink.intersection(b.clip) : b.ink;
            const engine::Rect both = ia.intersection(ib);
            // Both sides of the shared area must exceed 2 units, so neighbouring lines that merely
            // touch do not count: an overlap of 100 by 2 is ignored, one of 100 by 3 is not.
            if (both.size.width <= 2 || both.size.height <= 2) continue;
            // A picture drawn between the two over where they meet hides the lower one.
            const size_t lo = std::min(a.order, b.order), hi = std::max(a.order, b.order);
            // Take texts with order 5 and 9. A picture with order 7 over at least 90% of the
            // shared area hides text 5 there, so the pair is dropped. A picture with order 4 lies
            // under both and one with order 12 lies over both, so neither separates them.
            if (std::any_of(covers.begin(), covers.end(), [&](const Cover& c) {
                    if (c.order <= lo || c.order >= hi) return false;
                    const engine::Rect cb = engine::worldBox(c.node);
                    return area(cb.intersection(both)) >= 0.9f * area(both);
                }))
                continue;
            problems.push_back("texts overlap at " + where(both) + ": " + shortText(a.node->describeText()) + " and " +
                               shortText(b.node->describeText()));
        }
    }
    checkPanels(covers, screen, problems);
    // The flag is cleared before the check, so the newest row is examined once per opening. Later
    // checks of the same screen skip it, when the list may have been scrolled on purpose.
    if (gListJustOpened) {
        gListJustOpened = false;
        checkNewestRow(problems);
    }
    return problems;
}

}  // namespace

std::vector<std::string> screenProblems(engine::Node* root, const engine::LogCapture& logs, size_t& logsSeen,
                                        const std::vector<engine::Node*>& markersUnchecked) {
    std::vector<std::string> problems;
    visitVisible(
        root,
        [&](engine::Node* n, bool unchecked) {
            const std::string text = n->describeText();
            if (text.empty()) return;
            if (looksLikeKey(text)) problems.push_back("text shows its key: " + text);
            // Nodes under markersUnchecked are spared this test alone; a text key showing there is
            // still a problem.
            if (!unchecked && text.find('|') != std::string::npos)
                problems.push_back("text shows a script marker or '|': " + text);
        },
        markersUnchecked);
    const std::vector<std::string> lines = logs.lines();
    for (size_t i = logsSeen; i < lines.size(); ++i)
        if (lines[i].find("no picture") != std::string::npos) problems.push_back("missing picture: " + lines[i]);
    logsSeen = lines.size();
    for (std::string& p : layoutProblems(root)) problems.push_back(std::move(p));
    return problems;
}

// Returns the roots of the open chat and the home screen when they lack a picture their real
// layout has, the answer button or a footer picture. The list has the form screenProblems takes as
// markersUnchecked. The pointers are borrowed from the layers and should be used before more
// frames run.
std::vector<engine::Node*> standInScreens() {
    std::vector<engine::Node*> out;
    TalkLayer* talk = TalkLayer::getInstance();
    engine::Node* root = talk ? talk->rootNode.get() : nullptr;
    if (root && LayerManager::getInstance()->isTalkLayer() && !engine::findByPicture(root, "TL_massage_off.png"))
        out.push_back(root);
    MainLayer* home = MainLayer::getInstance();
    if (home && !engine::findByPicture(home, "footer/")) out.push_back(home);
    return out;
}

// ---- player ----

engine::Node* Player::scene() { return engine::Director::getInstance()->getRunningScene(); }

// Returns false so that callers can write "return fail(...)". Only the latest reason is kept, and
// a later success does not clear it; methods such as playChat and takeEnding empty it at their
// start.
bool Player::fail(const std::string& why) {
    _failure = why;
    return false;
}

// Each round looks the node up again, measures its centre against the nearest scroll view above
// it, and drags that view once if needed. find must therefore name the same thing on every call,
// and a null from it ends the attempt with a failure.
bool Player::scrollIntoView(const std::function<engine::Node*()>& find) {
    // Neither the node nor its list is kept across a drag or a wait: either may be rebuilt.
    engine::WeakRef<engine::ui::ScrollView> lastView;
    engine::Vec2 innerBefore;
    engine::Node* node = nullptr;
    // Twelve drags of at most a third of the view make about four view heights of finger travel. A
    // node further away than the list gets by then ends in the failure below.
    for (int attempt = 0; attempt < 12; ++attempt) {
        node = find();
        if (!node) return fail("the node to tap went while its list scrolled");
        engine::ui::ScrollView* view = nullptr;
        for (engine::Node* n = node->getParent(); n && !view; n = n->getParent())
            view = dynamic_cast<engine::ui::ScrollView*>(n);
        // Outside a scroll view there is nothing to move, and the node is taken as reachable where
        // it stands.
        if (!view) return true;
        const engine::Size& vs = view->getContentSize();
        const engine::Vec2 low = view->convertToWorldSpace(engine::Vec2::ZERO);
        const engine::Vec2 high = view->convertToWorldSpace(engine::Vec2(vs.width, vs.height));
        const engine::Size& ns = node->getContentSize();
        const float y = node->convertToWorldSpace(engine::Vec2(ns.width / 2, ns.height / 2)).y;
        // Keeps the tap off the very edge of the list: 20 units in a view 400 high, but only 15 in
        // one 60 high, so the two margins never take up more than half of a small view.
        const float margin = std::min(20.f, (high.y - low.y) / 4);
        if (y >= low.y + margin && y <= high.y - margin) return true;
        // If the last drag left the content where it was, the list has reached its end, and a row
        // close to the edge cannot come nearer the middle. It is accepted as long as its centre is
        // inside; otherwise the loop would use up its attempts and fail.
        if (lastView.get() == view && view->getInnerContainerPosition() == innerBefore && y > low.y && y < high.y)
            return true;  // as far as the list goes, and still inside
        lastView = view;
        innerBefore = view->getInnerContainerPosition();
        // Drag by at most a third of the view, from its middle, towards the node.
        const float mid = (low.y + high.y) / 2, reach = (high.y - low.y) / 3;
        const float x = (low.x + high.x) / 2;
        // A positive dy drags upwards. In a view from 0 to 600 the middle is 300 and the reach
        // 200: a node at -150 asks for 450, is held to 200, and the finger goes from 200 to 400.
        // Centring the drag on the middle keeps both ends inside the view.
        const float dy = std::max(-reach, std::min(reach, mid - y));
        _hands.drag(engine::Vec2(x, mid - dy / 2), engine::Vec2(x, mid + dy / 2));
        // Let the scroll come to rest.
        _hands.wait(1.0f);
    }
    node = find();
    return fail("cannot scroll to " + (node ? engine::describeNode(node) : std::string("a node that went")));
}

// For a node the caller already holds. The weak reference turns a node that went during scrolling
// into a null, which ends as a failure rather than a stale pointer. A null argument returns false
// without setting _failure, so callers that need a reason check the node first.
bool Player::tapNode(engine::Node* node) {
    if (!node) return false;
    const engine::WeakRef<engine::Node> weak = node;
    return tapNode([weak] { return weak.get(); });
}

// find is asked again after the scroll, because the row measured there may have been replaced
// during the last wait. The tap lands on the centre of the node's content box, so a label works as
// a target when it lies on its row.
bool Player::tapNode(const std::function<engine::Node*()>& find) {
    if (!scrollIntoView(find)) return false;
    engine::Node* node = find();
    if (!node) return fail("the node to tap went while its list scrolled");
    const engine::Size& s = node->getContentSize();
    _hands.tap(node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
    return true;
}

bool Player::pickLanguage(int button) {
    char picture[48];
    // The pictures are numbered from 1 and the argument from 0, so button 0 looks for
    // "btn_language1_off.png".
    std::snprintf(picture, sizeof picture, "btn_language%d_off.png", button + 1);
    engine::Node* b = engine::findByPicture(scene(), picture);
    if (!b) return fail(std::string("no language button ") + picture);
    tapNode(b);
    // The prologue fades in over a second.
    _hands.wait(1.2f);
    return true;
}

// Taps the prologue's pages on until `done` holds or the prologue is gone.
bool Player::tapPrologueUntil(const std::function<bool()>& done, int maxTaps) {
    // done is asked before each tap, so no page is tapped past the wanted state, and once more
    // when the prologue has gone, since its going may be what was awaited. A tap area that is
    // hidden or disabled only costs a turn of 0.3 s, and 200 turns give it at least a minute.
    for (int i = 0; i < maxTaps; ++i) {
        if (done()) return true;
        OpeningScene* prologue = OpeningScene::getInstance();
        if (!prologue || prologue->getParent() == nullptr) return done();
        SmartButton* tapArea = prologue->getNextPageButton();
        if (tapArea && tapArea->isEnabled() && tapArea->isVisibleInTree()) tapNode(tapArea);
        _hands.wait(0.3f);
    }
    return done();
}

bool Player::enterName(const std::string& name) {
    // The result is not needed here: if the name page did not come up, the search for an edit box
    // below finds none and reports it.
    tapPrologueUntil([] {
        OpeningScene* prologue = OpeningScene::getInstance();
        engine::Node* frame = prologue ? prologue->getNameFrame() : nullptr;
        return frame && frame->getChildrenCount() > 0;
    }, 200);
    std::vector<engine::Node*> boxes =
        engine::findAll(scene(), [](engine::Node* n) { return dynamic_cast<engine::ui::EditBox*>(n) != nullptr; });
    if (boxes.empty()) return fail("no name box in the prologue");
    // The tap gives the box the focus that type depends on.
    tapNode(boxes.front());
    _hands.type(name);
    _hands.reached("The prologue: the name typed in");
    engine::Node* confirm = engine::findByPicture(scene(), "btn_name_off.png");
    if (!confirm) return fail("no confirm button in the prologue");
    tapNode(confirm);
    _hands.wait(0.8f);
    // The prologue goes on after the name to its last page, then hands over to the home screen.
    if (!tapPrologueUntil([] { return MainLayer::getInstance() != nullptr; }, 200))
        return fail("the prologue did not hand over to the home screen");
    _hands.wait(0.8f);
    return true;
}

// Finds the row by the label showing the character's name, and returns that label. It is null
// while the talk list is not on view. The list may be rebuilt as time passes, so openTalk and
// waitForTalkRow call this again instead of keeping the result.
engine::Node* Player::talkRow(int chara) {
    MainLayer* home = MainLayer::getInstance();
    engine::Node* page = home ? home->page(1) : nullptr;
    if (!page || !page->isVisibleInTree()) return nullptr;
    const std::string name = GameDataManager::getInstance()->getName(chara, true);
    // The nickname lies on its row; a tap on it opens the chat.
    std::vector<engine::Node*> labels = engine::findAll(page, [&](engine::Node* n) {
        return n->isVisibleInTree() && n->describeText() == name;
    });
    // Offer rows at the head of the list may name the character too; its own row is the
    // last one that does.
    return labels.empty() ? nullptr : labels.back();
}

// Tabs are numbered as used below: 0 holds the friend list, 1 the talk list, 2 the album. A tab
// already open is success without a tap; otherwise currentTab is read again after the tap, as the
// tap alone proves nothing.
bool Player::openTab(int tab) {
    // Whatever came up over the home screen meanwhile goes first, as a player would close it.
    dismissPrompts();
    MainLayer* home = MainLayer::getInstance();
    if (!home) return fail("no home screen");
    if (home->currentTab() == tab) return true;
    engine::Node* button = home->tabButton(tab);
    if (!button || !button->isVisibleInTree()) return fail("no tab button " + std::to_string(tab));
    tapNode(button);
    _hands.wait(0.3f);
    if (home->currentTab() != tab) return fail("tab " + std::to_string(tab) + " did not open");
    return true;
}

bool Player::waitForTalkRow(int chara, int64_t maxSeconds) {
    _hands.wait(0.5f);
    if (!openTab(1)) return false;
    int64_t slept = 0;
    // The row is looked for before each sleep, and the last sleep is cut to fit: with maxSeconds
    // 150 the steps are 60, 60 and 30, then one more look before failing. With 0 the list is
    // looked at once.
    while (!talkRow(chara)) {
        if (slept >= maxSeconds) return fail("no talk row for character " + std::to_string(chara));
        const int64_t step = std::min<int64_t>(60, maxSeconds - slept);
        _hands.sleep(step);
        slept += step;
    }
    return true;
}

bool Player::openTalk(int chara) {
    dismissPrompts();
    if (!openTab(1)) return false;
    engine::Node* row = talkRow(chara);
    if (!row) return fail("no talk row for character " + std::to_string(chara));
    if (!tapNode([this, chara] { return talkRow(chara); })) return false;
    // The chat slides in in 0.15 s.
    _hands.wait(0.4f);
    if (!LayerManager::getInstance()->isTalkLayer()) return fail("the chat did not open");
    // Set only once the chat is known to be open, so a failed tap does not make the next check
    // look for a newest row.
    gListJustOpened = true;
    return true;
}

namespace {

engine::Node* talkRoot() {
    TalkLayer* talk = TalkLayer::getInstance();
    return talk ? talk->rootNode.get() : nullptr;
}

// The answer rows of the open panel, top row first.
std::vector<engine::Node*> answerRows(engine::Node* root) {
    // Rows that are not visible are left out, so an index into the result need not match the
    // number in the name: if only answerRow0 and answerRow2 show, index 1 is answerRow2. An empty
    // result means the panel is closed.
    std::vector<engine::Node*> rows;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "answerRow" + std::to_string(i);
        std::vector<engine::Node*> found =
            engine::findAll(root, [&](engine::Node* n) { return n->getName() == name && n->isVisibleInTree(); });
        if (!found.empty()) rows.push_back(found.front());
    }
    return rows;
}

engine::Node* sendButton(engine::Node* root) {
    std::vector<engine::Node*> found =
        engine::findAll(root, [](engine::Node* n) { return n->getName() == "sendButton" && n->isVisibleInTree(); });
    // A later selection lays its send button over the earlier one.
    return found.empty() ? nullptr : found.back();
}

// A button that is hidden or disabled counts as absent, so callers get either one that can be
// tapped or null.
engine::ui::Button* answerButton(engine::Node* root) {
    engine::Node* n = engine::findByPicture(root, "TL_massage_off.png");
    auto* b = dynamic_cast<engine::ui::Button*>(n);
    return b && b->isVisibleInTree() && b->isEnabled() ? b : nullptr;
}

}  // namespace

// An open panel is proof enough. Otherwise the button alone says nothing, so the story's state is
// asked too: it must be unfinished with its message status at "ready".
bool Player::canAnswer() {
    engine::Node* root = talkRoot();
    if (!root) return false;
    if (!answerRows(root).empty()) return true;
    // The answer button stays on the footer; it opens the panel only while a question waits,
    // which the chat shows as its last bubble.
    GameDataManager* story = GameDataManager::getInstance();
    const int chara = LayerManager::getInstance()->getCurrentChara();
    return answerButton(root) && !story->isFinish(chara) && story->getMessageStatus(chara) == "ready";
}

// Opens the panel if it is closed, taps a row, then sends. The panel is read again after opening,
// because its rows are not visible before.
bool Player::answer(int row) {
    engine::Node* root = talkRoot();
    if (!root) return fail("no chat open");
    if (answerRows(root).empty()) {
        engine::ui::Button* open = answerButton(root);
        if (!open) return fail("the chat offers no answer");
        tapNode(open);
        _hands.wait(0.2f);
    }
    std::vector<engine::Node*> rows = answerRows(root);
    if (rows.empty()) return fail("the answer panel shows no rows");
    // A row past the end becomes the last one: row 2 of a two-row panel picks index 1. A negative
    // row turns into a huge unsigned number and also ends at the last row.
    tapNode(rows[std::min<size_t>(static_cast<size_t>(row), rows.size() - 1)]);
    _hands.wait(0.1f);
    if (engine::Node* send = sendButton(root)) {
        _hands.reached("The chat: an answer chosen");
        tapNode(send);
    }
    // The heart meter flashes and fills.
    _hands.wait(1.0f);
    return true;
}

bool Player::closeTalk() {
    engine::Node* root = talkRoot();
    engine::Node* back = root ? engine::findByPicture(root, "talk/btn_back.png") : nullptr;
    if (!back) return fail("no back button on the chat");
    tapNode(back);
    _hands.wait(0.5f);
    if (LayerManager::getInstance()->isTalkLayer()) return fail("the chat did not close");
    return true;
}

// ---- profile pages ----

bool Player::openProfile(int chara) {
    if (!openTab(0)) return false;
    MainLayer* home = MainLayer::getInstance();
    engine::Node* page = home->page(0);
    // A negative chara stands for the player's own row, whose name comes from the saved data
    // instead of the story. The row is then found by exact text, so the name has to match what the
    // list shows.
    const std::string name = chara < 0 ? DataManager::getInstance()->loadData("myname", "", true)
                                       : GameDataManager::getInstance()->getName(chara, true);
    std::vector<engine::Node*> labels =
        engine::findAll(page, [&](engine::Node* n) { return n->isVisibleInTree() && n->describeText() == name; });
    if (labels.empty()) return fail("no friend-list row for " + name);
    // The name lies on its row.
    if (!tapNode(labels.front())) return false;
    _hands.wait(0.5f);
    ProfileLayer* profile = LayerManager::getInstance()->profileLayer();
    if (!profile || !profile->_isOpen) return fail("the profile page of " + name + " did not open");
    return true;
}

bool Player::closeProfile() {
    ProfileLayer* profile = LayerManager::getInstance()->profileLayer();
    engine::Node* root = profile ? profile->rootNode.get() : nullptr;
    engine::Node* back = root ? engine::findByPicture(root, "mypage/btn_back.png") : nullptr;
    if (!back) return fail("no back button on the profile page");
    tapNode(back);
    _hands.wait(0.5f);
    // profile cannot be null here: the back button is searched for under its root, so without a
    // profile the method has already returned.
    if (profile->_isOpen) return fail("the profile page did not close");
    return true;
}

// ---- dialogs, cards and players ----

namespace {

// Declared ahead because inChat calls it before its definition. The default for last is given here
// and must not be repeated there.
engine::Node* visibleNamed(engine::Node* root, const std::string& name, bool last = false);

// The newest visible node of that name in the open chat, found anew at each call.
std::function<engine::Node*()> inChat(const char* name) {
    // The lambda keeps the pointer and not a copy of the text, so name must outlive it; the
    // callers pass string literals. Looking the root up on each call lets tapNode go on after the
    // chat rebuilds its rows.
    return [name] {
        engine::Node* root = talkRoot();
        return root ? visibleNamed(root, name, true) : nullptr;
    };
}

engine::Node* visibleNamed(engine::Node* root, const std::string& name, bool last) {
    std::vector<engine::Node*> found =
        engine::findAll(root, [&](engine::Node* n) { return n->getName() == name && n->isVisibleInTree(); });
    if (found.empty()) return nullptr;
    return last ? found.back() : found.front();
}

// A "YNNode" counts as a dialog only while it has children, so an empty one left in the tree is
// taken as closed. If several are up, the last found is used.
engine::Node* shownDialog() {
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    std::vector<engine::Node*> found = engine::findAll(scene, [](engine::Node* n) {
        return n->getName() == "YNNode" && n->isVisibleInTree() && n->getChildrenCount() > 0;
    });
    return found.empty() ? nullptr : found.back();
}

// These two are plain functions so that tapThroughPlayer can take either as its function pointer.
bool giftShowing() { return LayerManager::getInstance()->isGiftLayer(); }
bool videoShowing() { return LayerManager::getInstance()->isVideoLayer(); }

// Whether the full-screen player on screen shows its page: the video player once its curtain
// is open and its text is up; the story viewer from its fade-in on.
bool playerPageShown() {
    // With no video on screen there is no curtain to wait for, so the page counts as shown. For a
    // video both conditions matter: the curtain can be open while the text is still missing, empty
    // or transparent.
    if (!videoShowing()) return true;
    VideoLayer* video = LayerManager::getInstance()->videoLayer();
    engine::LayerColor* curtain = video->getCurtain();
    engine::Label* text = video->getTextLabel();
    const bool open = !curtain || !curtain->isVisibleInTree() || curtain->getDisplayedOpacity() == 0;
    return open && text && text->isVisibleInTree() && text->getDisplayedOpacity() > 0 && !text->getString().empty();
}

}  // namespace

bool Player::dialogShown() { return shownDialog() != nullptr; }

// Closes what may lie over the current screen, in a fixed order: completion screen, all-complete
// pop-up, review prompt. The result tells whether anything was handled; playChat uses it to start
// its turn afresh, since the screen beneath may have changed. With nothing up it returns at once
// and no frames run.
bool Player::dismissPrompts() {
    bool any = false;
    LayerManager* lm = LayerManager::getInstance();
    // The completion screen: opened from the album it has a back button; its first showing
    // plays its reveal and closes by itself.
    for (int t = 0; t < 40 && lm->isCompleteLayer(); ++t) {
        if (t == 0) {
            // Its reveal comes through a white flash of a few seconds, and the side stories'
            // one then lifts the character's lock: the picture waits for what it reveals.
            _hands.wait(6.0f);
            // The screen may have closed by itself during the six seconds, and completeLayer must
            // not be asked for a root then.
            if (!lm->isCompleteLayer()) break;
            _hands.reached("The completion screen");
        }
        engine::Node* root = lm->completeLayer()->getRootNode();
        engine::Node* back = root ? engine::findByPicture(root, "talk/btn_back.png") : nullptr;
        if (back && back->isVisibleInTree()) tapNode(back);
        _hands.wait(0.5f);
        any = true;
    }
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    if (engine::Node* popup = visibleNamed(scene, "popupCompleteNode")) {
        _hands.reached("The all-complete pop-up");
        if (engine::Node* close = engine::findByPicture(popup, "mypage/list_border.png")) tapNode(close);
        _hands.wait(0.5f);
        any = true;
    }
    // The review prompt after the first story: closed by its close button.
    for (int step = 0; step < 4; ++step) {
        engine::Node* review = LayerManager::getInstance()->getReviewNode();
        engine::Node* close = review && review->isVisibleInTree()
                                  ? engine::findByPicture(review, "evaluation/evaluation_close.png")
                                  : nullptr;
        if (!close) break;
        _hands.reached("The review prompt");
        tapNode(close);
        _hands.wait(0.5f);
        any = true;
    }
    return any;
}

// Answers whichever yes/no dialog is up. The half second at the end gives it time to act, but the
// effect is left to the caller to check, since it differs from dialog to dialog.
bool Player::answerDialog(bool yes) {
    engine::Node* dialog = shownDialog();
    if (!dialog) return fail("no dialog on screen");
    // The dialog's two buttons: yes on the right, no on the left.
    std::vector<engine::Node*> buttons = engine::findAll(dialog, [](engine::Node* n) {
        return dynamic_cast<engine::ui::Button*>(n) && n->describePicture().find("bg_blackout") == std::string::npos;
    });
    if (buttons.size() < 2) return fail("the dialog has no yes and no buttons");
    // The buttons are told apart by their place on the screen, so their order in the tree does not
    // matter. The backdrop was left out above because it is a button too and could take one of the
    // end places.
    std::sort(buttons.begin(), buttons.end(), [](engine::Node* a, engine::Node* b) {
        return a->convertToWorldSpace(engine::Vec2::ZERO).x < b->convertToWorldSpace(engine::Vec2::ZERO).x;
    });
    tapNode(yes ? buttons.back() : buttons.front());
    _hands.wait(0.5f);
    return true;
}

// Taps once a second until showing turns false. A player that was not open to begin with also
// gives true, after the closing wait, so takeEnding and replayFromAlbum first make sure that
// theirs opened.
bool Player::tapThroughPlayer(bool (*showing)(), const char* what) {
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    for (int page = 0; page < 200 && showing(); ++page) {
        if (page == 0) {
            // The players fade in over their first second: the picture waits for the page.
            // The video player opens its curtain later, and its first text comes after: the
            // picture waits until the text is up.
            _hands.wait(1.5f);
            // Up to 20 steps of 0.25 s, so at most 5 s more. A page that stays hidden longer is
            // not a failure here; the tapping simply begins.
            for (int step = 0; step < 20 && showing() && !playerPageShown(); ++step) _hands.wait(0.25f);
            if (!showing()) break;
            _hands.reached(std::string("The ") + what);
        }
        // A page may bring up the new-icon pop-up, closed by the strip on its frame.
        engine::Node* popup = engine::findByPicture(scene, "TL/tl_popup_pict.png");
        if (popup && popup->isVisibleInTree() && popup->getParent()) {
            _hands.reached(std::string("The ") + what + ": the new-icon pop-up");
            std::vector<engine::Node*> close = engine::findAll(popup->getParent(), [](engine::Node* n) {
                return dynamic_cast<engine::ui::Button*>(n) && n->isVisibleInTree() &&
                       n->describePicture().find("mypage/mypage_friend_off.png") != std::string::npos;
            });
            if (close.empty()) return fail("the new-icon pop-up has no close button");
            tapNode(close.front());
            _hands.wait(1.0f);
            // The turn ends without a page tap, so that showing is asked again first: closing the
            // pop-up may have ended the player.
            continue;
        }
        _hands.tap(engine::Vec2(320, 480));
        _hands.wait(1.0f);
    }
    // The video player counts as showing until 2 s after its close.
    _hands.wait(2.5f);
    if (showing()) return fail(std::string("the ") + what + " does not close");
    return true;
}

// Each turn of the loop does one thing and then reads the story's state anew: close prompts, stop
// at the end, answer, or open the waiting mail, still or video. When nothing is due it sleeps.
// After a stop, finished marks a story that ended and _failure a step that went wrong; with
// neither, the patience or the turns ran out or the chat was left.
Player::ChatVisit Player::playChat(const std::function<int()>& chooseRow, int64_t patience) {
    ChatVisit visit;
    _failure.clear();
    GameDataManager* story = GameDataManager::getInstance();
    LayerManager* lm = LayerManager::getInstance();
    int64_t waited = 0;
    for (int guard = 0; guard < 200 && lm->isTalkLayer(); ++guard) {
        if (dismissPrompts()) continue;
        engine::Node* root = talkRoot();
        if (!root) break;
        const int chara = lm->getCurrentChara();
        const std::string status = story->getMessageStatus(chara);
        if (story->isFinish(chara)) {
            visit.finished = true;
            break;
        }
        if (canAnswer()) {
            if (!answer(chooseRow())) break;
            ++visit.answers;
            _hands.reached("The chat: an answer sent");
            // Patience measures the idle time since the last answer. Mails, stills and videos do
            // not reset it.
            waited = 0;
            continue;
        }
        if (status == "mail") {
            engine::Node* card = visibleNamed(root, "mailCard", true);
            // The card is tapped through inChat rather than by its pointer, because scrolling to
            // it may rebuild the row.
            if (!card || !tapNode(inChat("mailCard"))) {
                fail("a mail waits but the chat shows no mail card");
                break;
            }
            // A mail read the first time shows its lines one by one; the close button comes last.
            engine::Node* close = nullptr;
            // Looks every half second for up to 20 s, as the button appears only once the lines
            // are out.
            for (int t = 0; t < 40 && !close; ++t) {
                _hands.wait(0.5f);
                close = visibleNamed(root, "mailClose");
            }
            _hands.reached("The mail viewer");
            if (!close) {
                fail("the mail viewer has no close button");
                break;
            }
            tapNode(close);
            _hands.wait(0.5f);
            ++visit.mails;
            continue;
        }
        if (status == "still") {
            engine::Node* card = visibleNamed(root, "stillCard", true);
            // The comma expression runs the wait only after the tap succeeded and before the
            // viewer is polled; without it giftShowing could still be false and the viewer would
            // pass as finished. A reason set by an inner step is kept, being more exact than the
            // general one.
            if (!card || !tapNode(inChat("stillCard")) || !(_hands.wait(0.5f), tapThroughPlayer(&giftShowing, "story viewer"))) {
                if (_failure.empty()) fail("a still waits but the chat shows no still card");
                break;
            }
            ++visit.stills;
            continue;
        }
        if (status == "video") {
            engine::Node* play = visibleNamed(root, "playButton", true);
            if (!play || !tapNode(inChat("playButton")) || !(_hands.wait(0.5f), tapThroughPlayer(&videoShowing, "video player"))) {
                if (_failure.empty()) fail("a video waits but the chat shows no play button");
                break;
            }
            ++visit.videos;
            continue;
        }
        // Checked before the sleep, in steps of 30: a patience of 90 sleeps three times and stops
        // on the fourth idle turn, 100 is rounded up to 120, and 0 stops at the first idle turn.
        if (waited >= patience) break;
        // The character writes again after a wait of seconds to minutes.
        _hands.sleep(30);
        waited += 30;
    }
    return visit;
}

// ---- choices, endings and offers ----

int Player::bestRow(int chara) {
    // The slot that shows choice 0 is the best one and the slot with choice 1 the worst, as
    // worstRow has it. If the slots hold choices 2, 0, 1, this returns 1 and worstRow 2. With
    // fewer than two choices there is nothing to pick and both return 0.
    GameDataManager* story = GameDataManager::getInstance();
    if (story->getChoiceNum(chara) < 2) return 0;
    for (int slot = 0; slot < 3; ++slot)
        if (story->getChoicePos(chara, slot) == 0) return slot;
    return 0;
}

int Player::worstRow(int chara) {
    GameDataManager* story = GameDataManager::getInstance();
    if (story->getChoiceNum(chara) < 2) return 0;
    for (int slot = 0; slot < 3; ++slot)
        if (story->getChoicePos(chara, slot) == 1) return slot;
    return 0;
}

bool Player::takeEnding() {
    _failure.clear();
    engine::Node* root = talkRoot();
    if (!root) return fail("no chat open");
    GameDataManager* story = GameDataManager::getInstance();
    const int chara = LayerManager::getInstance()->getCurrentChara();
    if (!story->isFinish(chara)) return fail("the story has not ended");
    // Read before the dialog is answered, because a retry restarts the story and its values with
    // it. A motion of 80 is already the good end, 79 still the bad one.
    const bool good = story->getMotion(chara) >= 80;
    engine::Node* card = visibleNamed(root, "endCard", true);
    if (!card) return fail("the chat of a finished story shows no end card");
    if (!tapNode(inChat("endCard"))) return false;
    _hands.wait(0.3f);
    _hands.reached(good ? "The good end: its dialog" : "The bad end: the retry dialog");
    if (!answerDialog(true)) return false;
    if (!good) {
        _hands.wait(0.5f);
        // A finished flag that is gone is the sign that the retry took.
        if (story->isFinish(chara)) return fail("the retry did not restart the story");
        _hands.reached("The story restarted after the retry");
        return true;
    }
    _hands.wait(0.5f);
    if (!LayerManager::getInstance()->isGiftLayer()) return fail("the ending story did not open");
    if (!tapThroughPlayer(&giftShowing, "ending story")) return false;
    dismissPrompts();
    return true;
}

namespace {

engine::Node* talkPage() {
    MainLayer* home = MainLayer::getInstance();
    engine::Node* page = home ? home->page(1) : nullptr;
    return page && page->isVisibleInTree() ? page : nullptr;
}

engine::Node* doubleSpeedRow() {
    engine::Node* page = talkPage();
    engine::Node* movie = page ? engine::findByPicture(page, "talk/btn_movie.png") : nullptr;
    return movie && movie->isVisibleInTree() ? movie : nullptr;
}

engine::Node* sideStoryRow() {
    engine::Node* page = talkPage();
    if (!page) return nullptr;
    GameDataManager* story = GameDataManager::getInstance();
    std::vector<engine::Node*> found = engine::findAll(page, [&](engine::Node* n) {
        if (!n->isVisibleInTree()) return false;
        const std::string text = n->describeText();
        for (int c = 0; c < 10; ++c) {
            const std::string tail = "@" + story->getName(c, true);
            // A side-story question ends in '@' and a character's name, and must have something
            // before it: for the name X, "Why?@X" is a match and "@X" alone is not. All ten
            // characters are tried, so the row found may belong to any of them.
            if (text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0) return true;
        }
        return false;
    });
    return found.empty() ? nullptr : found.front();
}

}  // namespace

// Asking has a side effect: it closes prompts and switches to the talk list. False can also mean
// that the tab did not open.
bool Player::offeredDoubleSpeed() { return openTab(1) && doubleSpeedRow(); }

bool Player::useDoubleSpeed() {
    _failure.clear();
    if (!openTab(1)) return false;
    engine::Node* row = doubleSpeedRow();
    if (!row) return fail("no double-speed offer on the talk list");
    tapNode(row);
    _hands.wait(0.3f);
    _hands.reached("The double-speed offer");
    if (!answerDialog(true)) return false;
    _hands.wait(0.5f);
    // The offer's row leaving the list is taken as proof that the yes was accepted.
    if (doubleSpeedRow()) return fail("the double-speed offer stays after yes");
    return true;
}

bool Player::offeredSideStory() { return openTab(1) && sideStoryRow(); }

bool Player::unlockSideStory() {
    _failure.clear();
    if (!openTab(1)) return false;
    engine::Node* row = sideStoryRow();
    if (!row) return fail("no side-story question on the talk list");
    // The finder itself is passed, so the row is looked up afresh after each drag. The same holds
    // for the second tap below.
    if (!tapNode(&sideStoryRow)) return false;
    _hands.wait(0.5f);
    LayerManager* lm = LayerManager::getInstance();
    if (!lm->isProfile2Layer()) {
        // A list still coasting after a drag takes the first tap to stop; a player taps again.
        _hands.wait(1.5f);
        if (!tapNode(&sideStoryRow)) return false;
        _hands.wait(0.5f);
    }
    if (!lm->isProfile2Layer()) {
        const engine::Size& rs = row->getContentSize();
        const engine::Vec2 at = row->convertToWorldSpace(engine::Vec2(rs.width / 2, rs.height / 2));
        std::string under;
        // Only for the failure message: lists the widgets whose box holds the tap point, since one
        // of them may have taken the tap instead of the row.
        for (engine::Node* n : engine::findAll(engine::Director::getInstance()->getRunningScene(), [&](engine::Node* n) {
                 if (!dynamic_cast<engine::ui::Widget*>(n) || !n->isVisibleInTree()) return false;
                 const engine::Size& ns = n->getContentSize();
                 const engine::Vec2 a = n->convertToWorldSpace(engine::Vec2::ZERO);
                 const engine::Vec2 b = n->convertToWorldSpace(engine::Vec2(ns.width, ns.height));
                 return at.x >= std::min(a.x, b.x) && at.x <= std::max(a.x, b.x) && at.y >= std::min(a.y, b.y) &&
                        at.y <= std::max(a.y, b.y);
             }))
            under += "\n  " + engine::describeNode(n);
        return fail("the side-story screen did not open on a tap at " + engine::describeNode(row) + "; under the tap:" + under);
    }
    // The all-complete pop-up may come up over it, a little after the last completion screen:
    // it is pictured and closed first, so the screen's own picture shows the screen.
    _hands.wait(1.0f);
    dismissPrompts();
    gListJustOpened = true;
    _hands.reached("The side-story screen");
    engine::Node* root = lm->profile2Layer()->rootNode.get();
    std::vector<engine::Node*> cards = engine::findAll(root, [](engine::Node* n) {
        return n->isVisibleInTree() && n->describePicture().find("TL/frame_tl_movie.png") != std::string::npos;
    });
    if (cards.empty()) return fail("the side-story screen shows no unlock card");
    // Cards of questions already open play their video at once; the offered one asks first.
    bool asked = false;
    // The cards are tried from the last to the first. One that plays at once is played through and
    // the search goes on; it stops at the first card that brings up a dialog.
    for (auto card = cards.rbegin(); card != cards.rend() && !asked; ++card) {
        tapNode(*card);
        _hands.wait(0.3f);
        asked = dialogShown();
        if (!asked && videoShowing() && !tapThroughPlayer(&videoShowing, "side-story video")) return false;
    }
    if (!asked) return fail("no card of the side-story screen offers the question");
    _hands.reached("The side-story unlock offer");
    if (!answerDialog(true)) return false;
    _hands.wait(0.5f);
    if (videoShowing() && !tapThroughPlayer(&videoShowing, "side-story video")) return false;
    _hands.wait(1.0f);
    if (lm->isCompleteLayer()) {
        // The eighth side story of a character: its completion screen, after which the
        // side-story screen goes by itself.
        dismissPrompts();
        _hands.wait(2.5f);
        // If the screen has gone by itself the work is done, and looking for its back button would
        // fail. If it is still there, it is closed below like any other.
        if (!lm->isProfile2Layer()) return true;
    }
    _hands.reached("The side story unlocked");
    engine::Node* back = engine::findByPicture(lm->profile2Layer()->rootNode.get(), "talk/btn_back.png");
    if (!back) return fail("no back button on the side-story screen");
    tapNode(back);
    _hands.wait(0.5f);
    // A prompt that came up late may have taken the tap on the back button. Once it is closed, the
    // screen gets another 2.5 s to go before this counts as a failure.
    if (lm->isProfile2Layer() && dismissPrompts()) _hands.wait(2.5f);
    if (lm->isProfile2Layer()) return fail("the side-story screen did not close");
    return true;
}

// ---- album ----

bool Player::replayFromAlbum() {
    _failure.clear();
    if (!openTab(2)) return false;
    // Collects the visible replay buttons from top to bottom, a larger y being higher up. The
    // positions carry the meaning here: entry 0 replays the prologue and entry 1 a still. It is a
    // lambda because the rows must be read again after the prologue closes.
    auto replays = [] {
        engine::Node* page = MainLayer::getInstance()->page(2);
        std::vector<engine::Node*> found = engine::findAll(page, [](engine::Node* n) {
            return n->isVisibleInTree() && n->describePicture().find("album/btn_replay.png") != std::string::npos;
        });
        std::stable_sort(found.begin(), found.end(), [](engine::Node* a, engine::Node* b) {
            return a->convertToWorldSpace(engine::Vec2::ZERO).y > b->convertToWorldSpace(engine::Vec2::ZERO).y;
        });
        return found;
    };
    _hands.reached("The album");
    std::vector<engine::Node*> rows = replays();
    if (rows.size() < 2) return fail("the album shows no prologue and still to replay");
    // The prologue comes first; it closes on a tap.
    tapNode(rows[0]);
    _hands.wait(1.2f);
    if (!OpeningScene::getInstance()) return fail("the prologue did not replay");
    _hands.reached("The prologue replayed from the album");
    // Taps until the prologue's instance is gone, at most 20 times with 1.2 s between taps.
    for (int t = 0; t < 20 && OpeningScene::getInstance(); ++t) {
        _hands.tap(engine::Vec2(320, 480));
        _hands.wait(1.2f);
    }
    if (OpeningScene::getInstance()) return fail("the replayed prologue does not close");
    if (!openTab(2)) return false;
    rows = replays();
    if (rows.size() < 2) return fail("the album lost its rows after the prologue");
    tapNode(rows[1]);
    _hands.wait(0.3f);
    _hands.reached("The album's replay question");
    if (!answerDialog(true)) return false;
    _hands.wait(0.5f);
    // Tested before tapThroughPlayer, which would otherwise report success for a viewer that did
    // not open.
    if (!giftShowing()) return fail("the still did not replay");
    return tapThroughPlayer(&giftShowing, "still replayed from the album");
}

bool Player::openCompletionScreens() {
    _failure.clear();
    if (!openTab(2)) return false;
    const char* buttons[] = {"complete/btn_complete_story", "complete/btn_complete_question"};
    for (const char* picture : buttons) {
        // The album is rebuilt when a completion screen closes: looked up again each time.
        if (!openTab(2)) return false;
        engine::Node* b = engine::findByPicture(MainLayer::getInstance()->page(2), picture);
        if (!b) return fail(std::string("the album has no button ") + picture);
        tapNode(b);
        _hands.wait(0.5f);
        if (!LayerManager::getInstance()->isCompleteLayer()) return fail(std::string("no completion screen from ") + picture);
        // dismissPrompts does the closing: opened from the album, the screen has a back button,
        // which it finds and taps after its six-second wait.
        dismissPrompts();
        if (LayerManager::getInstance()->isCompleteLayer()) return fail("the completion screen does not close");
    }
    return true;
}
