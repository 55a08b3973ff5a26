// Story scripts and their markers, through the story engine's parser and the content checker;
// page scripts through the checker's page rules.
// Input: one script text per line; "TEXT\tA1\tA2\tA3" gives a message and its answer list,
// "M:" starts a mail line, "L:" a monologue, "P:" a page script.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "content/ContentPack.h"
#include "story/StoryScript.h"

namespace {
bool anything(const std::string&) { return true; }
bool nothing(const std::string&) { return false; }

void parseEveryWay(std::string_view text) {
    StoryScript::Entry e = StoryScript::parse(text);
    std::string_view first = StoryScript::firstMarker(text);
    (void)StoryScript::afterFirstMarker(text);
    (void)StoryScript::kindName(StoryScript::messageKind(text));
    (void)StoryScript::isAnsweredMessage(text);
    (void)StoryScript::blocksBadge(text);
    (void)StoryScript::mailSender(text);
    (void)StoryScript::popupNumber(first);
    (void)StoryScript::popupPicture(text);
    (void)StoryScript::leadingInt(text);
    for (const auto& m : e.markers) (void)StoryScript::popupNumber(m);
    // The name is put in last and never read as a marker: the markers stay those of the script.
    const std::string filled = StoryScript::fillName(text, "a|b%name");
    fuzz::check(StoryScript::firstMarker(text).empty() || StoryScript::hasMarker(filled), "fillName lost a marker");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::world();
    fuzz::Input in(data, size);
    content::Story story;
    std::vector<std::string> pages;
    while (!in.empty()) {
        std::string line = in.field('\n');
        if (line.rfind("M:", 0) == 0) {
            fuzz::Input mail(reinterpret_cast<const uint8_t*>(line.data() + 2), line.size() - 2);
            std::vector<std::string> lines;
            while (!mail.empty()) lines.push_back(mail.field('\t'));
            story.m.push_back(lines);
        } else if (line.rfind("L:", 0) == 0) {
            story.logu.push_back(line.substr(2));
        } else if (line.rfind("P:", 0) == 0) {
            pages.push_back(line.substr(2));
        } else {
            fuzz::Input fields(reinterpret_cast<const uint8_t*>(line.data()), line.size());
            story.q.push_back(fields.field('\t'));
            std::vector<std::string> answers;
            while (!fields.empty()) answers.push_back(fields.field('\t'));
            if (!answers.empty()) story.a.push_back(answers);
        }
        parseEveryWay(line);
    }
    (void)content::checkStory(story, static_cast<int>(size % 10), anything, anything);
    (void)content::checkStory(story, 0, nothing, nothing);
    (void)content::structureOf(story);
    for (const std::string& p : pages) {
        for (content::Player player : {content::Player::StoryViewer, content::Player::Video, content::Player::Prologue})
            (void)content::checkPageScript(p, player, static_cast<int>(p.size() % 10), anything);
        (void)content::cutPages(p);
        for (const content::Language& lang : content::languages()) (void)content::checkPrologueTints(p, lang);
    }
    return 0;
}
