#pragma once
// The SDL2 drawing backend: a window's renderer, or the software renderer on an offscreen
// surface (headless screenshots and pixel tests). Design points map to frame pixels by the
// view scale, y flipped; every quad is one SDL_RenderGeometry call.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class OffscreenTarget;
class TextSource;

class SdlRenderer : public Renderer {
public:
    // Draws into the window; the frame (frameWidth x frameHeight pixels) is scaled to fit it.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, int frameWidth, int frameHeight);
    // The software renderer on an RGBA surface of the frame size; needs no video subsystem.
    static std::unique_ptr<SdlRenderer> createOffscreen(int frameWidth, int frameHeight);
    ~SdlRenderer() override;

    const char* name() const override;
    void execute(const DrawList& list) override;
    void executeOffscreen(const DrawList& list) override;
    void present() override;
    Image* readFramePixels() override;
    Image* readBack(OffscreenTarget* target) override;

    void setScissorEnabled(bool on) override;
    void setScissorRect(const Rect& r) override;

    int frameWidth() const { return _frameW; }
    int frameHeight() const { return _frameH; }
    // The colour the frame is cleared to before a list runs.
    void setClearColor(Color4B c) { _clear = c; }
    // Number of GPU textures currently held (pictures, texts, targets).
    size_t textureCount() const;
    SDL_Renderer* sdlRenderer() const { return _renderer; }

private:
    SdlRenderer() = default;
    struct Cached {
        SDL_Texture* texture = nullptr;
        WeakRef<Ref> owner;
        uint64_t version = 0;
    };
    void run(const DrawList& list, bool clearFrame);
    SDL_Texture* textureFor(Texture* texture);
    SDL_Texture* textTextureFor(TextSource* text, uint64_t& version);
    SDL_Texture* targetTextureFor(OffscreenTarget* target);
    void drawQuad(SDL_Texture* tex, const Vec2 v[4], Color4B color, float u0, float v0, float u1, float v1);
    void applyClip();
    void sweep();
    // Current drawing surface height in pixels (the frame or a render target).
    float surfaceHeight() const;

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _surface = nullptr;  // offscreen only
    int _frameW = 0, _frameH = 0;
    Color4B _clear{0, 0, 0, 255};
    std::unordered_map<const void*, Cached> _textures;
    std::vector<WeakRef<OffscreenTarget>> _targets;
    // Clip stack in pixels of the current surface; empty rect = draw nothing.
    struct Clip {
        int x, y, w, h;
    };
    std::vector<Clip> _clips;
    std::vector<OffscreenTarget*> _targetStack;
    std::vector<std::vector<Clip>> _savedClips;
};

}  // namespace engine
