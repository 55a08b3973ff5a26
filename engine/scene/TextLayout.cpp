#include "engine/scene/TextLayout.h"

#include "engine/base/Text.h"

#include <linebreak.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

constexpr float kEpsilon = 0.01f;

bool isBlank(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == '\r'; }
bool isNewline(uint32_t c) { return c == '\n' || c == 0x2028 || c == 0x2029; }

// Never at the start of a line (closing punctuation, iteration marks, prolonged sound mark,
// small kana); libunibreak already treats most of them so, this pins the rest.
bool noLineStart(uint32_t c) {
    switch (c) {
        case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0x30FB: case 0xFF1A: case 0xFF1B:
        case 0xFF1F: case 0xFF01: case 0x30FC: case 0xFF09: case 0x300D: case 0x300F: case 0x3011:
        case 0x3015: case 0x3009: case 0x300B: case 0x3019: case 0x3017: case 0xFF3D: case 0xFF5D:
        case 0x309D: case 0x309E: case 0x30FD: case 0x30FE: case 0x3005: case 0xFF60: case 0x301F:
        case 0x2019: case 0x201D: case 0x00BB: case ')': case ']': case '}': case ',': case '.':
        case '!': case '?': case ':': case ';':
            return true;
        default:
            break;
    }
    // small hiragana and katakana
    static const uint32_t small[] = {0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085,
                                     0x3087, 0x308E, 0x3095, 0x3096, 0x30A1, 0x30A3, 0x30A5, 0x30A7,
                                     0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6};
    for (uint32_t s : small)
        if (c == s) return true;
    return c >= 0x31F0 && c <= 0x31FF;
}

// Never at the end of a line (opening brackets).
bool noLineEnd(uint32_t c) {
    switch (c) {
        case 0xFF08: case 0x300C: case 0x300E: case 0x3010: case 0x3014: case 0x3008: case 0x300A:
        case 0x3018: case 0x3016: case 0xFF3B: case 0xFF5B: case 0xFF5F: case 0x301D: case 0x2018:
        case 0x201C: case 0x00AB: case '(': case '[': case '{':
            return true;
        default:
            return false;
    }
}

struct WidthCache {
    std::mutex mutex;
    std::unordered_map<std::string, float> map;
};

WidthCache& widthCache() {
    static WidthCache* cache = new WidthCache();
    return *cache;
}

const char* breakLanguage() {
    const std::string& lang = FontLibrary::instance().language();
    if (lang == "zh" || lang == "sh") return "zh";
    if (lang == "ja") return "ja";
    return "en";
}

// Break after code point j: LINEBREAK_MUSTBREAK, LINEBREAK_ALLOWBREAK or LINEBREAK_NOBREAK.
std::vector<char> breaksAfter(const std::vector<CodePoint>& cps) {
    static std::once_flag once;
    std::call_once(once, [] { init_linebreak(); });
    const size_t n = cps.size();
    // The breaker is handed clean code points: it asserts on noncharacters (U+FFFF, U+FDD0...),
    // and invalid sequences are already U+FFFD from the decoder.
    std::vector<utf32_t> clean(n);
    for (size_t j = 0; j < n; ++j) {
        uint32_t v = cps[j].value;
        bool nonchar = (v >= 0xFDD0 && v <= 0xFDEF) || (v & 0xFFFE) == 0xFFFE || v > 0x10FFFF;
        clean[j] = nonchar ? 0xFFFD : v;
    }
    std::vector<char> brks(n);
    if (n) set_linebreaks_utf32(clean.data(), n, breakLanguage(), brks.data());
    std::vector<char> after(n);
    for (size_t j = 0; j < n; ++j) {
        char b = brks[j];
        if (b == LINEBREAK_INSIDEACHAR) b = LINEBREAK_NOBREAK;
        if (isNewline(cps[j].value)) b = LINEBREAK_MUSTBREAK;
        if (b == LINEBREAK_ALLOWBREAK && (noLineEnd(cps[j].value) || (j + 1 < n && noLineStart(cps[j + 1].value))))
            b = LINEBREAK_NOBREAK;
        after[j] = b;
    }
    // The end of a text is a break opportunity, not a forced break: a following run may go on.
    if (n) after[n - 1] = isNewline(cps[n - 1].value) ? LINEBREAK_MUSTBREAK : LINEBREAK_ALLOWBREAK;
    return after;
}

}  // namespace

