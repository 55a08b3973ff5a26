#pragma once
// Turns laid-out label text into pixels (an RGBA32 surface). Used by the drawing backend when
// a label is first drawn; measuring never needs it.
#include <SDL_pixels.h>
#include <SDL_surface.h>

#include <string>
#include <string_view>

#include "engine/render/TextSource.h"
#include "engine/scene/FontLibrary.h"
#include "engine/scene/TextLayout.h"

namespace engine {

struct TextRasterStyle {
    SDL_Color color{255, 255, 255, 255};
    int outline = 0;  // points of outline around every glyph (0: none)
    SDL_Color outlineColor{0, 0, 0, 255};
    bool shadow = false;
    SDL_Color shadowColor{0, 0, 0, 255};
    float shadowDx = 0, shadowDy = 0;  // y up
    int shadowBlur = 0;                // pixels the shadow's edge fades over (0: sharp)
    bool glow = false;                 // a soft halo of glowColor around the letters
    SDL_Color glowColor{0, 0, 0, 255};
};

// Where the pixels of a text lie relative to its text box: the box is (layout.width + 2 x
// outline) by (layout.height + 2 x outline); a shadow (with its blur) and a glow widen the
// pixels past it, never the box.
struct TextRasterRect {
    float offsetX = 0, offsetY = 0;  // surface bottom-left minus box bottom-left, in points
    int width = 0, height = 0;       // surface size in pixels (= points)
};
TextRasterRect textRasterRect(const TextLayout& layout, const TextRasterStyle& style);

// The surface is owned by the caller (SDL_FreeSurface); null when nothing shows (no text, or
// no font face could be opened). Lines are placed from the box's top, each glyph row centred in
// its line height. Layers from the back: shadow, glow, outline, text; characters from a fallback
// face get their outline from that face.
SDL_Surface* rasterizeText(std::string_view text, const TextLayout& layout, const Font& font,
                           const TextRasterStyle& style);

// The pixels of one text as a draw command's source: rasterised when a backend first draws it.
class TextPixels : public TextSource {
public:
    static TextPixels* create(std::string text, TextLayout layout, FontPtr font, const TextRasterStyle& style);
    SDL_Surface* textPixels() override;
    uint64_t pixelsVersion() const override { return 1; }
    const TextRasterRect& rect() const { return _rect; }

private:
    TextPixels() = default;
    ~TextPixels() override;
    std::string _text;
    TextLayout _layout;
    FontPtr _font;
    TextRasterStyle _style;
    TextRasterRect _rect;
    SDL_Surface* _surface = nullptr;
    bool _made = false;
};

}  // namespace engine
