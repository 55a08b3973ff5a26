#include "engine/base/Json.h"

#include <rapidjson/error/en.h>

namespace engine {

int jsonNestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > limit) return limit + 1;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

bool parseJson(rapidjson::Document& doc, std::string_view text, const char** error, int maxDepth) {
    if (jsonNestingDepth(text, maxDepth) > maxDepth) {
        doc.SetNull();
        if (error) *error = "nested too deeply";
        return false;
    }
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        if (error) *error = rapidjson::GetParseError_En(doc.GetParseError());
        doc.SetNull();
        return false;
    }
    return true;
}

std::string jsonParseProblem(const rapidjson::Document& doc) {
    return std::string("does not parse: ") + rapidjson::GetParseError_En(doc.GetParseError()) + " at offset " +
           std::to_string(doc.GetErrorOffset());
}

}  // namespace engine
