#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/DrawList.h"
#include "engine/render/TextSource.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelRaster.h"
#include "engine/testing/TestApp.h"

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

// Alpha of the pixel at (x, y) in text-box points (left, bottom origin); 0 outside the surface.
int alphaAtBox(SDL_Surface* s, const TextRasterRect& r, int x, int y) {
    const int px = x - static_cast<int>(r.offsetX), py = s->h - 1 - (y - static_cast<int>(r.offsetY));
    if (px < 0 || py < 0 || px >= s->w || py >= s->h) return 0;
    return static_cast<const Uint8*>(s->pixels)[py * s->pitch + px * 4 + 3];
}

TEST(LabelRasterTest, ABlurredShadowFadesPastTheSharpShadowsEdgeAndKeepsItsInk) {
    FontLibrary::instance().reset();
    FontPtr font = FontLibrary::instance().font("fonts/HiraPro W3.otf", 32);
    ASSERT_NE(font->ttf(), nullptr);
    const std::string text = "日本語";
    TextLayoutParams p;
    p.font = font;
    TextLayout layout = layoutText(text, p);
    TextRasterStyle sharp;
    sharp.color = {255, 255, 255, 0};  // invisible text: only the shadow shows
    sharp.shadow = true;
    sharp.shadowDx = 3;
    sharp.shadowDy = -4;
    TextRasterStyle soft = sharp;
    soft.shadowBlur = 6;
    SDL_Surface* a = rasterizeText(text, layout, *font, sharp);
    SDL_Surface* b = rasterizeText(text, layout, *font, soft);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const TextRasterRect ra = textRasterRect(layout, sharp), rb = textRasterRect(layout, soft);

    // Sharp shadow extent, in box points.
    int x0 = 1 << 20, x1 = -(1 << 20), y0 = 1 << 20, y1 = -(1 << 20);
    long inkA = 0, inkB = 0;
    for (int y = static_cast<int>(ra.offsetY); y < ra.offsetY + ra.height; ++y)
        for (int x = static_cast<int>(ra.offsetX); x < ra.offsetX + ra.width; ++x) {
            int v = alphaAtBox(a, ra, x, y);
            inkA += v;
            if (v == 0) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    ASSERT_LT(x0, x1);
    int beyond = 0, opaqueBeyond = 0, partial = 0;
    for (int y = static_cast<int>(rb.offsetY); y < rb.offsetY + rb.height; ++y)
        for (int x = static_cast<int>(rb.offsetX); x < rb.offsetX + rb.width; ++x) {
            int v = alphaAtBox(b, rb, x, y);
            inkB += v;
            if (v > 0 && v < 255) ++partial;
            if (v == 0 || (x >= x0 && x <= x1 && y >= y0 && y <= y1)) continue;
            ++beyond;
            if (v == 255) ++opaqueBeyond;
        }
    EXPECT_GT(beyond, 200);  // the shadow reaches past the sharp one on its sides
    EXPECT_EQ(opaqueBeyond, 0);
    EXPECT_GT(partial, 1000);
    EXPECT_NEAR(static_cast<double>(inkB), static_cast<double>(inkA), inkA * 0.05);  // a blur, not a thickening
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}

// Bounds (pixels) of the pixels of one colour; empty when there is none.
SDL_Rect boundsOf(SDL_Surface* s, SDL_Color want) {
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            if (p[3] < 128 || std::abs(p[0] - want.r) > 40 || std::abs(p[1] - want.g) > 40 ||
                std::abs(p[2] - want.b) > 40)
                continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

TEST(LabelRasterTest, CharactersFromAFallbackFaceGetTheirOwnOutline) {
    FontLibrary::instance().reset();
    FontPtr font = FontLibrary::instance().font("fonts/HiraPro W3.otf", 32);
    ASSERT_NE(font->ttf(), nullptr);
    const std::string text = "\xD4\xB1\xD4\xB2";  // Armenian, not in the CJK face
    if (font->hasGlyph(0x531) || !FontLibrary::instance().fallbackFor(0x531, 32, false, 0))
        GTEST_SKIP() << "needs a fallback face for Armenian";
    TextLayoutParams p;
    p.font = font;
    TextLayout layout = layoutText(text, p);
    TextRasterStyle style;
    style.color = {255, 0, 0, 255};
    style.outline = 2;
    style.outlineColor = {0, 0, 255, 255};
    SDL_Surface* s = rasterizeText(text, layout, *font, style);
    ASSERT_NE(s, nullptr);
    const SDL_Rect fill = boundsOf(s, style.color), ring = boundsOf(s, style.outlineColor);
    ASSERT_GT(fill.w, 10);
    ASSERT_GT(ring.w, 10);
    // The ring hugs the letters themselves, not the missing-glyph boxes of the primary face.
    EXPECT_NEAR(ring.x, fill.x - style.outline, 1);
    EXPECT_NEAR(ring.y, fill.y - style.outline, 1);
    EXPECT_NEAR(ring.x + ring.w, fill.x + fill.w + style.outline, 1);
    EXPECT_NEAR(ring.y + ring.h, fill.y + fill.h + style.outline, 1);
    SDL_FreeSurface(s);
}

struct Tally {
    int glow = 0;  // glow-coloured pixels
    int text = 0;  // opaque text-coloured pixels
};

Tally drawnPixels(Label* l) {
    Tally t;
    DrawList list;
    l->draw(list, AffineTransform::IDENTITY, 255);
    if (list.commands().empty()) return t;
    auto* src = static_cast<TextSource*>(list.commands().back().source);
    SDL_Surface* s = src ? src->textPixels() : nullptr;
    if (!s) return t;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const Uint8* px = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            if (px[3] > 40 && px[1] > 200 && px[0] < 60 && px[2] < 60) ++t.glow;
            if (px[3] > 200 && px[0] > 240 && px[1] > 240 && px[2] > 240) ++t.text;
        }
    return t;
}

TEST(LabelRasterTest, GlowHalosTheLettersOfFontFileLabelsOnlyAndEffectsKeepTheContentSize) {
    TestApp app;
    FontLibrary::instance().reset();
    const Color4B green(0, 255, 0, 255);
    Label* ttf = Label::createWithTTF("日本語", "fonts/HiraPro W3.otf", 32);
    Label* sys = Label::createWithSystemFont("日本語", "fonts/HiraPro W3.otf", 32);
    ASSERT_NE(ttf->getFont()->ttf(), nullptr);
    const Size size = ttf->getContentSize();
    EXPECT_EQ(sys->getContentSize(), size);
    const Tally plain = drawnPixels(ttf);
    EXPECT_EQ(plain.glow, 0);
    ttf->enableGlow(green);
    sys->enableGlow(green);
    const Tally glowing = drawnPixels(ttf);
    EXPECT_GT(glowing.glow, 500);
    EXPECT_GT(glowing.text, plain.text / 2);  // the letters stay on top of their halo
    EXPECT_EQ(drawnPixels(sys).glow, 0);
    ttf->enableShadow(Color4B(0, 0, 0, 255), Size(2, -2), 4);
    EXPECT_EQ(ttf->getContentSize(), size);
    EXPECT_GT(drawnPixels(ttf).glow, 500);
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

TEST(LabelRasterTest, ATabIsDrawnAndMeasuredAsTheSpaceItStandsFor) {
    FontLibrary::instance().reset();
    FontPtr font = FontLibrary::instance().font("fonts/HiraPro W3.otf", 28);
    ASSERT_NE(font->ttf(), nullptr);
    TextRasterStyle plain;
    plain.color = {0, 0, 0, 255};
    auto draw = [&](const std::string& text, int& width) {
        TextLayoutParams p;
        p.font = font;
        TextLayout layout = layoutText(text, p);
        SDL_Surface* s = rasterizeText(text, layout, *font, plain);
        width = s ? s->w : -1;
        const int ink = s ? coverage(s, plain.color).opaque : -1;
        SDL_FreeSurface(s);
        return ink;
    };
    int spaced = 0, tabbed = 0;
    const int spaceInk = draw("Age 21", spaced);
    const int tabInk = draw("Age\t21", tabbed);
    EXPECT_EQ(tabbed, spaced) << "no missing-glyph box widens the line";
    EXPECT_EQ(tabInk, spaceInk) << "no box is drawn for the tab";
    EXPECT_FLOAT_EQ(font->width("\tx"), font->width(" x"));
}

TEST(LabelRasterTest, ALongLineIsAsWideAsItIsDrawnSoItsLastLetterIsNotCut) {
    FontLibrary::instance().reset();
    FontPtr font = FontLibrary::instance().font("fonts/GenSekiGothicTW-Regular.ttf", 16);
    ASSERT_NE(font->ttf(), nullptr);
    // Six words whose rounded widths add up to less than the line drawn in one piece.
    const std::string text = "Watch a video to hear a secret";
    TextLayoutParams p;
    p.font = font;
    TextLayout layout = layoutText(text, p);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_FLOAT_EQ(layout.lines[0].width, font->width(text));
    EXPECT_GE(layout.width, font->width(text));
}

TEST(LabelRasterTest, NoFinishedLineMeasuresWiderThanTheWidthItWasBrokenFor) {
    FontLibrary::instance().reset();
    FontPtr font = FontLibrary::instance().font("fonts/GenSekiGothicTW-Regular.ttf", 16);
    FontPtr ja = FontLibrary::instance().font("fonts/HiraPro W3.otf", 24);
    ASSERT_NE(font->ttf(), nullptr);
    ASSERT_NE(ja->ttf(), nullptr);
    struct Case {
        FontPtr font;
        std::string text;
    };
    const Case cases[] = {
        {font, "Watch a video to hear a secret"},
        {font, "the club meets at the station at ten on Saturday. Bring a snack!"},
        {font, "Supercalifragilisticexpialidocious"},  // one word broken between letters
        {ja, "動画を見て、しばらく返信を2倍速にしますか？"},
    };
    for (const Case& c : cases) {
        const float whole = c.font->width(c.text);
        // Widths just short of a line that holds it all, where the words' summed widths
        // still say it fits, and narrower ones.
        for (float cut : {0.5f, 1.5f, 3.f, whole * 0.3f, whole * 0.55f}) {
            TextLayoutParams p;
            p.font = c.font;
            p.maxWidth = whole - cut;
            TextLayout layout = layoutText(c.text, p);
            for (const TextLine& line : layout.lines) {
                const std::string shown = c.text.substr(line.begin, line.end - line.begin);
                EXPECT_LE(line.width, p.maxWidth + 0.01f) << c.text << " at " << p.maxWidth << ": " << shown;
                EXPECT_FLOAT_EQ(line.width, c.font->width(shown)) << shown;
            }
        }
    }
}
