/*
 * Loads the locale files of a content pack and checks the scripts in them against numbered rules,
 * returning readable problem texts instead of failing at the first fault. loadedPack reads and
 * parses the files once, readStory copies one character's story out of the JSON, and checkStory
 * tests its messages, answers, mails and monologues against each other. Page scripts take a
 * separate path: cutPages splits them, and checkPageScript judges the pages by what the chosen
 * player understands. Picture and name lookups are passed in as functions, so the story and page
 * checks do not touch the disk themselves.
 */
#include "content/ContentPack.h"

#include "engine/base/Json.h"
#include "engine/base/Text.h"

#include <gtest/gtest.h>
#include <rapidjson/error/en.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace content {

// Puts each problem on its own indented line; an empty list gives an empty string.
std::string join(const Problems& p) {
    std::string out;
    for (const std::string& s : p) out += "  " + s + "\n";
    return out;
}

// The codes build the locale file names and select the expected words in checkPrologueTints, so a
// new language needs its file, while its tints go unchecked until they are added there.
const std::vector<Language>& languages() {
    static const std::vector<Language> langs = {{"ja", false}, {"en", false}, {"zh", true}, {"sh", true}};
    return langs;
}

// The command line wins over CONTENT_PACK_DIR, which wins over TEST_RESOURCE_DIR, and the built-in
// directory comes last. An environment variable set to an empty text counts as unset.
std::string packDir() {
    const std::vector<std::string> args = ::testing::internal::GetArgvs();
    // The bound leaves room for a value, so a "--pack" at the very end is ignored and an empty
    // argument list does not wrap around.
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--pack") return args[i + 1];
    if (const char* env = std::getenv("CONTENT_PACK_DIR"); env && *env) return env;
    if (const char* env = std::getenv("TEST_RESOURCE_DIR"); env && *env) return env;
#ifdef RESOURCE_DIR_DEFAULT
    return RESOURCE_DIR_DEFAULT;
#else
    return "artworks";
#endif
}

// No value means the file could not be opened; an existing empty file gives an empty string.
// Binary mode keeps the bytes as they are, which imageSize depends on.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool fileExists(const std::string& path) {
    struct stat st;
    // Directories are refused, while a symbolic link to a regular file is accepted because stat
    // follows it.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// RapidJSON keeps both members when a key is repeated, and a lookup finds the first, so the second
// text would go unnoticed. The path grows on the way down: the third element under key "A" is
// reported as name/A[2].
void findDuplicateKeys(const rapidjson::Value& v, const std::string& where, Problems& out) {
    if (v.IsObject()) {
        std::set<std::string> seen;
        for (const auto& m : v.GetObject()) {
            std::string key(m.name.GetString(), m.name.GetStringLength());
            if (!seen.insert(key).second) out.push_back(where + ": key \"" + key + "\" occurs twice");
            findDuplicateKeys(m.value, where + "/" + key, out);
        }
    } else if (v.IsArray()) {
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i) findDuplicateKeys(v[i], where + "[" + std::to_string(i) + "]", out);
    }
}

}  // namespace

// A byte-order mark or a syntax error ends the check early, and after a byte-order mark doc has
// not been parsed at all. Duplicate keys are reported too, but leave doc filled and usable.
Problems parseJson(const std::string& name, const std::string& text, rapidjson::Document& doc) {
    Problems out;
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        out.push_back(name + ": starts with a byte-order mark");
        return out;
    }
    const char* error = "";
    if (!engine::parseJson(doc, text, &error)) {
        out.push_back(name + ": does not parse at offset " + std::to_string(doc.GetErrorOffset()) + ": " + error);
        return out;
    }
    findDuplicateKeys(doc, name, out);
    return out;
}

