#pragma once
// Turns laid-out label text into pixels (an RGBA32 surface). Used by the drawing backend when
// a label is first drawn; measuring never needs it.
#include <SDL_pixels.h>
#include <SDL_surface.h>

#include <string_view>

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
};

struct TextRaster {
    SDL_Surface* surface = nullptr;  // owned by the caller (SDL_FreeSurface); null for empty text
    // Offset of the surface's bottom-left corner from the text box's bottom-left corner, in
    // points (negative when a shadow reaches below or left of the box).
    float offsetX = 0, offsetY = 0;
};

// The text box is (layout.width + 2 x outline) by (layout.height + 2 x outline); lines are placed
// from its top, each glyph row centred in its line height.
TextRaster rasterizeText(std::string_view text, const TextLayout& layout, const Font& font,
                         const TextRasterStyle& style);

}  // namespace engine
