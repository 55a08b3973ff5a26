#include "engine/scene/LabelRaster.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Text.h"

namespace engine {

namespace {

// A shadow blur is three box blurs in a row (close to a Gaussian); each reaches `radius` pixels.
constexpr int kBlurPasses = 3;
// A glow: the letters thickened by kGlowSpread pixels, then softened by box blurs of radius 1.
constexpr int kGlowSpread = 2;
constexpr int kGlowReach = kGlowSpread + kBlurPasses;

int shadowBoxRadius(int blur) { return blur > 0 ? (blur + kBlurPasses - 1) / kBlurPasses : 0; }

// Extra pixels on each side of the text box that the shadow and the glow need.
struct Margins {
    float left = 0, right = 0, top = 0, bottom = 0;
};

Margins effectMargins(const TextRasterStyle& style) {
    Margins m;
    if (style.shadow) {
        const float reach = static_cast<float>(kBlurPasses * shadowBoxRadius(style.shadowBlur));
        m.left = std::max(0.0f, reach - style.shadowDx);
        m.right = std::max(0.0f, reach + style.shadowDx);
        m.top = std::max(0.0f, reach + style.shadowDy);
        m.bottom = std::max(0.0f, reach - style.shadowDy);
    }
    if (style.glow) {
        const float g = static_cast<float>(kGlowReach);
        m.left = std::max(m.left, g);
        m.right = std::max(m.right, g);
        m.top = std::max(m.top, g);
        m.bottom = std::max(m.bottom, g);
    }
    return m;
}

// Coverage (0-255) of one layer over the whole surface.
struct Mask {
    int w = 0, h = 0;
    std::vector<Uint8> a;
    Mask(int w_, int h_) : w(w_), h(h_), a(static_cast<size_t>(w_) * static_cast<size_t>(h_), 0) {}
};

// Adds the alpha of a rendered glyph run, placed at (x, y) (pixels, top-left), to `m`.
void addCoverage(SDL_Surface* src, Mask& m, int x, int y) {
    if (!src) return;
    SDL_Surface* conv = src;
    if (src->format->BytesPerPixel != 4 || src->format->Amask == 0) {
        conv = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
        if (!conv) return;
    }
    const Uint32 amask = conv->format->Amask;
    const Uint8 ashift = conv->format->Ashift;
    SDL_LockSurface(conv);
    for (int sy = 0; sy < conv->h; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= m.h) continue;
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(conv->pixels) + sy * conv->pitch);
        Uint8* out = m.a.data() + static_cast<size_t>(dy) * static_cast<size_t>(m.w);
        const int from = std::max(0, -x), to = std::min(conv->w, m.w - x);
        for (int sx = from; sx < to; ++sx) {
            const int a = static_cast<int>((row[sx] & amask) >> ashift);
            if (a == 0) continue;
            Uint8& d = out[x + sx];
            d = static_cast<Uint8>(d + a - (d * a + 127) / 255);  // a over d
        }
    }
    SDL_UnlockSurface(conv);
    if (conv != src) SDL_FreeSurface(conv);
}

// Paints `c` over `dst` wherever the mask covers (alpha = coverage x colour alpha).
void paint(const Mask& m, SDL_Color c, SDL_Surface* dst) {
    if (c.a == 0) return;
    SDL_LockSurface(dst);
    for (int y = 0; y < m.h; ++y) {
        const Uint8* cov = m.a.data() + static_cast<size_t>(y) * static_cast<size_t>(m.w);
        Uint8* d = static_cast<Uint8*>(dst->pixels) + y * dst->pitch;
        for (int x = 0; x < m.w; ++x) {
            if (cov[x] == 0) continue;
            const int sa = (cov[x] * c.a + 127) / 255;
            if (sa == 0) continue;
            Uint8* dp = d + x * 4;
            const int da = dp[3];
            if (da == 0) {
                dp[0] = c.r, dp[1] = c.g, dp[2] = c.b, dp[3] = static_cast<Uint8>(sa);
                continue;
            }
            // Straight-alpha "over", in units of 1/255^2.
            const int under = da * (255 - sa);
            const int oa = sa * 255 + under;
            const Uint8 src[3] = {c.r, c.g, c.b};
            for (int k = 0; k < 3; ++k) dp[k] = static_cast<Uint8>((src[k] * sa * 255 + dp[k] * under + oa / 2) / oa);
            dp[3] = static_cast<Uint8>((oa + 127) / 255);
        }
    }
    SDL_UnlockSurface(dst);
}

