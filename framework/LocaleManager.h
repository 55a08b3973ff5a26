#pragma once
// The string table of the current language: one JSON document per language under "locale/".
// Plain texts are looked up by name, script lines by a path of indices into nested arrays. A
// lookup that misses gives its default, or the key itself when the default is empty.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <rapidjson/document.h>

namespace engine {
class Sprite;
class SpriteFrame;
}  // namespace engine

class LocaleManager {
public:
    // Language codes.
    static constexpr int kEnglish = 0;
    static constexpr int kTraditionalChinese = 1;  // file code "zh"
    static constexpr int kSimplifiedChinese = 2;   // file code "sh"
    static constexpr int kJapanese = 10;

    static LocaleManager* getInstance();

    std::string getString(const std::string& key, const std::string& defaultValue = std::string());
    std::string getString(const std::string& key, const std::vector<int>& path,
                          const std::string& defaultValue);
    // The same for a path written in place ({character, k}): no vector is made for it.
    std::string getString(const std::string& key, std::initializer_list<int> path,
                          const std::string& defaultValue);
    // What getString (key, path, "") gives, as a view: into the loaded table, or of `key` itself
    // on a miss (so `key` must outlive the view). A view into the table lasts until the table is
    // replaced (reload, a change of language): read it at once, never keep it.
    std::string_view textView(const std::string& key, std::initializer_list<int> path);
    std::string getStringFromArray(const rapidjson::Value& value, const std::vector<int>& path,
                                   const std::string& fallback);
    // Length of the top-level array under `key`; 0 when absent or not an array.
    int getStringArraySize(const std::string& key);

    int getLanguage() const { return _language; }
    bool isSpecified() const { return _specified; }
    // Takes the language from the stored "SelectLanguage" choice, stores it and reloads.
    void changeLanguage();
    // False when the code is unknown or already current while specified.
    bool setLanguage(int code);
    std::string getLanguageString();
    int getRegion();
    std::string getRegionString();

    // A sprite (or frame) of the picture named by the text under `key`: from the engine's
    // sprite-frame cache when `fromFrameCache` is set, else from the picture file. Null when the
    // key is absent or the picture cannot be made.
    engine::Sprite* getSprite(const std::string& key, bool fromFrameCache);
    engine::SpriteFrame* getSpriteFrame(const std::string& key, bool fromFrameCache);

    // Reads and parses the text file of a language (the Japanese one when it is missing). A
    // file that does not parse gives an empty table.
    std::unique_ptr<rapidjson::Document> loadDocument(int code);
    // Parses a table from text; never fails loudly (an empty table on error).
    // What is wrong with a text that gives the empty table goes to `problem` when given.
    static std::unique_ptr<rapidjson::Document> parseTable(const std::string& text, std::string* problem = nullptr);

    // Re-runs the creation steps (device language or stored choice, then load). For tests, which
    // change the store or the resources between cases.
    void reload();
    // Grows with every change of language or table, so that what was made from the texts can be
    // known to be still what they say.
    uint64_t tableSerial() const { return _tableSerial; }

private:
    LocaleManager();
    void useLanguage(int code);
    void useFacesOf(int code);
    std::unique_ptr<rapidjson::Document> readTable(int code);
    std::string fallback(const std::string& key, const std::string& defaultValue) const;
    // Every table is installed here, so that the index always describes the table in use.
    void setTable(std::unique_ptr<rapidjson::Document> table);
    // Reads the table of the current language first when it has not been read yet.
    const rapidjson::Value* findMember(std::string_view key);
    // The text under `key` down `path` (n indices), or null when there is none.
    const rapidjson::Value* textAt(std::string_view key, const int* path, size_t n);

    bool _specified = false;
    int _language = kEnglish;
    std::unique_ptr<rapidjson::Document> _table;
    // The table's top-level members by name (the first of a name given twice), viewing the names
    // held by the table: a chat list looks texts up for every row.
    std::unordered_map<std::string_view, const rapidjson::Value*> _members;
    bool _tableRead = false;
    uint64_t _tableSerial = 0;
};

// getString (key, default) on the single instance.
std::string LocalizedString(const std::string& key, const std::string& defaultValue = std::string());