// Reads the size from the header without decoding the picture. No value covers an unreadable file,
// another format, and a JPEG whose size is not found.
std::optional<std::pair<int, int>> imageSize(const std::string& path) {
    auto data = readFile(path);
    if (!data) return std::nullopt;
    const std::string& d = *data;
    // char may be signed, so a byte such as 0xFF would turn negative and spoil both the
    // comparisons and the shifts.
    auto u8 = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(d[i])); };
    // The size fields end at byte 23, hence the minimum of 24. Both are big-endian: the bytes 00
    // 00 02 D0 give 720.
    if (d.size() >= 24 && d.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && d.compare(12, 4, "IHDR") == 0) {
        int w = static_cast<int>((u8(16) << 24) | (u8(17) << 16) | (u8(18) << 8) | u8(19));
        int h = static_cast<int>((u8(20) << 24) | (u8(21) << 16) | (u8(22) << 8) | u8(23));
        return std::make_pair(w, h);
    }
    if (d.size() >= 4 && u8(0) == 0xFF && u8(1) == 0xD8) {
        size_t i = 2;
        // The size of a frame header reaches up to i + 8, so this bound keeps every read below
        // inside the data.
        while (i + 9 < d.size()) {
            if (u8(i) != 0xFF) return std::nullopt;
            unsigned marker = u8(i + 1);
            size_t len = (u8(i + 2) << 8) | u8(i + 3);
            // Markers C0 to CF start a frame and carry the size, except C4, C8 and CC, which share
            // the range but mean something else.
            bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (sof) {
                int h = static_cast<int>((u8(i + 5) << 8) | u8(i + 6));
                int w = static_cast<int>((u8(i + 7) << 8) | u8(i + 8));
                return std::make_pair(w, h);
            }
            // The stored length counts its own two bytes but not the two of the marker. A segment
            // of length 16 at offset 2 leads to offset 20, and even a length of 0 moves forward,
            // so the loop ends.
            i += 2 + len;
        }
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------

Message classify(const std::string& text) {
    Message m;
    m.text = text;
    // Markers and body are moved out of the temporary entry, while the kind is worked out from the
    // whole text and not from these parts.
    StoryScript::Entry e = StoryScript::parse(text);
    m.markers = std::move(e.markers);
    m.body = std::move(e.body);
    m.kind = StoryScript::messageKind(text);
    return m;
}

namespace {

// Both kinds use up one answer list, so checkStory counts them together.
bool isQuestion(MessageKind k) { return k == MessageKind::Question || k == MessageKind::Auto; }

// Checks for an object first because FindMember requires one. The returned pointer belongs to doc
// and is valid only while doc lives unchanged.
const rapidjson::Value* member(const rapidjson::Value& doc, const std::string& key) {
    if (!doc.IsObject()) return nullptr;
    auto it = doc.FindMember(key.c_str());
    return it == doc.MemberEnd() ? nullptr : &it->value;
}

// Texts are appended as they are read, so after a false result out still holds those that came
// before the bad element.
bool stringArray(const rapidjson::Value& v, std::vector<std::string>& out) {
    if (!v.IsArray()) return false;
    for (const auto& e : v.GetArray()) {
        if (!e.IsString()) return false;
        out.emplace_back(e.GetString(), e.GetStringLength());
    }
    return true;
}

// A whole number that the regular expressions above have matched; nullopt when it does not
// fit an int (a script may carry any number of digits).
std::optional<int> toInt(const std::string& digits) {
    engine::IntParse r = engine::parseIntPrefix(digits, INT32_MIN, INT32_MAX);
    // The whole text must have been used up, so a number followed by other characters is refused
    // and not cut short.
    if (!r.ok() || r.consumed != digits.size()) return std::nullopt;
    return static_cast<int>(r.value);
}

// popup<N> with a whole number N (possibly negative) that fits an int.
std::optional<int> popupNumber(const std::string& marker) {
    // "popup-1" gives -1, "popupX" gives no value because the whole marker has to match, and a
    // number too long for an int passes the pattern but is refused by toInt.
    static const std::regex re("popup(-?[0-9]+)");
    std::smatch m;
    if (!std::regex_match(marker, m, re)) return std::nullopt;
    return toInt(m[1]);
}

// The comparison is exact and includes the character's number: for character 3, "UNLOCK_JOB_3" is
// accepted and "UNLOCK_JOB_4" is not.
bool isOwnFieldKey(const std::string& word, int c) {
    for (const char* f : {"INTEREST", "JOB", "INCOME", "MERRIAGE", "FULLNAME"})
        if (word == std::string("UNLOCK_") + f + "_" + std::to_string(c)) return true;
    return false;
}

std::string two(int v) {
    char buf[16];
    // Pads to at least two digits, so 3 becomes "03" while 100 stays "100"; the buffer has room
    // for any int.
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// Names: "%name" only; any other '%' is a fault in messages, choices and mails.
bool onlyNamePlaceholders(const std::string& t) {
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '%') continue;
        if (t.compare(i, 5, "%name") == 0) {
            // Together with the loop's own step this passes the five characters of "%name".
            i += 4;
            continue;
        }
        return false;
    }
    return true;
}

// How many "%s" a text applied with the engine's %s formatting holds, "%%" being a percent
// sign; -1 when it holds any other '%'.
int percentSCount(const std::string& t) {
    int strings = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '%') continue;
        if (i + 1 >= t.size()) return -1;
        if (t[i + 1] == 's') ++strings;
        else if (t[i + 1] != '%') return -1;
        // Skips the second character of the pair, so "%%s" is read as a percent sign followed by a
        // plain s and counts as 0.
        ++i;
    }
    return strings;
}

