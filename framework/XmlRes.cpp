#include "framework/XmlRes.h"

#include <tinyxml2.h>

#include "engine/base/Text.h"
#include "engine/platform/FileUtils.h"

namespace {

int64_t readInt64(const std::string& text) {
    const engine::IntParse p = engine::parseIntPrefix(text);
    // A text without a leading number, or one beyond 64 bits, reads as 0.
    return p.ok() ? p.value : 0;
}

double readDouble(const std::string& text) {
    const engine::FloatParse p = engine::parseFloatPrefix(text);
    return p.ok ? p.value : 0;
}

float toFloat(double v) {
    // Out-of-range narrowing is undefined; keep the sign and go to infinity as strtof does.
    if (v > 3.4028234663852886e38) return __builtin_huge_valf();
    if (v < -3.4028234663852886e38) return -__builtin_huge_valf();
    return static_cast<float>(v);
}

template <class T, class Read>
void fillArray(const tinyxml2::XMLElement* element, T* array, int count, Read read) {
    if (!element || !array) return;
    const char* text = element->GetText();
    if (!text) return;
    std::vector<std::string> pieces = split(text, ',');
    for (int i = 0; i < count && static_cast<size_t>(i) < pieces.size(); ++i) {
        array[i] = read(pieces[static_cast<size_t>(i)]);
    }
}

}  // namespace

void XmlRes::init(const std::string& filePath) { loadXML(filePath); }

void XmlRes::loadXML(const std::string& filePath) {
    if (!engine::fileUtils().isFileExist(filePath)) {
        engine::reportBadResource(filePath, "is missing");
        return;
    }
    std::string problem;
    loadXMLText(engine::fileUtils().getStringFromFile(filePath), &problem);
    if (!problem.empty()) engine::reportBadResource(filePath, problem);
}

void XmlRes::loadXMLText(const std::string& text, std::string* problem) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    const tinyxml2::XMLElement* data = nullptr;
    if (doc.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS) {
        data = doc.FirstChildElement("data");
        if (!data && problem) *problem = "has no <data> element";
    } else if (problem) {
        *problem = std::string("does not parse: ") + (doc.ErrorStr() ? doc.ErrorStr() : "");
    }
    readData(data);
}

void XmlRes::readData(const tinyxml2::XMLElement*) {}

int64_t XmlRes::getXMLLongLongValue(const tinyxml2::XMLElement* parent, const char* name) {
    if (!parent) return 0;
    const tinyxml2::XMLElement* child = parent->FirstChildElement(name);
    if (!child || !child->GetText()) return 0;
    return readInt64(child->GetText());
}

float XmlRes::getXMLfloatValue(const tinyxml2::XMLElement* parent, const char* name) {
    if (!parent) return 0;
    const tinyxml2::XMLElement* child = parent->FirstChildElement(name);
    if (!child || !child->GetText()) return 0;
    return toFloat(readDouble(child->GetText()));
}

void XmlRes::getXMLintArray(const tinyxml2::XMLElement* element, int* array, int count) {
    fillArray(element, array, count, [](const std::string& s) {
        const int64_t v = readInt64(s);
        // Clamp to the int range rather than wrapping.
        if (v > INT32_MAX) return static_cast<int>(INT32_MAX);
        if (v < INT32_MIN) return static_cast<int>(INT32_MIN);
        return static_cast<int>(v);
    });
}

void XmlRes::getXMLlonglongArray(const tinyxml2::XMLElement* element, int64_t* array, int count) {
    fillArray(element, array, count, [](const std::string& s) { return readInt64(s); });
}

void XmlRes::getXMLfloatArray(const tinyxml2::XMLElement* element, float* array, int count) {
    fillArray(element, array, count, [](const std::string& s) { return toFloat(readDouble(s)); });
}

void SampleRes::readData(const tinyxml2::XMLElement* data) {
    if (!data) return;
    int ints[5] = {};
    float floats[5] = {};
    int64_t longs[5] = {};
    getXMLintArray(data->FirstChildElement("IntArray"), ints, 5);
    getXMLfloatArray(data->FirstChildElement("FloatArray"), floats, 5);
    getXMLlonglongArray(data->FirstChildElement("LongLongArray"), longs, 5);
    if (const tinyxml2::XMLElement* items = data->FirstChildElement("ItemArray")) {
        for (const tinyxml2::XMLElement* item = items->FirstChildElement(); item;
             item = item->NextSiblingElement()) {
            (void)getXMLLongLongValue(item, "Id");
        }
    }
}

std::vector<std::string>& split(const std::string& text, char delim, std::vector<std::string>& out) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(delim, start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::vector<std::string> split(const std::string& text, char delim) {
    std::vector<std::string> out;
    split(text, delim, out);
    return out;
}
