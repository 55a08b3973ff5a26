#pragma once
// Measuring and line breaking of label text. Break opportunities come from the Unicode line
// breaking rules (libunibreak), so a line never starts with closing punctuation or small kana
// and never ends with an opening bracket; lines are filled greedily to the width with the
// font's shaped measurements. Works headless and without a renderer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/FontLibrary.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct TextLayoutParams {
    FontPtr font;
    float maxWidth = 0;     // 0: no wrapping
    float lineHeight = 0;   // baseline distance; 0: the font's own
    float lineSpacing = 0;  // extra space between lines
    TextHAlignment align = TextHAlignment::Left;
    float boxWidth = 0;     // width the lines are aligned in; 0: the widest line
};

struct TextLine {
    size_t begin = 0, end = 0;  // byte range in the text, without the line break and trailing blanks
    float width = 0;
    float x = 0;                // left edge after alignment
    float top = 0;              // distance of the line's top from the block's top
};

struct TextLayout {
    std::vector<TextLine> lines;
    float width = 0;       // widest line (or the box width when one is given)
    float height = 0;      // lines x line height + spacing between them
    float lineHeight = 0;
};

TextLayout layoutText(std::string_view text, const TextLayoutParams& params);

// Break opportunities of a text as segments: visible content [begin, visibleEnd), then
// `blanks` blank characters (and a line break) up to `end`; `hardBreak` when a line must end
// after the segment. Rich text flows several texts through these.
struct TextSegment {
    size_t begin = 0, visibleEnd = 0, end = 0;
    int blanks = 0;
    bool hardBreak = false;
};
std::vector<TextSegment> breakSegments(std::string_view text);

// Where each code point of the text sits in a layout: its line and x span. Blanks and line
// breaks have no box (line = -1).
struct LetterBox {
    int line = -1;
    float x = 0, width = 0;
    size_t begin = 0, end = 0;  // bytes of the code point
};
std::vector<LetterBox> letterBoxes(std::string_view text, const TextLayout& layout, const Font& font);

// Width of one line of text, cached per font (the layout measures through this).
float measureText(const Font& font, std::string_view text);

// Code points as (value, byte offset, byte length); invalid bytes read as U+FFFD, one byte each.
struct CodePoint {
    uint32_t value;
    size_t offset;
    size_t length;
};
std::vector<CodePoint> decodeUtf8(std::string_view text);
// Number of code points (invalid bytes count one each), the unit of label letters and edit-box
// limits.
size_t countCodePoints(std::string_view text);

}  // namespace engine
