#pragma once
// The one way the project reads JSON from files, settings and replies. RapidJSON's default
// parser recurses once per nesting level, and so do copying, merging and writing a value:
// a few hundred kilobytes of brackets would exhaust the stack. Documents are parsed
// iteratively and refused beyond a nesting depth that no file of ours comes near.
#include <cstddef>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

namespace engine {

constexpr int kJsonMaxDepth = 128;

// The deepest nesting of arrays and objects in `text` (brackets inside strings do not count).
// Stops counting once `limit` is passed and returns limit + 1.
int jsonNestingDepth(std::string_view text, int limit = kJsonMaxDepth);

// Parses `text` into `doc`. False (with `doc` null) when the text is not JSON or nests deeper
// than `maxDepth`; `error` then says why (a static text), when given.
bool parseJson(rapidjson::Document& doc, std::string_view text, const char** error = nullptr,
               int maxDepth = kJsonMaxDepth);

// "does not parse: <what> at offset N" for a document whose parse failed (a log line's end).
std::string jsonParseProblem(const rapidjson::Document& doc);

}  // namespace engine
