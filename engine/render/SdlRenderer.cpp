#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/TextSource.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture.h"

namespace engine {

namespace {

SDL_Surface* surfaceOf(Texture* texture) {
    Image* image = texture ? texture->getImage() : nullptr;
    return image ? image->getSurface() : nullptr;
}

// The offscreen frame's pixels: fresh pages from the system, which come zeroed (the cleared
// frame SDL would otherwise write over them first). Where the system has huge pages, the frame
// sits on them: its first drawing then takes two page faults instead of some six hundred, and
// its release at the end is as quick. Null when no such pages can be had.
void* mapFramePixels(size_t bytes, void*& base, size_t& length) {
    constexpr size_t kHuge = size_t{2} << 20;
    const size_t whole = (bytes + kHuge - 1) / kHuge * kHuge;
    // One huge page more than the frame needs, so that an aligned start lies inside.
    length = whole + kHuge;
    base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) {
        base = nullptr;
        return nullptr;
    }
    auto* start = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(base) + kHuge - 1) & ~(kHuge - 1));
#ifdef MADV_HUGEPAGE
    ::madvise(start, whole, MADV_HUGEPAGE);  // a hint: without it the frame is on ordinary pages
#endif
    return start;
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, int frameWidth, int frameHeight) {
    if (!window || frameWidth <= 0 || frameHeight <= 0) return nullptr;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        log("render: no renderer for the window (%s)", SDL_GetError());
        return nullptr;
    }
    SDL_RenderSetLogicalSize(r, frameWidth, frameHeight);
    std::unique_ptr<SdlRenderer> out(new SdlRenderer());
    out->_window = window;
    out->_renderer = r;
    out->_frameW = frameWidth;
    out->_frameH = frameHeight;
    return out;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int frameWidth, int frameHeight) {
    if (frameWidth <= 0 || frameHeight <= 0) return nullptr;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    std::unique_ptr<SdlRenderer> out(new SdlRenderer());
    const int pitch = frameWidth * 4;
    void* pixels = frameWidth <= 16384 && frameHeight <= 16384
                       ? mapFramePixels(static_cast<size_t>(pitch) * static_cast<size_t>(frameHeight),
                                        out->_pixelMap, out->_pixelMapLength)
                       : nullptr;
    SDL_Surface* s = pixels ? SDL_CreateRGBSurfaceWithFormatFrom(pixels, frameWidth, frameHeight, 32, pitch,
                                                                 SDL_PIXELFORMAT_RGBA32)
                            : SDL_CreateRGBSurfaceWithFormat(0, frameWidth, frameHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    out->_surface = s;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        log("render: no software renderer (%s)", SDL_GetError());
        return nullptr;
    }
    out->_renderer = r;
    out->_frameW = frameWidth;
    out->_frameH = frameHeight;
    return out;
}

SdlRenderer::~SdlRenderer() {
    for (auto& t : _targets)
        if (OffscreenTarget* target = t.get()) target->releaseBackend();
    for (auto& [key, c] : _textures)
        if (c.texture) SDL_DestroyTexture(c.texture);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    if (_pixelMap) ::munmap(_pixelMap, _pixelMapLength);
}

const char* SdlRenderer::name() const {
    static thread_local char buf[64];
    SDL_RendererInfo info;
    if (_renderer && SDL_GetRendererInfo(_renderer, &info) == 0) {
        SDL_strlcpy(buf, info.name, sizeof buf);
        return buf;
    }
    return "sdl";
}

size_t SdlRenderer::textureCount() const {
    size_t n = _textures.size();
    for (const auto& t : _targets)
        if (t.get() && t.get()->backendHandle()) ++n;
    return n;
}

void SdlRenderer::sweep() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (!it->second.owner.get()) {
            SDL_DestroyTexture(it->second.texture);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    _targets.erase(std::remove_if(_targets.begin(), _targets.end(), [](const WeakRef<OffscreenTarget>& t) { return !t.get(); }),
                   _targets.end());
}

