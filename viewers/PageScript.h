#pragma once
// The text format of every scripted page sequence (still and ending stories, monologue
// videos, the prologue): '|' ends a page, a page may begin with one command word in
// parentheses, and "%name" (in the prologue also one "%s") stands for the player's name.
//
// The pages are cut and the command word is read on the script text as it ships; the
// player's name goes only into the text that is shown. So a name such as "(popup9)" or
// "a|b" is shown as typed and can never add a page or become a command.
#include <string>
#include <vector>

struct PageScript {
    struct Page {
        std::string command;  // empty when the page has none
        std::string text;     // the page without its command word
    };

    // Each '|' ends a page; text after the last '|' belongs to no page; "||" makes an empty
    // page; a text without '|' gives no pages.
    static std::vector<std::string> cutPages(const std::string& script);

    // The command word is the text between the first '(' and the first ')' after it; it is
    // removed with its parentheses. Further parentheses stay in the text.
    static Page readCommand(const std::string& page);

    // Every "%name" becomes `name`; with `percentS` the first "%s" becomes `percentS` too.
    // One pass from the start: inserted names are never searched again.
    static std::string fillName(const std::string& text, const std::string& name,
                                const std::string* percentS = nullptr);

    // A whole decimal number above 0 (digits only, nothing else), else 0.
    static int positiveNumber(const std::string& text);

    // The pieces of a video "delay" page: the text up to the first newline (when it has
    // one), then the whole text.
    static std::vector<std::string> videoPieces(const std::string& text);

    // The pieces of a prologue "delay" page: the text up to each newline that ends a
    // non-empty line, then the whole text. With `mergeSecond` the second of those pieces is
    // left out, so the second and third lines appear together.
    static std::vector<std::string> openingPieces(const std::string& text, bool mergeSecond);

    // Steps the pages from `index` on, in a loop and never by recursion: a script may hold any
    // number of pages that move on by themselves in a row. `run` runs page `nowPage` and sets
    // `movesOn` when that page moves on at once; `stopped` ends the stepping (a viewer that is
    // closing); past the last page `pastEnd` runs with `nowPage` one past it. Returns the text
    // of the page that stays.
    template <class Run, class Stopped, class PastEnd>
    static std::string stepPages(int index, int maxPage, int& nowPage, bool& movesOn, Run run, Stopped stopped,
                                 PastEnd pastEnd) {
        for (;; index = nowPage + 1) {
            if (stopped()) return std::string();
            if (index > maxPage) {
                nowPage = maxPage + 1;
                pastEnd();
                return std::string();
            }
            nowPage = index;
            movesOn = false;
            std::string text = run(index);
            if (!movesOn) return text;
        }
    }

    // Whether `word` holds `part` anywhere.
    static bool contains(const std::string& word, const char* part) { return word.find(part) != std::string::npos; }
};
