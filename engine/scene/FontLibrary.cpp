#include "engine/scene/FontLibrary.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <rapidjson/document.h>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"

namespace engine {

namespace {

bool fileExists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ttfReady() {
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        log("text: font rendering unavailable (%s)", TTF_GetError());
        return false;
    }();
    return ok;
}

// fontconfig: an installed face whose family equals `family` exactly.
bool matchInstalledFamily(const std::string& family, std::string& file, int& index) {
    if (family.empty() || !FcInit()) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    bool found = false;
    FcChar8* fam = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i) {
        if (family == reinterpret_cast<const char*>(fam)) {
            found = true;
            break;
        }
    }
    FcChar8* path = nullptr;
    int idx = 0;
    if (found && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &idx) != FcResultMatch) idx = 0;
        index = idx;
    } else {
        found = false;
    }
    FcPatternDestroy(match);
    return found;
}

// The face index inside `file` whose family is `family`, starting with `preferred`; -1 if none.
int faceWithFamily(const std::string& file, int preferred, const std::string& family) {
    if (!ttfReady()) return -1;
    auto familyAt = [&](int index, long* faces) -> std::string {
        TTF_Font* f = TTF_OpenFontIndex(file.c_str(), 12, index);
        if (!f) return std::string("\x01");  // unopenable
        if (faces) *faces = TTF_FontFaces(f);
        const char* name = TTF_FontFaceFamilyName(f);
        std::string result = name ? name : "";
        TTF_CloseFont(f);
        return result;
    };
    long faces = 1;
    std::string first = familyAt(preferred, &faces);
    if (first == "\x01") return -1;
    if (family.empty() || first == family) return preferred;
    for (long i = 0; i < faces; ++i) {
        if (i == preferred) continue;
        if (familyAt(static_cast<int>(i), nullptr) == family) return static_cast<int>(i);
    }
    return -1;
}

std::string normLanguage(const std::string& lang) {
    if (lang == "zh-Hant" || lang == "zh-TW" || lang == "zh-HK") return "zh";
    if (lang == "zh-Hans" || lang == "zh-CN") return "sh";
    return lang;
}

}  // namespace

// ---- FontTable ----

FontTable FontTable::defaults() {
    FontTable t;
    const std::string cjkRegular = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    const std::string cjkBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
    t.faces["cjk-ja"] = {cjkRegular, 0, "Noto Sans CJK JP", cjkBold, 0};
    t.faces["cjk-tc"] = {cjkRegular, 3, "Noto Sans CJK TC", cjkBold, 3};
    t.faces["cjk-sc"] = {cjkRegular, 2, "Noto Sans CJK SC", cjkBold, 2};
    t.faces["latin"] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, "DejaVu Sans",
                        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0};
    t.text = {{"ja", "cjk-ja"}, {"en", "cjk-ja"}, {"zh", "cjk-tc"}, {"sh", "cjk-sc"}};
    t.aliases["fonts/HiraPro W3.otf"] = {{"", "cjk-ja"}};
    t.aliases["fonts/GenSekiGothicTW-Regular.ttf"] = {{"zh", "cjk-tc"}, {"sh", "cjk-sc"}, {"*", "cjk-tc"}};
    for (const char* name : {"BabelStone Han", "Ariel", "Thonburi", ""}) t.aliases[name] = {{"", "@text"}};
    t.fallback = {"latin"};
    return t;
}

