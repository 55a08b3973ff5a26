#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "PixelFixture.h"
#include "engine/director/MainQueue.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/RenderTarget.h"
#include "engine/testing/PictureCompare.h"

using namespace engine;

namespace {

const Color4B kBlack(0, 0, 0, 255), kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kGreen(0, 255, 0, 255);

TEST_F(PixelTest, TheSoftwareRendererDrawsOffscreen) { EXPECT_STREQ(renderer->name(), "software"); }

TEST_F(PixelTest, ASpriteLandsWhereItsParentsTransformSays) {
    Node* parent = Node::create();
    parent->setPosition(300, 400);
    parent->setRotation(90);  // clockwise: local +x points down the screen
    parent->setScale(2);
    parent->setOpacity(128);
    parent->setCascadeOpacityEnabled(true);
    Sprite* s = solid(20, 10, kRed);
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(10, 0);
    parent->addChild(s);
    scene->addChild(parent);
    Image* img = frame();
    ASSERT_NE(img, nullptr);
    // Local x 10..30, y 0..10 -> scaled 20..60 along -y, 0..20 along +x from (300, 400).
    const Color4B inside = at(img, 310, 360);
    EXPECT_NEAR(inside.r, 128, 4);
    EXPECT_EQ(inside.g, 0);
    for (auto p : {Vec2(310, 390), Vec2(310, 335), Vec2(295, 360), Vec2(325, 360), Vec2(340, 410)})
        EXPECT_TRUE(near(at(img, p.x, p.y), kBlack)) << p.x << "," << p.y;
}

TEST_F(PixelTest, EqualZDrawsInArrivalOrderAndLowerZBelow) {
    Sprite* a = solid(50, 50, kRed);
    Sprite* b = solid(50, 50, kBlue);
    Sprite* c = solid(50, 50, kGreen);
    a->setPosition(100, 100);
    b->setPosition(110, 110);
    c->setPosition(120, 120);
    scene->addChild(a, 1);
    scene->addChild(b, 1);  // same z, later: above a
    scene->addChild(c, 0);  // lower z: below both although added last
    Image* img = frame();
    EXPECT_TRUE(near(at(img, 105, 105), kBlue));
    EXPECT_TRUE(near(at(img, 120, 120), kBlue));
    EXPECT_TRUE(near(at(img, 140, 140), kGreen));
    EXPECT_TRUE(near(at(img, 80, 80), kRed));
}

TEST_F(PixelTest, AColourLayerFillsExactlyItsRect) {
    LayerColor* layer = LayerColor::create(kGreen, 50, 40);
    layer->setPosition(100, 200);
    scene->addChild(layer);
    Image* img = frame();
    for (auto p : {Vec2(100, 200), Vec2(149, 200), Vec2(100, 239), Vec2(149, 239)})
        EXPECT_TRUE(near(at(img, p.x, p.y), kGreen)) << p.x << "," << p.y;
    for (auto p : {Vec2(99, 220), Vec2(150, 220), Vec2(120, 199), Vec2(120, 240)})
        EXPECT_TRUE(near(at(img, p.x, p.y), kBlack)) << p.x << "," << p.y;
}

TEST_F(PixelTest, AClippingNodeClipsToItsStencilBox) {
    LayerColor* stencil = LayerColor::create(kBlack, 100, 80);
    stencil->setPosition(50, 40);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(100, 100);
    clip->addChild(LayerColor::create(kGreen, 640, 960));
    scene->addChild(clip);
    Image* img = frame();
    EXPECT_TRUE(near(at(img, 150, 140), kGreen));
    EXPECT_TRUE(near(at(img, 249, 219), kGreen));
    EXPECT_TRUE(near(at(img, 149, 160), kBlack));
    EXPECT_TRUE(near(at(img, 251, 160), kBlack));
    EXPECT_TRUE(near(at(img, 200, 221), kBlack));
    // The clip is recorded in the list, so headless code can check it too.
    bool found = false;
    for (const auto& cmd : app->director().getLastDrawList().commands())
        if (cmd.type == DrawCommandType::ClipPush) found = cmd.clipRect == Rect(150, 140, 100, 80);
    EXPECT_TRUE(found);
}

TEST(ClippingNodeTest, AStencilWithoutSizeClipsToThePicturesItHolds) {
    TestApp app;
    Scene* scene = app.runEmptyScene();
    Node* stencil = Node::create();
    Sprite* lock = solidSprite(40, 20, Color4B(255, 255, 255, 255));
    lock->setPosition(100, 100);
    stencil->addChild(lock);
    ClippingNode* clip = ClippingNode::create(stencil);
    scene->addChild(clip, 10000);
    Rect r;
    ASSERT_TRUE(clip->worldClipRect(r));
    EXPECT_EQ(r, Rect(80, 90, 40, 20));
    EXPECT_TRUE(insideAncestorClips(Node::create(), Vec2(0, 0)));  // no clipping ancestor
}

TEST_F(PixelTest, ALabelDrawsJapaneseTextInsideItsBox) {
    Label* label = Label::createWithTTF("日本語のラベル", "fonts/HiraPro W3.otf", 40);
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->setPosition(320, 480);
    scene->addChild(label);
    Image* img = frame();
    const Rect box = label->getBoundingBox();
    ASSERT_GT(box.size.width, 200);
    int inside = 0, outside = 0;
    for (int y = 0; y < 960; y += 2)
        for (int x = 0; x < 640; x += 2) {
            if (at(img, x, y).r < 128) continue;
            (box.containsPoint(Vec2(x, y)) ? inside : outside)++;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(PixelTest, ANineSliceKeepsItsCorners) {
    // 30 x 30: a red 10 x 10 corner at the top-left, the rest blue.
    Image* pic = Image::create(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) pic->setPixel(x, y, (x < 10 && y < 10) ? kRed : kBlue);
    NineSlice* n = NineSlice::createWithTexture(Texture::create(pic));
    ASSERT_NE(n, nullptr);
    n->setAnchorPoint(Vec2::ZERO);
    n->setPosition(100, 100);
    n->setPreferredSize(Size(200, 100));
    scene->addChild(n);
    Image* img = frame();
    EXPECT_TRUE(near(at(img, 105, 195), kRed));   // the corner keeps 10 x 10
    EXPECT_TRUE(near(at(img, 115, 195), kBlue));
    EXPECT_TRUE(near(at(img, 105, 185), kBlue));
    EXPECT_TRUE(near(at(img, 295, 105), kBlue));  // stretched to the full size
    EXPECT_TRUE(near(at(img, 301, 105), kBlack));
}

TEST_F(PixelTest, AProgressBarShowsTheLowerPart) {
    Sprite* s = solid(40, 100, kGreen);
    ProgressTimer* bar = ProgressTimer::create(s);
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint(Vec2(0, 0));
    bar->setBarChangeRate(Vec2(0, 1));
    bar->setPercentage(30);
    bar->setAnchorPoint(Vec2::ZERO);
    bar->setPosition(200, 200);
    scene->addChild(bar);
    Image* img = frame();
    EXPECT_TRUE(near(at(img, 220, 201), kGreen));
    EXPECT_TRUE(near(at(img, 220, 228), kGreen));
    EXPECT_TRUE(near(at(img, 220, 232), kBlack));
    bar->setPercentage(250);  // clamped
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
}

TEST_F(PixelTest, ARenderTargetReadsBackWhatWasVisited) {
    Image* pic = Image::create(2, 2);
    pic->setPixel(0, 0, Color4B(255, 0, 0, 255));
    pic->setPixel(1, 0, Color4B(0, 255, 0, 0));  // transparent
    pic->setPixel(0, 1, Color4B(0, 0, 255, 255));
    pic->setPixel(1, 1, Color4B(255, 255, 255, 255));
    Sprite* s = Sprite::createWithTexture(Texture::create(pic));
    s->setPosition(1, 1);
    RenderTarget* rt = RenderTarget::create(2.9f, 2.2f);  // sides truncated
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getPixelsWide(), 2);
    rt->begin();
    rt->visit(s);
    rt->end();
    Image* back = rt->readBack();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->getWidth(), 2);

    EXPECT_EQ(back->alphaAt(0, 0), 255);
    EXPECT_EQ(back->alphaAt(1, 0), 0);
    EXPECT_EQ(back->pixelAt(0, 1).b, 255);
    EXPECT_EQ(RenderTarget::create(0.5f, 10), nullptr);
}

TEST_F(PixelTest, SmallPicturesKeepTheirTexelsFlippedAndTurned) {
    // 2 x 1: red left, blue right, shown 40 times larger.
    Image* pic = Image::create(2, 1);
    pic->setPixel(0, 0, kRed);
    pic->setPixel(1, 0, kBlue);
    Sprite* plain = Sprite::createWithTexture(Texture::create(pic));
    plain->setScale(40);
    plain->setPosition(100, 100);
    Sprite* flipped = Sprite::createWithTexture(Texture::create(pic));
    flipped->setScale(40);
    flipped->setFlippedX(true);
    flipped->setPosition(300, 100);
    Sprite* turned = Sprite::createWithTexture(Texture::create(pic));
    turned->setScale(40);
    turned->setRotation(90);  // left end now on top
    turned->setPosition(500, 300);
    scene->addChild(plain);
    scene->addChild(flipped);
    scene->addChild(turned);
    Image* img = frame();
    EXPECT_TRUE(near(at(img, 80, 100), kRed));
    EXPECT_TRUE(near(at(img, 120, 100), kBlue));
    EXPECT_TRUE(near(at(img, 280, 100), kBlue));
    EXPECT_TRUE(near(at(img, 320, 100), kRed));
    EXPECT_TRUE(near(at(img, 500, 320), kRed));
    EXPECT_TRUE(near(at(img, 500, 280), kBlue));
}

// Records, from inside the backend, whether a scissor is on and where.
class ScissorProbe : public Node {
public:
    static ScissorProbe* create() {
        auto* p = new ScissorProbe();
        p->autorelease();
        return p;
    }
    void draw(DrawList& list, const AffineTransform&, uint8_t) override {
        list.addCustom([this](Renderer& r) {
            seen.push_back(r.isScissorEnabled());
            rects.push_back(r.getScissorRect());
        }, this);
    }
    std::vector<bool> seen;
    std::vector<Rect> rects;
};

void customCommandsSeeTheClip(Scene* scene, const std::function<void()>& frame) {
    ScissorProbe* outside = ScissorProbe::create();
    ScissorProbe* inside = ScissorProbe::create();
    LayerColor* stencil = LayerColor::create(Color4B(0, 0, 0, 255), 100, 50);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(10, 20);
    clip->addChild(inside);
    scene->addChild(outside);
    scene->addChild(clip);
    frame();
    ASSERT_EQ(outside->seen.size(), 1u);
    EXPECT_FALSE(outside->seen[0]);
    ASSERT_EQ(inside->seen.size(), 1u);
    EXPECT_TRUE(inside->seen[0]);
    EXPECT_EQ(inside->rects[0], Rect(10, 20, 100, 50));
}

TEST_F(PixelTest, CustomCommandsRunInListOrderUnderTheirClip) {
    customCommandsSeeTheClip(scene, [this] { frame(); });
}

TEST(NullRendererTest, CustomCommandsRunInListOrderUnderTheirClip) {
    TestApp app;
    Scene* scene = app.runEmptyScene();
    customCommandsSeeTheClip(scene, [&] { app.step(); });
}

TEST(RenderTargetNull, TheNullBackendReadsBackNothing) {
    TestApp app;
    RenderTarget* rt = RenderTarget::create(4, 4);
    ASSERT_NE(rt, nullptr);
    rt->begin();
    rt->visit(Node::create());
    rt->end();
    EXPECT_EQ(rt->readBack(), nullptr);
}

TEST_F(PixelTest, ScreenCaptureWritesTheNextFrameAsPng) {
    scene->addChild(LayerColor::create(kRed, 640, 960));
    bool called = false, ok = false;
    std::string path;
    app->director().captureScreen("cap.png", [&](bool success, const std::string& full) {
        called = true;
        ok = success;
        path = full;
    });
    app->step();
    EXPECT_FALSE(called);  // posted, never synchronous
    app->drainMainQueue();
    ASSERT_TRUE(called);
    EXPECT_TRUE(ok);
    EXPECT_EQ(path, app->writablePath() + "cap.png");
    Image* saved = Image::createWithFile(path);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->getWidth(), 640);
    EXPECT_EQ(saved->getHeight(), 960);
    EXPECT_TRUE(near(saved->pixelAt(10, 10), kRed));
}

