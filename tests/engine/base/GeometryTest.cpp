#include "engine/base/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

TEST(Geometry, RectContainsAllFourEdges) {
    Rect r(10, 20, 30, 40);
    struct Case {
        Vec2 p;
        bool inside;
    } cases[] = {
        {{10, 20}, true},  {{40, 60}, true},  {{10, 60}, true},  {{40, 20}, true},  {{25, 40}, true},
        {{9.99f, 30}, false}, {{40.01f, 30}, false}, {{20, 19.99f}, false}, {{20, 60.01f}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(Geometry, RectIntersectAndUnion) {
    Rect a(0, 0, 10, 10);
    EXPECT_TRUE(a.intersectsRect(Rect(5, 5, 10, 10)));
    EXPECT_TRUE(a.intersectsRect(Rect(10, 0, 5, 5)));  // touching edge
    EXPECT_FALSE(a.intersectsRect(Rect(11, 0, 5, 5)));
    EXPECT_EQ(a.unionWithRect(Rect(20, -5, 5, 5)), Rect(0, -5, 25, 15));
    EXPECT_EQ(a.intersection(Rect(5, 5, 10, 10)), Rect(5, 5, 5, 5));
    EXPECT_EQ(a.intersection(Rect(50, 50, 1, 1)), Rect::ZERO);
}

TEST(Geometry, TransformConcatInvertApply) {
    AffineTransform t = AffineTransform::translation(10, 20) * AffineTransform::scaling(2, 3);
    Vec2 p = t.apply(Vec2(1, 1));
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 23);
    Vec2 back = t.invert().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 1, 1e-5);
    // concat(first, second): first acts first.
    AffineTransform c = AffineTransform::concat(AffineTransform::scaling(2, 2), AffineTransform::translation(1, 0));
    EXPECT_EQ(c.apply(Vec2(1, 1)), Vec2(3, 2));
    // Clockwise rotation with y up: (1, 0) turns to (0, -1).
    Vec2 r = AffineTransform::rotation(90).apply(Vec2(1, 0));
    EXPECT_FLOAT_EQ(r.x, 0);
    EXPECT_FLOAT_EQ(r.y, -1);
    // A singular transform inverts to the identity rather than to infinities.
    EXPECT_TRUE(AffineTransform::scaling(0, 1).invert().isIdentity());
    EXPECT_EQ(AffineTransform::rotation(90).apply(Rect(0, 0, 10, 20)), Rect(0, -10, 20, 10));
}

TEST(Geometry, ColourConversions) {
    EXPECT_EQ(Color4B(Color4F(1, 0, 0.5f, 0)), Color4B(255, 0, 128, 0));
    EXPECT_EQ(Color4B(Color4F(2, -1, NAN, 1)), Color4B(255, 0, 0, 255));
    Color4F f(Color4B(51, 102, 255, 0));
    EXPECT_FLOAT_EQ(f.r, 0.2f);
    EXPECT_FLOAT_EQ(f.b, 1.f);
}