// Monologues: at most one "%s", "%%" for a percent sign, no other '%'.
bool monologueFormatOk(const std::string& t) {
    const int n = percentSCount(t);
    return n >= 0 && n <= 1;
}

}  // namespace

// Collects the four parts of one character's story and carries on after a fault, so out may be
// partly filled when problems are returned. The character index c must lie between 0 and 9.
Problems readStory(const rapidjson::Value& doc, const std::string& set, int c, Story& out) {
    Problems p;
    auto entry = [&](const char* suffix) -> const rapidjson::Value* {
        const rapidjson::Value* v = member(doc, set + suffix);
        // The size is checked before indexing, because an index past the end of a RapidJSON array
        // is not a recoverable error.
        if (!v || !v->IsArray() || v->Size() != 10) {
            p.push_back(set + suffix + ": not an array of 10 characters");
            return nullptr;
        }
        const rapidjson::Value& e = (*v)[static_cast<rapidjson::SizeType>(c)];
        if (!e.IsArray()) {
            p.push_back(set + suffix + "[" + std::to_string(c) + "]: not an array");
            return nullptr;
        }
        return &e;
    };
    const std::string at = "[" + std::to_string(c) + "]";
    if (auto q = entry("_Q"); q && !stringArray(*q, out.q)) p.push_back(set + "_Q" + at + ": not a list of texts");
    if (auto a = entry("_A")) {
        for (const auto& list : a->GetArray()) {
            // The slot is added before its texts are read, so a malformed list still keeps its
            // place and later lists stay matched with their questions.
            out.a.emplace_back();
            if (!stringArray(list, out.a.back())) p.push_back(set + "_A" + at + ": an answer list is not a list of texts");
        }
    }
    if (auto m = entry("_M")) {
        for (const auto& mail : m->GetArray()) {
            out.m.emplace_back();
            if (!stringArray(mail, out.m.back())) p.push_back(set + "_M" + at + ": a mail is not a list of lines");
        }
    }
    if (auto l = entry("_LOGU"); l && !stringArray(*l, out.logu)) p.push_back(set + "_LOGU" + at + ": not a list of texts");
    return p;
}