TEST_F(PixelTest, TexturesGoWithTheirPictures) {
    {
        Sprite* s = solid(8, 8, kRed);
        scene->addChild(s);
        frame();
        EXPECT_EQ(renderer->textureCount(), 1u);
        s->removeFromParent();
    }
    drainPool();
    frame();
    EXPECT_EQ(renderer->textureCount(), 0u);
}

}  // namespace

namespace {

// A w x h picture of colour c with a `border` pixels wide transparent frame.
Sprite* framedSprite(int w, int h, int border, Color4B c) {
    Image* img = Image::create(w, h);
    for (int y = border; y < h - border; ++y)
        for (int x = border; x < w - border; ++x) img->setPixel(x, y, c);
    return Sprite::createWithTexture(Texture::create(img));
}

Node* placed(Node* n, float x, float y) {
    n->setAnchorPoint(Vec2(0, 0));
    n->setPosition(x, y);
    return n;
}

}  // namespace

// A stretched one-pixel picture is filled only where later pictures leave it showing: the
// frame must come out the same as when it is drawn whole, and fewer pixels are drawn exactly
// when something opaque lands on whole pixels over it.
TEST_F(PixelTest, AFillLeavesOutWhatLaterOpaquePicturesHideAndLooksTheSame) {
    static const Color4B kHalfRed(255, 0, 0, 128);
    struct Case {
        const char* what;
        std::function<Node*()> cover;
        bool fewer;
    };
    const std::vector<Case> cases = {
        {"a full-width band at the top", [] { return placed(solidSprite(640, 100, kRed), 0, 830); }, true},
        {"a picture in the middle", [] { return placed(solidSprite(200, 100, kRed), 220, 400); }, true},
        {"a picture with a soft border", [] { return placed(framedSprite(120, 80, 3, kGreen), 50, 50); }, true},
        {"a picture off the pixel grid", [] { return placed(solidSprite(200, 100, kRed), 220.5f, 400); }, false},
        {"a see-through picture", [] { return placed(solidSprite(200, 100, kHalfRed), 220, 400); }, false},
        {"a picture half inside a clip",
         [] {
             LayerColor* stencil = LayerColor::create(kBlack, 100, 100);
             ClippingNode* clip = ClippingNode::create(stencil);
             clip->setPosition(300, 300);
             clip->addChild(placed(solidSprite(300, 300, kRed), -150, -150));
             return static_cast<Node*>(clip);
         },
         true},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        // Short of the whole view, so the list keeps what is under it.
        Node* backdrop = placed(solidSprite(1, 1, kBlue), 0, 30);
        backdrop->setScale(640, 900);
        scene->addChild(backdrop);
        scene->addChild(c.cover());
        RefPtr<Image> cut(frame());
        const uint64_t cutPixels = renderer->pixelsDrawn();
        renderer->setFastPaths(false);
        RefPtr<Image> whole(frame());
        const uint64_t wholePixels = renderer->pixelsDrawn();
        renderer->setFastPaths(true);
        ASSERT_TRUE(cut && whole) << c.what;
        EXPECT_EQ(differingPixels(cut.get(), whole.get()).count, 0) << c.what;
        if (c.fewer) {
            EXPECT_LT(cutPixels, wholePixels) << c.what;
        } else {
            EXPECT_EQ(cutPixels, wholePixels) << c.what;
        }
    }
}
