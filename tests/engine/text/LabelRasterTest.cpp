#include <gtest/gtest.h>

#include "engine/scene/LabelRaster.h"

using namespace engine;

namespace {

struct Coverage {
    int opaque = 0;
    int matching = 0;  // opaque pixels of the wanted colour
};

Coverage coverage(SDL_Surface* s, SDL_Color want) {
    Coverage c;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const Uint8* p = row + x * 4;
            if (p[3] < 200) continue;
            ++c.opaque;
            if (std::abs(p[0] - want.r) < 8 && std::abs(p[1] - want.g) < 8 && std::abs(p[2] - want.b) < 8) ++c.matching;
        }
    }
    SDL_UnlockSurface(s);
    return c;
}

TEST(LabelRasterTest, JapaneseTextBecomesPixelsOfItsColourWithAnOutlineAround) {
    FontLibrary::instance().reset();
    FontPtr font = FontLibrary::instance().font("fonts/HiraPro W3.otf", 32);
    ASSERT_NE(font->ttf(), nullptr);
    const std::string text = "日本語のテキスト";
    TextLayoutParams p;
    p.font = font;
    TextLayout layout = layoutText(text, p);

    TextRasterStyle plain;
    plain.color = {255, 0, 0, 255};
    SDL_Surface* r = rasterizeText(text, layout, *font, plain);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->w, static_cast<int>(std::ceil(layout.width)));
    Coverage c = coverage(r, plain.color);
    EXPECT_GT(c.opaque, 500);
    EXPECT_EQ(c.matching, c.opaque);

    TextRasterStyle outlined = plain;
    outlined.outline = 2;
    outlined.outlineColor = {0, 0, 255, 255};
    SDL_Surface* o = rasterizeText(text, layout, *font, outlined);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->w, r->w + 4);
    Coverage blue = coverage(o, outlined.outlineColor);
    Coverage red = coverage(o, outlined.color);
    EXPECT_GT(blue.matching, 300);
    EXPECT_GT(red.matching, 100);

    TextRasterStyle shadowed = plain;
    shadowed.shadow = true;
    shadowed.shadowDx = 3;
    shadowed.shadowDy = -4;
    SDL_Surface* s = rasterizeText(text, layout, *font, shadowed);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, r->w + 3);
    EXPECT_EQ(s->h, r->h + 4);
    EXPECT_FLOAT_EQ(textRasterRect(layout, shadowed).offsetY, -4);
    EXPECT_EQ(textRasterRect(layout, shadowed).width, s->w);

    SDL_FreeSurface(r);
    SDL_FreeSurface(o);
    SDL_FreeSurface(s);
}

TEST(LabelRasterTest, NothingToDrawGivesNoSurface) {
    FontLibrary::instance().reset();
    FontPtr font = FontLibrary::instance().font("", 20);
    TextLayoutParams p;
    p.font = font;
    EXPECT_EQ(rasterizeText("", layoutText("", p), *font, {}), nullptr);
    FontLibrary::instance().setFixedMetrics(true);
    FontPtr fixed = FontLibrary::instance().font("", 20);
    p.font = fixed;
    EXPECT_EQ(rasterizeText("abc", layoutText("abc", p), *fixed, {}), nullptr);
    FontLibrary::instance().reset();
}

}  // namespace