bool FontTable::fromJson(std::string_view json, FontTable& out) {
    rapidjson::Document doc;
    if (!engine::parseJson(doc, json) || !doc.IsObject()) return false;
    FontTable t;
    auto str = [](const rapidjson::Value& v, const char* key) -> std::string {
        auto it = v.FindMember(key);
        return (it != v.MemberEnd() && it->value.IsString()) ? it->value.GetString() : "";
    };
    auto integer = [](const rapidjson::Value& v, const char* key) -> int {
        auto it = v.FindMember(key);
        return (it != v.MemberEnd() && it->value.IsInt()) ? it->value.GetInt() : 0;
    };
    auto faces = doc.FindMember("faces");
    if (faces != doc.MemberEnd()) {
        if (!faces->value.IsObject()) return false;
        for (auto& m : faces->value.GetObject()) {
            if (!m.value.IsObject()) return false;
            FontFaceSpec f;
            f.file = str(m.value, "file");
            f.index = integer(m.value, "index");
            f.family = str(m.value, "family");
            auto bold = m.value.FindMember("bold");
            if (bold != m.value.MemberEnd() && bold->value.IsObject()) {
                f.boldFile = str(bold->value, "file");
                f.boldIndex = integer(bold->value, "index");
            }
            t.faces[m.name.GetString()] = f;
        }
    }
    auto text = doc.FindMember("text");
    if (text != doc.MemberEnd()) {
        if (!text->value.IsObject()) return false;
        for (auto& m : text->value.GetObject())
            if (m.value.IsString()) t.text[m.name.GetString()] = m.value.GetString();
    }
    auto aliases = doc.FindMember("aliases");
    if (aliases != doc.MemberEnd()) {
        if (!aliases->value.IsObject()) return false;
        for (auto& m : aliases->value.GetObject()) {
            auto& entry = t.aliases[m.name.GetString()];
            if (m.value.IsString()) {
                entry[""] = m.value.GetString();
            } else if (m.value.IsObject()) {
                for (auto& l : m.value.GetObject())
                    if (l.value.IsString()) entry[l.name.GetString()] = l.value.GetString();
            } else {
                return false;
            }
        }
    }
    auto fallback = doc.FindMember("fallback");
    if (fallback != doc.MemberEnd() && fallback->value.IsArray()) {
        for (auto& v : fallback->value.GetArray())
            if (v.IsString()) t.fallback.push_back(v.GetString());
    }
    out = std::move(t);
    return true;
}

// ---- Font ----

namespace {
std::atomic<int64_t> gLiveFonts{0};
}

Font::Font() { ++gLiveFonts; }

Font::~Font() {
    if (_ttf && TTF_WasInit()) TTF_CloseFont(_ttf);
    --gLiveFonts;
}

int64_t Font::liveCount() { return gLiveFonts.load(); }

namespace {
size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}
}  // namespace

std::string drawableText(std::string_view utf8) {
    std::string out(utf8);
    // A tab is a blank to the line breaker; no face has a glyph for it, so it is drawn and
    // measured as the space it stands for (one byte for one byte: offsets stay valid).
    for (char& c : out)
        if (c == '\t') c = ' ';
    return out;
}

float Font::width(std::string_view utf8) const {
    if (utf8.empty()) return 0;
    if (!_ttf) {
        float w = 0;
        for (size_t i = 0; i < utf8.size();) {
            unsigned char c = static_cast<unsigned char>(utf8[i]);
            w += c < 0x80 ? _size * 0.5f : _size;
            i += utf8Length(c);
        }
        return w + 2.0f * _outline;
    }
    float total = 0;
    const std::string drawn = drawableText(utf8);
    for (const FontRun& run : fontRuns(*this, drawn)) {
        const Font& f = run.font ? *run.font : *this;
        std::string text(drawn.substr(run.begin, run.end - run.begin));
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f._ttf, text.c_str(), &w, &h) == 0) total += static_cast<float>(w);
    }
    return total;
}

std::vector<FontRun> fontRuns(const Font& primary, std::string_view text) {
    std::vector<FontRun> runs;
    if (!primary.ttf()) {
        runs.push_back({nullptr, 0, text.size()});
        return runs;
    }
    size_t pos = 0;
    char32_t cp = 0;
    FontPtr current;
    size_t start = 0;
    bool first = true;
    while (pos < text.size()) {
        const size_t at = pos;
        if (!nextCodePoint(text, pos, cp)) break;
        FontPtr face;
        if (cp >= 0x20 && !primary.hasGlyph(static_cast<uint32_t>(cp)))
            face = FontLibrary::instance().fallbackFor(static_cast<uint32_t>(cp), primary.size(), primary.bold(),
                                                       primary.outline());
        if (first) {
            current = face;
            first = false;
        } else if (face != current) {
            runs.push_back({current, start, at});
            current = face;
            start = at;
        }
    }
    runs.push_back({current, start, text.size()});
    return runs;
}

float Font::lineHeight() const {
    if (!_ttf) return _size * 1.2f + 2.0f * _outline;
    return static_cast<float>(TTF_FontLineSkip(_ttf));
}

float Font::ascent() const {
    if (!_ttf) return _size + _outline;
    return static_cast<float>(TTF_FontAscent(_ttf));
}

bool Font::hasGlyph(uint32_t codePoint) const {
    if (!_ttf) return true;
    return TTF_GlyphIsProvided32(_ttf, codePoint) != 0;
}

