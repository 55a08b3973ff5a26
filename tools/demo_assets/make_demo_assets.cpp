// Writes every picture and sound of the demo manifest into a resource folder.
//
//   make_demo_assets MANIFEST OUTDIR
//
// The output is deterministic: the same manifest gives byte-identical files (no time stamps,
// fixed noise seed), so a rebuild changes nothing and tests may compare pixels. Any manifest
// error (unknown kind, a size that breaks a kind's rule, a duplicate path, a JPEG of a kind with
// transparency) fails with a message and exit code 1, which fails the build.

#include <SDL.h>
#include <SDL_image.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------------
// Built-in 5 x 7 bitmap font (upper-case letters, digits and the punctuation of file names).
// Lower-case letters are drawn with the upper-case glyphs; anything else draws as a box.

struct Glyph {
    char ch;
    const char* rows[7];
};

const Glyph kGlyphs[] = {
    {' ', {"     ", "     ", "     ", "     ", "     ", "     ", "     "}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'_', {"     ", "     ", "     ", "     ", "     ", "     ", "#####"}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {'[', {" ### ", " #   ", " #   ", " #   ", " #   ", " #   ", " ### "}},
    {']', {" ### ", "   # ", "   # ", "   # ", "   # ", "   # ", " ### "}},
    {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
    {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {'/', {"     ", "    #", "   # ", "  #  ", " #   ", "#    ", "     "}},
    {'%', {"##   ", "##  #", "   # ", "  #  ", " #   ", "#  ##", "   ##"}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
};

const char* const kBox[7] = {"#####", "#   #", "#   #", "#   #", "#   #", "#   #", "#####"};

const char* const* glyphRows(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const Glyph& g : kGlyphs)
        if (g.ch == c) return g.rows;
    return kBox;
}

constexpr int kGlyphW = 5, kGlyphH = 7, kAdvance = 6, kLineH = 9;

// ---------------------------------------------------------------------------------------------
// An RGBA canvas (bytes R, G, B, A in memory order).

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 4, 0) {}
    void set(int x, int y, Rgb c, int a) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = static_cast<uint8_t>(c.r);
        p[1] = static_cast<uint8_t>(c.g);
        p[2] = static_cast<uint8_t>(c.b);
        p[3] = static_cast<uint8_t>(a);
    }
    void fill(int x0, int y0, int x1, int y1, Rgb c, int a) {
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) set(x, y, c, a);
    }
    void border(int t, Rgb c) {
        fill(0, 0, w, t, c, 255);
        fill(0, h - t, w, h, c, 255);
        fill(0, 0, t, h, c, 255);
        fill(w - t, 0, w, h, c, 255);
    }
    void glyph(char ch, int x, int y, int scale, Rgb c) {
        const char* const* rows = glyphRows(ch);
        for (int gy = 0; gy < kGlyphH; ++gy)
            for (int gx = 0; gx < kGlyphW; ++gx)
                if (rows[gy][gx] == '#') fill(x + gx * scale, y + gy * scale, x + (gx + 1) * scale, y + (gy + 1) * scale, c, 255);
    }
};

Rgb darker(Rgb c, double f) {
    return {static_cast<int>(c.r * f), static_cast<int>(c.g * f), static_cast<int>(c.b * f)};
}

Rgb contrastOn(Rgb c) {
    double lum = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    return lum > 140 ? Rgb{20, 20, 20} : Rgb{250, 250, 250};
}

// Breaks text into lines of at most perLine characters, after '_', '-' or ' ' where it can.
std::vector<std::string> wrap(const std::string& text, size_t perLine) {
    std::vector<std::string> pieces;
    std::string cur;
    for (char ch : text) {
        cur += ch;
        if (ch == '_' || ch == '-' || ch == ' ') pieces.push_back(std::exchange(cur, std::string()));
    }
    if (!cur.empty()) pieces.push_back(cur);
    std::vector<std::string> lines{""};
    for (std::string piece : pieces) {
        while (!piece.empty()) {
            size_t room = perLine - lines.back().size();
            if (piece.size() <= room) {
                lines.back() += piece;
                break;
            }
            if (!lines.back().empty() && piece.size() <= perLine) {
                lines.emplace_back();
                continue;
            }
            lines.back() += piece.substr(0, room);
            piece.erase(0, room);
            lines.emplace_back();
        }
    }
    while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    for (std::string& l : lines)
        while (l.size() > 1 && l.back() == ' ') l.pop_back();
    return lines;
}

