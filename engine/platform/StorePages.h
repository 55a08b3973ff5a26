#pragma once
// Rows of the key-value table read straight from the pages of a database file, for a file
// that SQLite itself can no longer read whole (a zeroed first page, a cut-off end, damaged
// tree pages). Every table leaf page whose records have the table's shape (key text, type
// tag, value) gives its rows; index leaf pages give the keys the key index names. Pages on
// the free list are skipped when the file's header still says where they are.
//
// The bytes are outside input: every length and offset is checked; nothing is assumed about
// the file beyond what each page says of itself.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::store_pages {

struct Value {
    enum class Kind { Null, Int, Real, Text } kind = Kind::Null;
    int64_t i = 0;
    double d = 0;
    std::string text;  // text and blob bytes
};

struct Row {
    std::string key;
    int64_t type = 0;
    Value value;
};

struct Found {
    std::vector<Row> rows;               // in page order; a key may appear more than once
    std::vector<std::string> indexKeys;  // keys named by index leaf pages
    uint32_t pageSize = 0;               // the page size the rows were read with
};

// The page size the file's header gives (0 when the header is not a database header).
uint32_t pageSize(std::string_view header);
// The file was cut short: it ends inside a page, or before the page count its header gives.
// `header` is (at least) the first 100 bytes; `fileSize` the whole file's size.
bool cutShort(std::string_view header, uint64_t fileSize);

// Reads `file` with the page size its header gives or, when the header is gone, with the
// page size that yields the most rows.
Found read(std::string_view file);

}  // namespace engine::store_pages
