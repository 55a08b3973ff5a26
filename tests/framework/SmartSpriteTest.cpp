#include <gtest/gtest.h>

#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "engine/testing/TestApp.h"
#include "framework/SmartSprite.h"

using engine::Color4B;
using engine::Rect;
using engine::Vec2;

namespace {

// 4 x 2: the left column pair transparent, the rest opaque; the top-right pixel transparent.
engine::Texture* picture() {
    engine::Image* img = engine::Image::create(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x) img->setPixel(x, y, Color4B(0, 0, 255, 255));
    img->setPixel(3, 0, Color4B(0, 0, 0, 0));
    return engine::Texture::create(img);
}

}  // namespace

TEST(SmartSprite, FactoriesGiveNullWhereTheEngineSpriteFails) {
    engine::TestApp app;
    ASSERT_TRUE(app.makePicture("pic.png", 6, 3));
    EXPECT_NE(SmartSprite::create(), nullptr);
    ASSERT_NE(SmartSprite::create("pic.png"), nullptr);
    EXPECT_EQ(SmartSprite::create("pic.png")->getContentSize().width, 6);
    EXPECT_EQ(SmartSprite::create("pic.png", Rect(0, 0, 2, 2))->getContentSize().width, 2);
    EXPECT_NE(SmartSprite::create(engine::PolygonInfo{"pic.png", Rect::ZERO}), nullptr);
    EXPECT_EQ(SmartSprite::create("missing.png"), nullptr);
    EXPECT_NE(SmartSprite::createWithTexture(picture()), nullptr);
    EXPECT_EQ(SmartSprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(SmartSprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(SmartSprite::createWithSpriteFrameName("not in the cache"), nullptr);
    engine::SpriteFrameCache::getInstance().addSpriteFrame(engine::SpriteFrame::createWithTexture(picture()), "frame");
    SmartSprite* fromCache = SmartSprite::createWithSpriteFrameName("frame");
    ASSERT_NE(fromCache, nullptr);
    EXPECT_EQ(fromCache->getContentSize().width, 4);
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
}

TEST(SmartSprite, TransparentHitTest) {
    engine::TestApp app;
    engine::Scene* scene = app.runEmptyScene();
    SmartSprite* s = SmartSprite::createWithTexture(picture());
    s->setScale(10);
    s->setPosition(Vec2(100, 100));  // spans x 80..120, y 90..110
    s->setOpacity(0);                // opacity plays no part
    scene->addChild(s);

    // Switch off: every point passes, also one far outside.
    EXPECT_TRUE(s->transparentHitTest(Vec2(85, 95)));
    EXPECT_TRUE(s->transparentHitTest(Vec2(-500, 7000)));

    s->setIgnoreTransparent(true);
    EXPECT_FALSE(s->transparentHitTest(Vec2(85, 95)));
    EXPECT_TRUE(s->transparentHitTest(Vec2(105, 95)));
    EXPECT_FALSE(s->transparentHitTest(Vec2(115, 105)));  // the transparent top-right pixel
    EXPECT_FALSE(s->transparentHitTest(Vec2(-500, 7000)));  // off the picture
    EXPECT_FALSE(s->isTransparentAtPoint(Vec2(3.9f, 0.1f)));
    EXPECT_TRUE(s->isTransparentAtPoint(Vec2(3.9f, 1.1f)));
}

TEST(SmartSprite, APartOfAPictureReadsItsOwnPixels) {
    engine::TestApp app;
    // The right half of the picture: its lower-left pixel is opaque, its upper-right one transparent.
    SmartSprite* s = SmartSprite::createWithTexture(picture(), Rect(2, 0, 2, 2));
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->isTransparentAtPoint(Vec2(0.5f, 0.5f)));
    EXPECT_TRUE(s->isTransparentAtPoint(Vec2(1.5f, 1.5f)));
    EXPECT_TRUE(s->isTransparentAtPoint(Vec2(2.5f, 0.5f)));  // past the part, though inside the picture
}