SDL_Texture* SdlRenderer::textureFor(Texture* texture) {
    if (!texture) return nullptr;
    auto it = _textures.find(texture);
    if (it != _textures.end() && it->second.owner.get() == texture) return it->second.texture;
    if (it != _textures.end()) {  // a dead texture's address reused
        SDL_DestroyTexture(it->second.texture);
        _textures.erase(it);
    }
    SDL_Surface* s = surfaceOf(texture);
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(_renderer, s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    _textures[texture] = {t, WeakRef<Ref>(texture), 0};
    return t;
}

SDL_Texture* SdlRenderer::textTextureFor(TextSource* text, uint64_t& version) {
    if (!text) return nullptr;
    version = text->pixelsVersion();
    auto it = _textures.find(text);
    if (it != _textures.end() && it->second.owner.get() == text && it->second.version == version)
        return it->second.texture;
    if (it != _textures.end()) {
        SDL_DestroyTexture(it->second.texture);
        _textures.erase(it);
    }
    SDL_Surface* s = text->textPixels();
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(_renderer, s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    _textures[text] = {t, WeakRef<Ref>(text), version};
    return t;
}

SDL_Texture* SdlRenderer::targetTextureFor(OffscreenTarget* target) {
    if (!target) return nullptr;
    if (target->backendHandle()) return static_cast<SDL_Texture*>(target->backendHandle());
    SDL_Texture* t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                       target->pixelWidth(), target->pixelHeight());
    if (!t) {
        log("render: no render-target texture (%s)", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    target->attachBackend(t, [](void* h) { SDL_DestroyTexture(static_cast<SDL_Texture*>(h)); });
    _targets.push_back(WeakRef<OffscreenTarget>(target));
    return t;
}

float SdlRenderer::surfaceHeight() const {
    if (!_targetStack.empty()) return static_cast<float>(_targetStack.back()->pixelHeight());
    return static_cast<float>(_frameH);
}

void SdlRenderer::countPixels(const SDL_FPoint* p) {
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, p[i].x);
        x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y);
        y1 = std::max(y1, p[i].y);
    }
    const float surfaceW = _targetStack.empty() ? static_cast<float>(_frameW)
                                                : static_cast<float>(_targetStack.back()->pixelWidth());
    float cx0 = 0, cy0 = 0, cx1 = surfaceW, cy1 = surfaceHeight();
    if (!_clips.empty()) {
        const Clip& c = _clips.back();
        cx0 = std::max(cx0, static_cast<float>(c.x));
        cy0 = std::max(cy0, static_cast<float>(c.y));
        cx1 = std::min(cx1, static_cast<float>(c.x + c.w));
        cy1 = std::min(cy1, static_cast<float>(c.y + c.h));
    }
    const float w = std::min(x1, cx1) - std::max(x0, cx0), hh = std::min(y1, cy1) - std::max(y0, cy0);
    if (w > 0 && hh > 0) _pixelsDrawn += static_cast<uint64_t>(std::lround(w * hh));
}

