// Writes every picture and sound of the demo manifest into a resource folder.
//
//   make_demo_assets MANIFEST OUTDIR
//
// The pictures are drawn, not loaded: speech bubbles, pill buttons with small icons, character
// portraits, hearts, gradients and little scenes, each from a few manifest fields. Captions are
// set in the faces the manifest names (the CJK collection of the desktop); when a face cannot be
// opened the built-in 5 x 7 bitmap font stands in.
//
// Manifest, top level: "pictures", "sounds"; optional "fonts" (caption faces by language "ja",
// "sh", "zh" and "latin": {"file", "index"}), "characters" (characters 1 to 10: "color",
// "mark" (an icon), "names" by language, "en" for Latin captions) and "nameTags" (true: the
// plain kinds carry their file name in a small corner tag, for debugging).
//
// A picture: "path" (with %02d, %d, %s filled from "vars"), "size", "kind", and as the kind
// uses them: "color", "color2" (second colour: gradient bottom, outline), "background" (an
// opaque fill under everything, which lets a JPEG hold a drawn shape), "caption" (a text, or one
// per language; "{1}" is the first var's value, "{#1}" that value as a number, "{name}" and
// "{Name}" the character's name in the caption's or in Latin letters), "lang" (the caption
// language of a picture that is not localized), "icon", "pressed", "locked", "style", "shape",
// "at" (where icon and caption go), "edge", "part", "tail", "frame", "number" and "chara" (a
// number, or a text such as "{1}" naming a var), "alpha", "radius", "band", "bandCaption",
// "split" (answer fields along the bottom; "color3" fills them; "fields": 1 makes it one field
// across, otherwise two), "close" (a box [x0, y0, x1, y1]
// where a card draws its close button) with "closeCaption", "body" (a card's message; "castRow"
// puts the cast over it), "spots" and "spotRadius" (where a celebrate picture puts each
// portrait) with "captionBox" and "heartBox" (where its heart goes), "sky" (a scene's sky, or one per expansion) and "figure" (an
// extra figure in a scene), "localized" (also writes sh/ and zh/ copies, each with the caption
// of its language).
//
// Kinds: pixel (1 x 1, one colour, opaque unless "alpha" makes it a dimmer); digits (a digit
// atlas, transparent around the glyphs); solid, frame, nine (plain fills and borders, with
// "label" or the name tag only); letter (a framed card with one large letter); gradient (opaque,
// top to bottom; bars and panels); bubble (a cap or the one-pixel middle of a chat bubble, the
// tail left or right in the top cap); card (rounded panel, optional tail, accent band, bottom
// band, two answer fields, close button, message); button (pill, rounded or circle; outline,
// flat, tab and switch looks; the pressed look is darker and sunk); caption (text alone);
// portrait (a circle in the character's colour with its mark); heart (frame, fill, end, flash
// and burst frames); scene (a sky, hills and the character's figure, with a small caption);
// celebrate (every character around a heart, or each at its own spot).
//
// The output is deterministic: the same manifest and fonts give byte-identical files (no time
// stamps, no random source), so a rebuild changes nothing and tests may compare pixels. Any
// manifest error (unknown kind, a size that breaks a kind's rule, a duplicate path, a JPEG of a
// kind with transparency, an unknown icon) fails with a message and exit code 1, which fails
// the build.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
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
// Built-in 5 x 7 bitmap font (upper-case letters, digits and some punctuation), for the digit
// atlases and for captions when no font file can be opened. Lower-case letters are drawn with
// the upper-case glyphs; anything else draws as a box.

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
// Colours and an RGBA canvas (bytes R, G, B, A in memory order, not premultiplied).

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb mix(Rgb a, Rgb b, double t) {
    auto m = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}
Rgb darker(Rgb c, double f) {
    return {static_cast<int>(c.r * f), static_cast<int>(c.g * f), static_cast<int>(c.b * f)};
}
Rgb lighter(Rgb c, double t) { return mix(c, Rgb{255, 255, 255}, t); }
Rgb grey(Rgb c) {
    int l = static_cast<int>(std::lround(0.299 * c.r + 0.587 * c.g + 0.114 * c.b));
    l = 150 + (l - 150) / 3;
    return {l, l, l};
}
double luminance(Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }
Rgb contrastOn(Rgb c) { return luminance(c) > 150 ? Rgb{51, 51, 51} : Rgb{255, 255, 255}; }

const Rgb kWhite{255, 255, 255};

struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 4, 0) {}
    uint8_t* at(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
    void set(int x, int y, Rgb c, int a) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t* p = at(x, y);
        p[0] = static_cast<uint8_t>(c.r);
        p[1] = static_cast<uint8_t>(c.g);
        p[2] = static_cast<uint8_t>(c.b);
        p[3] = static_cast<uint8_t>(a);
    }
    // Source-over of colour c at coverage a (0 to 1).
    void blend(int x, int y, Rgb c, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0.f) return;
        uint8_t* p = at(x, y);
        if (a >= 1.f) {
            p[0] = static_cast<uint8_t>(c.r);
            p[1] = static_cast<uint8_t>(c.g);
            p[2] = static_cast<uint8_t>(c.b);
            p[3] = 255;
            return;
        }
        const float da = p[3] / 255.f;
        const float oa = a + da * (1.f - a);
        const float keep = da * (1.f - a);
        auto ch = [&](int s, uint8_t d) { return static_cast<uint8_t>((s * a + d * keep) / oa + 0.5f); };
        p[0] = ch(c.r, p[0]);
        p[1] = ch(c.g, p[1]);
        p[2] = ch(c.b, p[2]);
        p[3] = static_cast<uint8_t>(oa * 255.f + 0.5f);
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
    // Vertical gradient over the whole canvas, opaque.
    void gradient(Rgb top, Rgb bottom) {
        for (int y = 0; y < h; ++y) {
            Rgb c = mix(top, bottom, h > 1 ? static_cast<double>(y) / (h - 1) : 0.0);
            for (int x = 0; x < w; ++x) set(x, y, c, 255);
        }
    }
    void glyph(char ch, int x, int y, int scale, Rgb c) {
        const char* const* rows = glyphRows(ch);
        for (int gy = 0; gy < kGlyphH; ++gy)
            for (int gx = 0; gx < kGlyphW; ++gx)
                if (rows[gy][gx] == '#') fill(x + gx * scale, y + gy * scale, x + (gx + 1) * scale, y + (gy + 1) * scale, c, 255);
    }
    // Multiplies every alpha by f (0 to 1).
    void fade(float f) {
        for (size_t i = 3; i < px.size(); i += 4) px[i] = static_cast<uint8_t>(std::lround(px[i] * f));
    }
};

// ---------------------------------------------------------------------------------------------
// Shapes as signed distances (negative inside, in pixels), painted with one pixel of
// anti-aliasing. Pixel (x, y) is sampled at its centre (x + 0.5, y + 0.5).

struct P {
    float x, y;
};

float sdRoundRect(P p, float x0, float y0, float x1, float y1, float r) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    r = std::min({r, hx, hy});
    const float qx = std::fabs(p.x - cx) - hx + r, qy = std::fabs(p.y - cy) - hy + r;
    const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}
float len(float x, float y) { return std::sqrt(x * x + y * y); }
float sdCircle(P p, float cx, float cy, float r) { return len(p.x - cx, p.y - cy) - r; }
float sdEllipse(P p, float cx, float cy, float rx, float ry) {
    // Scaled-circle approximation: exact on the axes, good enough for soft shapes.
    const float dx = (p.x - cx) / rx, dy = (p.y - cy) / ry;
    const float k = std::sqrt(dx * dx + dy * dy);
    return (k - 1.f) * std::min(rx, ry);
}
float sdSegment(P p, P a, P b, float halfWidth) {
    const float bx = b.x - a.x, by = b.y - a.y, px = p.x - a.x, py = p.y - a.y;
    const float len2 = bx * bx + by * by;
    const float t = len2 > 0 ? std::clamp((px * bx + py * by) / len2, 0.f, 1.f) : 0.f;
    return len(px - bx * t, py - by * t) - halfWidth;
}
float sdPolygon(P p, const std::vector<P>& v) {
    float d2 = 1e18f;
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const P a = v[j], b = v[i];
        const float ex = b.x - a.x, ey = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
        const float len2 = ex * ex + ey * ey;
        const float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.f, 1.f) : 0.f;
        const float dx = wx - ex * t, dy = wy - ey * t;
        d2 = std::min(d2, dx * dx + dy * dy);
        if (((b.y > p.y) != (a.y > p.y)) && (p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x)) inside = !inside;
    }
    const float d = std::sqrt(d2);
    return inside ? -d : d;
}

struct Box {
    float x0, y0, x1, y1;
};