// One pass of a box average of radius r along rows (step 1) or columns (step w) of `in`.
void boxPass(const Uint8* in, Uint8* out, int lines, int length, int lineStep, int step, int r) {
    const int n = 2 * r + 1;
    for (int l = 0; l < lines; ++l) {
        const Uint8* src = in + static_cast<ptrdiff_t>(l) * lineStep;
        Uint8* dst = out + static_cast<ptrdiff_t>(l) * lineStep;
        int sum = 0;
        for (int i = 0; i <= std::min(r, length - 1); ++i) sum += src[static_cast<ptrdiff_t>(i) * step];
        for (int i = 0; i < length; ++i) {
            dst[static_cast<ptrdiff_t>(i) * step] = static_cast<Uint8>((sum + n / 2) / n);
            if (i + r + 1 < length) sum += src[static_cast<ptrdiff_t>(i + r + 1) * step];
            if (i - r >= 0) sum -= src[static_cast<ptrdiff_t>(i - r) * step];
        }
    }
}

void boxBlur(Mask& m, int radius, int passes) {
    if (radius <= 0 || m.a.empty()) return;
    std::vector<Uint8> tmp(m.a.size());
    for (int p = 0; p < passes; ++p) {
        boxPass(m.a.data(), tmp.data(), m.h, m.w, m.w, 1, radius);
        boxPass(tmp.data(), m.a.data(), m.w, m.h, 1, m.w, radius);
    }
}

// Thickens the coverage by `radius` pixels (a square maximum filter, rows then columns).
void dilate(Mask& m, int radius) {
    if (radius <= 0 || m.a.empty()) return;
    std::vector<Uint8> tmp(m.a.size());
    for (int y = 0; y < m.h; ++y) {
        const Uint8* src = m.a.data() + static_cast<size_t>(y) * static_cast<size_t>(m.w);
        Uint8* dst = tmp.data() + static_cast<size_t>(y) * static_cast<size_t>(m.w);
        for (int x = 0; x < m.w; ++x) {
            Uint8 v = 0;
            for (int i = std::max(0, x - radius); i <= std::min(m.w - 1, x + radius); ++i) v = std::max(v, src[i]);
            dst[x] = v;
        }
    }
    for (int y = 0; y < m.h; ++y) {
        Uint8* dst = m.a.data() + static_cast<size_t>(y) * static_cast<size_t>(m.w);
        for (int x = 0; x < m.w; ++x) {
            Uint8 v = 0;
            for (int i = std::max(0, y - radius); i <= std::min(m.h - 1, y + radius); ++i)
                v = std::max(v, tmp[static_cast<size_t>(i) * static_cast<size_t>(m.w) + static_cast<size_t>(x)]);
            dst[x] = v;
        }
    }
}

// `m` moved by (dx, dy) pixels; what moves in is empty.
Mask shifted(const Mask& m, int dx, int dy) {
    Mask out(m.w, m.h);
    for (int y = 0; y < m.h; ++y) {
        const int sy = y - dy;
        if (sy < 0 || sy >= m.h) continue;
        for (int x = std::max(0, dx); x < std::min(m.w, m.w + dx); ++x)
            out.a[static_cast<size_t>(y) * static_cast<size_t>(m.w) + static_cast<size_t>(x)] =
                m.a[static_cast<size_t>(sy) * static_cast<size_t>(m.w) + static_cast<size_t>(x - dx)];
    }
    return out;
}

// The face that draws a run's outline: the same file, size and style with the stroke set. The
// primary's is opened by the caller; a fallback face's comes from the font library's cache.
TTF_Font* outlineFaceFor(const FontRun& run, const Font& primary, std::string_view part, int outline,
                         TTF_Font* primaryOutline, std::vector<FontPtr>& keep) {
    if (!run.font) return primaryOutline;
    size_t pos = 0;
    char32_t cp = 0;
    if (!nextCodePoint(part, pos, cp)) return nullptr;
    FontPtr f = FontLibrary::instance().fallbackFor(static_cast<uint32_t>(cp), primary.size(), primary.bold(), outline);
    if (!f || !f->ttf()) return nullptr;
    keep.push_back(f);
    return f->ttf();
}

}  // namespace

TextRasterRect textRasterRect(const TextLayout& layout, const TextRasterStyle& style) {
    TextRasterRect r;
    const int outline = std::max(0, style.outline);
    const float boxW = layout.width + 2.0f * outline, boxH = layout.height + 2.0f * outline;
    const Margins m = effectMargins(style);
    r.width = static_cast<int>(std::ceil(boxW + m.left + m.right));
    r.height = static_cast<int>(std::ceil(boxH + m.top + m.bottom));
    r.offsetX = -m.left;
    r.offsetY = -m.bottom;
    return r;
}