// Draws text centred in the box (x0, y0, bw, bh), at the largest scale (up to maxScale) at which
// it fits, wrapped onto several lines where needed. Text that does not fit even at scale 1 keeps
// the lines that fit.
void drawLabel(Canvas& cv, const std::string& text, int x0, int y0, int bw, int bh, Rgb c, int maxScale) {
    if (text.empty() || bw <= 0 || bh <= 0) return;
    int scale = 1;
    std::vector<std::string> lines;
    for (int s = maxScale; s >= 1; --s) {
        size_t perLine = static_cast<size_t>(std::max(1, (bw + s) / (kAdvance * s)));
        lines = wrap(text, perLine);
        scale = s;
        if (static_cast<int>(lines.size()) * kLineH * s - 2 * s <= bh) break;
    }
    size_t fit = static_cast<size_t>(std::max(1, (bh + 2 * scale) / (kLineH * scale)));
    if (lines.size() > fit) lines.resize(fit);
    int totalH = static_cast<int>(lines.size()) * kLineH * scale - 2 * scale;
    int y = y0 + (bh - totalH) / 2;
    for (const std::string& line : lines) {
        int lineW = static_cast<int>(line.size()) * kAdvance * scale - scale;
        int x = x0 + (bw - lineW) / 2;
        for (char ch : line) {
            cv.glyph(ch, x, y, scale, c);
            x += kAdvance * scale;
        }
        y += kLineH * scale;
    }
}

// ---------------------------------------------------------------------------------------------
// Manifest

struct Picture {
    std::string path;
    int w = 0, h = 0;
    std::string kind;
    Rgb color;
    std::string label;
};

struct Note {
    double freq, start, length;
};

struct Sound {
    std::string path;
    double seconds = 0;
    std::vector<Note> notes;
    bool noise = false;
};

bool parseColor(const std::string& s, Rgb& out) {
    if (s.size() != 7 || s[0] != '#') return false;
    unsigned v = 0;
    for (size_t i = 1; i < 7; ++i) {
        char ch = s[i];
        int d = (ch >= '0' && ch <= '9') ? ch - '0' : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10 : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v * 16 + static_cast<unsigned>(d);
    }
    out = {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
    return true;
}

Rgb folderColor(const std::string& path) {
    static const std::map<std::string, Rgb> table = {
        {"OP_tutrial", {0x6A, 0x8C, 0xD8}}, {"TL", {0x5B, 0xB5, 0xC9}},     {"talk", {0x58, 0xA8, 0x6E}},
        {"footer", {0x4C, 0x7A, 0xA8}},     {"character", {0xD8, 0x8A, 0x6A}}, {"mypage", {0xA0, 0x78, 0xC8}},
        {"album", {0xC8, 0xA0, 0x50}},      {"complete", {0xE0, 0x70, 0x90}},  {"evaluation", {0x60, 0xB0, 0x90}},
        {"other", {0x88, 0x88, 0x98}},
    };
    auto it = table.find(path.substr(0, path.find('/')));
    return it == table.end() ? Rgb{0x90, 0x90, 0x90} : it->second;
}

std::string stem(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    return name.substr(0, name.rfind('.'));
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// One value of a "vars" entry, already formatted for its placeholder.
using Values = std::vector<std::string>;

// Splits a path into literal pieces and placeholders ("%02d", "%d", "%s").
bool expandPath(const std::string& path, const rapidjson::Value* vars, std::vector<std::string>& out, std::string& err) {
    std::vector<std::string> literals{""};
    std::vector<std::string> placeholders;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            literals.back() += path[i];
            continue;
        }
        std::string placeholder;
        if (path.compare(i, 4, "%02d") == 0) placeholder = "%02d";
        else if (path.compare(i, 2, "%d") == 0) placeholder = "%d";
        else if (path.compare(i, 2, "%s") == 0) placeholder = "%s";
        else {
            err = "unknown placeholder in " + path;
            return false;
        }
        placeholders.push_back(placeholder);
        literals.emplace_back();
        i += placeholder.size() - 1;
    }
    size_t nvars = vars ? vars->Size() : 0;
    if (nvars != placeholders.size()) {
        err = "placeholder count does not match vars in " + path;
        return false;
    }
    std::vector<Values> lists;
    for (size_t v = 0; v < nvars; ++v) {
        const rapidjson::Value& var = (*vars)[static_cast<rapidjson::SizeType>(v)];
        Values vals;
        if (!var.IsArray() || var.Empty()) {
            err = "bad vars entry in " + path;
            return false;
        }
        if (var.Size() == 2 && var[0].IsInt() && var[1].IsInt()) {
            for (int k = var[0].GetInt(); k <= var[1].GetInt(); ++k) {
                char buf[32];
                if (placeholders[v] == "%02d") std::snprintf(buf, sizeof buf, "%02d", k);
                else std::snprintf(buf, sizeof buf, "%d", k);
                vals.push_back(buf);
            }
        } else {
            for (const auto& s : var.GetArray()) {
                if (!s.IsString()) {
                    err = "bad vars entry in " + path;
                    return false;
                }
                vals.push_back(s.GetString());
            }
        }
        lists.push_back(vals);
    }
    std::vector<size_t> idx(lists.size(), 0);
    while (true) {
        std::string p = literals[0];
        for (size_t v = 0; v < lists.size(); ++v) p += lists[v][idx[v]] + literals[v + 1];
        out.push_back(p);
        size_t v = lists.size();
        while (v > 0) {
            --v;
            if (++idx[v] < lists[v].size()) break;
            idx[v] = 0;
            if (v == 0) return true;
        }
        if (lists.empty()) return true;
    }
}

