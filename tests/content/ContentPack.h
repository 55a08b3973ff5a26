// Content checker support: loads a content pack (a resource folder) and checks its texts,
// scripts, pictures, sounds and settings. Every check returns a list of problems (empty = fine)
// instead of asserting, so that one run lists everything that is wrong, and so that the checks
// can also be run on small in-memory fixtures.
#pragma once

#include <rapidjson/document.h>

#include "story/StoryScript.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace content {

using Problems = std::vector<std::string>;
// The problems as an indented list, one per line, for a failure message.
std::string join(const Problems& p);

// The language files of a pack: file suffix and the picture prefix the game uses with it.
struct Language {
    std::string code;    // "ja", "en", "zh", "sh"
    bool chinese;        // the prologue's tint positions differ for both Chinese files
};
const std::vector<Language>& languages();

// The folder to check: "--pack DIR" on the command line, else CONTENT_PACK_DIR, else the
// build tree's resource folder (TEST_RESOURCE_DIR).
std::string packDir();

// Reads a whole file; nullopt when it cannot be read.
std::optional<std::string> readFile(const std::string& path);
bool fileExists(const std::string& path);

// Parses JSON text with the default flags; reports a byte-order mark, parse errors and a key
// that occurs twice in one object (at any depth).
Problems parseJson(const std::string& name, const std::string& text, rapidjson::Document& doc);

// Width and height from a PNG or JPEG header.
std::optional<std::pair<int, int>> imageSize(const std::string& path);

// ---- script texts (read with the story engine's own parser) ----

using MessageKind = StoryScript::MessageKind;

struct Message {
    std::string text;
    MessageKind kind = MessageKind::Other;
    std::vector<std::string> markers;  // every token but the body
    std::string body;
};
Message classify(const std::string& text);

// One character's story of one data set.
struct Story {
    std::vector<std::string> q;
    std::vector<std::vector<std::string>> a;
    std::vector<std::vector<std::string>> m;
    std::vector<std::string> logu;
};

// Reads "<set>_Q/_A/_M/_LOGU" [c] from a language document; problems for wrong shapes.
Problems readStory(const rapidjson::Value& doc, const std::string& set, int c, Story& out);

// Rules of one story (markers, answer lists, mails, monologues, names, pictures). pictureExists
// answers for a path under the pack; nameKeyExists for "<code>_name" texts.
Problems checkStory(const Story& s, int c, const std::function<bool(const std::string&)>& pictureExists,
                    const std::function<bool(const std::string&)>& nameKeyExists);

// Marker structure of a story without its wording, to compare files and data sets.
std::string structureOf(const Story& s);

// ---- page scripts ----

enum class Player { StoryViewer, Video, Prologue };

struct Page {
    std::string command;  // without parentheses; empty when none
    std::string text;
};
// Cuts a page script at '|' (text after the last '|' is dropped) and splits the leading command.
std::vector<Page> cutPages(const std::string& script);

Problems checkPageScript(const std::string& script, Player player, int character,
                         const std::function<bool(const std::string&)>& pictureExists);

// The prologue's tinted letters (code points of the shown text).
Problems checkPrologueTints(const std::string& script, const Language& lang);

// ---- other texts ----
bool isFormatWithOneString(const std::string& text);
bool isDemoAddress(const std::string& text);  // https under example.com

// ---- a loaded pack ----
struct Pack {
    std::string dir;
    std::map<std::string, std::unique_ptr<rapidjson::Document>> locale;  // by language code
    Problems loadProblems;
    bool exists(const std::string& relPath) const;  // relative to the pack folder
};
// Loads the four language files (a missing or broken file is a load problem).
Pack& loadedPack();

}  // namespace content
