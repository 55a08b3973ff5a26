// What visiting the tree puts into the draw list.
#include <gtest/gtest.h>

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/testing/TestApp.h"

using namespace engine;

namespace {
struct DrawTest : ::testing::Test {
    TestApp app;
    Scene* scene = app.runEmptyScene();
    void SetUp() override { ASSERT_TRUE(app.makePicture("p.png", 20, 10)); }

    LayerColor* rect(Node* parent, int z, uint8_t red) {
        LayerColor* l = LayerColor::create(Color4B(red, 0, 0, 255), 1, 1);
        parent->addChild(l, z);
        return l;
    }
    std::vector<int> reds() {
        app.step();
        std::vector<int> out;
        for (const auto& c : app.renderer().lastList().commands()) out.push_back(c.color.r);
        return out;
    }
};
}  // namespace

TEST_F(DrawTest, NegativeZChildrenFirstThenTheNodeThenTheRest) {
    LayerColor* parent = rect(scene, 0, 1);
    rect(parent, 1, 5);
    rect(parent, -1, 3);
    rect(parent, 0, 4);
    rect(parent, -2, 2);
    LayerColor* hidden = rect(parent, 2, 6);
    rect(hidden, 0, 7);
    hidden->setVisible(false);
    EXPECT_EQ(reds(), (std::vector<int>{2, 3, 1, 4, 5}));
}

TEST_F(DrawTest, SpriteQuadFollowsTheWorldTransformAndCarriesColourAndDisplayedOpacity) {
    Node* holder = Node::create();
    holder->setPosition(100, 200);
    holder->setScale(2);
    holder->setOpacity(128);
    holder->setCascadeOpacityEnabled(true);
    scene->addChild(holder);
    Sprite* s = Sprite::create("p.png");
    s->setPosition(10, 10);  // centre, anchor (0.5, 0.5)
    s->setColor(Color3B(51, 51, 51));
    holder->addChild(s);
    app.step();
    const auto& cmds = app.renderer().lastList().commands();
    ASSERT_EQ(cmds.size(), 1u);
    const DrawCommand& c = cmds[0];
    EXPECT_EQ(c.type, DrawCommandType::TexturedQuad);
    EXPECT_EQ(c.vertices[0], Vec2(100, 210));  // (10 - 10, 10 - 5) x 2 + (100, 200)
    EXPECT_EQ(c.vertices[2], Vec2(140, 230));
    EXPECT_EQ(c.color, Color4B(51, 51, 51, 128));
    EXPECT_EQ(c.sourceRect, Rect(0, 0, 20, 10));
    ASSERT_NE(c.texture, nullptr);
    EXPECT_EQ(c.texture->getName(), "p.png");
}

TEST_F(DrawTest, ColourLayerIsPlacedByItsBottomLeftCorner) {
    LayerColor* l = LayerColor::create(Color4B(0, 0, 0, 200), 50, 40);
    l->setAnchorPoint(Vec2(0.5f, 0.5f));  // ignored for placement
    l->setPosition(10, 20);
    scene->addChild(l);
    app.step();
    const auto& c = app.renderer().lastList().commands().at(0);
    EXPECT_EQ(c.type, DrawCommandType::SolidQuad);
    EXPECT_EQ(c.vertices[0], Vec2(10, 20));
    EXPECT_EQ(c.vertices[2], Vec2(60, 60));
    EXPECT_EQ(c.color.a, 200);
    // The default colour layer covers the visible size.
    EXPECT_EQ(LayerColor::create(Color4B::BLACK)->getContentSize(), app.director().getVisibleSize());
}

TEST_F(DrawTest, ClipStackIntersects) {
    DrawList list;
    list.pushClip(Rect(0, 0, 100, 100));
    list.pushClip(Rect(50, 50, 100, 100));
    EXPECT_EQ(list.currentClip(), Rect(50, 50, 50, 50));
    list.popClip();
    list.popClip();
    list.popClip();  // one too many: ignored
    EXPECT_FALSE(list.hasClip());
    EXPECT_EQ(list.size(), 4u);
}

TEST_F(DrawTest, OnePixelPictureScaledSeparatelyOnEachAxis) {
    ASSERT_TRUE(app.makePicture("dot.png", 1, 1));
    struct Case {
        float sx, sy;
        Rect box;
    } cases[] = {
        {640, 960, {0, 0, 640, 960}},
        {640, 1, {0, 479.5f, 640, 1}},
        {1, 30, {319.5f, 465, 1, 30}},
    };
    for (const auto& c : cases) {
        Sprite* s = Sprite::create("dot.png");
        s->setPosition(320, 480);
        s->setScale(c.sx, c.sy);
        scene->addChild(s);
        EXPECT_EQ(s->getBoundingBox(), c.box);
        app.step();
        const auto& cmd = app.renderer().lastList().commands().back();
        EXPECT_EQ(cmd.vertices[0], c.box.origin);
        EXPECT_EQ(cmd.vertices[2], Vec2(c.box.getMaxX(), c.box.getMaxY()));
        s->removeFromParent();
    }
}

TEST_F(DrawTest, ColourTintsOnlyTheNodeItself) {
    LayerColor* parent = LayerColor::create(Color4B(255, 255, 255, 255), 10, 10);
    parent->setColor(Color3B(51, 51, 51));
    scene->addChild(parent);
    Sprite* child = Sprite::create("p.png");
    parent->addChild(child);
    app.step();
    const auto& cmds = app.renderer().lastList().commands();
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].color, Color4B(51, 51, 51, 255));
    EXPECT_EQ(cmds[1].color, Color4B(255, 255, 255, 255));
}
