#pragma once
// Font lookup and the cache of opened faces. A font name (a resource path such as
// "fonts/HiraPro W3.otf" or a system family such as "Ariel") resolves, in this order, to
//   1. a font file of that name in the resource folder,
//   2. the alias table (name -> face, optionally per text language; "@text" = the face of the
//      current text language),
//   3. an installed family of exactly that name (fontconfig),
//   4. the face of the current text language, then the fallback faces.
// When nothing can be opened, text still lays out with fixed metrics, so headless code never
// needs a font file.
#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class Settings;

struct FontFaceSpec {
    std::string file;
    int index = 0;
    std::string family;  // the opened face must carry this family name (empty: any)
    std::string boldFile;  // empty: synthetic bold
    int boldIndex = 0;
};

// The "fonts" member of the settings file.
struct FontTable {
    std::map<std::string, FontFaceSpec> faces;
    std::map<std::string, std::string> text;  // text language -> face key
    // font name -> (language or "*" or "" for all) -> face key or "@text"
    std::map<std::string, std::map<std::string, std::string>> aliases;
    std::vector<std::string> fallback;

    static FontTable defaults();
    // Parses the JSON text of the "fonts" object; false (and `out` untouched) when malformed.
    static bool fromJson(std::string_view json, FontTable& out);
};

// One face opened at one size and style. Measuring works without any renderer.
class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Width of a single line of text in points (HarfBuzz-shaped when a face is open).
    float width(std::string_view utf8) const;
    float lineHeight() const;  // distance between baselines
    float ascent() const;
    float size() const { return _size; }
    int outline() const { return _outline; }
    bool bold() const { return _bold; }
    bool hasGlyph(uint32_t codePoint) const;

    // Null when the fixed metrics are in use.
    TTF_Font* ttf() const { return _ttf; }
    const std::string& file() const { return _file; }
    int faceIndex() const { return _index; }
    const std::string& family() const { return _family; }
    // Unique per opened font; caches key on it.
    uint64_t id() const { return _id; }
    // Fonts alive in the process (cached or held by labels).
    static int64_t liveCount();

private:
    friend class FontLibrary;
    Font();
    TTF_Font* _ttf = nullptr;
    std::string _file, _family;
    int _index = 0;
    float _size = 0;
    int _outline = 0;
    bool _bold = false;
    uint64_t _id = 0;
};

using FontPtr = std::shared_ptr<const Font>;

// A stretch of text drawn with one face: the primary font, or a fallback face for characters
// the primary one lacks (font null = the primary).
struct FontRun {
    FontPtr font;
    size_t begin = 0, end = 0;
};
// Runs of `text` (one run when the primary face has every character).
std::vector<FontRun> fontRuns(const Font& primary, std::string_view text);
// `utf8` as the faces draw it: tabs become spaces, byte for byte.
std::string drawableText(std::string_view utf8);

class FontLibrary {
public:
    static FontLibrary& instance();

    void setTable(FontTable table);
    // The table of the settings' "fonts" member; the built-in one when it is absent or broken.
    void configure(const Settings& settings);
    const FontTable& table() const { return _table; }
    // "ja", "en", "zh" (Traditional), "sh" (Simplified); "zh-Hant" and "zh-Hans" are accepted.
    // Fonts resolved afterwards follow it.
    void setLanguage(const std::string& language);
    const std::string& language() const { return _language; }
    // Name -> full path of a resource file, or "" when there is none. Default: the file
    // utilities' search paths.
    void setResourceResolver(std::function<std::string(const std::string&)> resolver);
    // Test switch: every font uses the fixed metrics (advance = size for non-ASCII, half the
    // size for ASCII, line height 1.2 x size).
    void setFixedMetrics(bool on);
    bool fixedMetrics() const { return _fixedMetrics; }

    struct Resolved {
        std::string file;  // empty: nothing found, fixed metrics
        int index = 0;
        std::string family;
        std::string boldFile;
        int boldIndex = 0;
        enum Source { None, Resource, Alias, Installed, Default } source = None;
    };
    Resolved resolve(const std::string& name);

    // Opened fonts are cached by (file, index, size, bold, outline), the least recently used
    // ones beyond the capacity closed (every face at every size costs memory; texts at ever
    // new sizes would otherwise keep them all).
    FontPtr font(const std::string& name, float size, bool bold = false, int outline = 0);
    // A face that provides the code point, from the fallback faces; null when none does.
    FontPtr fallbackFor(uint32_t codePoint, float size, bool bold, int outline);

    // Closes every cached font (fonts still held elsewhere stay valid).
    void clearCache();
    static constexpr size_t kDefaultCacheCapacity = 64;
    void setCacheCapacity(size_t fonts);
    size_t cachedFontCount() const { return _fonts.size(); }
    // Changes with every change of table, language, resource lookup, metrics or cache: what was
    // laid out with the fonts before may come out otherwise now.
    uint64_t generation() const { return _generation; }
    // Back to the built-in table, language "ja", the default resource lookup, real metrics.
    void reset();

private:
    FontLibrary();
    bool openable(const FontFaceSpec& face, Resolved& out);
    bool resolveFaceKey(const std::string& key, Resolved& out, int depth = 0);
    // The cached resolution of a name (valid until the next change of table, language or
    // resource lookup).
    const Resolved& resolvedFor(const std::string& name);
    FontPtr open(const Resolved& r, float size, bool bold, int outline);

    FontTable _table;
    std::string _language = "ja";
    std::function<std::string(const std::string&)> _resources;
    bool _fixedMetrics = false;
    // Most recently used first; the map points into the list.
    std::list<std::pair<std::string, FontPtr>> _lru;
    std::map<std::string, std::list<std::pair<std::string, FontPtr>>::iterator> _fonts;
    size_t _capacity = kDefaultCacheCapacity;
    std::map<std::string, Resolved> _resolved;
    std::map<std::string, bool> _warned;
    uint64_t _nextId = 1;
    std::string _keyBuffer;
    uint64_t _generation = 1;
    // The last fonts asked for by name (a screen's labels use a handful), found without a
    // resolution or a key; valid while nothing was evicted or reconfigured since (_memoEpoch).
    struct Recent {
        std::string name;
        float size = 0;
        bool bold = false;
        int outline = 0;
        uint64_t epoch = 0;
        std::list<std::pair<std::string, FontPtr>>::iterator at;
    };
    std::array<Recent, 8> _recent;
    size_t _recentNext = 0;
    uint64_t _memoEpoch = 1;
};

}  // namespace engine
