// Locale tables: the reader the game uses, then every lookup shape on what it made of them.
#include <string>

#include "FuzzSupport.h"
#include "framework/LocaleManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::world();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<rapidjson::Document> doc = LocaleManager::parseTable(text);
    fuzz::check(doc != nullptr, "parseTable gave no document");
    // The file as the game loads it, with lookups of every kind.
    fuzz::writeResource("locale/localized_ja.json", text);
    LocaleManager* lm = LocaleManager::getInstance();
    lm->reload();
    for (const char* key : {"M_Q", "M_A", "F_Q", "TEXT_OK", "M_M", "M_LOGU", ""}) {
        (void)lm->getString(key, "");
        (void)lm->getString(key, {0, 0}, "");
        (void)lm->getString(key, {9, 3}, "");
        (void)lm->getString(key, {1, 2, 3}, "");
        (void)lm->getStringArraySize(key);
    }
    return 0;
}