// Walks the messages once to check each by its kind and to gather counts and positions, then uses
// these to check answers, monologues and mails. An empty result means that no rule was broken.
Problems checkStory(const Story& s, int c, const std::function<bool(const std::string&)>& pictureExists,
                    const std::function<bool(const std::string&)>& nameKeyExists) {
    Problems p;
    auto err = [&](size_t k, const std::string& what) { p.push_back("message " + std::to_string(k) + ": " + what); };
    if (s.q.empty()) p.push_back("rule 1: the story has no message");

    size_t questions = 0, mails = 0, stills = 0, videos = 0, firstLogu = 0, bodyLogu = 0;
    // These keep message indexes for the order rules; an empty one means that no such message was
    // seen, and its rule is then skipped.
    std::optional<size_t> videoAt, lastFirstLogu, firstBodyLogu, lastQuestion;
    std::vector<size_t> questionAt;  // message index of each answer list
    // Follows whether the picture level has gone up by the current message. It is not reset, so
    // one raise covers the rest of the story.
    bool levelRaised = false;
    for (size_t k = 0; k < s.q.size(); ++k) {
        Message m = classify(s.q[k]);
        if (!onlyNamePlaceholders(m.text)) err(k, "rule 13: only \"%name\" may follow a '%'");
        switch (m.kind) {
        case MessageKind::Other:
            err(k, "rule 2: unknown first marker \"" + m.markers[0] + "\"");
            continue;
        case MessageKind::Question:
        case MessageKind::Auto: {
            ++questions;
            // Entry n is the message that answer list n belongs to, which lets the showVideo rule
            // compare positions later.
            questionAt.push_back(k);
            lastQuestion = k;
            if (m.markers.size() > 2) err(k, "rule 10: more than one marker besides the first");
            // In "|logu|text" the first marker is empty and the second, "logu", acts on the body.
            // This branch deals with that second marker.
            if (m.markers.size() == 2) {
                const std::string& body = m.markers[1];
                if (!m.markers[0].empty()) err(k, "rule 2: a body marker must follow an empty first marker");
                if (body == "logu") {
                    ++bodyLogu;
                    if (!firstBodyLogu) firstBodyLogu = k;
                } else if (body == "updateIcon") {
                } else if (auto n = popupNumber(body)) {
                    // File names count characters from one, so popup2 of character 0 needs
                    // illust_01_02.png. A negative number needs no picture.
                    if (*n >= 0 && !pictureExists("character/illust/illust_" + two(c + 1) + "_" + two(*n) + ".png"))
                        err(k, "rule 8: " + body + " names a missing picture");
                } else if (body.find("UNLOCK_") != std::string::npos) {
                    if (!isOwnFieldKey(body, c)) err(k, "rule 9: " + body + " is not a profile field of this character");
                    if (!levelRaised) err(k, "rule 9: " + body + " acts only after the picture level was raised");
                } else {
                    err(k, "rule 2: unknown body marker \"" + body + "\"");
                }
            }
            if (!m.markers.empty()) {
                if (auto n = popupNumber(m.markers[0])) {
                    if (*n >= 0 && !pictureExists("character/illust/illust_" + two(c + 1) + "_" + two(*n) + ".png"))
                        err(k, "rule 8: " + m.markers[0] + " names a missing picture");
                } else if (m.markers[0].find("popup") != std::string::npos) {
                    err(k, "rule 8: \"" + m.markers[0] + "\" is not popup<N>");
                }
                // An unlockPic message raises the level only when it is the story's first;
                // otherwise the raise has to come from an answer list, handled after the switch.
                if (m.markers[0] == "unlockPic" && k == 0) levelRaised = true;
            }
            // The unanswered badge searches the whole text.
            if (StoryScript::blocksBadge(m.text)) err(k, "rule 11: a question holds \"mail\", \"still\" or \"noAnswer\"");
            break;
        }
        case MessageKind::NoAnswer:
            if (m.markers.size() != 1) err(k, "rule 10: noAnswer carries further markers");
            break;
        case MessageKind::Logu:
            ++firstLogu;
            lastFirstLogu = k;
            if (m.markers.size() != 1) err(k, "rule 10: logu carries further markers");
            break;
        case MessageKind::Mail: {
            ++mails;
            // Leading zeros and "-0" are refused because the code is pasted as text into file
            // names and the name key.
            static const std::regex code("0|-?[1-9][0-9]*");
            // Leaves before markers[1] is used, since a malformed mail may not have a second
            // marker.
            if (m.markers.size() != 2 || !m.body.empty() || !std::regex_match(m.markers[1], code)) {
                err(k, "rule 7: a mail is written \"mail|<code>|\"");
                break;
            }
            // A code too large for an int becomes INT32_MAX and so fails the range check on the
            // next line.
            const int v = toInt(m.markers[1]).value_or(INT32_MAX);
            if (v < -9 || v > 10) err(k, "rule 7: sender code out of range");
            // Codes of zero or below need a name text of their own; sender -3 needs the key
            // "-3_name".
            if (v <= 0 && !nameKeyExists(m.markers[1] + "_name")) err(k, "rule 7: no text \"" + m.markers[1] + "_name\"");
            // One icon and three headers are needed per sender: the default one and the variants
            // under sh and zh.
            for (const std::string& pic : {"character/mail/mail_icon_" + m.markers[1] + ".png",
                                           "character/mail/mail_header_" + m.markers[1] + ".png",
                                           "sh/character/mail/mail_header_" + m.markers[1] + ".png",
                                           "zh/character/mail/mail_header_" + m.markers[1] + ".png"})
                if (!pictureExists(pic)) err(k, "rule 7: missing " + pic);
            break;
        }
        case MessageKind::Still:
            ++stills;
            if (m.markers.size() != 1) err(k, "rule 10: still carries further markers");
            break;
        case MessageKind::Video:
            ++videos;
            // Keeps the first video's position even if more follow; the surplus is reported by the
            // count after the loop.
            if (!videoAt) videoAt = k;
            if (m.markers.size() != 1) err(k, "rule 10: video carries further markers");
            if (m.body.empty()) err(k, "rule 12: a video message needs a short body");
            break;
        }
        // An answer list's unlockPic raises the level for the messages after its question.
        if (isQuestion(m.kind) && questions - 1 < s.a.size())
            for (const std::string& ch : s.a[questions - 1])
                if (classify(ch).markers.size() == 1 && classify(ch).markers[0] == "unlockPic") levelRaised = true;
    }
    if (s.a.size() != questions)
        p.push_back("rule 3: " + std::to_string(questions) + " questions but " + std::to_string(s.a.size()) + " answer lists");
    for (size_t a = 0; a < s.a.size(); ++a) {
        const auto& list = s.a[a];
        const std::string where = "answer list " + std::to_string(a) + ": ";
        // The count is checked for each list even when the number of lists is already wrong, so
        // one run reports both faults.
        if (list.size() != 1 && list.size() != 3) p.push_back(where + "rule 3: one choice or three");
        for (const std::string& choice : list) {
            if (!onlyNamePlaceholders(choice)) p.push_back(where + "rule 13: only \"%name\" may follow a '%'");
            StoryScript::Entry e = StoryScript::parse(choice);
            if (e.markers.size() > 1) p.push_back(where + "rule 10: a choice carries at most one marker");
            if (e.markers.empty()) continue;
            const std::string& mk = e.markers[0];
            if (mk == "unlockPic") continue;
            if (mk == "showVideo") {
                // With the video at message 4, showVideo is refused in the list of a question at
                // message 3 and accepted at message 5. A list without a matching question is
                // refused as well, and testing that first keeps the index in range.
                if (!videoAt || a >= questionAt.size() || questionAt[a] < *videoAt)
                    p.push_back(where + "rule 4: showVideo before the story's video message");
                continue;
            }
            // A search and not a full comparison, so a misspelled or foreign field key is reported
            // under rule 9 and not as an unknown marker.
            if (mk.find("UNLOCK_") != std::string::npos) {
                if (!isOwnFieldKey(mk, c)) p.push_back(where + "rule 9: " + mk + " is not a profile field of this character");
                continue;
            }
            p.push_back(where + "unknown choice marker \"" + mk + "\"");
        }
    }
    if (stills > 1) p.push_back("rule 4: more than one still message");
    if (videos > 1) p.push_back("rule 4: more than one video message");
    // Both forms use up one monologue: two "logu" messages and one "|logu|" body need three.
    if (s.logu.size() != firstLogu + bodyLogu)
        p.push_back("rule 5: " + std::to_string(firstLogu + bodyLogu) + " monologue rows but " + std::to_string(s.logu.size()) +
                    " monologues");
    // All first-marker rows must stand before the first body row, so comparing the last of one
    // group with the first of the other is enough.
    if (firstBodyLogu && lastFirstLogu && *firstBodyLogu < *lastFirstLogu)
        p.push_back("rule 5: a body logu comes before the last first-marker logu");
    for (const std::string& l : s.logu)
        if (!monologueFormatOk(l) || l.find("%name") != std::string::npos)
            p.push_back("rule 13: monologue \"" + l + "\" may hold one \"%s\" and \"%%\" only");
    if (s.m.size() != mails) p.push_back("rule 6: " + std::to_string(mails) + " mail messages but " + std::to_string(s.m.size()) + " mails");
    if (s.m.size() > 5) p.push_back("rule 6: more than five mails");
    for (size_t i = 0; i < s.m.size(); ++i) {
        if (s.m[i].empty()) p.push_back("rule 6: mail " + std::to_string(i) + " has no line");
        for (const std::string& line : s.m[i])
            if (!onlyNamePlaceholders(line)) p.push_back("rule 13: mail " + std::to_string(i) + ": only \"%name\" may follow a '%'");
    }
    // Without any question there is no tail to check; an empty story has already been reported
    // under rule 1.
    if (lastQuestion)
        for (size_t k = *lastQuestion + 1; k < s.q.size(); ++k)
            if (classify(s.q[k]).kind != MessageKind::NoAnswer) err(k, "rule 14: only noAnswer messages follow the last question");
    return p;
}