bool SdlRenderer::pixelFillOf(SDL_Surface* s, const Rect& src, const Vec2 v[4], Color4B color, uint32_t& rgb,
                              SDL_FPoint* p) const {
    if (!_fastPaths || src.size.width != 1 || src.size.height != 1 || !(color == Color4B(255, 255, 255, 255)))
        return false;
    const int px = static_cast<int>(src.getMinX()), py = static_cast<int>(src.getMinY());
    if (px < 0 || py < 0 || px >= s->w || py >= s->h) return false;
    const bool toTarget = !_targetStack.empty();
    const float sx = toTarget ? 1.0f : _scaleX, sy = toTarget ? 1.0f : _scaleY;
    const float h = surfaceHeight();
    for (int i = 0; i < 4; ++i) p[i] = {v[i].x * sx, h - v[i].y * sy};
    // Unrotated and unmirrored: bottom-left below top-left, bottom-right to the right.
    if (p[0].y != p[1].y || p[0].x != p[3].x || p[1].x <= p[0].x || p[3].y >= p[0].y) return false;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    const auto* row = static_cast<const uint8_t*>(s->pixels) + py * s->pitch;
    Uint32 pixel = 0;
    std::memcpy(&pixel, row + px * s->format->BytesPerPixel, s->format->BytesPerPixel);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(pixel, s->format, &r, &g, &b, &a);
    rgb = (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
    return a == 255;
}

bool SdlRenderer::drawPixelFill(SDL_Surface* s, const Rect& src, const Vec2 v[4], Color4B color,
                                const std::vector<Clip>* pieces) {
    uint32_t rgb = 0;
    SDL_FPoint p[4];
    if (!pixelFillOf(s, src, v, color, rgb, p)) return false;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, (rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, 255);
    if (pieces) {
        for (const Clip& c : *pieces) {
            const SDL_FPoint q[4] = {{float(c.x), float(c.y + c.h)}, {float(c.x + c.w), float(c.y + c.h)},
                                     {float(c.x + c.w), float(c.y)}, {float(c.x), float(c.y)}};
            countPixels(q);
            const SDL_Rect dst{c.x, c.y, c.w, c.h};
            SDL_RenderFillRect(_renderer, &dst);
        }
    } else {
        // The rectangle the copy path would fill.
        const float w = p[1].x - p[0].x, hh = p[0].y - p[3].y;
        const float cx = (p[0].x + p[2].x) * 0.5f, cy = (p[0].y + p[2].y) * 0.5f;
        const SDL_FRect dst{cx - w * 0.5f, cy - hh * 0.5f, w, hh};
        countPixels(p);
        SDL_RenderFillRectF(_renderer, &dst);
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    return true;
}

namespace {

bool whole(float f) { return std::floor(f) == f; }

// What of `pieces` lies outside `cover` (each piece split in at most four); left as it was when
// that would make more than a few pieces.
template <class R>
void cutAway(std::vector<R>& pieces, const R& cover) {
    std::vector<R> out;
    for (const R& r : pieces) {
        const int x0 = std::max(r.x, cover.x), x1 = std::min(r.x + r.w, cover.x + cover.w);
        const int y0 = std::max(r.y, cover.y), y1 = std::min(r.y + r.h, cover.y + cover.h);
        if (x0 >= x1 || y0 >= y1) {
            out.push_back(r);
            continue;
        }
        if (y0 > r.y) out.push_back({r.x, r.y, r.w, y0 - r.y});
        if (y1 < r.y + r.h) out.push_back({r.x, y1, r.w, r.y + r.h - y1});
        if (x0 > r.x) out.push_back({r.x, y0, x0 - r.x, y1 - y0});
        if (x1 < r.x + r.w) out.push_back({x1, y0, r.x + r.w - x1, y1 - y0});
    }
    if (out.size() <= 8) pieces = std::move(out);
}

template <class R>
R intersect(const R& a, const R& b) {
    const int x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.w, b.x + b.w);
    const int y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

SdlRenderer::Clip SdlRenderer::clipFor(const Rect& r, const Clip* enclosing) const {
    const bool toTarget = !_targetStack.empty();
    const float sx = toTarget ? 1.0f : _scaleX, sy = toTarget ? 1.0f : _scaleY;
    const int x0 = static_cast<int>(std::lround(r.getMinX() * sx));
    const int x1 = static_cast<int>(std::lround(r.getMaxX() * sx));
    const int y0 = static_cast<int>(std::lround(surfaceHeight() - r.getMaxY() * sy));
    const int y1 = static_cast<int>(std::lround(surfaceHeight() - r.getMinY() * sy));
    Clip c{x0, y0, x1 - x0, y1 - y0};
    // The list already intersects; pixels may round apart.
    if (enclosing) c = intersect(c, *enclosing);
    return c;
}

void SdlRenderer::planFillCuts(const DrawList& list) {
    _cuts.clear();
    if (!_fastPaths) return;
    // Only the frame's own commands count, and a custom command or a render target in between
    // (which may move the clip or the surface) parts a fill from what comes after.
    struct Placed {
        size_t index;
        int segment;
        Clip rect;
    };
    std::vector<Placed> fills, covers;
    std::vector<Clip> clips;
    int depth = 0, segment = 0;
    const Clip frame{0, 0, _frameW, _frameH};
    const auto& commands = list.commands();
    for (size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand& cmd = commands[i];
        switch (cmd.type) {
            case DrawCommandType::RenderTargetBegin: ++depth; ++segment; break;
            case DrawCommandType::RenderTargetEnd: depth = std::max(0, depth - 1); ++segment; break;
            case DrawCommandType::Custom: ++segment; break;
            case DrawCommandType::ClipPush:
                if (depth == 0) clips.push_back(clipFor(cmd.clipRect, clips.empty() ? nullptr : &clips.back()));
                break;
            case DrawCommandType::ClipPop:
                if (depth == 0 && !clips.empty()) clips.pop_back();
                break;
            case DrawCommandType::TexturedQuad: {
                SDL_Surface* s = surfaceOf(cmd.texture);
                if (depth > 0 || cmd.color.a != 255 || !s || s->w <= 0 || s->h <= 0) break;
                const Clip clip = clips.empty() ? frame : intersect(clips.back(), frame);
                if (clip.w <= 0 || clip.h <= 0) break;
                SDL_FPoint p[4];
                for (int k = 0; k < 4; ++k) p[k] = {cmd.vertices[k].x * _scaleX, _frameH - cmd.vertices[k].y * _scaleY};
                bool exact = p[0].y == p[1].y && p[0].x == p[3].x && p[1].x > p[0].x && p[3].y < p[0].y;
                for (int k = 0; exact && k < 4; ++k) exact = whole(p[k].x) && whole(p[k].y);
                if (!exact) break;
                const Clip box{int(p[0].x), int(p[3].y), int(p[1].x - p[0].x), int(p[0].y - p[3].y)};
                uint32_t rgb = 0;
                SDL_FPoint unused[4];
                if (pixelFillOf(s, cmd.sourceRect, cmd.vertices, cmd.color, rgb, unused)) {
                    fills.push_back({i, segment, intersect(box, frame)});
                    covers.push_back({i, segment, intersect(box, clip)});
                    break;
                }
                // A picture copied one to one hides what is under its opaque pixels.
                const Rect& src = cmd.sourceRect;
                if (src.size.width != box.w || src.size.height != box.h || !whole(src.getMinX()) ||
                    !whole(src.getMinY()) || !cmd.texture->getImage())
                    break;
                const Image* image = cmd.texture->getImage();
                const Rect core = image->isOpaque() ? Rect(0, 0, float(s->w), float(s->h)) : image->opaqueCore();
                const Clip opaque = intersect(Clip{int(core.getMinX()), int(core.getMinY()), int(core.size.width),
                                                   int(core.size.height)},
                                              Clip{int(src.getMinX()), int(src.getMinY()), box.w, box.h});
                if (opaque.w <= 0 || opaque.h <= 0) break;
                const Clip shown{box.x + opaque.x - int(src.getMinX()), box.y + opaque.y - int(src.getMinY()), opaque.w,
                                 opaque.h};
                covers.push_back({i, segment, intersect(shown, clip)});
                break;
            }
            default:
                break;
        }
    }
    // A fill stores whole 64-byte lines (16 pixels) fastest: a piece beginning or ending inside
    // one costs more than the pixels it saves, so the hole a cover makes keeps to whole lines
    // (the fill then draws a little under the cover, which hides it).
    for (Placed& cover : covers) {
        const int x0 = (cover.rect.x + 15) / 16 * 16, x1 = (cover.rect.x + cover.rect.w) / 16 * 16;
        const bool toEdges = cover.rect.x <= 0 && cover.rect.x + cover.rect.w >= _frameW;
        if (!toEdges) cover.rect = {x0, cover.rect.y, std::max(0, x1 - x0), cover.rect.h};
    }
    for (const Placed& fill : fills) {
        std::vector<Clip> pieces{fill.rect};
        for (const Placed& cover : covers)
            if (cover.index > fill.index && cover.segment == fill.segment && cover.rect.w > 0 && cover.rect.h > 0)
                cutAway(pieces, cover.rect);
        if (pieces.size() != 1 || pieces[0].w != fill.rect.w || pieces[0].h != fill.rect.h) _cuts[fill.index] = pieces;
    }
}

void SdlRenderer::drawQuad(SDL_Texture* tex, const Vec2 v[4], Color4B color, float u0, float v0, float u1, float v1) {
    const bool toTarget = !_targetStack.empty();
    const float sx = toTarget ? 1.0f : _scaleX, sy = toTarget ? 1.0f : _scaleY;
    const float h = surfaceHeight();
    // Pixel positions (y down) of bottom-left, bottom-right, top-right, top-left.
    SDL_FPoint p[4];
    for (int i = 0; i < 4; ++i) p[i] = {v[i].x * sx, h - v[i].y * sy};
    countPixels(p);

    if (tex) {
        // A rectangle (any rotation, maybe mirrored) goes through the exact copy path: the
        // software renderer's textured triangles sample small pictures off by a texel.
        const float ax = p[1].x - p[0].x, ay = p[1].y - p[0].y;  // along the width
        const float bx = p[3].x - p[0].x, by = p[3].y - p[0].y;  // along the height (upwards)
        const float w = std::sqrt(ax * ax + ay * ay), hh = std::sqrt(bx * bx + by * by);
        const bool rectangle = w > 0 && hh > 0 && std::fabs(ax * bx + ay * by) <= 1e-3f * w * hh &&
                               std::fabs((p[2].x - p[1].x) - bx) < 1e-3f * (1 + hh) &&
                               std::fabs((p[2].y - p[1].y) - by) < 1e-3f * (1 + hh);
        if (rectangle) {
            int tw = 0, th = 0;
            SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
            const int x0 = static_cast<int>(std::lround(u0 * tw)), x1 = static_cast<int>(std::lround(u1 * tw));
            const int y0 = static_cast<int>(std::lround(v0 * th)), y1 = static_cast<int>(std::lround(v1 * th));
            SDL_Rect src{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
            if (src.w <= 0 || src.h <= 0) return;
            const float cx = (p[0].x + p[2].x) * 0.5f, cy = (p[0].y + p[2].y) * 0.5f;
            SDL_FRect dst{cx - w * 0.5f, cy - hh * 0.5f, w, hh};
            const double angle = std::atan2(ay, ax) * 180.0 / M_PI;
            // Unmirrored, "up" is a quarter turn anticlockwise from "right" on the screen.
            const bool mirrored = (ax * by - ay * bx) > 0;
            SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(tex, color.a);
            SDL_RenderCopyExF(_renderer, tex, &src, &dst, angle, nullptr, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
            return;
        }
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    const SDL_Color c{color.r, color.g, color.b, color.a};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v1, v1, v0, v0};
    SDL_Vertex verts[4];
    for (int i = 0; i < 4; ++i) {
        verts[i].position = p[i];
        verts[i].color = c;
        verts[i].tex_coord = {us[i], vs[i]};
    }
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(_renderer, tex, verts, 4, indices, 6);
}

void SdlRenderer::applyClip() {
    if (_clips.empty()) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    const Clip& c = _clips.back();
    SDL_Rect r{c.x, c.y, std::max(c.w, 1), std::max(c.h, 1)};
    SDL_RenderSetClipRect(_renderer, &r);
}

void SdlRenderer::setScissorEnabled(bool on) {
    Renderer::setScissorEnabled(on);
    if (!on) {
        applyClip();
        return;
    }
    setScissorRect(_scissor);
}

void SdlRenderer::setScissorRect(const Rect& r) {
    Renderer::setScissorRect(r);
    if (!_scissorOn || !_renderer) return;
    const bool toTarget = !_targetStack.empty();
    const float sx = toTarget ? 1.0f : _scaleX, sy = toTarget ? 1.0f : _scaleY;
    SDL_Rect px{static_cast<int>(std::floor(r.getMinX() * sx)),
                static_cast<int>(std::floor(surfaceHeight() - r.getMaxY() * sy)),
                std::max(1, static_cast<int>(std::ceil(r.size.width * sx))),
                std::max(1, static_cast<int>(std::ceil(r.size.height * sy)))};
    SDL_RenderSetClipRect(_renderer, &px);
}

void SdlRenderer::execute(const DrawList& list) { run(list, true); }

void SdlRenderer::executeOffscreen(const DrawList& list) { run(list, false); }

void SdlRenderer::run(const DrawList& list, bool clearFrame) {
    if (!_renderer) return;
    sweep();
    resetClipState();
    _pixelsDrawn = 0;
    _clips.clear();
    _targetStack.clear();
    _savedClips.clear();
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_RenderSetClipRect(_renderer, nullptr);
    if (clearFrame) {
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, _clear.r, _clear.g, _clear.b, _clear.a);
        SDL_RenderClear(_renderer);
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    // Depth of clips that cover nothing: everything inside them is skipped.
    int emptyClipDepth = 0;
    planFillCuts(list);
    for (size_t index = 0; index < list.commands().size(); ++index) {
        const DrawCommand& cmd = list.commands()[index];
        switch (cmd.type) {
            case DrawCommandType::ClipPush: {
                const Clip c = clipFor(cmd.clipRect, _clips.empty() ? nullptr : &_clips.back());
                _clips.push_back(c);
                if (c.w <= 0 || c.h <= 0 || emptyClipDepth > 0) ++emptyClipDepth;
                clipPushed(cmd.clipRect);
                applyClip();
                break;
            }
            case DrawCommandType::ClipPop:
                if (!_clips.empty()) _clips.pop_back();
                clipPopped();
                emptyClipDepth = 0;
                for (const Clip& c : _clips)
                    if (c.w <= 0 || c.h <= 0) ++emptyClipDepth;
                applyClip();
                break;
            case DrawCommandType::RenderTargetBegin: {
                auto* target = static_cast<OffscreenTarget*>(cmd.source);
                SDL_Texture* t = targetTextureFor(target);
                if (!t) break;
                _targetStack.push_back(target);
                _savedClips.push_back(_clips);
                _clips.clear();
                emptyClipDepth = 0;
                SDL_SetRenderTarget(_renderer, t);
                SDL_RenderSetClipRect(_renderer, nullptr);
                SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
                SDL_RenderClear(_renderer);
                SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
                break;
            }
            case DrawCommandType::RenderTargetEnd:
                if (_targetStack.empty()) break;
                _targetStack.pop_back();
                _clips = _savedClips.back();
                _savedClips.pop_back();
                SDL_SetRenderTarget(_renderer, _targetStack.empty() ? nullptr
                                                                    : static_cast<SDL_Texture*>(_targetStack.back()->backendHandle()));
                emptyClipDepth = 0;
                for (const Clip& c : _clips)
                    if (c.w <= 0 || c.h <= 0) ++emptyClipDepth;
                applyClip();
                break;
            case DrawCommandType::Custom:
                if (cmd.custom) cmd.custom(*this);
                break;
            case DrawCommandType::SolidQuad:
                if (emptyClipDepth == 0 && cmd.color.a > 0) drawQuad(nullptr, cmd.vertices, cmd.color, 0, 0, 0, 0);
                break;
            case DrawCommandType::TexturedQuad: {
                if (emptyClipDepth > 0 || cmd.color.a == 0) break;
                SDL_Texture* t = textureFor(cmd.texture);
                SDL_Surface* s = surfaceOf(cmd.texture);
                if (!t || !s || s->w <= 0 || s->h <= 0) break;
                const Rect& src = cmd.sourceRect;
                const auto cut = _cuts.find(index);
                if (drawPixelFill(s, src, cmd.vertices, cmd.color, cut == _cuts.end() ? nullptr : &cut->second)) break;
                float u0 = src.getMinX() / s->w, u1 = src.getMaxX() / s->w;
                float v0 = src.getMinY() / s->h, v1 = src.getMaxY() / s->h;
                // A picture without a transparent pixel, drawn at full alpha, covers what is under
                // it whatever the blending: copied without it, which is quicker.
                const bool plainCopy = _fastPaths && cmd.color.a == 255 && cmd.texture->getImage() &&
                                       cmd.texture->getImage()->isOpaque();
                if (plainCopy) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
                drawQuad(t, cmd.vertices, cmd.color, u0, v0, u1, v1);
                if (plainCopy) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                break;
            }
            case DrawCommandType::TextQuad: {
                if (emptyClipDepth > 0 || cmd.color.a == 0) break;
                uint64_t version = 0;
                SDL_Texture* t = textTextureFor(static_cast<TextSource*>(cmd.source), version);
                if (t) drawQuad(t, cmd.vertices, cmd.color, 0, 0, 1, 1);
                break;
            }
        }
    }
    while (!_targetStack.empty()) _targetStack.pop_back();
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_RenderSetClipRect(_renderer, nullptr);
    resetClipState();
}

void SdlRenderer::present() {
    if (_renderer) SDL_RenderPresent(_renderer);
}

namespace {

Image* imageFromRenderer(SDL_Renderer* renderer, const SDL_Rect* rect, int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    if (SDL_RenderReadPixels(renderer, rect, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        log("render: cannot read pixels (%s)", SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return Image::createWithSurface(s);  // takes the surface
}

}  // namespace

Image* SdlRenderer::readFramePixels() {
    if (!_renderer) return nullptr;
    if (_surface) return imageFromRenderer(_renderer, nullptr, _frameW, _frameH);
    // A window shows the frame scaled to fit, letterboxed: read that area (the viewport, in
    // output pixels) and bring it back to the frame's size.
    SDL_Rect vp{0, 0, 0, 0};
    float sx = 1, sy = 1;
    SDL_RenderGetViewport(_renderer, &vp);
    SDL_RenderGetScale(_renderer, &sx, &sy);
    SDL_Rect area{0, 0, std::max(1, static_cast<int>(std::lround(vp.w * sx))),
                  std::max(1, static_cast<int>(std::lround(vp.h * sy)))};
    SDL_Surface* shown = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_RGBA32);
    bool ok = shown && SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shown->pixels, shown->pitch) == 0;
    if (!ok) {
        if (shown) SDL_FreeSurface(shown);
        log("render: cannot read the window's pixels (%s)", SDL_GetError());
        return nullptr;
    }
    if (area.w == _frameW && area.h == _frameH) return Image::createWithSurface(shown);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, _frameW, _frameH, 32, SDL_PIXELFORMAT_RGBA32);
    if (!frame) {
        SDL_FreeSurface(shown);
        return nullptr;
    }
    SDL_SetSurfaceBlendMode(shown, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(shown, nullptr, frame, nullptr);
    SDL_FreeSurface(shown);
    return Image::createWithSurface(frame);
}

Image* SdlRenderer::readBack(OffscreenTarget* target) {
    if (!_renderer || !target || !target->backendHandle()) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
    SDL_SetRenderTarget(_renderer, static_cast<SDL_Texture*>(target->backendHandle()));
    Image* img = imageFromRenderer(_renderer, nullptr, target->pixelWidth(), target->pixelHeight());
    SDL_SetRenderTarget(_renderer, previous);
    return img;
}

}  // namespace engine