std::vector<TextSegment> breakSegments(std::string_view text) {
    std::vector<TextSegment> out;
    std::vector<CodePoint> cps = decodeUtf8(text);
    std::vector<char> after = breaksAfter(cps);
    size_t segStart = 0;
    for (size_t j = 0; j < cps.size(); ++j) {
        if (after[j] == LINEBREAK_NOBREAK) continue;
        TextSegment seg;
        seg.begin = cps[segStart].offset;
        size_t contentEnd = j + 1;
        seg.hardBreak = after[j] == LINEBREAK_MUSTBREAK;
        if (isNewline(cps[j].value)) contentEnd = j;
        size_t visEnd = contentEnd;
        while (visEnd > segStart && isBlank(cps[visEnd - 1].value)) --visEnd;
        seg.visibleEnd = visEnd > segStart ? cps[visEnd - 1].offset + cps[visEnd - 1].length : seg.begin;
        seg.blanks = static_cast<int>(contentEnd - visEnd);
        seg.end = cps[j].offset + cps[j].length;
        out.push_back(seg);
        segStart = j + 1;
    }
    return out;
}

std::vector<CodePoint> decodeUtf8(std::string_view s) {
    std::vector<CodePoint> out;
    out.reserve(s.size());
    size_t pos = 0;
    char32_t cp = 0;
    for (size_t at = 0; nextCodePoint(s, pos, cp); at = pos) out.push_back({static_cast<uint32_t>(cp), at, pos - at});
    return out;
}

size_t countCodePoints(std::string_view text) {
    size_t pos = 0, n = 0;
    char32_t cp;
    while (nextCodePoint(text, pos, cp)) ++n;
    return n;
}

float measureText(const Font& font, std::string_view text) {
    if (text.empty()) return 0;
    if (!font.ttf()) return font.width(text);
    std::string key;
    key.reserve(text.size() + 12);
    key.append(reinterpret_cast<const char*>(&font), sizeof(const Font*));
    uint64_t id = font.id();
    key.append(reinterpret_cast<const char*>(&id), sizeof id);
    key.append(text);
    WidthCache& cache = widthCache();
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        auto it = cache.map.find(key);
        if (it != cache.map.end()) return it->second;
    }
    float w = font.width(text);
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.map.size() > 50000) cache.map.clear();
    cache.map.emplace(std::move(key), w);
    return w;
}