// ---- FontLibrary ----

FontLibrary& FontLibrary::instance() {
    static FontLibrary* lib = new FontLibrary();  // lives for the process; fonts stay reachable
    return *lib;
}

namespace {
std::string resourcePath(const std::string& name) { return fileUtils().fullPathFor(name); }
}  // namespace

FontLibrary::FontLibrary() : _table(FontTable::defaults()), _resources(resourcePath) {}

void FontLibrary::configure(const Settings& settings) {
    FontTable t;
    std::string json = settings.getJson("fonts");
    if (json.empty() || !FontTable::fromJson(json, t)) {
        if (!json.empty()) log("text: the font table in the settings is malformed; using the built-in one");
        t = FontTable::defaults();
    }
    setTable(std::move(t));
}

void FontLibrary::setTable(FontTable table) {
    _table = std::move(table);
    _resolved.clear();
    ++_generation;
}

void FontLibrary::setLanguage(const std::string& language) {
    std::string lang = normLanguage(language);
    if (lang == _language) return;
    _language = lang;
    _resolved.clear();
    ++_generation;
}

void FontLibrary::setResourceResolver(std::function<std::string(const std::string&)> resolver) {
    _resources = std::move(resolver);
    _resolved.clear();
    ++_generation;
}

void FontLibrary::setFixedMetrics(bool on) {
    _fixedMetrics = on;
    ++_generation;
}

void FontLibrary::clearCache() {
    _fonts.clear();
    _lru.clear();
    ++_memoEpoch;
    _resolved.clear();
    ++_generation;
}

void FontLibrary::setCacheCapacity(size_t fonts) {
    _capacity = std::max<size_t>(1, fonts);
    while (_lru.size() > _capacity) {
        _fonts.erase(_lru.back().first);
        _lru.pop_back();
        ++_memoEpoch;
    }
}

void FontLibrary::reset() {
    clearCache();
    _table = FontTable::defaults();
    _language = "ja";
    _resources = resourcePath;
    _fixedMetrics = false;
    _warned.clear();
    _capacity = kDefaultCacheCapacity;
}

bool FontLibrary::openable(const FontFaceSpec& face, Resolved& out) {
    std::string file = face.file;
    int index = face.index;
    if (!fileExists(file)) {
        // The file moved: ask fontconfig for the family.
        if (!matchInstalledFamily(face.family, file, index)) {
            if (!_warned[face.file]) {
                _warned[face.file] = true;
                log("text: font file missing: %s", face.file.c_str());
            }
            return false;
        }
    }
    int found = faceWithFamily(file, index, face.family);
    if (found < 0) return false;
    out.file = file;
    out.index = found;
    out.family = face.family;
    out.boldFile.clear();
    out.boldIndex = 0;
    if (!face.boldFile.empty() && fileExists(face.boldFile)) {
        int b = faceWithFamily(face.boldFile, face.boldIndex, face.family);
        if (b >= 0) {
            out.boldFile = face.boldFile;
            out.boldIndex = b;
        }
    }
    return true;
}

bool FontLibrary::resolveFaceKey(const std::string& key, Resolved& out, int depth) {
    if (depth > 4) return false;
    if (key == "@text") {
        auto it = _table.text.find(_language);
        if (it == _table.text.end()) it = _table.text.find("ja");
        return it != _table.text.end() && resolveFaceKey(it->second, out, depth + 1);
    }
    auto it = _table.faces.find(key);
    return it != _table.faces.end() && openable(it->second, out);
}

FontLibrary::Resolved FontLibrary::resolve(const std::string& name) { return resolvedFor(name); }