// Reduces a story to its markers and counts, leaving the wording out, so two versions can be
// compared as strings. A plain message, a still, one unlockPic choice, a mail of two lines and one
// monologue give "[][still|] A(unlockPic,) M2, L1".
std::string structureOf(const Story& s) {
    std::string out;
    for (const std::string& q : s.q) {
        Message m = classify(q);
        out += "[";
        for (const std::string& mk : m.markers) out += mk + "|";
        // A video's body matters by its presence, so only that is noted and not its text.
        if (m.kind == MessageKind::Video) out += m.body.empty() ? "" : "body";
        out += "]";
    }
    out += " A";
    for (const auto& list : s.a) {
        out += "(";
        for (const std::string& ch : list) out += std::string(StoryScript::firstMarker(ch)) + ",";
        out += ")";
    }
    out += " M";
    for (const auto& mail : s.m) out += std::to_string(mail.size()) + ",";
    out += " L" + std::to_string(s.logu.size());
    return out;
}

// ---------------------------------------------------------------------------------------------

std::vector<Page> cutPages(const std::string& script) {
    // Every '|' ends a page; text after the last one is dropped.
    const std::vector<std::string> tok = StoryScript::parse(script).markers;
    std::vector<Page> pages;
    for (const std::string& t : tok) {
        Page pg;
        // A command counts only at the very start of a page. "(changePic_01_02)Hi|bye|" gives a
        // page with that command and the text "Hi", then a page "bye". Without a closing
        // parenthesis the whole token stays text, which checkPageScript reports under rule 19.
        if (!t.empty() && t[0] == '(') {
            size_t close = t.find(')');
            if (close != std::string::npos) {
                pg.command = t.substr(1, close - 1);
                pg.text = t.substr(close + 1);
                pages.push_back(pg);
                continue;
            }
        }
        pg.text = t;
        pages.push_back(pg);
    }
    return pages;
}

