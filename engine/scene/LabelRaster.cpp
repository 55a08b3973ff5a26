#include "engine/scene/LabelRaster.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

// Copies `src` onto `dst` at (x, y) (pixels, top-left), blending over what is there.
void blend(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
    if (!src) return;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!conv) return;
    SDL_LockSurface(conv);
    SDL_LockSurface(dst);
    for (int sy = 0; sy < conv->h; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= dst->h) continue;
        const Uint8* s = static_cast<const Uint8*>(conv->pixels) + sy * conv->pitch;
        Uint8* d = static_cast<Uint8*>(dst->pixels) + dy * dst->pitch;
        for (int sx = 0; sx < conv->w; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= dst->w) continue;
            const Uint8* sp = s + sx * 4;
            Uint8* dp = d + dx * 4;
            float sa = sp[3] / 255.0f, da = dp[3] / 255.0f;
            float oa = sa + da * (1 - sa);
            if (oa <= 0) continue;
            for (int c = 0; c < 3; ++c)
                dp[c] = static_cast<Uint8>(std::lround((sp[c] * sa + dp[c] * da * (1 - sa)) / oa));
            dp[3] = static_cast<Uint8>(std::lround(oa * 255));
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
}

}  // namespace

TextRasterRect textRasterRect(const TextLayout& layout, const TextRasterStyle& style) {
    TextRasterRect r;
    const int outline = std::max(0, style.outline);
    const float boxW = layout.width + 2.0f * outline, boxH = layout.height + 2.0f * outline;
    const float left = style.shadow ? std::max(0.0f, -style.shadowDx) : 0;
    const float right = style.shadow ? std::max(0.0f, style.shadowDx) : 0;
    const float top = style.shadow ? std::max(0.0f, style.shadowDy) : 0;
    const float bottom = style.shadow ? std::max(0.0f, -style.shadowDy) : 0;
    r.width = static_cast<int>(std::ceil(boxW + left + right));
    r.height = static_cast<int>(std::ceil(boxH + top + bottom));
    r.offsetX = -left;
    r.offsetY = -bottom;
    return r;
}

SDL_Surface* rasterizeText(std::string_view text, const TextLayout& layout, const Font& font,
                           const TextRasterStyle& style) {
    TTF_Font* ttf = font.ttf();
    if (!ttf || layout.lines.empty()) return nullptr;
    const int outline = std::max(0, style.outline);
    const TextRasterRect rect = textRasterRect(layout, style);
    const float left = -rect.offsetX;
    const float top = style.shadow ? std::max(0.0f, style.shadowDy) : 0;
    const int w = rect.width, h = rect.height;
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr, 0);
    TTF_Font* outlineFont = nullptr;
    if (outline > 0) {
        // A second face of the same file, size and style with the outline stroke set.
        outlineFont = TTF_OpenFontIndex(font.file().c_str(), static_cast<int>(font.size()), font.faceIndex());
        if (outlineFont) {
            TTF_SetFontStyle(outlineFont, TTF_GetFontStyle(ttf));
            TTF_SetFontOutline(outlineFont, outline);
        }
    }
    const int glyphRow = TTF_FontHeight(ttf);
    for (const TextLine& line : layout.lines) {
        if (line.end <= line.begin) continue;
        std::string s(text.substr(line.begin, line.end - line.begin));
        const int x = static_cast<int>(std::lround(left + line.x));
        const int y = static_cast<int>(std::lround(top + line.top + (layout.lineHeight - glyphRow) * 0.5f));
        if (style.shadow) {
            SDL_Surface* sh = TTF_RenderUTF8_Blended(ttf, s.c_str(), style.shadowColor);
            blend(sh, surface, x + outline + static_cast<int>(std::lround(style.shadowDx)),
                  y + outline - static_cast<int>(std::lround(style.shadowDy)));
            SDL_FreeSurface(sh);
        }
        if (outlineFont) {
            SDL_Surface* os = TTF_RenderUTF8_Blended(outlineFont, s.c_str(), style.outlineColor);
            blend(os, surface, x, y);
            SDL_FreeSurface(os);
        }
        // Characters the face lacks come from the fallback faces, run by run.
        int runX = x + outline;
        for (const FontRun& run : fontRuns(font, s)) {
            TTF_Font* face = run.font ? run.font->ttf() : ttf;
            std::string part = s.substr(run.begin, run.end - run.begin);
            SDL_Surface* fs = TTF_RenderUTF8_Blended(face, part.c_str(), style.color);
            blend(fs, surface, runX, y + outline);
            SDL_FreeSurface(fs);
            int w = 0, hh = 0;
            if (TTF_SizeUTF8(face, part.c_str(), &w, &hh) == 0) runX += w;
        }
    }
    if (outlineFont) TTF_CloseFont(outlineFont);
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