TextLayout layoutText(std::string_view text, const TextLayoutParams& p) {
    TextLayout out;
    if (!p.font) return out;
    const Font& font = *p.font;
    out.lineHeight = p.lineHeight > 0 ? p.lineHeight : font.lineHeight();
    if (text.empty()) {
        out.width = p.boxWidth;
        return out;
    }

    std::vector<CodePoint> cps = decodeUtf8(text);
    const size_t n = cps.size();
    std::vector<char> after = breaksAfter(cps);
    if (n) after[n - 1] = LINEBREAK_MUSTBREAK;

    const float maxWidth = p.maxWidth > 0 ? p.maxWidth : 0;
    const float spaceWidth = measureText(font, " ");
    auto sub = [&](size_t from, size_t to) {  // code points [from, to)
        if (from >= to) return std::string_view();
        size_t b = cps[from].offset;
        return text.substr(b, cps[to - 1].offset + cps[to - 1].length - b);
    };

    // Lines as code point ranges [start, end) of visible content.
    struct Pending {
        size_t start = 0, end = 0;  // visible range
        float width = 0;            // up to the end of the last segment, trailing blanks excluded
        float full = 0;             // including trailing blanks
        bool empty = true;
    } line;
    auto finish = [&](Pending& l) {
        TextLine tl;
        if (l.empty) {
            tl.begin = tl.end = l.start < n ? cps[l.start].offset : text.size();
        } else {
            tl.begin = cps[l.start].offset;
            tl.end = cps[l.end - 1].offset + cps[l.end - 1].length;
        }
        // The sum of the words' widths drifts from the drawn line by the rounding of each
        // word (a few points on a long line): the finished line is measured whole, so the
        // picture it is drawn into holds all of it.
        tl.width = l.empty ? 0 : measureText(font, sub(l.start, l.end));
        out.lines.push_back(tl);
    };

    size_t segStart = 0;
    bool paragraphStart = true;
    for (size_t j = 0; j < n; ++j) {
        if (after[j] == LINEBREAK_NOBREAK) continue;
        // Segment [segStart, j]: content, then trailing blanks, then maybe a newline.
        size_t contentEnd = j + 1;
        bool hardBreak = after[j] == LINEBREAK_MUSTBREAK && j + 1 < n;
        bool endsWithNewline = isNewline(cps[j].value);
        if (endsWithNewline) contentEnd = j;
        size_t visEnd = contentEnd;
        while (visEnd > segStart && isBlank(cps[visEnd - 1].value)) --visEnd;
        size_t blanks = contentEnd - visEnd;
        float w = measureText(font, sub(segStart, visEnd));
        // Whether the word still fits is decided on the line measured whole with it, as it
        // will be drawn: the words' own widths, each rounded, add up short of the drawn line
        // and would let it grow past the box it is broken for.
        float joined = 0;
        if (!line.empty && visEnd > segStart) joined = measureText(font, sub(line.start, visEnd));

        if (!line.empty && maxWidth > 0 && std::max(joined, line.full + w) > maxWidth + kEpsilon) {
            finish(line);
            line = Pending();
            line.start = segStart;
            joined = 0;
        }
        if (line.empty && maxWidth > 0 && w > maxWidth + kEpsilon) {
            // A word longer than the width breaks between characters.
            size_t k = segStart;
            while (k < visEnd) {
                size_t lineStart = k;
                float acc = 0;
                while (k < visEnd) {
                    float cw = measureText(font, sub(k, k + 1));
                    if (k > lineStart &&
                        std::max(acc + cw, measureText(font, sub(lineStart, k + 1))) > maxWidth + kEpsilon)
                        break;
                    acc += cw;
                    ++k;
                }
                if (k < visEnd) {
                    line.start = lineStart;
                    line.end = k;
                    line.width = line.full = measureText(font, sub(lineStart, k));
                    line.empty = false;
                    finish(line);
                    line = Pending();
                    line.start = k;
                } else {
                    line.start = lineStart;
                    line.end = visEnd;
                    line.width = measureText(font, sub(lineStart, visEnd));
                    line.full = line.width + spaceWidth * static_cast<float>(blanks);
                    line.empty = false;
                }
            }
        } else if (visEnd > segStart) {
            if (line.empty) line.start = segStart;
            line.width = joined > 0 ? joined : line.full + w;
            line.end = visEnd;
            line.empty = false;
            line.full = line.width + spaceWidth * static_cast<float>(blanks);
        } else if (!line.empty) {
            line.full += spaceWidth * static_cast<float>(blanks);
        } else if (paragraphStart && blanks > 0) {
            // Leading blanks of a paragraph are kept (indentation); after a wrap they are dropped.
            line.start = segStart;
            line.end = contentEnd;
            line.width = line.full = spaceWidth * static_cast<float>(blanks);
            line.empty = false;
        }
        paragraphStart = false;
        if (hardBreak || endsWithNewline) {
            finish(line);
            line = Pending();
            line.start = j + 1;
            paragraphStart = true;
        }
        segStart = j + 1;
    }
    // The text ended: the open line, and an empty last line after a final newline.
    if (!line.empty || out.lines.empty() || (n && isNewline(cps[n - 1].value))) finish(line);

    float widest = 0;
    for (const auto& l : out.lines) widest = std::max(widest, l.width);
    out.width = p.boxWidth > 0 ? p.boxWidth : widest;
    float y = 0;
    for (auto& l : out.lines) {
        l.top = y;
        y += out.lineHeight + p.lineSpacing;
        switch (p.align) {
            case TextHAlignment::Left: l.x = 0; break;
            case TextHAlignment::Center: l.x = (out.width - l.width) * 0.5f; break;
            case TextHAlignment::Right: l.x = out.width - l.width; break;
        }
    }
    size_t count = out.lines.size();
    out.height = count ? out.lineHeight * count + p.lineSpacing * (count - 1) : 0;
    return out;
}

std::vector<LetterBox> letterBoxes(std::string_view text, const TextLayout& layout, const Font& font) {
    std::vector<CodePoint> cps = decodeUtf8(text);
    std::vector<LetterBox> boxes(cps.size());
    size_t li = 0;
    for (size_t j = 0; j < cps.size(); ++j) {
        boxes[j].begin = cps[j].offset;
        boxes[j].end = cps[j].offset + cps[j].length;
        uint32_t c = cps[j].value;
        if (isBlank(c) || isNewline(c)) continue;
        while (li < layout.lines.size() && cps[j].offset >= layout.lines[li].end) ++li;
        if (li >= layout.lines.size()) break;
        const TextLine& l = layout.lines[li];
        if (cps[j].offset < l.begin) continue;
        float x0 = measureText(font, text.substr(l.begin, cps[j].offset - l.begin));
        float x1 = measureText(font, text.substr(l.begin, cps[j].offset + cps[j].length - l.begin));
        boxes[j].line = static_cast<int>(li);
        boxes[j].x = l.x + x0;
        boxes[j].width = std::max(0.0f, x1 - x0);
    }
    return boxes;
}

}  // namespace engine