// ---------------------------------------------------------------------------------------------
// Pictures

Canvas render(const Picture& p) {
    Canvas cv(p.w, p.h);
    const bool label = p.h >= 24 && !p.label.empty();
    if (p.kind == "pixel") {
        cv.fill(0, 0, p.w, p.h, p.color, 255);
    } else if (p.kind == "solid") {
        cv.fill(0, 0, p.w, p.h, p.color, 255);
        if (p.w > 2 && p.h > 2) cv.border(1, darker(p.color, 0.7));
        // Tall pictures are backgrounds that buttons and texts cover in the middle: their name
        // goes into a band at the top instead.
        if (label && p.h >= 200) drawLabel(cv, p.label, 4, 8, p.w - 8, 40, contrastOn(p.color), 4);
        else if (label) drawLabel(cv, p.label, 4, 4, p.w - 8, p.h - 8, contrastOn(p.color), 4);
    } else if (p.kind == "frame" || p.kind == "nine" || p.kind == "letter") {
        int t = p.kind == "nine" ? std::max(1, std::min(p.w, p.h) / 3) : 2;
        // The border is darker than the fill, so that a frame stays visible on a background of
        // its own folder's colour.
        cv.fill(0, 0, p.w, p.h, p.color, 64);
        cv.border(t, darker(p.color, 0.6));
        Rgb ink = darker(p.color, 0.45);
        if (p.kind == "letter") {
            drawLabel(cv, p.label, t + 2, t + 2, p.w - 2 * t - 4, p.h - 2 * t - 4, ink, 16);
        } else if (label && p.kind == "frame") {
            drawLabel(cv, p.label, t + 3, t + 3, p.w - 2 * t - 6, p.h - 2 * t - 6, ink, 4);
        }
    } else if (p.kind == "digits") {
        int cw = p.w / 10;
        int scale = std::max(1, std::min((cw - 2) / kGlyphW, (p.h - 2) / kGlyphH));
        for (int d = 0; d < 10; ++d) {
            int x = d * cw + (cw - kGlyphW * scale) / 2;
            int y = (p.h - kGlyphH * scale) / 2;
            cv.glyph(static_cast<char>('0' + d), x, y, scale, p.color);
        }
    }
    return cv;
}

bool savePicture(const Canvas& cv, const fs::path& file, bool jpeg, std::string& err) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(cv.px.data()), cv.w, cv.h, 32, cv.w * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        err = SDL_GetError();
        return false;
    }
    int rc = jpeg ? IMG_SaveJPG(s, file.string().c_str(), 90) : IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        err = IMG_GetError();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Sounds: 22050 Hz, 16-bit, mono PCM, peaks at -12 dBFS, 5 ms fades at every note's ends.