Box boundsOf(const std::vector<P>& v) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const P& p : v) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// Paints colour c at opacity `alpha` wherever sdf < 0, inside the box (grown by a pixel).
template <class Sdf>
void paint(Canvas& cv, Box b, Sdf sdf, Rgb c, float alpha = 1.f) {
    const int x0 = std::max(0, static_cast<int>(std::floor(b.x0)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(b.y0)) - 1);
    const int x1 = std::min(cv.w, static_cast<int>(std::ceil(b.x1)) + 1);
    const int y1 = std::min(cv.h, static_cast<int>(std::ceil(b.y1)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float d = sdf(P{x + 0.5f, y + 0.5f});
            const float cov = std::clamp(0.5f - d, 0.f, 1.f);
            if (cov > 0.f) cv.blend(x, y, c, cov * alpha);
        }
}

void roundRect(Canvas& cv, float x0, float y0, float x1, float y1, float r, Rgb c, float alpha = 1.f) {
    paint(cv, {x0, y0, x1, y1}, [=](P p) { return sdRoundRect(p, x0, y0, x1, y1, r); }, c, alpha);
}
// The outline of a rounded rectangle, `t` wide, inside its edge.
void roundRectStroke(Canvas& cv, float x0, float y0, float x1, float y1, float r, float t, Rgb c, float alpha = 1.f) {
    paint(cv, {x0, y0, x1, y1},
          [=](P p) {
              const float d = sdRoundRect(p, x0, y0, x1, y1, r);
              return std::max(d, -d - t);
          },
          c, alpha);
}
void circle(Canvas& cv, float cx, float cy, float r, Rgb c, float alpha = 1.f) {
    paint(cv, {cx - r, cy - r, cx + r, cy + r}, [=](P p) { return sdCircle(p, cx, cy, r); }, c, alpha);
}
void ring(Canvas& cv, float cx, float cy, float r, float t, Rgb c, float alpha = 1.f) {
    paint(cv, {cx - r - t, cy - r - t, cx + r + t, cy + r + t}, [=](P p) { return std::fabs(sdCircle(p, cx, cy, r)) - t / 2; }, c,
          alpha);
}
void segment(Canvas& cv, P a, P b, float width, Rgb c, float alpha = 1.f) {
    const float hw = width / 2;
    paint(cv, {std::min(a.x, b.x) - hw, std::min(a.y, b.y) - hw, std::max(a.x, b.x) + hw, std::max(a.y, b.y) + hw},
          [=](P p) { return sdSegment(p, a, b, hw); }, c, alpha);
}
// A thick line through the points, its joints rounded.
void polyline(Canvas& cv, const std::vector<P>& pts, float width, Rgb c, float alpha = 1.f) {
    Box b = boundsOf(pts);
    const float hw = width / 2;
    paint(cv, {b.x0 - hw, b.y0 - hw, b.x1 + hw, b.y1 + hw},
          [&](P p) {
              float d = 1e9f;
              for (size_t i = 1; i < pts.size(); ++i) d = std::min(d, sdSegment(p, pts[i - 1], pts[i], hw));
              return d;
          },
          c, alpha);
}
void polygon(Canvas& cv, const std::vector<P>& pts, Rgb c, float alpha = 1.f) {
    paint(cv, boundsOf(pts), [&](P p) { return sdPolygon(p, pts); }, c, alpha);
}
// An arc of radius r from angle a0 to a1 (radians, 0 = right, growing clockwise on screen).
std::vector<P> arcPoints(float cx, float cy, float r, float a0, float a1, int steps = 24) {
    std::vector<P> pts;
    for (int i = 0; i <= steps; ++i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

// A heart centred at (cx, cy), `size` wide, point down.
std::vector<P> heartPoints(float cx, float cy, float size) {
    std::vector<P> pts;
    // Fewer corners for small hearts: the outline stays smooth at every size drawn.
    const int n = size >= 60 ? 72 : 40;
    // The classic parametric heart spans x in [-16, 16] and y in [-17, 12].
    const float s = size / 32.f;
    for (int i = 0; i < n; ++i) {
        const float t = 6.2831853f * static_cast<float>(i) / n;
        const float x = 16.f * std::pow(std::sin(t), 3.f);
        const float y = 13.f * std::cos(t) - 5.f * std::cos(2 * t) - 2.f * std::cos(3 * t) - std::cos(4 * t);
        pts.push_back({cx + x * s, cy - (y + 2.5f) * s});
    }
    return pts;
}

constexpr float kPi = 3.14159265f;

// ---------------------------------------------------------------------------------------------
// Captions. Every caption is drawn from an 8-bit coverage mask; font calls are serialised,
// since one font handle must not be used by two threads at once.

struct CaptionFace {
    std::string file;
    int index = 0;
};

struct Mask {
    int w = 0, h = 0;
    std::vector<uint8_t> a;
};

class Fonts {
public:
    std::map<std::string, CaptionFace> faces;  // "ja", "sh", "zh", "latin"

    ~Fonts() {
        for (auto& [key, font] : _open)
            if (font) TTF_CloseFont(font);
        if (_ready) TTF_Quit();
    }

    // One line of text at `size` pixels in the face of `lang`.
    Mask line(const std::string& text, const std::string& lang, int size) {
        std::lock_guard<std::mutex> lock(_m);
        TTF_Font* font = get(lang, size);
        if (!font) return bitmapLine(text, size);
        Mask m;
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) return bitmapLine(text, size);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) return bitmapLine(text, size);
        m.w = rgba->w;
        m.h = rgba->h;
        m.a.resize(static_cast<size_t>(m.w) * m.h);
        for (int y = 0; y < m.h; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
            for (int x = 0; x < m.w; ++x) m.a[static_cast<size_t>(y) * m.w + x] = row[x * 4 + 3];
        }
        SDL_FreeSurface(rgba);
        return m;
    }

    // The size of that line, without drawing it.
    std::pair<int, int> measure(const std::string& text, const std::string& lang, int size) {
        {
            std::lock_guard<std::mutex> lock(_m);
            TTF_Font* font = get(lang, size);
            int w = 0, h = 0;
            if (font && TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0) return {w, h};
        }
        const Mask m = bitmapLine(text, size);
        return {m.w, m.h};
    }

    // Whether captions get a real face (else the bitmap font stands in).
    bool hasFace(const std::string& lang) {
        std::lock_guard<std::mutex> lock(_m);
        return get(lang, 20) != nullptr;
    }

private:
    // One handle per face, set to the size asked for (opening a face is the slow part).
    TTF_Font* get(const std::string& lang, int size) {
        auto it = _open.find(lang);
        TTF_Font* font = nullptr;
        if (it != _open.end()) {
            font = it->second;
        } else {
            auto face = faces.find(lang);
            if (face != faces.end() && init()) {
                font = TTF_OpenFontIndex(face->second.file.c_str(), size, face->second.index);
                if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
            }
            _open[lang] = font;
        }
        if (font && TTF_SetFontSize(font, size) != 0) return nullptr;
        return font;
    }
    bool init() {
        if (!_tried) {
            _tried = true;
            _ready = TTF_Init() == 0;
        }
        return _ready;
    }
    // The built-in font at the scale nearest to `size`; non-ASCII characters draw as boxes.
    static Mask bitmapLine(const std::string& text, int size) {
        const int scale = std::max(1, size / 9);
        std::vector<char> chars;
        for (unsigned char ch : text)
            if ((ch & 0xC0) != 0x80) chars.push_back(ch < 0x80 ? static_cast<char>(ch) : '\x01');
        Mask m;
        m.w = std::max(1, static_cast<int>(chars.size()) * kAdvance * scale - scale);
        m.h = kLineH * scale;
        m.a.assign(static_cast<size_t>(m.w) * m.h, 0);
        int x = 0;
        for (char ch : chars) {
            const char* const* rows = glyphRows(ch);
            for (int gy = 0; gy < kGlyphH; ++gy)
                for (int gx = 0; gx < kGlyphW; ++gx)
                    if (rows[gy][gx] == '#')
                        for (int yy = 0; yy < scale; ++yy)
                            for (int xx = 0; xx < scale; ++xx)
                                m.a[static_cast<size_t>(scale + gy * scale + yy) * m.w + x + gx * scale + xx] = 255;
            x += kAdvance * scale;
        }
        return m;
    }

    std::mutex _m;
    std::map<std::string, TTF_Font*> _open;
    bool _tried = false, _ready = false;
};

Fonts& fonts() {
    static Fonts f;
    return f;
}

bool isAscii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out{""};
    for (char ch : text) {
        if (ch == '\n') out.emplace_back();
        else out.back() += ch;
    }
    return out;
}

enum class Align { Left, Centre, Right };

// The lines of text at the largest size up to `size` at which they fit the box.
std::vector<Mask> fitText(const std::string& text, const std::string& lang, int size, float bw, float bh) {
    const std::string face = isAscii(text) ? "latin" : lang;
    const std::vector<std::string> lines = splitLines(text);
    int fit = 8;
    for (int s = size; s >= 8; s = s > 16 ? s * 9 / 10 : s - 1) {
        int widest = 0, total = 0;
        for (const std::string& l : lines) {
            const auto [w, h] = fonts().measure(l, face, s);
            widest = std::max(widest, w);
            total += h;
        }
        fit = s;
        if (widest <= bw && total <= bh + 2) break;
    }
    std::vector<Mask> masks;
    for (const std::string& l : lines) masks.push_back(fonts().line(l, face, fit));
    return masks;
}

int widthOf(const std::vector<Mask>& masks) {
    int w = 0;
    for (const Mask& m : masks) w = std::max(w, m.w);
    return w;
}

// Draws text inside the box, as large as `size` allows and shrunk until every line fits.
// Plain ASCII uses the Latin face; anything else the face of the caption's language.
void drawText(Canvas& cv, const std::string& text, const std::string& lang, int size, Rgb ink, Box box,
              Align align = Align::Centre, float alpha = 1.f) {
    if (text.empty() || box.x1 - box.x0 < 4 || box.y1 - box.y0 < 4) return;
    const std::vector<Mask> masks = fitText(text, lang, size, box.x1 - box.x0, box.y1 - box.y0);
    int total = 0;
    for (const Mask& m : masks) total += m.h;
    int y = static_cast<int>(std::lround(box.y0 + (box.y1 - box.y0 - total) / 2));
    for (const Mask& m : masks) {
        int x = align == Align::Left    ? static_cast<int>(box.x0)
                : align == Align::Right ? static_cast<int>(box.x1) - m.w
                                        : static_cast<int>(std::lround(box.x0 + (box.x1 - box.x0 - m.w) / 2));
        for (int yy = 0; yy < m.h; ++yy)
            for (int xx = 0; xx < m.w; ++xx) {
                const uint8_t a = m.a[static_cast<size_t>(yy) * m.w + xx];
                if (a) cv.blend(x + xx, y + yy, ink, alpha * a / 255.f);
            }
        y += m.h;
    }
}

// ---------------------------------------------------------------------------------------------
// Icons, drawn in a square box of side s centred at (cx, cy). `back` is the colour of cut-outs.

const std::set<std::string>& iconNames() {
    static const std::set<std::string> names = {
        "back", "next", "play", "send", "heart", "check", "close", "help", "reset", "share", "mail", "star", "person",
        "chat", "picture", "dots", "pencil", "lock", "film", "bell", "speaker", "globe", "grid", "home", "skip", "plus",
        // The characters' marks: shapes, not letters, so that no language reads one as an initial.
        "leaf", "diamond", "sun", "cloud", "drop", "snow", "flower", "note", "moon"};
    return names;
}

