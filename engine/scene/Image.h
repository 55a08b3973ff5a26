#pragma once
// A decoded picture: an RGBA32 surface made with SDL2_image (no video subsystem needed), so that
// sizes and pixel alpha are known headless.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

struct SDL_Surface;

namespace engine {

class Image : public Ref {
public:
    // Autoreleased, or null when the file is missing or cannot be decoded. `path` is a real path.
    static Image* createWithFile(const std::string& path);
    static Image* createWithBytes(const void* data, size_t size);
    // Takes ownership of `surface` (converted to RGBA32 when needed); null for a null surface.
    static Image* createWithSurface(SDL_Surface* surface);
    // A transparent w x h picture; null when a side is not positive.
    static Image* create(int width, int height);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    Size getSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    // Pixel coordinates with the origin at the top-left corner; 0 / transparent outside.
    uint8_t alphaAt(int x, int y) const;
    Color4B pixelAt(int x, int y) const;
    void setPixel(int x, int y, const Color4B& c);
    // Whether every pixel has full alpha (looked at once, again after a setPixel).
    bool isOpaque() const;
    // A large rectangle of fully opaque pixels around the centre (rows top to bottom, in pixels;
    // empty when the centre pixel is not opaque): what the picture hides of what is under it
    // even where its border is soft. Looked at once, again after a setPixel.
    Rect opaqueCore() const;
    // Writes a PNG; false on failure.
    bool savePng(const std::string& path) const;

    // The real path it was read from ("" when made in memory).
    const std::string& getFilePath() const { return _filePath; }
    void setFilePath(const std::string& p) { _filePath = p; }
    // RGBA32 (byte order R, G, B, A), for backends.
    SDL_Surface* getSurface() const { return _surface; }

protected:
    Image() = default;
    ~Image() override;

private:
    SDL_Surface* _surface = nullptr;
    int _width = 0;
    int _height = 0;
    std::string _filePath;
    mutable int _opaque = -1;  // -1: not looked at yet
    mutable bool _coreKnown = false;
    mutable Rect _core;
};

}  // namespace engine
