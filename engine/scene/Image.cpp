#include "engine/scene/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

Image::~Image() {
    if (_surface) SDL_FreeSurface(_surface);
}

Image* Image::createWithSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!rgba) return nullptr;
    }
    auto* img = new Image();
    img->_surface = rgba;
    img->_width = rgba->w;
    img->_height = rgba->h;
    img->autorelease();
    return img;
}

Image* Image::createWithBytes(const void* data, size_t size) {
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    return createWithSurface(s);
}

Image* Image::createWithFile(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string bytes;
    if (!FileUtils::readFile(path, bytes)) return nullptr;
    Image* img = createWithBytes(bytes.data(), bytes.size());
    if (!img) {
        log("Image: cannot decode %s", path.c_str());
        return nullptr;
    }
    img->_filePath = path;
    return img;
}

Image* Image::create(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_memset(s->pixels, 0, static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h));
    return createWithSurface(s);
}

Color4B Image::pixelAt(int x, int y) const {
    if (!_surface || x < 0 || y < 0 || x >= _width || y >= _height) return Color4B::TRANSPARENT;
    const auto* row = static_cast<const uint8_t*>(_surface->pixels) + static_cast<ptrdiff_t>(y) * _surface->pitch;
    const uint8_t* p = row + static_cast<ptrdiff_t>(x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

uint8_t Image::alphaAt(int x, int y) const { return pixelAt(x, y).a; }

Rect Image::opaqueCore() const {
    if (_coreKnown) return _core;
    _coreKnown = true;
    _core = Rect();
    const int cx = _width / 2, cy = _height / 2;
    if (!_surface || alphaAt(cx, cy) != 255) return _core;
    // Each row's run of opaque pixels through the centre column.
    std::vector<int> left(_height, 0), right(_height, -1);
    for (int y = 0; y < _height; ++y) {
        if (alphaAt(cx, y) != 255) continue;
        int l = cx, r = cx;
        while (l > 0 && alphaAt(l - 1, y) == 255) --l;
        while (r + 1 < _width && alphaAt(r + 1, y) == 255) ++r;
        left[y] = l;
        right[y] = r;
    }
    // Of the row bands through the centre row, the one whose common run spans the most pixels.
    long best = 0;
    int upL = left[cy], upR = right[cy];
    for (int top = cy; top >= 0 && right[top] >= 0; --top) {
        upL = std::max(upL, left[top]);
        upR = std::min(upR, right[top]);
        int l = upL, r = upR;
        for (int bottom = cy; bottom < _height && right[bottom] >= 0; ++bottom) {
            l = std::max(l, left[bottom]);
            r = std::min(r, right[bottom]);
            const long area = static_cast<long>(r - l + 1) * (bottom - top + 1);
            if (r >= l && area > best) {
                best = area;
                _core = Rect(static_cast<float>(l), static_cast<float>(top), static_cast<float>(r - l + 1),
                             static_cast<float>(bottom - top + 1));
            }
        }
    }
    return _core;
}

bool Image::isOpaque() const {
    if (_opaque < 0) {
        _opaque = _surface ? 1 : 0;
        for (int y = 0; _opaque && y < _height; ++y) {
            const auto* row = static_cast<const uint8_t*>(_surface->pixels) + static_cast<ptrdiff_t>(y) * _surface->pitch;
            for (int x = 0; x < _width; ++x)
                if (row[x * 4 + 3] != 255) {
                    _opaque = 0;
                    break;
                }
        }
    }
    return _opaque == 1;
}

void Image::setPixel(int x, int y, const Color4B& c) {
    _opaque = -1;
    _coreKnown = false;
    if (!_surface || x < 0 || y < 0 || x >= _width || y >= _height) return;
    auto* row = static_cast<uint8_t*>(_surface->pixels) + static_cast<ptrdiff_t>(y) * _surface->pitch;
    uint8_t* p = row + static_cast<ptrdiff_t>(x) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

bool Image::savePng(const std::string& path) const {
    if (!_surface || path.empty()) return false;
    if (IMG_SavePNG(_surface, path.c_str()) != 0) {
        log("Image: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