SDL_Surface* rasterizeText(std::string_view text, const TextLayout& layout, const Font& font,
                           const TextRasterStyle& style) {
    TTF_Font* ttf = font.ttf();
    if (!ttf || layout.lines.empty()) return nullptr;
    const int outline = std::max(0, style.outline);
    const TextRasterRect rect = textRasterRect(layout, style);
    const Margins margins = effectMargins(style);
    const float left = margins.left, top = margins.top;
    const int w = rect.width, h = rect.height;
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr, 0);
    TTF_Font* outlineFont = nullptr;
    if (outline > 0) {
        outlineFont = TTF_OpenFontIndex(font.file().c_str(), static_cast<int>(font.size()), font.faceIndex());
        if (outlineFont) {
            TTF_SetFontStyle(outlineFont, TTF_GetFontStyle(ttf));
            TTF_SetFontOutline(outlineFont, outline);
        }
    }
    std::vector<FontPtr> keep;  // fallback outline faces in use
    const SDL_Color white{255, 255, 255, 255};
    Mask fill(w, h);
    Mask stroke(outline > 0 ? w : 0, outline > 0 ? h : 0);
    const int glyphRow = TTF_FontHeight(ttf);
    for (const TextLine& line : layout.lines) {
        if (line.end <= line.begin) continue;
        const std::string s = drawableText(text.substr(line.begin, line.end - line.begin));
        const int x = static_cast<int>(std::lround(left + line.x));
        const int y = static_cast<int>(std::lround(top + line.top + (layout.lineHeight - glyphRow) * 0.5f));
        // Characters the face lacks come from the fallback faces, run by run.
        int runX = x + outline;
        for (const FontRun& run : fontRuns(font, s)) {
            TTF_Font* face = run.font ? run.font->ttf() : ttf;
            std::string part = s.substr(run.begin, run.end - run.begin);
            SDL_Surface* fs = TTF_RenderUTF8_Blended(face, part.c_str(), white);
            addCoverage(fs, fill, runX, y + outline);
            SDL_FreeSurface(fs);
            if (outline > 0) {
                if (TTF_Font* of = outlineFaceFor(run, font, part, outline, outlineFont, keep)) {
                    SDL_Surface* os = TTF_RenderUTF8_Blended(of, part.c_str(), white);
                    addCoverage(os, stroke, runX - outline, y);
                    SDL_FreeSurface(os);
                }
            }
            int rw = 0, rh = 0;
            if (TTF_SizeUTF8(face, part.c_str(), &rw, &rh) == 0) runX += rw;
        }
    }
    if (outlineFont) TTF_CloseFont(outlineFont);

    if (style.shadow) {
        Mask shadow = shifted(fill, static_cast<int>(std::lround(style.shadowDx)),
                              -static_cast<int>(std::lround(style.shadowDy)));
        boxBlur(shadow, shadowBoxRadius(style.shadowBlur), kBlurPasses);
        paint(shadow, style.shadowColor, surface);
    }
    if (style.glow) {
        Mask halo = fill;
        for (size_t i = 0; i < stroke.a.size(); ++i) {
            const int a = halo.a[i], b = stroke.a[i];
            halo.a[i] = static_cast<Uint8>(a + b - (a * b + 127) / 255);
        }
        dilate(halo, kGlowSpread);
        boxBlur(halo, 1, kBlurPasses);
        paint(halo, style.glowColor, surface);
    }
    if (outline > 0) paint(stroke, style.outlineColor, surface);
    paint(fill, style.color, surface);
    return surface;
}

TextPixels* TextPixels::create(std::string text, TextLayout layout, FontPtr font, const TextRasterStyle& style) {
    auto* t = new TextPixels();
    t->_text = std::move(text);
    t->_layout = std::move(layout);
    t->_font = std::move(font);
    t->_style = style;
    t->_rect = textRasterRect(t->_layout, t->_style);
    t->autorelease();
    return t;
}

TextPixels::~TextPixels() {
    if (_surface) SDL_FreeSurface(_surface);
}

SDL_Surface* TextPixels::textPixels() {
    if (!_made) {
        _made = true;
        if (_font) _surface = rasterizeText(_text, _layout, *_font, _style);
    }
    return _surface;
}

}  // namespace engine
