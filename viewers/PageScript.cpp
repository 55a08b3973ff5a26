/*
 * Helpers without state that turn a script into what a viewer shows: the script is cut into pages,
 * a page is split into command and text, and the text is cut into growing pieces. A caller fills
 * the name in after those cuts.
 */
#include "viewers/PageScript.h"

#include <climits>

std::vector<std::string> PageScript::cutPages(const std::string& script) {
    std::vector<std::string> pages;
    size_t start = 0;
    for (size_t bar = script.find('|'); bar != std::string::npos; bar = script.find('|', start)) {
        pages.push_back(script.substr(start, bar - start));
        // "a||b" gives "a" and an empty page; the "b" after the last bar is dropped.
        start = bar + 1;
    }
    return pages;
}

PageScript::Page PageScript::readCommand(const std::string& page) {
    Page p;
    const size_t open = page.find('(');
    const size_t close = open == std::string::npos ? std::string::npos : page.find(')', open + 1);
    // A '(' that is never closed is plain text, so the page stays whole and has no command.
    if (close == std::string::npos) {
        p.text = page;
        return p;
    }
    p.command = page.substr(open + 1, close - open - 1);
    p.text = page.substr(0, open) + page.substr(close + 1);
    return p;
}

std::string PageScript::fillName(const std::string& text, const std::string& name, const std::string* percentS) {
    static const std::string kName = "%name";
    std::string out;
    out.reserve(text.size());
    // A null `percentS` counts as already used, which leaves every "%s" in the text.
    bool percentSDone = percentS == nullptr;
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, kName.size(), kName) == 0) {
            out += name;
            i += kName.size();
        } else if (!percentSDone && text.compare(i, 2, "%s") == 0) {
            out += *percentS;
            percentSDone = true;
            i += 2;
        } else {
            out += text[i++];
        }
    }
    return out;
}

int PageScript::positiveNumber(const std::string& text) {
    // Nine digits reach at most 999999999, so `n` cannot overflow an int.
    if (text.empty() || text.size() > 9) return 0;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::vector<std::string> PageScript::videoPieces(const std::string& text) {
    std::vector<std::string> pieces;
    const size_t nl = text.find('\n');
    if (nl != std::string::npos) pieces.push_back(text.substr(0, nl));
    // The whole text always comes last, so the result is never empty and a caller may read piece
    // 0.
    pieces.push_back(text);
    return pieces;
}

std::vector<std::string> PageScript::openingPieces(const std::string& text, bool mergeSecond) {
    std::vector<std::string> pieces;
    int added = 0;
    size_t lineStart = 0;
    for (size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', lineStart)) {
        if (nl > lineStart) {
            // The second piece of a merged page is dropped as soon as it is made.
            if (!(mergeSecond && added == 1)) pieces.push_back(text.substr(0, nl));
            // Dropped pieces count too, so only the second goes: "A\nB\nC\nD" merged gives "A",
            // "A\nB\nC" and the whole text.
            ++added;
        }
        lineStart = nl + 1;
    }
    pieces.push_back(text);
    return pieces;
}
