// Linked into every test executable of the game: each chat list build that goes on from the
// rows of the build before is checked against a whole build of the same list, so that every
// test that opens or rebuilds a chat also tests that the kept rows are what a whole build makes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "chat/TalkLayer.h"
#include "engine/scene/Node.h"
#include "engine/testing/TreeQuery.h"

namespace {

std::string rowsText(const engine::Node& rows) {
    std::string out;
    for (const engine::Node* child : rows.getChildren()) out += engine::dumpTree(child);
    return out;
}

const bool installed = [] {
    TalkLayer::setBuildCheck([](const engine::Node& continued, const engine::Node& whole) {
        const std::string a = rowsText(continued), b = rowsText(whole);
        if (a == b) return;
        std::istringstream as(a), bs(b);
        std::string la, lb;
        int line = 1;
        while (std::getline(as, la) && std::getline(bs, lb) && la == lb) ++line;
        ADD_FAILURE() << "chat rows built on from kept rows differ from a whole build at line " << line
                      << ":\n  kept rows: " << la << "\n  whole:     " << lb;
    });
    return true;
}();

}  // namespace