namespace {

bool has(const std::string& s, const std::string& w) { return s.find(w) != std::string::npos; }

// The command word as the player reads it, or empty for a word it does not know.
std::string wordOf(const std::string& cmd, Player player) {
    // Words that carry a suffix are found by search, so the caller gets the bare word and must
    // take the suffix from the command itself. The same command can be known to one player and
    // empty for another: "flash" is known to the prologue alone.
    if (has(cmd, "changePic") && cmd.size() >= 9) return "changePic";
    if (cmd == "hidePic") return cmd;
    switch (player) {
    case Player::StoryViewer:
        if (cmd == "sound" || cmd == "fallDown" || cmd == "hideText") return cmd;
        if (has(cmd, "popup") && cmd.size() >= 5) return "popup";
        if (has(cmd, "UNLOCK_") && cmd.size() >= 7) return "UNLOCK_";
        return "";
    case Player::Video:
        return cmd == "delay" ? cmd : "";
    case Player::Prologue:
        if (cmd == "delay" || cmd == "flash" || cmd == "alert" || cmd == "setName") return cmd;
        return "";
    }
    return "";
}

// Expects the result of wordOf, not the raw command. Known words missing here, such as "sound" or
// "alert", leave the page waiting, and so does the empty word.
bool movesOnByItself(const std::string& word, Player player) {
    if (word == "changePic" || word == "hidePic") return true;
    switch (player) {
    case Player::StoryViewer: return word == "fallDown" || word == "hideText";
    case Player::Video: return word == "delay";
    case Player::Prologue: return word == "flash" || word == "setName" || word == "delay";
    }
    return false;
}

// Code points from..to (inclusive) of a text, as the label counts its letters.
std::string utf8Range(const std::string& s, size_t from, size_t to) {
    std::string out;
    size_t pos = 0, index = 0;
    char32_t cp = 0;
    // Counts code points, not bytes, starting at 0. Positions 1 to 3 of "abcdef" give "bcd", and a
    // range past the end gives a shorter text.
    while (engine::nextCodePoint(s, pos, cp)) {
        if (index >= from && index <= to) engine::appendUtf8(out, cp);
        ++index;
    }
    return out;
}

}  // namespace

