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
struct SDL_FPoint;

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
    // Pixels the last list drew (each quad's box within its clip and surface): a frame that
    // drew every pixel once reads frameWidth x frameHeight.
    uint64_t pixelsDrawn() const { return _pixelsDrawn; }
    // Shortcuts that draw the same pixels quicker: stretched one-pixel pictures as fills,
    // pictures without a transparent pixel copied without blending (on by default; tests
    // compare with off).
    void setFastPaths(bool on) { _fastPaths = on; }

private:
    SdlRenderer() = default;
    // A rectangle of pixels of the current surface.
    struct Clip {
        int x, y, w, h;
    };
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
    // A picture of one opaque pixel stretched over an unrotated rectangle, untinted: drawn as
    // the plain fill it looks like (only the parts of it `pieces` names, when given). False when
    // the quad is anything else.
    bool drawPixelFill(SDL_Surface* picture, const Rect& src, const Vec2 v[4], Color4B color, const std::vector<Clip>* pieces);
    // Such a fill's colour and the frame pixels it covers.
    bool pixelFillOf(SDL_Surface* picture, const Rect& src, const Vec2 v[4], Color4B color, uint32_t& rgb, SDL_FPoint* p) const;
    // Before a list runs: the fills whose pixels later quads overwrite in part (an opaque
    // picture drawn one to one, or its opaque core; another fill), with what is left of them.
    void planFillCuts(const DrawList& list);
    void countPixels(const SDL_FPoint* p);
    void applyClip();
    void sweep();
    // Current drawing surface height in pixels (the frame or a render target).
    float surfaceHeight() const;

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _surface = nullptr;  // offscreen only
    // The pages the offscreen surface's pixels are on (null when SDL allocated them).
    void* _pixelMap = nullptr;
    size_t _pixelMapLength = 0;
    int _frameW = 0, _frameH = 0;
    Color4B _clear{0, 0, 0, 255};
    std::unordered_map<const void*, Cached> _textures;
    std::vector<WeakRef<OffscreenTarget>> _targets;
    // Clip stack in pixels of the current surface; empty rect = draw nothing.
    std::vector<Clip> _clips;
    Clip clipFor(const Rect& worldRect, const Clip* enclosing) const;
    // By command index: the parts of a fill still seen (see planFillCuts).
    std::unordered_map<size_t, std::vector<Clip>> _cuts;
    std::vector<OffscreenTarget*> _targetStack;
    std::vector<std::vector<Clip>> _savedClips;
    uint64_t _pixelsDrawn = 0;
    bool _fastPaths = true;
};

}  // namespace engine
