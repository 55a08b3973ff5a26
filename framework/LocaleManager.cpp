#include "framework/LocaleManager.h"

#include "engine/platform/Device.h"
#include "engine/base/Json.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/FontLibrary.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "framework/CommonFunction.h"
#include "framework/DataManager.h"

namespace {

const char* const kJapaneseFile = "locale/localized_ja.json";

const char* fileForLanguage(int code) {
    switch (code) {
        case LocaleManager::kTraditionalChinese: return "locale/localized_zh.json";
        case LocaleManager::kSimplifiedChinese: return "locale/localized_sh.json";
        case LocaleManager::kJapanese: return kJapaneseFile;
        default: return "locale/localized_en.json";
    }
}

bool isKnownLanguage(int code) {
    return code == LocaleManager::kEnglish || code == LocaleManager::kTraditionalChinese ||
           code == LocaleManager::kSimplifiedChinese || code == LocaleManager::kJapanese;
}

// Row of "TEXT_LANGUAGES" for a language code.
int languageRow(int code) {
    switch (code) {
        case LocaleManager::kJapanese: return 1;
        case LocaleManager::kTraditionalChinese: return 2;
        case LocaleManager::kSimplifiedChinese: return 3;
        default: return 0;
    }
}

// The text at `path` (n indices) inside nested arrays; null when the path is empty, leaves the
// arrays or ends on anything but a text.
const rapidjson::Value* stringAt(const rapidjson::Value& value, const int* path, size_t n) {
    if (n == 0) return nullptr;
    const rapidjson::Value* cur = &value;
    for (size_t depth = 0; depth < n; ++depth) {
        if (!cur->IsArray()) return nullptr;
        const int i = path[depth];
        if (i < 0 || static_cast<rapidjson::SizeType>(i) >= cur->Size()) return nullptr;
        cur = &(*cur)[static_cast<rapidjson::SizeType>(i)];
    }
    return cur->IsString() ? cur : nullptr;
}

std::string_view viewOf(const rapidjson::Value& v) { return std::string_view(v.GetString(), v.GetStringLength()); }

std::string textOf(const rapidjson::Value& v) { return std::string(viewOf(v)); }

}  // namespace

LocaleManager* LocaleManager::getInstance() {
    static LocaleManager instance;
    return &instance;
}

LocaleManager::LocaleManager() { reload(); }

void LocaleManager::reload() {
    const int stored = DataManager::getInstance()->loadData("KEY_LANGUAGE", -1, true);
    if (stored == -1) {
        _specified = false;
        const int device = engine::device().languageCode();
        _language = isKnownLanguage(device) ? device : kEnglish;
    } else {
        _specified = true;
        // Taken unchanged: an unknown stored code loads the English file.
        _language = stored;
    }
    useLanguage(_language);
}

void LocaleManager::setTable(std::unique_ptr<rapidjson::Document> table) {
    ++_tableSerial;
    _members.clear();
    _table = std::move(table);
    if (!_table || !_table->IsObject()) return;
    _members.reserve(_table->MemberCount());
    for (auto it = _table->MemberBegin(); it != _table->MemberEnd(); ++it) {
        // emplace keeps the entry already there: a name given twice finds its first occurrence.
        _members.emplace(viewOf(it->name), &it->value);
    }
}

const rapidjson::Value* LocaleManager::findMember(std::string_view key) {
    if (!_tableRead) {
        setTable(readTable(_language));
        _tableRead = true;
    }
    const auto it = _members.find(key);
    return it == _members.end() ? nullptr : it->second;
}

const rapidjson::Value* LocaleManager::textAt(std::string_view key, const int* path, size_t n) {
    const rapidjson::Value* v = findMember(key);
    if (!v) return nullptr;
    if (v->IsString()) return v;
    return v->IsArray() ? stringAt(*v, path, n) : nullptr;
}

std::unique_ptr<rapidjson::Document> LocaleManager::parseTable(const std::string& text, std::string* problem) {
    auto doc = std::make_unique<rapidjson::Document>();
    // The iterative parser keeps a deeply nested (damaged) file from exhausting the stack; it
    // accepts exactly the same documents as the default one.
    doc->Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc->HasParseError()) {
        if (problem) *problem = engine::jsonParseProblem(*doc);
        return std::make_unique<rapidjson::Document>();
    }
    if (problem && !doc->IsObject()) *problem = "is not a JSON object: every text shows its key";
    return doc;
}

void LocaleManager::useFacesOf(int code) {
    // Fonts resolved from now on use the faces of this language (Japanese, Traditional or
    // Simplified Chinese glyph forms).
    engine::FontLibrary::instance().setLanguage(code == kTraditionalChinese  ? "zh"
                                                : code == kSimplifiedChinese ? "sh"
                                                : code == kEnglish           ? "en"
                                                                             : "ja");
}

std::unique_ptr<rapidjson::Document> LocaleManager::loadDocument(int code) {
    useFacesOf(code);
    return readTable(code);
}