Problems checkPageScript(const std::string& script, Player player, int character,
                         const std::function<bool(const std::string&)>& pictureExists) {
    Problems p;
    // cutPages drops whatever follows the last "|", so a missing one would lose the final page
    // without a trace.
    if (script.empty() || script.back() != '|') p.push_back("rule 17: the script does not end with '|'");
    std::vector<Page> pages = cutPages(script);
    // Returning here also protects the look at the last page at the end.
    if (pages.empty()) {
        p.push_back("rule 17: no page");
        return p;
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        const Page& pg = pages[i];
        const std::string where = "page " + std::to_string(i) + ": ";
        if (has(pg.text, "(") || has(pg.text, ")")) p.push_back(where + "rule 19: parentheses outside the leading command");
        std::string word = pg.command.empty() ? "" : wordOf(pg.command, player);
        if (!pg.command.empty() && word.empty()) p.push_back(where + "rule 19: unknown command \"" + pg.command + "\"");
        // The story viewer is exempt; in the other two players an empty page that waits is a
        // fault.
        if (player != Player::StoryViewer && pg.text.empty() && !movesOnByItself(word, player))
            p.push_back(where + "rule 18: an empty page must move on by itself");
        if (player == Player::Video && i == 0 && word == "delay") p.push_back(where + "rule 18: the first video page is a delay page");
        if (player == Player::Prologue) {
            size_t strings = 0;
            for (size_t at = pg.text.find("%s"); at != std::string::npos; at = pg.text.find("%s", at + 2)) ++strings;
            if (strings > 1) p.push_back(where + "rule 21: more than one \"%s\"");
            if (has(pg.text, "%name")) p.push_back(where + "rule 21: the prologue writes the name as \"%s\"");
        }
        if (word == "changePic") {
            // 9 is the length of "changePic", so what remains is "_01_02" or, for the prologue, a
            // plain number.
            std::string suffix = pg.command.substr(pg.command.find("changePic") + 9);
            static const std::regex pair("_([0-9]{2})_([0-9]{2})");
            static const std::regex number("[0-9]+");
            if (player == Player::Prologue) {
                // The number is padded before the lookup: "changePic7" needs bg_op_07.png. One too
                // long for an int is refused with the same message as a missing number.
                if (!std::regex_match(suffix, number) || !toInt(suffix))
                    p.push_back(where + "rule 20: prologue changePic needs a picture number");
                else {
                    std::string pic = "OP_tutrial/OP/bg_op_" + two(*toInt(suffix)) + ".png";
                    if (!pictureExists(pic)) p.push_back(where + "rule 20: missing " + pic);
                }
            } else if (suffix.empty()) {
                // The bare word is accepted in the story viewer, where no picture is looked up for
                // it.
                if (player == Player::Video) p.push_back(where + "rule 20: video changePic needs a suffix");
            } else if (!std::regex_match(suffix, pair)) {
                p.push_back(where + "rule 20: changePic suffix \"" + suffix + "\" is not _NN_MM");
            } else {
                // The suffix "_01_02" leads to bg_01_02.png for the video and illust_01_02.png for
                // the story viewer.
                std::string pic = (player == Player::Video ? "TL/monologue/bg" : "character/illust/illust") + suffix + ".png";
                if (!pictureExists(pic)) p.push_back(where + "rule 20: missing " + pic);
            }
        } else if (word == "popup") {
            static const std::regex number("popup([0-9]+)");
            std::smatch m;
            // A malformed or oversized number becomes 0 and falls out of the range below, so one
            // message covers every bad form.
            const int n = std::regex_match(pg.command, m, number) ? toInt(m[1]).value_or(0) : 0;
            if (n < 1 || n > 10)
                p.push_back(where + "rule 20: \"" + pg.command + "\" is not popup1 to popup10");
            else if (!pictureExists("mypage/my_profile/icon_mypage_" + two(n) + ".png"))
                p.push_back(where + "rule 20: missing avatar " + m[1].str());
        } else if (word == "UNLOCK_") {
            if (!isOwnFieldKey(pg.command, character)) p.push_back(where + "rule 20: " + pg.command + " is not this character's field");
        }
    }
    // The script must finish on a page that waits, so the last command is looked up again with the
    // same player.
    std::string lastWord = pages.back().command.empty() ? "" : wordOf(pages.back().command, player);
    if (movesOnByItself(lastWord, player)) p.push_back("rule 17: the script ends on a page that moves on by itself");
    return p;
}