const FontLibrary::Resolved& FontLibrary::resolvedFor(const std::string& name) {
    auto cached = _resolved.find(name);
    if (cached != _resolved.end()) return cached->second;
    Resolved r;
    if (!name.empty() && _resources) {
        std::string path = _resources(name);
        if (fileExists(path) && faceWithFamily(path, 0, "") == 0) {
            r.file = path;
            r.source = Resolved::Resource;
        }
    }
    if (r.source == Resolved::None) {
        auto alias = _table.aliases.find(name);
        if (alias != _table.aliases.end()) {
            const auto& byLang = alias->second;
            auto pick = byLang.find(_language);
            if (pick == byLang.end()) pick = byLang.find("*");
            if (pick == byLang.end()) pick = byLang.find("");
            if (pick != byLang.end() && resolveFaceKey(pick->second, r)) r.source = Resolved::Alias;
        }
    }
    if (r.source == Resolved::None && !name.empty() && name.find('/') == std::string::npos) {
        std::string file;
        int index = 0;
        if (matchInstalledFamily(name, file, index)) {
            r.file = file;
            r.index = index;
            r.family = name;
            r.source = Resolved::Installed;
        }
    }
    if (r.source == Resolved::None) {
        bool ok = resolveFaceKey("@text", r);
        for (size_t i = 0; !ok && i < _table.fallback.size(); ++i) ok = resolveFaceKey(_table.fallback[i], r);
        if (ok) r.source = Resolved::Default;
        if (!_warned[name]) {
            _warned[name] = true;
            log("text: font \"%s\" not found, using %s", name.c_str(),
                ok ? r.family.c_str() : "fixed metrics");
        }
    }
    return _resolved[name] = std::move(r);
}

FontPtr FontLibrary::open(const Resolved& r, float size, bool bold, int outline) {
    int px = std::max(1, static_cast<int>(std::lround(size)));
    outline = std::max(0, outline);
    bool realBold = bold && !r.boldFile.empty();
    const std::string& file = realBold ? r.boldFile : r.file;
    int index = realBold ? r.boldIndex : r.index;
    bool fixed = _fixedMetrics || file.empty() || !ttfReady();
    // Every label asks for its font: the key is built in a kept buffer, so that a font already
    // open costs no allocation.
    std::string& key = _keyBuffer;
    key.assign(fixed ? "#fixed" : file.c_str());
    key += '|';
    key += std::to_string(index);
    key += '|';
    key += std::to_string(px);
    key += bold ? "|b|" : "|r|";
    key += std::to_string(outline);
    auto it = _fonts.find(key);
    if (it != _fonts.end()) {
        _lru.splice(_lru.begin(), _lru, it->second);
        return it->second->second;
    }
    std::shared_ptr<Font> f(new Font());
    f->_size = static_cast<float>(px);
    f->_outline = outline;
    f->_bold = bold;
    f->_file = file;
    f->_index = index;
    f->_family = r.family;
    f->_id = _nextId++;
    if (!fixed) {
        f->_ttf = TTF_OpenFontIndex(file.c_str(), px, index);
        if (!f->_ttf) {
            log("text: cannot open font %s (%s)", file.c_str(), TTF_GetError());
        } else {
            if (bold && !realBold) TTF_SetFontStyle(f->_ttf, TTF_STYLE_BOLD);
            if (outline > 0) TTF_SetFontOutline(f->_ttf, outline);
            TTF_SetFontHinting(f->_ttf, TTF_HINTING_LIGHT);
        }
    }
    _lru.emplace_front(key, f);
    _fonts[key] = _lru.begin();
    while (_lru.size() > _capacity) {
        _fonts.erase(_lru.back().first);
        _lru.pop_back();
        ++_memoEpoch;
    }
    return f;
}

FontPtr FontLibrary::font(const std::string& name, float size, bool bold, int outline) {
    const uint64_t epoch = _memoEpoch + _generation;
    for (Recent& r : _recent) {
        if (r.epoch == epoch && r.size == size && r.bold == bold && r.outline == outline && r.name == name) {
            _lru.splice(_lru.begin(), _lru, r.at);
            return r.at->second;
        }
    }
    FontPtr f = open(resolvedFor(name), size, bold, outline);
    // open() leaves the font first in the cache (unless it evicted, which moved the epoch on).
    if (_memoEpoch + _generation == epoch && !_lru.empty() && _lru.begin()->second == f) {
        Recent& r = _recent[_recentNext++ % _recent.size()];
        r.name = name;
        r.size = size;
        r.bold = bold;
        r.outline = outline;
        r.epoch = epoch;
        r.at = _lru.begin();
    }
    return f;
}

FontPtr FontLibrary::fallbackFor(uint32_t codePoint, float size, bool bold, int outline) {
    if (_fixedMetrics) return nullptr;
    for (const auto& key : _table.fallback) {
        Resolved r;
        if (!resolveFaceKey(key, r)) continue;
        FontPtr f = open(r, size, bold, outline);
        if (f->ttf() && f->hasGlyph(codePoint)) return f;
    }
    return nullptr;
}

}  // namespace engine
