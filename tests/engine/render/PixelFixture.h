#pragma once
// Pixel tests: the test harness with the SDL software renderer on an offscreen 640x960 frame.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/SdlRenderer.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/testing/TestApp.h"

namespace engine {

// A solid w x h picture.
inline Sprite* solidSprite(int w, int h, Color4B c) {
    Image* img = Image::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img->setPixel(x, y, c);
    return Sprite::createWithTexture(Texture::create(img));
}

class PixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<TestApp>();
        renderer = SdlRenderer::createOffscreen(640, 960);
        ASSERT_NE(renderer, nullptr);
        renderer->setViewScale(1, 1);
        app->director().setRenderer(renderer.get());
        scene = app->runEmptyScene();
    }
    void TearDown() override {
        app->director().end();
        app->director().setRenderer(nullptr);
        drainPool();
        renderer.reset();
        app.reset();
    }
    // Draws one frame and reads it back.
    Image* frame() {
        app->step();
        return renderer->readFramePixels();
    }
    // Pixel at design point (x, y) (origin bottom-left) of a 640x960 frame.
    static Color4B at(Image* img, float x, float y) {
        return img->pixelAt(static_cast<int>(x), static_cast<int>(959 - y));
    }
    static Sprite* solid(int w, int h, Color4B c) { return solidSprite(w, h, c); }
    static bool near(Color4B a, Color4B b, int tol = 6) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }

    std::unique_ptr<TestApp> app;
    std::unique_ptr<SdlRenderer> renderer;
    Scene* scene = nullptr;
};

}  // namespace engine