std::unique_ptr<rapidjson::Document> LocaleManager::readTable(int code) {
    std::string file = fileForLanguage(code);
    if (!engine::fileUtils().isFileExist(file)) {
        if (file != kJapaneseFile) engine::reportBadResource(file, "is missing: the Japanese table is used");
        file = kJapaneseFile;
    }
    if (!engine::fileUtils().isFileExist(file)) {
        engine::reportBadResource(file, "is missing: every text shows its key");
        return std::make_unique<rapidjson::Document>();
    }
    std::string problem;
    std::unique_ptr<rapidjson::Document> table = parseTable(engine::fileUtils().getStringFromFile(file), &problem);
    if (!problem.empty()) engine::reportBadResource(file, problem);
    return table;
}

void LocaleManager::useLanguage(int code) {
    _language = code;
    useFacesOf(code);
    // The table is read at the first lookup: the first frames need only the language.
    setTable(nullptr);
    _tableRead = false;
}

std::string LocaleManager::fallback(const std::string& key, const std::string& defaultValue) const {
    return defaultValue.empty() ? key : defaultValue;
}

std::string LocaleManager::getString(const std::string& key, const std::string& defaultValue) {
    const rapidjson::Value* v = findMember(key);
    if (v && v->IsString()) return textOf(*v);
    return fallback(key, defaultValue);
}

std::string LocaleManager::getString(const std::string& key, const std::vector<int>& path,
                                     const std::string& defaultValue) {
    const rapidjson::Value* v = textAt(key, path.data(), path.size());
    return v ? textOf(*v) : fallback(key, defaultValue);
}

std::string LocaleManager::getString(const std::string& key, std::initializer_list<int> path,
                                     const std::string& defaultValue) {
    const rapidjson::Value* v = textAt(key, path.begin(), path.size());
    return v ? textOf(*v) : fallback(key, defaultValue);
}

std::string_view LocaleManager::textView(const std::string& key, std::initializer_list<int> path) {
    const rapidjson::Value* v = textAt(key, path.begin(), path.size());
    return v ? viewOf(*v) : std::string_view(key);
}

std::string LocaleManager::getStringFromArray(const rapidjson::Value& value,
                                              const std::vector<int>& path,
                                              const std::string& fallbackText) {
    const rapidjson::Value* v = stringAt(value, path.data(), path.size());
    return v ? textOf(*v) : fallbackText;
}

int LocaleManager::getStringArraySize(const std::string& key) {
    const rapidjson::Value* v = findMember(key);
    if (!v || !v->IsArray()) return 0;
    return static_cast<int>(v->Size());
}

void LocaleManager::changeLanguage() {
    const std::string choice = DataManager::getInstance()->loadData("SelectLanguage", "", true);
    // Only "sh" and "zh" select another table: every other choice ("en" included, although its
    // file exists) gives Japanese. So only those two ever build a file path, and a stored text
    // such as "../x" never reaches the file utilities.
    int code = kJapanese;
    if (choice == "sh" && engine::fileUtils().isFileExist(fileForLanguage(kSimplifiedChinese))) {
        code = kSimplifiedChinese;
    } else if (choice == "zh" && engine::fileUtils().isFileExist(fileForLanguage(kTraditionalChinese))) {
        code = kTraditionalChinese;
    }
    DataManager::getInstance()->saveData("KEY_LANGUAGE", code, true);
    useLanguage(code);
}

bool LocaleManager::setLanguage(int code) {
    if ((_specified && code == _language) || !isKnownLanguage(code)) return false;
    DataManager::getInstance()->saveData("KEY_LANGUAGE", code, true);
    useLanguage(code);
    return true;
}

std::string LocaleManager::getLanguageString() {
    return getString("TEXT_LANGUAGES", {languageRow(_language)}, "");
}

int LocaleManager::getRegion() {
    const std::string country = CommonFunction::getInstance()->getCountryCode();
    if (country == "JP") return 1;
    if (country == "CN") return 2;
    return 0;
}

std::string LocaleManager::getRegionString() {
    return getString("TEXT_REGIONS", {getRegion()}, "");
}

engine::Sprite* LocaleManager::getSprite(const std::string& key, bool fromFrameCache) {
    const rapidjson::Value* v = findMember(key);
    if (!v || !v->IsString()) return nullptr;
    const std::string name = textOf(*v);
    return fromFrameCache ? engine::Sprite::createWithSpriteFrameName(name) : engine::Sprite::create(name);
}

engine::SpriteFrame* LocaleManager::getSpriteFrame(const std::string& key, bool fromFrameCache) {
    const rapidjson::Value* v = findMember(key);
    if (!v || !v->IsString()) return nullptr;
    const std::string name = textOf(*v);
    return fromFrameCache ? engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name)
                          : engine::SpriteFrame::create(name);
}

std::string LocalizedString(const std::string& key, const std::string& defaultValue) {
    return LocaleManager::getInstance()->getString(key, defaultValue);
}
