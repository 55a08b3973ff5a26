// A store file read page by page, as the salvage of a damaged store reads it.
// Input: the file's bytes.
#include <string_view>

#include "FuzzSupport.h"
#include "engine/platform/StorePages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const engine::store_pages::Found found = engine::store_pages::read(file);
    for (const auto& row : found.rows) fuzz::check(row.key.size() <= size, "a key longer than the file");
    (void)engine::store_pages::cutShort(file, size);
    return 0;
}