void drawIcon(Canvas& cv, const std::string& name, float cx, float cy, float s, Rgb c, Rgb back) {
    auto u = [&](float x, float y) { return P{cx + x * s, cy + y * s}; };
    const float sw = std::max(2.f, s * 0.12f);
    if (name == "back") {
        polyline(cv, {u(0.12f, -0.3f), u(-0.16f, 0.f), u(0.12f, 0.3f)}, sw * 1.2f, c);
    } else if (name == "next") {
        polyline(cv, {u(-0.12f, -0.3f), u(0.16f, 0.f), u(-0.12f, 0.3f)}, sw * 1.2f, c);
    } else if (name == "play") {
        polygon(cv, {u(-0.22f, -0.32f), u(0.32f, 0.f), u(-0.22f, 0.32f)}, c);
    } else if (name == "skip") {
        polygon(cv, {u(-0.38f, -0.28f), u(0.f, 0.f), u(-0.38f, 0.28f)}, c);
        polygon(cv, {u(0.f, -0.28f), u(0.38f, 0.f), u(0.f, 0.28f)}, c);
    } else if (name == "send") {
        polygon(cv, {u(-0.42f, -0.02f), u(0.42f, -0.36f), u(0.1f, 0.4f), u(-0.02f, 0.1f)}, c);
        segment(cv, u(-0.02f, 0.1f), u(0.3f, -0.24f), sw * 0.5f, back);
    } else if (name == "heart") {
        polygon(cv, heartPoints(cx, cy, s * 0.9f), c);
    } else if (name == "check") {
        polyline(cv, {u(-0.3f, 0.f), u(-0.08f, 0.22f), u(0.32f, -0.24f)}, sw * 1.2f, c);
    } else if (name == "close") {
        segment(cv, u(-0.26f, -0.26f), u(0.26f, 0.26f), sw, c);
        segment(cv, u(0.26f, -0.26f), u(-0.26f, 0.26f), sw, c);
    } else if (name == "plus") {
        segment(cv, u(0.f, -0.3f), u(0.f, 0.3f), sw, c);
        segment(cv, u(-0.3f, 0.f), u(0.3f, 0.f), sw, c);
    } else if (name == "help") {
        ring(cv, cx, cy, s * 0.4f, sw * 0.7f, c);
        polyline(cv, arcPoints(cx, cy - s * 0.08f, s * 0.13f, -kPi * 1.05f, kPi * 0.45f, 16), sw * 0.8f, c);
        segment(cv, u(0.045f, 0.03f), u(0.f, 0.1f), sw * 0.8f, c);
        circle(cv, cx, cy + s * 0.24f, sw * 0.5f, c);
    } else if (name == "reset") {
        std::vector<P> arc = arcPoints(cx, cy, s * 0.3f, -kPi * 0.35f, kPi * 1.35f);
        polyline(cv, arc, sw, c);
        const P end = arc.front();
        polygon(cv, {P{end.x - s * 0.2f, end.y - s * 0.02f}, P{end.x + s * 0.1f, end.y - s * 0.12f}, P{end.x + s * 0.02f, end.y + s * 0.16f}}, c);
    } else if (name == "share") {
        segment(cv, u(0.24f, -0.26f), u(-0.22f, 0.f), sw * 0.6f, c);
        segment(cv, u(0.24f, 0.26f), u(-0.22f, 0.f), sw * 0.6f, c);
        circle(cv, cx + s * 0.24f, cy - s * 0.26f, s * 0.12f, c);
        circle(cv, cx - s * 0.22f, cy, s * 0.12f, c);
        circle(cv, cx + s * 0.24f, cy + s * 0.26f, s * 0.12f, c);
    } else if (name == "mail") {
        roundRectStroke(cv, cx - s * 0.42f, cy - s * 0.28f, cx + s * 0.42f, cy + s * 0.28f, s * 0.06f, sw * 0.7f, c);
        polyline(cv, {u(-0.38f, -0.22f), u(0.f, 0.06f), u(0.38f, -0.22f)}, sw * 0.7f, c);
    } else if (name == "star") {
        std::vector<P> pts;
        for (int i = 0; i < 10; ++i) {
            const float a = -kPi / 2 + kPi * i / 5;
            const float r = (i % 2 ? 0.2f : 0.46f) * s;
            pts.push_back({cx + r * std::cos(a), cy + s * 0.04f + r * std::sin(a)});
        }
        polygon(cv, pts, c);
    } else if (name == "person") {
        circle(cv, cx, cy - s * 0.17f, s * 0.17f, c);
        const float x0 = cx - s * 0.32f, y0 = cy + s * 0.06f, x1 = cx + s * 0.32f, y1 = cy + s * 0.42f;
        paint(cv, {x0, y0, x1, y1}, [=](P p) { return std::max(sdEllipse(p, cx, y1, s * 0.32f, s * 0.36f), p.y - y1); }, c);
    } else if (name == "chat") {
        roundRect(cv, cx - s * 0.42f, cy - s * 0.34f, cx + s * 0.42f, cy + s * 0.2f, s * 0.18f, c);
        polygon(cv, {u(-0.22f, 0.1f), u(-0.3f, 0.42f), u(0.04f, 0.14f)}, c);
        for (int i = -1; i <= 1; ++i) circle(cv, cx + i * s * 0.2f, cy - s * 0.07f, s * 0.055f, back);
    } else if (name == "picture") {
        roundRectStroke(cv, cx - s * 0.42f, cy - s * 0.32f, cx + s * 0.42f, cy + s * 0.32f, s * 0.06f, sw * 0.7f, c);
        polygon(cv, {u(-0.34f, 0.26f), u(-0.1f, -0.04f), u(0.06f, 0.14f), u(0.18f, 0.02f), u(0.34f, 0.26f)}, c);
        circle(cv, cx + s * 0.18f, cy - s * 0.14f, s * 0.07f, c);
    } else if (name == "dots") {
        for (int i = -1; i <= 1; ++i) circle(cv, cx + i * s * 0.28f, cy, s * 0.09f, c);
    } else if (name == "pencil") {
        segment(cv, u(-0.18f, 0.18f), u(0.26f, -0.26f), s * 0.18f, c);
        polygon(cv, {u(-0.25f, 0.07f), u(-0.07f, 0.25f), u(-0.34f, 0.34f)}, c);
    } else if (name == "lock") {
        polyline(cv, arcPoints(cx, cy - s * 0.06f, s * 0.18f, kPi, 2 * kPi, 16), sw, c);
        segment(cv, u(-0.18f, -0.06f), u(-0.18f, 0.05f), sw, c);
        segment(cv, u(0.18f, -0.06f), u(0.18f, 0.05f), sw, c);
        roundRect(cv, cx - s * 0.3f, cy + s * 0.02f, cx + s * 0.3f, cy + s * 0.42f, s * 0.06f, c);
        circle(cv, cx, cy + s * 0.2f, s * 0.06f, back);
    } else if (name == "film") {
        roundRect(cv, cx - s * 0.42f, cy - s * 0.3f, cx + s * 0.42f, cy + s * 0.3f, s * 0.08f, c);
        polygon(cv, {u(-0.12f, -0.16f), u(0.18f, 0.f), u(-0.12f, 0.16f)}, back);
    } else if (name == "bell") {
        std::vector<P> pts = arcPoints(cx, cy - s * 0.08f, s * 0.24f, kPi, 2 * kPi, 16);
        pts.push_back(u(0.26f, 0.16f));
        pts.push_back(u(0.36f, 0.26f));
        pts.push_back(u(-0.36f, 0.26f));
        pts.push_back(u(-0.26f, 0.16f));
        polygon(cv, pts, c);
        circle(cv, cx, cy + s * 0.34f, s * 0.08f, c);
        circle(cv, cx, cy - s * 0.36f, s * 0.05f, c);
    } else if (name == "speaker") {
        polygon(cv, {u(-0.4f, -0.12f), u(-0.2f, -0.12f), u(0.04f, -0.34f), u(0.04f, 0.34f), u(-0.2f, 0.12f), u(-0.4f, 0.12f)}, c);
        polyline(cv, arcPoints(cx + s * 0.04f, cy, s * 0.18f, -kPi * 0.3f, kPi * 0.3f, 10), sw * 0.6f, c);
        polyline(cv, arcPoints(cx + s * 0.04f, cy, s * 0.32f, -kPi * 0.3f, kPi * 0.3f, 12), sw * 0.6f, c);
    } else if (name == "globe") {
        ring(cv, cx, cy, s * 0.4f, sw * 0.6f, c);
        paint(cv, {cx - s * 0.2f, cy - s * 0.42f, cx + s * 0.2f, cy + s * 0.42f},
              [=](P p) { return std::fabs(sdEllipse(p, cx, cy, s * 0.17f, s * 0.4f)) - sw * 0.3f; }, c);
        segment(cv, u(-0.4f, 0.f), u(0.4f, 0.f), sw * 0.6f, c);
        segment(cv, u(0.f, -0.4f), u(0.f, 0.4f), sw * 0.6f, c);
    } else if (name == "grid") {
        for (int i = 0; i < 4; ++i) {
            const float x = cx + (i % 2 ? 0.04f : -0.38f) * s, y = cy + (i / 2 ? 0.04f : -0.38f) * s;
            roundRect(cv, x, y, x + s * 0.34f, y + s * 0.34f, s * 0.08f, c);
        }
    } else if (name == "leaf") {
        std::vector<P> pts = arcPoints(cx + s * 0.3f, cy + s * 0.3f, s * 0.6f, kPi * 1.02f, kPi * 1.48f, 14);
        const std::vector<P> back2 = arcPoints(cx - s * 0.3f, cy - s * 0.3f, s * 0.6f, kPi * 0.02f, kPi * 0.48f, 14);
        pts.insert(pts.end(), back2.begin(), back2.end());
        polygon(cv, pts, c);
        segment(cv, u(-0.24f, 0.24f), u(0.16f, -0.16f), sw * 0.45f, back);
    } else if (name == "diamond") {
        polygon(cv, {u(0.f, -0.44f), u(0.34f, 0.f), u(0.f, 0.44f), u(-0.34f, 0.f)}, c);
    } else if (name == "sun") {
        circle(cv, cx, cy, s * 0.2f, c);
        for (int i = 0; i < 8; ++i) {
            const float a = kPi * i / 4;
            segment(cv, P{cx + s * 0.3f * std::cos(a), cy + s * 0.3f * std::sin(a)},
                    P{cx + s * 0.42f * std::cos(a), cy + s * 0.42f * std::sin(a)}, sw * 0.8f, c);
        }
    } else if (name == "cloud") {
        circle(cv, cx - s * 0.18f, cy + s * 0.02f, s * 0.18f, c);
        circle(cv, cx + s * 0.06f, cy - s * 0.1f, s * 0.24f, c);
        circle(cv, cx + s * 0.26f, cy + s * 0.06f, s * 0.16f, c);
        roundRect(cv, cx - s * 0.36f, cy + s * 0.02f, cx + s * 0.42f, cy + s * 0.22f, s * 0.1f, c);
    } else if (name == "drop") {
        circle(cv, cx, cy + s * 0.12f, s * 0.26f, c);
        polygon(cv, {u(0.f, -0.44f), u(0.24f, 0.04f), u(-0.24f, 0.04f)}, c);
    } else if (name == "snow") {
        for (int i = 0; i < 3; ++i) {
            const float a = kPi * i / 3 + kPi / 2;
            const float dx = std::cos(a) * s * 0.4f, dy = std::sin(a) * s * 0.4f;
            segment(cv, P{cx - dx, cy - dy}, P{cx + dx, cy + dy}, sw * 0.8f, c);
        }
        circle(cv, cx, cy, s * 0.1f, c);
    } else if (name == "flower") {
        for (int i = 0; i < 5; ++i) {
            const float a = -kPi / 2 + 2 * kPi * i / 5;
            circle(cv, cx + s * 0.22f * std::cos(a), cy + s * 0.22f * std::sin(a), s * 0.16f, c);
        }
        circle(cv, cx, cy, s * 0.1f, back);
    } else if (name == "note") {
        paint(cv, {cx - s * 0.4f, cy, cx + s * 0.1f, cy + s * 0.45f}, [=](P p) { return sdEllipse(p, cx - s * 0.14f, cy + s * 0.26f, s * 0.17f, s * 0.13f); }, c);
        segment(cv, u(0.01f, 0.26f), u(0.01f, -0.38f), sw * 0.7f, c);
        polyline(cv, {u(0.01f, -0.38f), u(0.26f, -0.22f), u(0.26f, -0.06f)}, sw * 0.7f, c);
    } else if (name == "moon") {
        circle(cv, cx, cy, s * 0.36f, c);
        circle(cv, cx + s * 0.18f, cy - s * 0.1f, s * 0.3f, back);
    } else if (name == "home") {
        polygon(cv, {u(0.f, -0.4f), u(0.42f, -0.02f), u(-0.42f, -0.02f)}, c);
        roundRect(cv, cx - s * 0.28f, cy - s * 0.06f, cx + s * 0.28f, cy + s * 0.36f, s * 0.03f, c);
        roundRect(cv, cx - s * 0.08f, cy + s * 0.12f, cx + s * 0.08f, cy + s * 0.36f, s * 0.02f, back);
    }
}