constexpr int kRate = 22050;
constexpr double kPeak = 8230.0;  // 32767 * 10^(-12/20)
constexpr double kFade = 0.005;

void put16(std::string& b, uint16_t v) {
    b += static_cast<char>(v & 255);
    b += static_cast<char>(v >> 8);
}
void put32(std::string& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 255);
}

std::string synthesize(const Sound& s) {
    const size_t n = static_cast<size_t>(std::lround(s.seconds * kRate));
    std::vector<double> buf(n, 0.0);
    const double twoPi = 6.283185307179586;
    if (s.noise) {
        uint32_t state = 0x2545F491u;  // fixed seed
        for (size_t i = 0; i < n; ++i) {
            state = state * 1664525u + 1013904223u;
            double v = (static_cast<double>(state >> 8) / 8388608.0) - 1.0;
            double t = static_cast<double>(i) / kRate;
            double env = std::min(1.0, t / kFade) * (1.0 - static_cast<double>(i) / static_cast<double>(n));
            buf[i] = v * env;
        }
        if (n > 0) buf[0] = 0.0;
    }
    for (const Note& note : s.notes) {
        size_t first = static_cast<size_t>(std::lround(note.start * kRate));
        size_t len = static_cast<size_t>(std::lround(note.length * kRate));
        for (size_t k = 0; k < len && first + k < n; ++k) {
            double t = static_cast<double>(k) / kRate;
            double rest = static_cast<double>(len - 1 - k) / kRate;
            double env = std::min({1.0, t / kFade, rest / kFade});
            buf[first + k] += std::sin(twoPi * note.freq * t) * env;
        }
    }
    double maxAbs = 0;
    for (double v : buf) maxAbs = std::max(maxAbs, std::fabs(v));
    double gain = maxAbs > 0 ? kPeak / maxAbs : 0;
    std::string data;
    data.reserve(n * 2);
    for (double v : buf) put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * gain))));
    std::string out = "RIFF";
    put32(out, static_cast<uint32_t>(36 + data.size()));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, static_cast<uint32_t>(data.size()));
    return out + data;
}

