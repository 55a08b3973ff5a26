#pragma once
// Base of the readers of XML resource files: loads a file, finds its root "data" element and
// hands it to the reader's own readData. The class-level getters read numbers and comma
// separated lists of numbers from elements.
#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class XmlRes {
public:
    virtual ~XmlRes() = default;

    void init(const std::string& filePath);
    void loadXML(const std::string& filePath);
    // Receives the file's root "data" element, or null (no such element, or no parse).
    virtual void readData(const tinyxml2::XMLElement* data);

    // First child of `parent` named `name`, its text read as a number; 0 without one.
    static int64_t getXMLLongLongValue(const tinyxml2::XMLElement* parent, const char* name);
    static float getXMLfloatValue(const tinyxml2::XMLElement* parent, const char* name);
    // The element's own text split at commas into entries 0 .. count-1; entries beyond the
    // pieces are left as they were.
    static void getXMLintArray(const tinyxml2::XMLElement* element, int* array, int count);
    static void getXMLlonglongArray(const tinyxml2::XMLElement* element, int64_t* array, int count);
    static void getXMLfloatArray(const tinyxml2::XMLElement* element, float* array, int count);

    // Parses `text` and calls readData as loadXML does (for callers that hold the text); what
    // is wrong with the text goes to `problem` when given (empty when nothing is).
    void loadXMLText(const std::string& text, std::string* problem = nullptr);
};

// A sample reader that nothing creates.
class SampleRes : public XmlRes {
public:
    void readData(const tinyxml2::XMLElement* data) override;
};

// Cuts `text` at `delim`, appending the pieces to `out`: an empty text gives no piece, a
// delimiter at the very end gives no empty last piece, two in a row give an empty one.
std::vector<std::string>& split(const std::string& text, char delim, std::vector<std::string>& out);
std::vector<std::string> split(const std::string& text, char delim);