// ---------------------------------------------------------------------------------------------
// Pictures

struct Character {
    Rgb color;
    std::string mark;  // an icon name
    std::map<std::string, std::string> names;  // by caption language, "en" for Latin captions
};

struct Picture {
    std::string path;
    int w = 0, h = 0;
    std::string kind;
    Rgb color;
    bool hasColor = false;
    Rgb color2;
    bool hasColor2 = false;
    bool hasBackground = false;
    Rgb background;
    bool hasColor3 = false;
    Rgb color3;  // card: the fill of the answer fields under "split"
    std::string label;    // legacy kinds: drawn centred when set
    std::string nameTag;  // legacy kinds: the file name in a corner, when asked for
    std::string caption;  // resolved for this copy
    std::string lang = "ja";
    std::string icon, part, tail, style, shape, at, edge;
    bool pressed = false, locked = false;
    int frame = 1, number = 1;
    int chara = -1;  // 0 to 9, or -1 for none
    float alpha = 1.f, radius = -1.f;
    int band = 0;
    std::string bandCaption;
    int split = 0;
    int fields = 2;  // card: answer fields side by side under "split"
    Character person;
    // card: a drawn close button over the screen's own transparent close area, and body text.
    bool hasClose = false;
    Box close{0, 0, 0, 0};
    std::string closeCaption, body;
    // celebrate: where each character's portrait stands, and the caption's box.
    std::vector<P> spots;
    float spotRadius = 0;
    bool hasCaptionBox = false;
    Box captionBox{0, 0, 0, 0};
    bool hasHeartBox = false;
    Box heartBox{0, 0, 0, 0};  // celebrate: the box its heart fills, instead of the centre
    const std::vector<Character>* cast = nullptr;
    bool castRow = false;
    // scene: the sky ("day", "sunset", "night", "morning"; else chosen by number) and an
    // extra figure ("cat").
    std::string sky, figure;
};

const Rgb kInk{51, 51, 51};