int fail(const std::string& msg) {
    std::cerr << "make_demo_assets: " << msg << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: make_demo_assets MANIFEST OUTDIR");
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return fail(std::string("cannot read ") + argv[1]);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError())
        return fail(std::string("manifest does not parse: ") + rapidjson::GetParseError_En(doc.GetParseError()));
    if (!doc.IsObject() || !doc.HasMember("pictures") || !doc["pictures"].IsArray() || !doc.HasMember("sounds") ||
        !doc["sounds"].IsArray())
        return fail("manifest needs the arrays \"pictures\" and \"sounds\"");

    static const std::set<std::string> kinds = {"pixel", "solid", "frame", "nine", "digits", "letter"};
    static const std::set<std::string> opaqueKinds = {"pixel", "solid"};
    std::vector<Picture> pictures;
    std::set<std::string> seen;
    for (const auto& e : doc["pictures"].GetArray()) {
        if (!e.IsObject() || !e.HasMember("path") || !e["path"].IsString() || !e.HasMember("size") || !e["size"].IsArray() ||
            e["size"].Size() != 2 || !e["size"][0].IsInt() || !e["size"][1].IsInt() || !e.HasMember("kind") ||
            !e["kind"].IsString())
            return fail("a picture entry needs path, size [w, h] and kind");
        Picture base;
        const std::string pathPattern = e["path"].GetString();
        base.w = e["size"][0].GetInt();
        base.h = e["size"][1].GetInt();
        base.kind = e["kind"].GetString();
        if (!kinds.count(base.kind)) return fail("unknown kind \"" + base.kind + "\" of " + pathPattern);
        if (base.w <= 0 || base.h <= 0 || base.w > 4096 || base.h > 4096) return fail("bad size of " + pathPattern);
        if (base.kind == "pixel" && (base.w != 1 || base.h != 1)) return fail("a pixel picture must be 1 x 1: " + pathPattern);
        if (base.kind == "digits" && base.w % 10 != 0) return fail("a digits atlas needs a width divisible by 10: " + pathPattern);
        bool jpeg = endsWith(pathPattern, ".jpg") || endsWith(pathPattern, ".jpeg");
        if (jpeg && !opaqueKinds.count(base.kind)) return fail("a JPEG cannot hold a transparent kind: " + pathPattern);
        if (!jpeg && !endsWith(pathPattern, ".png")) return fail("a picture must end in .png or .jpg: " + pathPattern);
        base.color = folderColor(pathPattern);
        if (e.HasMember("color")) {
            if (!e["color"].IsString() || !parseColor(e["color"].GetString(), base.color))
                return fail("bad colour of " + pathPattern);
        }
        bool hasLabel = e.HasMember("label");
        if (hasLabel && !e["label"].IsString()) return fail("bad label of " + pathPattern);
        bool localized = e.HasMember("localized") && e["localized"].IsBool() && e["localized"].GetBool();
        std::vector<std::string> paths;
        std::string err;
        if (!expandPath(pathPattern, e.HasMember("vars") ? &e["vars"] : nullptr, paths, err)) return fail(err);
        for (const std::string& path : paths) {
            Picture p = base;
            p.path = path;
            std::string label = hasLabel ? e["label"].GetString() : stem(path);
            if (base.kind == "pixel") label.clear();
            std::vector<std::pair<std::string, std::string>> copies;
            if (localized) copies = {{"", " [ja]"}, {"sh/", " [sh]"}, {"zh/", " [zh]"}};
            else copies = {{"", ""}};
            for (const auto& [prefix, suffix] : copies) {
                Picture q = p;
                q.path = prefix + path;
                q.label = label.empty() ? label : label + suffix;
                if (!seen.insert(q.path).second) return fail("duplicate path " + q.path);
                pictures.push_back(q);
            }
        }
    }

    std::vector<Sound> sounds;
    for (const auto& e : doc["sounds"].GetArray()) {
        if (!e.IsObject() || !e.HasMember("path") || !e["path"].IsString() || !e.HasMember("seconds") || !e["seconds"].IsNumber())
            return fail("a sound entry needs path and seconds");
        Sound s;
        s.path = e["path"].GetString();
        s.seconds = e["seconds"].GetDouble();
        if (!endsWith(s.path, ".wav")) return fail("a sound must end in .wav: " + s.path);
        if (s.seconds <= 0 || s.seconds > 60) return fail("bad length of " + s.path);
        if (!seen.insert(s.path).second) return fail("duplicate path " + s.path);
        s.noise = e.HasMember("noise") && e["noise"].IsBool() && e["noise"].GetBool();
        if (e.HasMember("notes")) {
            if (!e["notes"].IsArray()) return fail("bad notes of " + s.path);
            for (const auto& nv : e["notes"].GetArray()) {
                if (!nv.IsArray() || nv.Size() != 3 || !nv[0].IsNumber() || !nv[1].IsNumber() || !nv[2].IsNumber())
                    return fail("a note is [frequency, start, length]: " + s.path);
                s.notes.push_back({nv[0].GetDouble(), nv[1].GetDouble(), nv[2].GetDouble()});
            }
        }
        if (s.notes.empty() && !s.noise) return fail("a sound needs notes or noise: " + s.path);
        sounds.push_back(s);
    }

    const fs::path outDir = argv[2];
    for (const Picture& p : pictures) {
        std::error_code ec;
        fs::create_directories((outDir / p.path).parent_path(), ec);
    }
    // Compressing the large pictures dominates the run time; a few workers share the list.
    std::atomic<size_t> next{0};
    std::mutex errMutex;
    std::string firstError;
    auto worker = [&]() {
        for (size_t i = next++; i < pictures.size(); i = next++) {
            const Picture& p = pictures[i];
            fs::path file = outDir / p.path;
            std::string err;
            bool jpeg = endsWith(p.path, ".jpg") || endsWith(p.path, ".jpeg");
            if (!savePicture(render(p), file, jpeg, err)) {
                std::lock_guard<std::mutex> lock(errMutex);
                if (firstError.empty()) firstError = "cannot write " + file.string() + ": " + err;
            }
        }
    };
    unsigned nthreads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < nthreads; ++t) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
    if (!firstError.empty()) return fail(firstError);
    for (const Sound& s : sounds) {
        fs::path file = outDir / s.path;
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        std::string bytes = synthesize(s);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return fail("cannot write " + file.string());
    }
    std::cout << "make_demo_assets: " << pictures.size() << " pictures, " << sounds.size() << " sounds\n";
    return 0;
}
