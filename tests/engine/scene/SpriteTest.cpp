#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include "engine/scene/Image.h"
#include "engine/scene/ImageCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "engine/testing/TestApp.h"

using namespace engine;

namespace {
struct SpriteTest : ::testing::Test {
    TestApp app;
    void SetUp() override {
        ASSERT_TRUE(app.makePicture("pics/wide.png", 40, 20, Color4B(255, 0, 0, 255)));
        ASSERT_TRUE(app.makePicture("pics/small.png", 8, 6, Color4B(0, 0, 255, 128)));
        ASSERT_TRUE(app.makeFile("pics/broken.png", "not a picture"));
    }
};
}  // namespace

TEST_F(SpriteTest, EveryFactoryGivesNullForAMissingOrBrokenPictureOrFrame) {
    EXPECT_EQ(Sprite::create("pics/missing.png"), nullptr);
    EXPECT_EQ(Sprite::create("pics/broken.png"), nullptr);
    EXPECT_EQ(Sprite::create(""), nullptr);
    EXPECT_EQ(Sprite::create("pics/missing.png", Rect(0, 0, 4, 4)), nullptr);
    EXPECT_EQ(Sprite::create(PolygonInfo{"pics/missing.png", Rect()}), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);  // the frame cache starts empty
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameByName("nothing.png"), nullptr);
    // Names that would leave the resource folders are treated as missing.
    EXPECT_EQ(Sprite::create("../pics/wide.png"), nullptr);
    EXPECT_EQ(Sprite::create(app.testResourcePath() + "pics/wide.png"), nullptr);
    EXPECT_NE(Sprite::create(), nullptr);
}

TEST_F(SpriteTest, ContentSizeIsThePicturesPixelSizeAndPathIsReadable) {
    Sprite* s = Sprite::create("pics/wide.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(40, 20));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->getTexturePath(), "pics/wide.png");
    EXPECT_EQ(s->getTexture()->getImage()->alphaAt(0, 0), 255);
#ifndef NDEBUG
    EXPECT_EQ(Node::liveNodeCount("engine::Sprite"), 1);
#endif
    // Repeated lookups share one decoded picture.
    EXPECT_EQ(Sprite::create("pics/wide.png")->getTexture(), s->getTexture());
    // Pictures nobody uses can be dropped; used ones stay.
    RefPtr<Sprite> keep(s);
    ImageCache::getInstance().get("pics/small.png");
    drainPool();
    size_t before = ImageCache::getInstance().size();
    ImageCache::getInstance().removeUnused();
    EXPECT_EQ(ImageCache::getInstance().size(), before - 1);
    EXPECT_EQ(Sprite::create("pics/wide.png")->getTexture(), s->getTexture());
}

TEST_F(SpriteTest, SetTextureReplacesInPlaceKeepingScale) {
    Sprite* s = Sprite::create("pics/wide.png", Rect(0, 0, 10, 10));
    ASSERT_NE(s, nullptr);
    s->setScale(2, 3);
    s->setPosition(5, 6);
    EXPECT_TRUE(s->setTexture("pics/small.png"));
    EXPECT_EQ(s->getContentSize(), Size(8, 6));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 8, 6));
    EXPECT_EQ(s->getScaleX(), 2);
    EXPECT_EQ(s->getScaleY(), 3);
    EXPECT_EQ(s->getTexturePath(), "pics/small.png");
    // A missing picture leaves the sprite as it was.
    EXPECT_FALSE(s->setTexture("pics/missing.png"));
    EXPECT_EQ(s->getTexturePath(), "pics/small.png");
    EXPECT_EQ(s->getContentSize(), Size(8, 6));
}

TEST_F(SpriteTest, TextureRectIsInPixelsAndClampedToThePicture) {
    struct Case {
        Rect asked;
        Rect kept;
    } cases[] = {
        {{0, 0, 20, 20}, {0, 0, 20, 20}},
        {{30, 0, 20, 20}, {30, 0, 10, 20}},  // right cap wider than what is left
        {{0, 0, 100, 100}, {0, 0, 40, 20}},
        {{0, 10, 40, 5}, {0, 10, 40, 5}},    // a strip below the top
    };
    for (const auto& c : cases) {
        Sprite* s = Sprite::create("pics/wide.png");
        s->setTextureRect(c.asked);
        EXPECT_EQ(s->getTextureRect(), c.kept);
        EXPECT_EQ(s->getContentSize(), c.kept.size);
    }
    Sprite* made = Sprite::create("pics/wide.png", Rect(30, 0, 20, 20));
    EXPECT_EQ(made->getContentSize(), Size(10, 20));
}

TEST_F(SpriteTest, FramesFromTheCache) {
    SpriteFrame* f = SpriteFrame::create("pics/wide.png", Rect(2, 2, 6, 4));
    ASSERT_NE(f, nullptr);
    SpriteFrameCache::getInstance().addSpriteFrame(f, "cut");
    Sprite* s = Sprite::createWithSpriteFrameName("cut");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(4 + 2, 4));
    SpriteFrameCache::getInstance().removeSpriteFrameByName("cut");
    EXPECT_EQ(Sprite::createWithSpriteFrameName("cut"), nullptr);
    EXPECT_EQ(SpriteFrame::create("pics/missing.png"), nullptr);
}

TEST_F(SpriteTest, ImagePixelsAndPngRoundTrip) {
    Image* img = ImageCache::getInstance().get("pics/small.png");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->getWidth(), 8);
    EXPECT_EQ(img->getHeight(), 6);
    EXPECT_EQ(img->pixelAt(7, 5), Color4B(0, 0, 255, 128));
    EXPECT_EQ(img->alphaAt(8, 0), 0);  // outside
    EXPECT_EQ(img->alphaAt(-1, 0), 0);
    img->setPixel(1, 0, Color4B(1, 2, 3, 0));
    std::string out = app.writablePath() + "share.png";
    ASSERT_TRUE(img->savePng(out));
    RefPtr<Image> back(Image::createWithFile(out));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->alphaAt(1, 0), 0);
    EXPECT_EQ(back->pixelAt(0, 0), Color4B(0, 0, 255, 128));
    EXPECT_FALSE(img->savePng(app.writablePath() + "no/such/folder/x.png"));
    EXPECT_EQ(Image::create(0, 5), nullptr);
    EXPECT_EQ(Image::createWithBytes("xx", 2), nullptr);
}

// A name asked for again is answered from the cache, until the search paths change: then it
// resolves anew (a folder put first now holds the picture of that name).
TEST_F(SpriteTest, PicturesByNameFollowTheSearchPaths) {
    Texture* first = ImageCache::getInstance().getTexture("pics/wide.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ImageCache::getInstance().getTexture("pics/wide.png"), first);
    ASSERT_TRUE(app.makePicture("alt/pics/wide.png", 10, 10));
    ASSERT_NE(first = ImageCache::getInstance().getTexture("pics/wide.png"), nullptr);
    EXPECT_EQ(first->getPixelsWide(), 40);
    const std::string alt = app.files().fullPathFor("alt/pics/wide.png");
    ASSERT_FALSE(alt.empty());
    std::vector<std::string> paths = app.files().getSearchPaths();
    paths.insert(paths.begin(), alt.substr(0, alt.size() - std::string("pics/wide.png").size()));
    app.files().setSearchPaths(paths);
    Texture* now = ImageCache::getInstance().getTexture("pics/wide.png");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getPixelsWide(), 10);
}