// Icon and caption inside the box: an icon alone or a caption alone is centred; both stand
// side by side in a wide box and one above the other in a tall one.
void decorate(Canvas& cv, const Picture& p, Box box, Rgb ink, Rgb back, int textSize) {
    const float bw = box.x1 - box.x0, bh = box.y1 - box.y0;
    const bool icon = !p.icon.empty(), text = !p.caption.empty();
    if (icon && !text) {
        const float s = std::min(bw, bh) * 0.62f;
        drawIcon(cv, p.icon, (box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2, s, ink, back);
    } else if (text && !icon) {
        drawText(cv, p.caption, p.lang, textSize, ink, box);
    } else if (icon && text) {
        if (bh >= 90 && bw < bh * 2.2f) {
            const float s = bh * 0.36f;
            drawIcon(cv, p.icon, (box.x0 + box.x1) / 2, box.y0 + bh * 0.36f, s, ink, back);
            drawText(cv, p.caption, p.lang, textSize, ink, {box.x0, box.y0 + bh * 0.62f, box.x1, box.y1 - bh * 0.04f});
        } else {
            // Icon and caption side by side, centred as one group.
            const float s = std::min(bh * 0.62f, 40.f);
            const float gap = s * 0.3f;
            const std::vector<Mask> masks = fitText(p.caption, p.lang, textSize, bw - s - gap, bh);
            const float tw = static_cast<float>(widthOf(masks));
            const float left = box.x0 + (bw - (s + gap + tw)) / 2;
            drawIcon(cv, p.icon, left + s / 2, (box.y0 + box.y1) / 2, s, ink, back);
            drawText(cv, p.caption, p.lang, textSize, ink, {left + s + gap - 1, box.y0, left + s + gap + tw + 1, box.y1});
        }
    }
}

// ---- legacy kinds ----

// A small tag with the file name in the top-left corner, for pictures that show nothing else.
void drawNameTag(Canvas& cv, const std::string& name) {
    if (name.empty() || cv.h < 24 || cv.w < 24) return;
    const int len = static_cast<int>(std::min<size_t>(name.size(), static_cast<size_t>((cv.w - 6) / kAdvance)));
    cv.fill(2, 2, 4 + len * kAdvance, 4 + kLineH, kWhite, 200);
    for (int i = 0; i < len; ++i) cv.glyph(name[static_cast<size_t>(i)], 3 + i * kAdvance, 4, 1, Rgb{90, 90, 90});
}

void renderLegacy(Canvas& cv, const Picture& p) {
    const bool label = p.h >= 24 && !p.label.empty();
    if (p.kind == "solid") {
        cv.fill(0, 0, p.w, p.h, p.color, 255);
        if (p.w > 2 && p.h > 2) cv.border(1, darker(p.color, 0.7));
        if (label) drawText(cv, p.label, p.lang, 28, contrastOn(p.color), {4, 4, p.w - 4.f, p.h - 4.f});
    } else {
        const int t = p.kind == "nine" ? std::max(1, std::min(p.w, p.h) / 3) : 2;
        cv.fill(0, 0, p.w, p.h, p.color, 64);
        cv.border(t, darker(p.color, 0.6));
        if (label) drawText(cv, p.label, p.lang, 28, darker(p.color, 0.45), {t + 3.f, t + 3.f, p.w - t - 3.f, p.h - t - 3.f});
    }
    drawNameTag(cv, p.nameTag);
}

// ---- gradient: backgrounds, header and footer bars, panels ----

void renderGradient(Canvas& cv, const Picture& p) {
    const Rgb top = p.color, bottom = p.hasColor2 ? p.color2 : darker(p.color, 0.92);
    cv.gradient(top, bottom);
    const Rgb line = darker(mix(top, bottom, 0.5), 0.8);
    if (p.edge == "top" || p.edge == "both") cv.fill(0, 0, p.w, 2, line, 255);
    if (p.edge == "bottom" || p.edge == "both") cv.fill(0, p.h - 2, p.w, p.h, line, 255);
    if (p.edge == "gloss") cv.fill(0, 0, p.w, 1, lighter(top, 0.6), 255);
    const Rgb ink = contrastOn(mix(top, bottom, 0.5));
    if (p.at == "left") drawText(cv, p.caption, p.lang, p.h * 6 / 10, ink, {24, 0, p.w - 24.f, static_cast<float>(p.h)}, Align::Left);
    else if (p.at == "top") decorate(cv, p, {16, 12, p.w - 16.f, 12 + std::min(60.f, p.h * 0.2f)}, ink, top, 34);
    else decorate(cv, p, {8, 4, p.w - 8.f, p.h - 4.f}, ink, top, 34);
}

// ---- bubble: the caps and the one-pixel middle of a chat bubble ----
// The body leaves a strip for the tail on its side; the tail sits in the top cap, so the
// caps and the middle share one outline when stacked.

constexpr float kTail = 14.f, kBubbleRadius = 18.f, kOutline = 1.6f;

void renderBubble(Canvas& cv, const Picture& p) {
    const float x0 = p.tail == "left" ? kTail : 0.f;
    const float x1 = p.tail == "right" ? p.w - kTail : static_cast<float>(p.w);
    const Rgb fill = p.color;
    const Rgb line = p.hasColor2 ? p.color2 : darker(fill, 0.82);
    float top = 0, bottom = static_cast<float>(p.h);
    if (p.part == "top") bottom = p.h + 60.f;
    else if (p.part == "under") top = -60.f;
    else {
        top = -60.f;
        bottom = p.h + 60.f;
    }
    std::vector<P> tail;
    if (p.part == "top" && p.tail == "left") tail = {{0.5f, 1.f}, {x0 + 16.f, 1.f}, {x0 + 1.f, 17.f}};
    if (p.part == "top" && p.tail == "right") tail = {{p.w - 0.5f, 1.f}, {x1 - 16.f, 1.f}, {x1 - 1.f, 17.f}};
    auto sdf = [&](P q) {
        float d = sdRoundRect(q, x0, top, x1, bottom, kBubbleRadius);
        if (!tail.empty()) d = std::min(d, sdPolygon(q, tail));
        return d;
    };
    paint(cv, {0, 0, static_cast<float>(p.w), static_cast<float>(p.h)}, sdf, line);
    paint(cv, {0, 0, static_cast<float>(p.w), static_cast<float>(p.h)}, [&](P q) { return sdf(q) + kOutline; }, fill);
}

void drawPortrait(Canvas& cv, const Picture& p, float cx, float cy, float radius);

// ---- card: chat cards, panels, pop-ups, dialogs ----

void renderCard(Canvas& cv, const Picture& p) {
    const float W = static_cast<float>(p.w), H = static_cast<float>(p.h);
    float x0 = 1, x1 = W - 1;
    const float y0 = 1, y1 = H - 1;
    if (p.tail == "left") x0 = 12;
    if (p.tail == "right") x1 = W - 12;
    const float r = p.radius >= 0 ? p.radius : std::min(18.f, std::min(W, H) / 4);
    const Rgb fill = p.color;
    const Rgb line = p.hasColor2 ? p.color2 : darker(fill, 0.78);
    const float lw = std::min(W, H) >= 60 ? 2.5f : 1.5f;
    std::vector<P> tail;
    if (p.tail == "left") tail = {{0.5f, 10.f}, {x0 + 4.f, 6.f}, {x0 + 4.f, 30.f}};
    if (p.tail == "right") tail = {{W - 0.5f, 10.f}, {x1 - 4.f, 6.f}, {x1 - 4.f, 30.f}};
    auto sdf = [&](P q) {
        float d = sdRoundRect(q, x0, y0, x1, y1, r);
        if (!tail.empty()) d = std::min(d, sdPolygon(q, tail));
        return d;
    };
    const Box all{0, 0, W, H};
    if (p.alpha >= 1.f) {
        // A faint drop shadow under opaque cards.
        paint(cv, all, [&](P q) { return sdRoundRect(q, x0, y0 + 2, x1, y1 + 1, r); }, Rgb{0, 0, 0}, 0.18f);
    }
    paint(cv, all, sdf, line, std::max(p.alpha, 0.85f));
    paint(cv, all, [&](P q) { return sdf(q) + lw; }, fill, p.alpha);
    if (p.style == "accent") {
        // A coloured band down the left edge marks the card's kind.
        paint(cv, all, [&](P q) { return std::max(sdf(q) + lw, q.x - (x0 + 12.f)); }, line);
    }
    if (p.split > 0) {
        if (p.hasColor3)
            paint(cv, all, [&](P q) { return std::max(sdf(q) + lw, H - p.split - q.y); }, p.color3);
        const Rgb div = p.hasColor3 ? lighter(p.color3, 0.25) : mix(fill, line, 0.6);
        cv.fill(static_cast<int>(x0 + lw), static_cast<int>(H - p.split), static_cast<int>(x1 - lw), static_cast<int>(H - p.split + 2), div, 255);
        if (p.fields > 1)
            cv.fill(p.w / 2 - 1, static_cast<int>(H - p.split), p.w / 2 + 1, static_cast<int>(y1 - lw), div, 255);
    }
    if (p.band > 0) {
        const float by = H - p.band;
        paint(cv, all, [&](P q) { return std::max(sdf(q) + lw, by - q.y); }, mix(fill, line, 0.35));
        drawText(cv, p.bandCaption, p.lang, std::min(26, p.band * 6 / 10), contrastOn(mix(fill, line, 0.35)), {x0, by, x1, y1});
    }
    const Rgb ink = p.style == "light" ? darker(line, 0.8) : contrastOn(fill);
    const float pad = std::max(6.f, r * 0.6f);
    const float bodyBottom = H - std::max(p.band, p.split);
    if (p.hasClose) {
        // The close button the screen lays its transparent close area over: a tap there is
        // what closes the card, so the picture shows a button exactly there.
        const Box c = p.close;
        const float cr = (c.y1 - c.y0) / 2;
        const Rgb face = darker(line, 0.85);
        roundRect(cv, c.x0, c.y0, c.x1, c.y1, cr, face);
        Picture mark = p;
        mark.icon = "close";
        mark.caption = p.closeCaption;
        decorate(cv, mark, {c.x0 + cr * 0.6f, c.y0 + 2, c.x1 - cr * 0.6f, c.y1 - 2}, contrastOn(face), face, 20);
    }
    if (!p.body.empty()) {
        const float top = y0 + pad + std::min(100.f, H * 0.2f) + 10;
        // With "castRow", the cast in a row of small portraits over the message.
        const float pr = std::min(24.f, (x1 - x0 - 2 * pad) / 22);
        float textTop = top;
        if (p.castRow && p.cast) {
            const float rowY = top + pr + 10;
            Picture one = p;
            one.icon.clear();
            for (size_t i = 0; i < p.cast->size(); ++i) {
                one.person = (*p.cast)[i];
                drawPortrait(cv, one, W / 2 + (static_cast<float>(i) - (p.cast->size() - 1) / 2.f) * pr * 2.2f, rowY, pr);
            }
            textTop = rowY + pr + 20;
        }
        drawText(cv, p.body, p.lang, p.castRow ? 34 : 60, ink, {x0 + pad, textTop, x1 - pad, bodyBottom - pad});
    }
    if (p.at == "top") decorate(cv, p, {x0 + pad, y0 + pad, x1 - pad, y0 + pad + std::min(100.f, H * 0.2f)}, ink, fill, 32);
    else if (p.at == "right") decorate(cv, p, {W * 0.42f, y0 + pad, x1 - pad, bodyBottom - H * 0.3f}, ink, fill, 30);
    else if (p.at == "corner") decorate(cv, p, {x1 - pad - 36, y0 + pad, x1 - pad, y0 + pad + 36}, line, fill, 20);
    else if (p.at == "topleft") decorate(cv, p, {x0 + pad, y0 + pad, x0 + pad + 40, y0 + pad + 40}, line, fill, 20);
    else decorate(cv, p, {x0 + pad, y0 + pad, x1 - pad, bodyBottom - pad}, ink, fill, std::min(40, p.h / 2));
}

// ---- button: pills and rounded buttons; the pressed look is darker and sunk ----

void renderButton(Canvas& cv, const Picture& p) {
    const float W = static_cast<float>(p.w), H = static_cast<float>(p.h);
    Rgb base = p.locked ? grey(p.color) : p.color;
    const bool outline = p.style == "outline";
    const bool tab = p.style == "tab";
    const float sink = p.pressed ? std::min(3.f, H / 20) : 0.f;
    float r = p.radius >= 0 ? p.radius : (p.shape == "round" ? std::min(18.f, H / 3) : H / 2);
    if (p.shape == "circle") r = std::min(W, H) / 2;
    float x0 = 1, y0 = 1 + sink, x1 = W - 1, y1 = H - 1;
    if (p.shape == "circle") {
        const float d = std::min(W, H) - 2;
        x0 = (W - d) / 2;
        x1 = x0 + d;
        y0 = (H - d) / 2 + sink;
        y1 = (H + d) / 2;
    }
    Rgb fill, line, ink;
    if (tab) {
        fill = p.pressed ? lighter(base, 0.78) : Rgb{250, 250, 252};
        line = p.pressed ? base : Rgb{225, 225, 230};
        ink = p.pressed ? darker(base, 0.85) : Rgb{150, 150, 158};
        cv.fill(0, 0, p.w, p.h, fill, 255);
        cv.fill(0, 0, p.w, p.pressed ? 5 : 1, line, 255);
        cv.fill(p.w - 1, 0, p.w, p.h, Rgb{232, 232, 236}, 255);
        decorate(cv, p, {6, 10, W - 6, H - 8}, ink, fill, 24);
        return;
    }
    if (p.style == "switch") {
        // A toggle: "pressed" is the on state, its knob on the right.
        fill = p.pressed ? base : Rgb{200, 205, 210};
        roundRect(cv, x0, y0, x1, y1, r, darker(fill, 0.85));
        roundRect(cv, x0 + 1.5f, y0 + 1.5f, x1 - 1.5f, y1 - 1.5f, r - 1.5f, fill);
        const float kr = (y1 - y0) / 2 - 4;
        const float kx = p.pressed ? x1 - 4 - kr : x0 + 4 + kr;
        circle(cv, kx, (y0 + y1) / 2 + 1.5f, kr, Rgb{0, 0, 0}, 0.2f);
        circle(cv, kx, (y0 + y1) / 2, kr, kWhite);
        return;
    }
    if (p.style == "flat") {
        // One fill whatever the state; the pressed look comes from the sink and the shadow.
        fill = base;
        line = darker(base, 0.85);
        ink = contrastOn(fill);
    } else if (outline) {
        fill = p.pressed ? darker(base, 0.88) : kWhite;
        line = p.pressed ? darker(base, 0.7) : base;
        ink = p.pressed ? kWhite : darker(base, 0.8);
    } else {
        fill = p.pressed ? darker(base, 0.78) : base;
        line = darker(base, p.pressed ? 0.62 : 0.8);
        ink = contrastOn(fill);
    }
    if (p.hasColor2) line = p.color2;
    const Box all{0, 0, W, H};
    if (!p.pressed && H >= 30) paint(cv, all, [&](P q) { return sdRoundRect(q, x0, y0 + 2, x1, y1 + 1, r); }, Rgb{0, 0, 0}, 0.2f);
    roundRect(cv, x0, y0, x1, y1 - (p.pressed || H < 30 ? 0 : 2), r, line);
    const float lw = H >= 40 ? 2.5f : 1.5f;
    paint(cv, all, [&](P q) { return sdRoundRect(q, x0 + lw, y0 + lw, x1 - lw, y1 - lw - (p.pressed || H < 30 ? 0 : 2), r - lw); },
          fill);
    if (!p.pressed && !outline && p.style != "flat" && H >= 30) {
        // Gloss on the upper half.
        paint(cv, all,
              [&](P q) {
                  return std::max(sdRoundRect(q, x0 + lw + 2, y0 + lw + 1, x1 - lw - 2, y1 - lw - 2, r - lw - 2), q.y - (y0 + (y1 - y0) * 0.45f));
              },
              kWhite, 0.22f);
    }
    if (p.pressed && !outline) {
        // An inner shadow along the top edge reads as pushed in.
        paint(cv, all, [&](P q) { return std::max(sdRoundRect(q, x0 + lw, y0 + lw, x1 - lw, y1 - lw, r - lw), q.y - (y0 + lw + 4)); },
              Rgb{0, 0, 0}, 0.18f);
    }
    Picture deco = p;
    if (p.locked) deco.icon = "lock";
    if (deco.caption.empty() && !deco.icon.empty()) {
        // An icon alone fills most of the button.
        const float s = std::min(x1 - x0, y1 - y0) * (p.shape == "circle" ? 0.58f : 0.5f);
        drawIcon(cv, deco.icon, (x0 + x1) / 2, (y0 + y1) / 2, s, ink, fill);
        return;
    }
    const float pad = std::max(4.f, std::min(r * 0.5f, 18.f));
    decorate(cv, deco, {x0 + pad, y0 + 2, x1 - pad, y1 - 2}, ink, fill, std::min(34, static_cast<int>(H * 0.42f)));
}

// ---- caption: text alone on a transparent picture (row titles, read mark) ----

void renderCaption(Canvas& cv, const Picture& p) {
    const Align a = p.at == "left" ? Align::Left : p.at == "right" ? Align::Right : Align::Centre;
    if (!p.icon.empty()) {
        const float s = p.h * 0.7f;
        drawIcon(cv, p.icon, s * 0.6f, p.h / 2.f, s, p.color, kWhite);
        drawText(cv, p.caption, p.lang, p.h * 6 / 10, p.color, {s * 1.3f, 0, static_cast<float>(p.w), static_cast<float>(p.h)}, a);
    } else {
        drawText(cv, p.caption, p.lang, p.h * 7 / 10, p.color, {0, 0, static_cast<float>(p.w), static_cast<float>(p.h)}, a);
    }
}

// ---- portrait: a circle in the character's colour with its mark ----

void drawPortrait(Canvas& cv, const Picture& p, float cx, float cy, float radius) {
    const Rgb base = p.locked ? grey(p.person.color) : p.person.color;
    paint(cv, {cx - radius, cy - radius, cx + radius, cy + radius + 3}, [=](P q) { return sdCircle(q, cx, cy + 2, radius); },
          Rgb{0, 0, 0}, 0.18f);
    circle(cv, cx, cy, radius, kWhite);
    const float inner = radius - std::max(2.f, radius * 0.07f);
    paint(cv, {cx - inner, cy - inner, cx + inner, cy + inner}, [=](P q) { return sdCircle(q, cx, cy, inner); }, base);
    paint(cv, {cx - inner, cy - inner, cx + inner, cy},
          [=](P q) { return std::max(sdCircle(q, cx, cy, inner - 1), sdCircle(q, cx, cy + inner * 0.9f, inner * 1.25f) * -1.f); },
          lighter(base, 0.5), 0.35f);
    const Rgb ink = kWhite;
    if (p.locked) {
        drawIcon(cv, "lock", cx, cy, inner * 1.1f, lighter(base, 0.75), base);
    } else if (!p.icon.empty()) {
        drawIcon(cv, p.icon, cx, cy, inner * 1.1f, ink, base);
    } else {
        drawIcon(cv, p.person.mark, cx, cy, inner * 1.5f, ink, base);
    }
}

void renderPortrait(Canvas& cv, const Picture& p) {
    if (p.w == p.h) {
        if (p.hasBackground) cv.fill(0, 0, p.w, p.h, p.background, 255);
        drawPortrait(cv, p, p.w / 2.f, p.h / 2.f, p.w / 2.f - 1.5f);
        // Later icon variants wear a badge, so that a change of icon shows in every list.
        const float br = p.w * 0.16f, bx = p.w - br - 1, by = p.h - br - 1;
        if (p.number >= 2 && !p.locked) {
            circle(cv, bx, by, br, kWhite);
            drawIcon(cv, p.number == 2 ? "heart" : "star", bx, by, br * 1.5f, p.number == 2 ? Rgb{240, 96, 128} : Rgb{240, 176, 48}, kWhite);
        }
        return;
    }
    // A wide picture: the portrait on a soft backdrop of the character's colour, name below.
    const Rgb base = p.locked ? grey(p.person.color) : p.person.color;
    cv.gradient(lighter(base, 0.75), lighter(base, 0.45));
    for (int i = 0; i < 9; ++i) {
        const float x = p.w * (0.08f + 0.105f * i), y = p.h * (0.15f + 0.6f * ((i * 37) % 10) / 10.f);
        circle(cv, x, y, p.h * 0.03f, kWhite, 0.35f);
    }
    const float rad = std::min(p.w, p.h) * 0.3f;
    drawPortrait(cv, p, p.w / 2.f, p.h * 0.42f, rad);
    if (!p.caption.empty()) drawText(cv, p.caption, p.lang, 34, darker(base, 0.5), {0, p.h * 0.42f + rad + 8, static_cast<float>(p.w), p.h - 8.f});
}

// ---- heart: the meter, the end heart and the flashes and bursts ----

void renderHeart(Canvas& cv, const Picture& p) {
    const float W = static_cast<float>(p.w), H = static_cast<float>(p.h);
    const float cx = W / 2, cy = H / 2 + H * 0.02f;
    const Rgb c = p.color;
    const Rgb deep = darker(c, 0.75);
    auto heart = [&](float x, float y, float size, Rgb col, float a) { polygon(cv, heartPoints(x, y, size), col, a); };
    auto glossy = [&](float x, float y, float size, float a) {
        heart(x, y, size, deep, a);
        heart(x, y - size * 0.01f, size * 0.9f, c, a);
        circle(cv, x - size * 0.2f, y - size * 0.18f, size * 0.09f, kWhite, 0.7f * a);
    };
    if (p.style == "frame") {
        const std::vector<P> pts = heartPoints(cx, cy, W * 0.92f);
        polygon(cv, pts, kWhite, 0.35f);
        Box b = boundsOf(pts);
        paint(cv, {b.x0 - 3, b.y0 - 3, b.x1 + 3, b.y1 + 3}, [&](P q) { return std::fabs(sdPolygon(q, pts)) - 2.6f; }, deep);
    } else if (p.style == "fill") {
        glossy(cx, cy, W * 0.86f, 1.f);
    } else if (p.style == "end") {
        glossy(cx, cy, W * (0.78f + 0.06f * p.frame), 1.f);
        for (int i = 0; i < p.frame * 2; ++i) {
            const float a = kPi * 2 * i / (p.frame * 2) - kPi / 2;
            const float rr = W * 0.42f;
            const float sx = cx + rr * std::cos(a), sy = cy + rr * std::sin(a) * 0.9f;
            segment(cv, P{sx - 4, sy}, P{sx + 4, sy}, 2.f, kWhite);
            segment(cv, P{sx, sy - 4}, P{sx, sy + 4}, 2.f, kWhite);
        }
    } else if (p.style == "flash") {
        const float grow = 0.7f + 0.13f * p.frame;
        const float a = 1.f - 0.28f * (p.frame - 1);
        const std::vector<P> pts = heartPoints(cx, cy, W * grow);
        Box b = boundsOf(pts);
        paint(cv, {b.x0 - 8, b.y0 - 8, b.x1 + 8, b.y1 + 8}, [&](P q) { return std::fabs(sdPolygon(q, pts)) - 5.f; }, lighter(c, 0.4f), 0.5f * a);
        polygon(cv, pts, lighter(c, 0.55f), 0.75f * a);
        circle(cv, cx - W * grow * 0.2f, cy - W * grow * 0.18f, W * 0.06f, kWhite, a);
    } else if (p.style == "burst") {
        // One heart breaks into small ones that fly outwards and fade.
        const int f = p.frame;
        if (f == 1) glossy(cx, cy, W * 0.7f, 1.f);
        if (f == 2) glossy(cx, cy, W * 0.45f, 0.85f);
        const float dist = W * (f == 1 ? 0.3f : f == 2 ? 0.36f : 0.42f);
        const float size = W * (f == 1 ? 0.14f : f == 2 ? 0.2f : 0.16f);
        const float a = f == 3 ? 0.6f : 1.f;
        for (int i = 0; i < 6; ++i) {
            const float ang = kPi * 2 * i / 6 - kPi / 2;
            heart(cx + dist * std::cos(ang), cy + dist * std::sin(ang), size, f == 1 ? lighter(c, 0.3f) : c, a);
        }
    }
}

// ---- scene: stills, illustrations and backgrounds, with a small caption naming the scene ----

void renderScene(Canvas& cv, const Picture& p) {
    const int W = p.w, H = p.h;
    const Rgb base = p.locked ? Rgb{150, 150, 158} : p.person.color;
    int variant = (p.number + (p.chara < 0 ? 0 : p.chara)) % 4;
    if (p.sky == "day") variant = 0;
    if (p.sky == "sunset") variant = 1;
    if (p.sky == "night") variant = 2;
    if (p.sky == "morning") variant = 3;
    Rgb skyTop, skyBottom, far, near;
    const bool night = variant == 2;
    switch (variant) {
        case 0:  // day
            skyTop = mix(lighter(base, 0.55), Rgb{120, 190, 240}, 0.45);
            skyBottom = lighter(base, 0.85);
            break;
        case 1:  // sunset
            skyTop = mix(base, Rgb{250, 150, 110}, 0.5);
            skyBottom = mix(lighter(base, 0.6), Rgb{255, 220, 160}, 0.6);
            break;
        case 2:  // night
            skyTop = mix(darker(base, 0.5), Rgb{30, 34, 80}, 0.45);
            skyBottom = mix(base, Rgb{90, 90, 150}, 0.45);
            break;
        default:  // morning
            skyTop = lighter(base, 0.35);
            skyBottom = mix(lighter(base, 0.8), Rgb{255, 240, 220}, 0.5);
            break;
    }
    if (p.locked) {
        skyTop = Rgb{170, 170, 176};
        skyBottom = Rgb{215, 215, 220};
    }
    far = night ? mix(darker(base, 0.55), Rgb{40, 40, 80}, 0.4) : mix(base, skyBottom, 0.45);
    near = night ? mix(darker(base, 0.38), Rgb{20, 20, 45}, 0.4) : darker(base, 0.72);
    cv.gradient(skyTop, skyBottom);
    const float horizon = H * (p.style == "tall" ? 0.62f : 0.66f);
    // Sun or moon, clouds or stars.
    const float sx = W * (0.22f + 0.14f * ((p.number * 3 + std::max(0, p.chara)) % 5));
    const float sy = H * 0.2f;
    const float sr = std::min(W, H) * 0.07f;
    if (night) {
        for (int i = 0; i < 26; ++i) {
            const float x = W * (((i * 73 + p.number * 11) % 100) / 100.f), y = horizon * (((i * 41 + 7) % 90) / 100.f);
            circle(cv, x, y, 1.2f + (i % 3) * 0.6f, kWhite, 0.75f);
        }
        circle(cv, sx, sy, sr, Rgb{250, 245, 215});
        circle(cv, sx + sr * 0.45f, sy - sr * 0.25f, sr * 0.85f, skyTop);
    } else {
        circle(cv, sx, sy, sr * 1.6f, kWhite, 0.18f);
        circle(cv, sx, sy, sr, variant == 1 ? Rgb{255, 200, 120} : Rgb{255, 246, 210});
        for (int i = 0; i < 3; ++i) {
            const float x = W * (0.15f + 0.32f * i + 0.05f * (p.number % 3)), y = H * (0.1f + 0.07f * ((i + p.number) % 3));
            const float s = std::min(W, H) * 0.05f;
            for (int k = 0; k < 3; ++k) circle(cv, x + (k - 1) * s * 1.1f, y + (k == 1 ? -s * 0.4f : 0), s * (k == 1 ? 1.2f : 0.9f), kWhite, 0.8f);
        }
    }
    // Two rows of hills, each column filled from its height down, with an anti-aliased edge.
    auto hills = [&](float baseY, float amp, float freq, float phase, Rgb col) {
        for (int x = 0; x < W; ++x) {
            const float t = static_cast<float>(x) / W;
            const float top = baseY - amp * (0.6f * std::sin(t * freq + phase) + 0.4f * std::sin(t * freq * 2.3f + phase * 1.7f));
            const int first = std::max(0, static_cast<int>(std::floor(top)));
            if (first < H) cv.blend(x, first, col, 1.f - (top - first));
            for (int y = first + 1; y < H; ++y) cv.set(x, y, col, 255);
        }
    };
    hills(horizon, H * 0.05f, 5.f, p.number * 1.3f, far);
    // A figure in the character's colour, standing behind the near hill.
    if (p.chara >= 0 && p.style != "empty") {
        const float fx = W * (p.number % 2 ? 0.66f : 0.36f);
        const float unit = std::min(W, H) * 0.09f;
        const float feet = horizon + H * 0.12f;
        const Rgb body = night ? mix(base, Rgb{250, 245, 215}, 0.15) : darker(base, 0.45);
        circle(cv, fx, feet - unit * 3.1f, unit * 0.62f, body);
        paint(cv, {fx - unit, feet - unit * 2.5f, fx + unit, feet},
              [&](P q) { return std::max(sdEllipse(q, fx, feet, unit * 0.95f, unit * 2.4f), q.y - feet); }, body);
    }
    hills(horizon + H * 0.08f, H * 0.04f, 3.5f, p.number * 0.7f + 2.f, near);
    if (p.figure == "cat") {
        // A cat sitting on the near hill, facing the figure.
        const float unit = std::min(W, H) * 0.05f;
        const float bx = W * (p.number % 2 ? 0.36f : 0.66f), by = horizon + H * 0.1f;
        const Rgb fur = night ? Rgb{235, 230, 210} : Rgb{60, 50, 50};
        paint(cv, {bx - unit * 1.3f, by - unit * 2.4f, bx + unit * 1.3f, by}, [&](P q) { return sdEllipse(q, bx, by - unit * 1.1f, unit * 1.1f, unit * 1.3f); }, fur);
        circle(cv, bx, by - unit * 2.7f, unit * 0.8f, fur);
        polygon(cv, {P{bx - unit * 0.75f, by - unit * 2.9f}, P{bx - unit * 0.55f, by - unit * 3.9f}, P{bx - unit * 0.1f, by - unit * 3.4f}}, fur);
        polygon(cv, {P{bx + unit * 0.75f, by - unit * 2.9f}, P{bx + unit * 0.55f, by - unit * 3.9f}, P{bx + unit * 0.1f, by - unit * 3.4f}}, fur);
        polyline(cv, arcPoints(bx + unit * 1.4f, by - unit * 0.9f, unit * 0.9f, kPi * 0.5f, kPi * 1.9f, 16), unit * 0.35f, fur);
    }
    if (p.locked) drawIcon(cv, "lock", W / 2.f, H * 0.42f, std::min(W, H) * 0.35f, Rgb{120, 120, 128}, Rgb{215, 215, 220});
    // The caption: white text on a dark translucent pill in the top-left corner, where the
    // viewers' text windows and buttons leave the picture free.
    if (!p.caption.empty() && H >= 120) {
        const float ch = std::min(56.f, std::max(28.f, H * 0.055f));
        const int size = static_cast<int>(ch * 0.58f);
        const std::vector<Mask> masks = fitText(p.caption, p.lang, size, W * 0.7f, ch - 4);
        const float tw = static_cast<float>(widthOf(masks));
        const float x0 = ch * 0.5f, y0 = ch * 0.5f;
        const float x1 = x0 + tw + ch, y1 = y0 + ch;
        roundRect(cv, x0, y0, x1, y1, ch / 2, Rgb{20, 20, 35}, 0.55f);
        drawText(cv, p.caption, p.lang, size, kWhite, {x0 + ch / 2 - 1, y0 + 2, x1 - ch / 2 + 1, y1 - 2});
    }
}

// ---- celebrate: the all-endings pictures, every character's portrait around a heart ----

void renderCelebrate(Canvas& cv, const Picture& p, const std::vector<Character>& cast) {
    const int W = p.w, H = p.h;
    cv.gradient(lighter(p.color, 0.55), lighter(p.color, 0.9));
    for (int i = 0; i < 40; ++i) {
        const float x = W * (((i * 61) % 100) / 100.f), y = H * (((i * 37 + 11) % 100) / 100.f);
        polygon(cv, heartPoints(x, y, 14.f + (i % 4) * 6.f), kWhite, 0.35f);
    }
    float cx = W / 2.f, cy = p.style == "top" ? H * 0.2f : H * 0.42f;
    float ring = p.style == "top" ? std::min(W, H) * 0.2f : std::min(W * 0.34f, H * 0.25f);
    if (p.hasHeartBox) {
        // The heart's outline is 32 wide for 29 high.
        const Box& b = p.heartBox;
        cx = (b.x0 + b.x1) / 2;
        cy = (b.y0 + b.y1) / 2;
        ring = std::min(b.x1 - b.x0, (b.y1 - b.y0) * 32 / 29) / 1.1f;
    }
    polygon(cv, heartPoints(cx, cy, ring * 1.1f), p.color);
    circle(cv, cx - ring * 0.22f, cy - ring * 0.18f, ring * 0.08f, kWhite, 0.7f);
    if (!p.spots.empty()) {
        // Each portrait where the screen puts that character's lock, so that a lifted lock
        // uncovers its own character.
        for (size_t i = 0; i < cast.size() && i < p.spots.size(); ++i) {
            Picture one = p;
            one.person = cast[i];
            one.icon.clear();
            one.locked = false;
            drawPortrait(cv, one, p.spots[i].x, p.spots[i].y, p.spotRadius);
        }
        drawText(cv, p.caption, p.lang, 56, darker(p.color, 0.6), p.captionBox);
        return;
    }
    for (size_t i = 0; i < cast.size(); ++i) {
        const float a = -kPi / 2 + 2 * kPi * i / cast.size();
        Picture one = p;
        one.person = cast[i];
        one.icon.clear();
        one.locked = false;
        drawPortrait(cv, one, cx + ring * 1.25f * std::cos(a), cy + ring * 1.25f * std::sin(a), ring * 0.22f);
    }
    const float ty = p.style == "top" ? cy + ring * 1.7f : std::max(H * 0.8f, cy + ring * 1.6f);
    drawText(cv, p.caption, p.lang, 56, darker(p.color, 0.6), {20, ty, W - 20.f, ty + 90});
}

// ---- letter: a framed card with one large letter ----

void renderLetter(Canvas& cv, const Picture& p) {
    const float W = static_cast<float>(p.w), H = static_cast<float>(p.h);
    roundRect(cv, 1, 2, W - 1, H - 1, 10, Rgb{0, 0, 0}, 0.18f);
    roundRect(cv, 1, 1, W - 1, H - 2, 10, p.color);
    roundRect(cv, 4, 4, W - 4, H - 5, 7, kWhite);
    drawText(cv, p.caption.empty() ? p.label : p.caption, "latin", static_cast<int>(H * 0.72f), p.color, {4, 4, W - 4, H - 5});
}

// ---- digits: a digit atlas, transparent around the glyphs ----

// Smooth glyphs of the Latin face (the bitmap font when it cannot be opened), each centred in
// its cell and as large as the cell allows.
void renderDigits(Canvas& cv, const Picture& p) {
    const int cw = p.w / 10;
    for (int d = 0; d < 10; ++d) {
        const std::string digit(1, static_cast<char>('0' + d));
        drawText(cv, digit, "latin", p.h, p.color, {static_cast<float>(d * cw), 0, static_cast<float>((d + 1) * cw), static_cast<float>(p.h)});
    }
}

Canvas render(const Picture& p, const std::vector<Character>& cast) {
    Canvas cv(p.w, p.h);
    if (p.hasBackground && p.kind != "portrait") cv.fill(0, 0, p.w, p.h, p.background, 255);
    if (p.kind == "pixel") cv.fill(0, 0, p.w, p.h, p.color, static_cast<int>(std::lround(p.alpha * 255)));
    else if (p.kind == "solid" || p.kind == "frame" || p.kind == "nine") renderLegacy(cv, p);
    else if (p.kind == "digits") renderDigits(cv, p);
    else if (p.kind == "letter") renderLetter(cv, p);
    else if (p.kind == "gradient") renderGradient(cv, p);
    else if (p.kind == "bubble") renderBubble(cv, p);
    else if (p.kind == "card") renderCard(cv, p);
    else if (p.kind == "button") renderButton(cv, p);
    else if (p.kind == "caption") renderCaption(cv, p);
    else if (p.kind == "portrait") renderPortrait(cv, p);
    else if (p.kind == "heart") renderHeart(cv, p);
    else if (p.kind == "scene") renderScene(cv, p);
    else if (p.kind == "celebrate") renderCelebrate(cv, p, cast);
    return cv;
}

void putBE32(std::string& b, uint32_t v) {
    for (int i = 3; i >= 0; --i) b += static_cast<char>((v >> (8 * i)) & 255);
}

void pngChunk(std::string& out, const char* type, const std::string& data) {
    putBE32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    putBE32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// PNG written directly with zlib: RGB when every pixel is opaque, else RGBA; each row with the
// "up" filter (the first with "sub"), which suits gradients and flat shapes alike.
bool writePng(const Canvas& cv, const fs::path& file, std::string& err) {
    bool opaque = true;
    for (size_t i = 3; i < cv.px.size() && opaque; i += 4) opaque = cv.px[i] == 255;
    const int bpp = opaque ? 3 : 4;
    const size_t stride = static_cast<size_t>(cv.w) * bpp;
    std::vector<uint8_t> raw((stride + 1) * static_cast<size_t>(cv.h));
    std::vector<uint8_t> prev(stride, 0), cur(stride);
    for (int y = 0; y < cv.h; ++y) {
        const uint8_t* src = &cv.px[static_cast<size_t>(y) * cv.w * 4];
        for (int x = 0; x < cv.w; ++x)
            for (int c = 0; c < bpp; ++c) cur[static_cast<size_t>(x) * bpp + c] = src[x * 4 + c];
        uint8_t* row = &raw[static_cast<size_t>(y) * (stride + 1)];
        if (y == 0) {
            row[0] = 1;
            for (size_t i = 0; i < stride; ++i) row[1 + i] = static_cast<uint8_t>(cur[i] - (i >= static_cast<size_t>(bpp) ? cur[i - bpp] : 0));
        } else {
            row[0] = 2;
            for (size_t i = 0; i < stride; ++i) row[1 + i] = static_cast<uint8_t>(cur[i] - prev[i]);
        }
        std::swap(prev, cur);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 4) != Z_OK) {
        err = "compression failed";
        return false;
    }
    packed.resize(packedSize);
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    putBE32(ihdr, static_cast<uint32_t>(cv.w));
    putBE32(ihdr, static_cast<uint32_t>(cv.h));
    ihdr += static_cast<char>(8);
    ihdr += static_cast<char>(opaque ? 2 : 6);
    ihdr += std::string(3, '\0');
    pngChunk(out, "IHDR", ihdr);
    pngChunk(out, "IDAT", packed);
    pngChunk(out, "IEND", "");
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!f) {
        err = "write failed";
        return false;
    }
    return true;
}

