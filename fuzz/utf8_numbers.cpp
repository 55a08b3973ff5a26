// The UTF-8 helpers, the number parsers and the line breaker over arbitrary bytes, with the
// promises they make: UTF-16 round trips of valid text, cuts that never split a character,
// integer texts that read back as written.
#include <string>

#include "FuzzSupport.h"
#include "engine/base/Text.h"
#include "engine/scene/FontLibrary.h"
#include "engine/scene/TextLayout.h"
#include "framework/TimeManager.h"

namespace {
// Walks the text one code point at a time and stops at the first malformed sequence; an empty text
// counts as valid.
bool validUtf8(std::string_view s) {
    size_t pos = 0;
    char32_t cp;
    while (pos < s.size()) {
        const size_t at = pos;
        engine::nextCodePoint(s, pos, cp);
        // U+FFFD marks a decoding failure, but a text may also hold that character itself. Only
        // the bytes tell them apart: EF BF BD is genuine, while a lone FF read as U+FFFD is not.
        if (cp == 0xFFFD && s.substr(at, pos - at) != "\xEF\xBF\xBD") return false;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::world();
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::u16string wide = engine::utf8ToUtf16(text);
    const std::string back = engine::utf16ToUtf8(wide);
    fuzz::check(validUtf8(back), "UTF-16 conversion made invalid UTF-8");
    // The round trip is promised for valid input only; for other bytes the check above asks just
    // that the result be valid.
    if (validUtf8(text)) fuzz::check(back == text, "valid UTF-8 did not round-trip through UTF-16");
    (void)engine::utf8CharCount(text);
    // The limit stays between 0 and 96 and follows the size: 100 bytes give 3, which can fall
    // inside a multi-byte character.
    const size_t limit = size % 97;
    const std::string cut = engine::utf8CutAtByteLimit(text, limit);
    fuzz::check(cut.size() <= limit || text.size() <= limit, "cut past its limit");
    if (validUtf8(text)) fuzz::check(validUtf8(cut), "a cut split a character");
    (void)engine::utf8DropIncompleteTail(text);
    (void)engine::replaceAll(text, "%name", "a%name");
    (void)engine::formatPercentS(text, "%s%d%n");

    const engine::IntParse i = engine::parseIntPrefix(text);
    if (i.ok()) {
        const std::string again = std::to_string(i.value);
        // The number must survive, not its spelling: "007" gives 7, which is written as "7" and
        // read as 7 again.
        fuzz::check(engine::parseIntPrefix(again).value == i.value, "integer text does not read back");
    }
    (void)engine::parseIntPrefix(text, INT32_MIN, INT32_MAX);
    const engine::FloatParse f = engine::parseFloatPrefix(text);
    // Checked even when no number was found.
    fuzz::check(f.consumed <= text.size(), "float parse read past the text");
    if (f.ok) (void)engine::formatG(f.value, 7);
    (void)TimeManager::stringToLong(std::string(text));

    (void)engine::breakSegments(text);
    engine::TextLayoutParams p;
    p.font = engine::FontLibrary::instance().font("", 10);
    p.maxWidth = static_cast<float>(size % 53);
    (void)engine::layoutText(text, p);
    return 0;
}
