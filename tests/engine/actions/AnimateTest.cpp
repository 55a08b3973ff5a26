#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/scene/FrameAnimation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/TestApp.h"

using namespace engine;

namespace {
struct AnimateTest : ::testing::Test {
    TestApp app;
    Scene* scene = app.runEmptyScene();
    Sprite* sprite = nullptr;
    std::vector<std::string> frames{"f1.png", "f2.png", "f3.png"};
    void SetUp() override {
        ASSERT_TRUE(app.makePicture("base.png", 10, 10));
        ASSERT_TRUE(app.makePicture("f1.png", 11, 11));
        ASSERT_TRUE(app.makePicture("f2.png", 12, 12));
        ASSERT_TRUE(app.makePicture("f3.png", 13, 13));
        sprite = Sprite::create("base.png");
        ASSERT_NE(sprite, nullptr);
        scene->addChild(sprite);
    }
    // Pictures shown at the first step and after each later step of `dt`.
    std::vector<std::string> shown(int steps, float dt) {
        std::vector<std::string> out;
        app.step(dt);
        out.push_back(sprite->getTexturePath());
        for (int i = 0; i < steps; ++i) {
            app.step(dt);
            out.push_back(sprite->getTexturePath());
        }
        return out;
    }
};

class Meter : public Node, public ProgressTarget, public TweenDelegate {
public:
    static Meter* create() {
        auto* m = new Meter();
        m->autorelease();
        return m;
    }
    float getPercentage() const override { return percent; }
    void setPercentage(float p) override { percent = p; }
    void updateTweenValue(float value, const std::string& key) override { tweens.emplace_back(key, value); }
    float percent = 0;
    std::vector<std::pair<std::string, float>> tweens;
};
}  // namespace

TEST_F(AnimateTest, WithoutRestoreTheLastFrameStays) {
    sprite->runAction(Animate::create(FrameAnimation::create(frames, 0.35f, false)));
    EXPECT_EQ(shown(3, 0.35f), (std::vector<std::string>{"f1.png", "f2.png", "f3.png", "f3.png"}));
    EXPECT_EQ(sprite->getContentSize(), Size(13, 13));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, WithRestoreTheOriginalPictureReturnsAtTheEnd) {
    sprite->runAction(Animate::create(FrameAnimation::create(frames, 0.2f, true)));
    EXPECT_EQ(shown(3, 0.2f), (std::vector<std::string>{"f1.png", "f2.png", "f3.png", "base.png"}));
    EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
}

TEST_F(AnimateTest, ForeverWithRestoreCyclesThroughTheOriginal) {
    sprite->runAction(RepeatForever::create(Animate::create(FrameAnimation::create(frames, 0.15f, true))));
    auto seen = shown(7, 0.15f);
    EXPECT_EQ(seen, (std::vector<std::string>{"f1.png", "f2.png", "f3.png", "f1.png", "f2.png", "f3.png", "f1.png",
                                              "f2.png"}));
    sprite->stopAllActions();
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, AnEmptyOrNullAnimationDoesNoHarm) {
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    sprite->runAction(Animate::create(FrameAnimation::create({}, 0.1f)));
    app.step();
    app.step();
    EXPECT_EQ(sprite->getTexturePath(), "base.png");
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, ProgressToFillsFromTheCurrentPercentage) {
    Meter* m = Meter::create();
    scene->addChild(m);
    m->percent = 40;
    m->runAction(ProgressTo::create(0.5f, 90));
    app.step(0.1f);
    EXPECT_FLOAT_EQ(m->percent, 40);
    app.step(0.25f);
    EXPECT_FLOAT_EQ(m->percent, 65);
    app.step(0.25f);
    EXPECT_FLOAT_EQ(m->percent, 90);
    // On a node that is no progress bar it does nothing and still ends.
    Node* plain = Node::create();
    scene->addChild(plain);
    plain->runAction(ProgressTo::create(0.1f, 50));
    app.step(0.1f);
    app.step(0.1f);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, TweenDrivesANamedValueLinearly) {
    Meter* m = Meter::create();
    scene->addChild(m);
    m->runAction(Tween::create(0.15f, "zoom", 1.0f, 2.5f));
    app.step(0.05f);
    app.step(0.05f);
    app.step(0.1f);
    ASSERT_EQ(m->tweens.size(), 3u);
    EXPECT_EQ(m->tweens[0].first, "zoom");
    EXPECT_FLOAT_EQ(m->tweens[0].second, 1.0f);
    EXPECT_NEAR(m->tweens[1].second, 1.5f, 1e-5);
    EXPECT_FLOAT_EQ(m->tweens[2].second, 2.5f);
}