// Checks that the words standing at fixed letter positions are the expected ones, so an edit that
// shifts the text is noticed. Positions start at 0 and include both ends: 33 to 38 covers the six
// letters of "friend".
Problems checkPrologueTints(const std::string& script, const Language& lang) {
    Problems p;
    struct Tint {
        size_t page, from, to;
        std::string word;
    };
    static const std::map<std::string, std::vector<Tint>> expected = {
        {"ja", {{2, 30, 31, "十人"}, {2, 33, 38, "チャット相手"}, {6, 10, 13, "ゆっくり"}}},
        {"en", {{2, 30, 31, "my"}, {2, 33, 38, "friend"}, {6, 10, 13, "wait"}}},
        {"zh", {{2, 25, 26, "十位"}, {2, 28, 30, "朋友們"}, {6, 8, 11, "回覆很慢"}}},
        {"sh", {{2, 25, 26, "十位"}, {2, 28, 30, "朋友们"}, {6, 8, 11, "回复很慢"}}},
    };
    std::vector<Page> pages = cutPages(script);
    // Pages up to index 7 are read below without further checks, so a shorter script stops here.
    if (pages.size() < 8) {
        p.push_back("rule 22: the prologue has fewer than eight pages");
        return p;
    }
    if (!pages[2].command.empty()) p.push_back("rule 22: page 2 is a text page");
    if (pages[6].command != "delay") p.push_back("rule 22: page 6 is a delay page");
    if (pages[7].command != "delay") p.push_back("rule 22: page 7 is a delay page");
    // Starts at 1 because a text with two line breaks has three lines.
    size_t lines7 = 1;
    for (char ch : pages[7].text) lines7 += ch == '\n';
    if (lines7 != 3) p.push_back("rule 22: page 7 has three lines");
    auto it = expected.find(lang.code);
    if (it == expected.end()) return p;
    for (const Tint& t : it->second) {
        std::string text = pages[t.page].text;
        // On page 6 the letters are compared within the first line alone; a text without a line
        // break is kept whole.
        if (t.page == 6) text = text.substr(0, text.find('\n'));
        std::string got = utf8Range(text, t.from, t.to);
        if (got != t.word)
            p.push_back("rule 22: page " + std::to_string(t.page) + " letters " + std::to_string(t.from) + "-" + std::to_string(t.to) +
                        " are \"" + got + "\", expected \"" + t.word + "\"");
    }
    return p;
}

// Stricter than the monologue rule, which also accepts a text without "%s". "%%" is still allowed.
bool isFormatWithOneString(const std::string& t) { return percentSCount(t) == 1; }

bool isDemoAddress(const std::string& t) {
    // The whole text has to match: the https scheme, optional lowercase subdomains and an optional
    // path without spaces. Text before or after it is refused.
    static const std::regex re("https://([a-z0-9-]+\\.)*example\\.com(/[^ ]*)?");
    return std::regex_match(t, re);
}

// ---------------------------------------------------------------------------------------------

bool Pack::exists(const std::string& relPath) const { return fileExists(dir + "/" + relPath); }

// The files are read on the first call, and later calls share the same pack. Faults are stored in
// loadProblems, so the caller decides when to report them.
Pack& loadedPack() {
    static Pack pack = [] {
        Pack p;
        p.dir = packDir();
        for (const Language& lang : languages()) {
            const std::string name = "locale/localized_" + lang.code + ".json";
            auto text = readFile(p.dir + "/" + name);
            auto doc = std::make_unique<rapidjson::Document>();
            if (!text) {
                p.loadProblems.push_back(name + ": missing");
                // An empty object stands in for a missing file, so later lookups find no key
                // instead of working on a null document.
                doc->SetObject();
            } else {
                Problems parse = parseJson(name, *text, *doc);
                p.loadProblems.insert(p.loadProblems.end(), parse.begin(), parse.end());
                // A byte-order mark leaves no parse error but a null document, which is why the
                // type is tested too. A file whose only fault is a repeated key keeps its content.
                if (doc->HasParseError() || !doc->IsObject()) doc->SetObject();
            }
            p.locale[lang.code] = std::move(doc);
        }
        return p;
    }();
    return pack;
}

}  // namespace content