bool savePicture(const Canvas& cv, const fs::path& file, bool jpeg, std::string& err) {
    if (!jpeg) return writePng(cv, file, err);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(cv.px.data()), cv.w, cv.h, 32, cv.w * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        err = SDL_GetError();
        return false;
    }
    int rc = IMG_SaveJPG(s, file.string().c_str(), 90);
    SDL_FreeSurface(s);
    if (rc != 0) {
        err = IMG_GetError();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Manifest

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

// Splits a path into literal pieces and placeholders ("%02d", "%d", "%s").
// One value of a "vars" entry, already formatted for its placeholder.
using Values = std::vector<std::string>;

// Every combination, with the values that formed it (for captions and character numbers).
struct Expanded {
    std::string path;
    std::vector<std::string> values;
};

bool expandPath(const std::string& path, const rapidjson::Value* vars, std::vector<Expanded>& out, std::string& err) {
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
        Expanded x{literals[0], {}};
        for (size_t v = 0; v < lists.size(); ++v) {
            x.path += lists[v][idx[v]] + literals[v + 1];
            x.values.push_back(lists[v][idx[v]]);
        }
        out.push_back(x);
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

// "{1}" in a field stands for the first var's value of this expansion.
std::string substituteVars(std::string s, const std::vector<std::string>& values) {
    for (size_t v = 0; v < values.size(); ++v) {
        const std::string n = std::to_string(v + 1);
        std::string raw = "{" + n + "}", num = "{#" + n + "}";
        std::string asNumber = values[v];
        try {
            asNumber = std::to_string(std::stoi(values[v]));
        } catch (...) {
        }
        for (size_t at; (at = s.find(num)) != std::string::npos;) s.replace(at, num.size(), asNumber);
        for (size_t at; (at = s.find(raw)) != std::string::npos;) s.replace(at, raw.size(), values[v]);
    }
    return s;
}

// A text field: one text, or one per caption language ("ja", "sh", "zh", "en").
bool textField(const rapidjson::Value& e, const char* name, const std::string& lang, std::string& out) {
    if (!e.HasMember(name)) return true;
    const rapidjson::Value& v = e[name];
    if (v.IsString()) {
        out = v.GetString();
        return true;
    }
    if (!v.IsObject()) return false;
    for (const char* l : {lang.c_str(), "ja"})
        if (v.HasMember(l) && v[l].IsString()) {
            out = v[l].GetString();
            return true;
        }
    return false;
}

// A whole number given as a number or as a text such as "{2}" naming a var.
bool intField(const rapidjson::Value& e, const char* name, const std::vector<std::string>& values, int& out) {
    if (!e.HasMember(name)) return true;
    const rapidjson::Value& v = e[name];
    if (v.IsInt()) {
        out = v.GetInt();
        return true;
    }
    if (!v.IsString()) return false;
    try {
        size_t used = 0;
        const std::string s = substituteVars(v.GetString(), values);
        out = std::stoi(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

std::string strField(const rapidjson::Value& e, const char* name) {
    return e.HasMember(name) && e[name].IsString() ? e[name].GetString() : std::string();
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

    // Caption faces by language; a face that cannot be opened falls back to the bitmap font.
    if (doc.HasMember("fonts") && doc["fonts"].IsObject()) {
        for (const auto& f : doc["fonts"].GetObject()) {
            if (!f.value.IsObject() || !f.value.HasMember("file") || !f.value["file"].IsString())
                return fail(std::string("a font needs a file: ") + f.name.GetString());
            CaptionFace face;
            face.file = f.value["file"].GetString();
            face.index = f.value.HasMember("index") && f.value["index"].IsInt() ? f.value["index"].GetInt() : 0;
            fonts().faces[f.name.GetString()] = face;
        }
    }
    // The cast: colour, mark and name of characters 1 to 10.
    std::vector<Character> cast;
    if (doc.HasMember("characters")) {
        if (!doc["characters"].IsArray()) return fail("\"characters\" must be a list");
        for (const auto& c : doc["characters"].GetArray()) {
            Character ch;
            if (!c.IsObject() || !c.HasMember("color") || !c["color"].IsString() || !parseColor(c["color"].GetString(), ch.color) ||
                !c.HasMember("mark") || !c["mark"].IsString() || !iconNames().count(c["mark"].GetString()))
                return fail("a character needs a colour and a mark (an icon name)");
            ch.mark = c["mark"].GetString();
            if (c.HasMember("names") && c["names"].IsObject())
                for (const auto& n : c["names"].GetObject())
                    if (n.value.IsString()) ch.names[n.name.GetString()] = n.value.GetString();
            cast.push_back(ch);
        }
    }
    const bool nameTags = doc.HasMember("nameTags") && doc["nameTags"].IsBool() && doc["nameTags"].GetBool();

    static const std::set<std::string> kinds = {"pixel",  "solid", "frame",   "nine",     "digits", "letter", "gradient", "bubble",
                                                "card",   "button", "caption", "portrait", "heart",  "scene",  "celebrate"};
    static const std::set<std::string> opaqueKinds = {"pixel", "solid", "gradient", "scene", "celebrate"};
    static const std::set<std::string> legacyKinds = {"solid", "frame", "nine"};
    static const std::set<std::string> heartStyles = {"frame", "fill", "end", "flash", "burst"};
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
        base.color = folderColor(pathPattern);
        for (auto [field, target, flag] : {std::make_tuple("color", &base.color, &base.hasColor),
                                           std::make_tuple("color2", &base.color2, &base.hasColor2),
                                           std::make_tuple("background", &base.background, &base.hasBackground),
                                           std::make_tuple("color3", &base.color3, &base.hasColor3)}) {
            if (!e.HasMember(field)) continue;
            if (!e[field].IsString() || !parseColor(e[field].GetString(), *target))
                return fail(std::string("bad ") + field + " of " + pathPattern);
            *flag = true;
        }
        const bool jpeg = endsWith(pathPattern, ".jpg") || endsWith(pathPattern, ".jpeg");
        if (jpeg && !opaqueKinds.count(base.kind) && !base.hasBackground)
            return fail("a JPEG cannot hold a transparent kind: " + pathPattern);
        if (!jpeg && !endsWith(pathPattern, ".png")) return fail("a picture must end in .png or .jpg: " + pathPattern);
        const bool hasLabel = e.HasMember("label");
        if (hasLabel && !e["label"].IsString()) return fail("bad label of " + pathPattern);
        base.icon = strField(e, "icon");
        if (!base.icon.empty() && !iconNames().count(base.icon)) return fail("unknown icon \"" + base.icon + "\" of " + pathPattern);
        base.part = strField(e, "part");
        base.tail = strField(e, "tail");
        base.style = strField(e, "style");
        base.shape = strField(e, "shape");
        base.at = strField(e, "at");
        base.edge = strField(e, "edge");
        if (base.kind == "bubble" && (base.part != "top" && base.part != "middle" && base.part != "under"))
            return fail("a bubble needs a part (top, middle or under): " + pathPattern);
        if (!base.tail.empty() && base.tail != "left" && base.tail != "right") return fail("a tail is left or right: " + pathPattern);
        if (base.kind == "heart" && !heartStyles.count(base.style)) return fail("unknown heart style of " + pathPattern);
        base.pressed = e.HasMember("pressed") && e["pressed"].IsBool() && e["pressed"].GetBool();
        base.locked = e.HasMember("locked") && e["locked"].IsBool() && e["locked"].GetBool();
        if (e.HasMember("alpha") && e["alpha"].IsNumber()) base.alpha = static_cast<float>(e["alpha"].GetDouble());
        if (e.HasMember("radius") && e["radius"].IsNumber()) base.radius = static_cast<float>(e["radius"].GetDouble());
        if (e.HasMember("band") && e["band"].IsInt()) base.band = e["band"].GetInt();
        if (e.HasMember("split") && e["split"].IsInt()) base.split = e["split"].GetInt();
        if (e.HasMember("fields") && e["fields"].IsInt()) base.fields = e["fields"].GetInt();
        auto boxField = [&](const char* name, Box& out) {
            if (!e.HasMember(name)) return true;
            const rapidjson::Value& v = e[name];
            if (!v.IsArray() || v.Size() != 4) return false;
            for (const auto& n : v.GetArray())
                if (!n.IsNumber()) return false;
            out = {v[0].GetFloat(), v[1].GetFloat(), v[2].GetFloat(), v[3].GetFloat()};
            return out.x0 < out.x1 && out.y0 < out.y1 && out.x0 >= 0 && out.y0 >= 0 && out.x1 <= base.w && out.y1 <= base.h;
        };
        base.hasClose = e.HasMember("close");
        base.hasCaptionBox = e.HasMember("captionBox");
        base.hasHeartBox = e.HasMember("heartBox");
        if (!boxField("close", base.close) || !boxField("captionBox", base.captionBox) ||
            !boxField("heartBox", base.heartBox))
            return fail("a box is [x0, y0, x1, y1] inside the picture: " + pathPattern);
        if (e.HasMember("spots")) {
            if (!e["spots"].IsArray()) return fail("bad spots of " + pathPattern);
            for (const auto& v : e["spots"].GetArray()) {
                if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber()) return fail("a spot is [x, y]: " + pathPattern);
                base.spots.push_back({v[0].GetFloat(), v[1].GetFloat()});
            }
        }
        if (e.HasMember("spotRadius") && e["spotRadius"].IsNumber()) base.spotRadius = e["spotRadius"].GetFloat();
        // "sky": one sky for every expansion, or one per expansion named by its var values
        // joined with "_" ({"01_02": "morning"}), the others keeping the sky of their number.
        std::map<std::string, std::string> skies;
        if (e.HasMember("sky") && e["sky"].IsObject()) {
            for (const auto& k : e["sky"].GetObject())
                if (k.value.IsString()) skies[k.name.GetString()] = k.value.GetString();
        } else {
            base.sky = strField(e, "sky");
        }
        base.figure = strField(e, "figure");
        auto knownSky = [](const std::string& sky) {
            return sky.empty() || sky == "day" || sky == "sunset" || sky == "night" || sky == "morning";
        };
        if (!knownSky(base.sky) || !std::all_of(skies.begin(), skies.end(), [&](const auto& k) { return knownSky(k.second); }))
            return fail("unknown sky of " + pathPattern);
        base.cast = &cast;
        base.castRow = e.HasMember("castRow") && e["castRow"].IsBool() && e["castRow"].GetBool();
        const std::string fixedLang = e.HasMember("lang") && e["lang"].IsString() ? e["lang"].GetString() : "ja";
        const bool localized = e.HasMember("localized") && e["localized"].IsBool() && e["localized"].GetBool();

        std::vector<Expanded> paths;
        std::string err;
        if (!expandPath(pathPattern, e.HasMember("vars") ? &e["vars"] : nullptr, paths, err)) return fail(err);
        for (const Expanded& x : paths) {
            Picture p = base;
            if (!skies.empty()) {
                std::string key;
                for (const std::string& v : x.values) key += (key.empty() ? "" : "_") + v;
                auto sky = skies.find(key);
                if (sky != skies.end()) p.sky = sky->second;
            }
            if (!intField(e, "frame", x.values, p.frame) || !intField(e, "number", x.values, p.number))
                return fail("bad frame or number of " + x.path);
            int chara = 0;
            if (!intField(e, "chara", x.values, chara)) return fail("bad chara of " + x.path);
            if (chara >= 1 && chara <= static_cast<int>(cast.size())) {
                p.chara = chara - 1;
                p.person = cast[static_cast<size_t>(p.chara)];
                if (!p.hasColor) p.color = p.person.color;
            } else {
                if ((p.kind == "portrait" || p.kind == "scene") && e.HasMember("chara") && chara >= 1)
                    return fail("no character " + std::to_string(chara) + " for " + x.path);
                p.person.color = p.color;
                p.person.mark = "person";
            }
            std::vector<std::pair<std::string, std::string>> copies;  // prefix, caption language
            if (localized) copies = {{"", "ja"}, {"sh/", "sh"}, {"zh/", "zh"}};
            else copies = {{"", fixedLang}};
            for (const auto& [prefix, lang] : copies) {
                Picture q = p;
                q.path = prefix + x.path;
                q.lang = lang;
                if (!textField(e, "caption", lang, q.caption) || !textField(e, "bandCaption", lang, q.bandCaption) ||
                    !textField(e, "closeCaption", lang, q.closeCaption) || !textField(e, "body", lang, q.body))
                    return fail("bad caption of " + q.path);
                for (std::string* t : {&q.caption, &q.bandCaption, &q.closeCaption, &q.body}) {
                    *t = substituteVars(*t, x.values);
                    for (const char* token : {"{name}", "{Name}"}) {
                        const std::string key = std::string(token) == "{Name}" ? "en" : lang;
                        auto n = q.person.names.find(key);
                        const std::string name = n != q.person.names.end() ? n->second : std::string();
                        for (size_t at; (at = t->find(token)) != std::string::npos;) t->replace(at, std::string(token).size(), name);
                    }
                }
                if (hasLabel) q.label = e["label"].GetString();
                if (legacyKinds.count(q.kind) && !hasLabel && nameTags) q.nameTag = stem(x.path);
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
            const bool ok = savePicture(render(p, cast), file, jpeg, err);
            if (!ok) {
                std::lock_guard<std::mutex> lock(errMutex);
                if (firstError.empty()) firstError = "cannot write " + file.string() + ": " + err;
            }
        }
    };
    unsigned nthreads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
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
