// A picture of the pack read back as RGBA (origin top left), and the close mark a card draws,
// found from its pixels alone.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace content {

struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    struct Rgba {
        int r, g, b, a;
    };
    Rgba at(int x, int y) const {
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    static double luma(Rgba c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }
    // Mean luminance of the pixels that are at least half opaque.
    double meanLuminance() const {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Rgba c = at(x, y);
                if (c.a < 128) continue;
                sum += luma(c);
                ++n;
            }
        return n ? sum / n : 0;
    }
};

inline std::optional<Pixels> readPixels(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return std::nullopt;
    Pixels out;
    out.w = rgba->w;
    out.h = rgba->h;
    out.px.resize(static_cast<size_t>(out.w) * out.h * 4);
    for (int y = 0; y < out.h; ++y)
        std::memcpy(&out.px[static_cast<size_t>(y) * out.w * 4], static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(out.w) * 4);
    SDL_FreeSurface(rgba);
    return out;
}

// The largest connected patch of opaque, darker-than-the-card pixels: on a light card that is a
// drawn button (its face, holes and all), never a caption, whose glyphs are small patches each.
// Its bounding box in picture pixels (x1, y1 exclusive), or nullopt when the card has none.
struct PixelBox {
    int x0, y0, x1, y1, count;
};
inline std::optional<PixelBox> largestDarkPatch(const Pixels& p, double belowLuma = 215) {
    std::vector<int> seen(static_cast<size_t>(p.w) * p.h, 0);
    std::optional<PixelBox> best;
    auto dark = [&](int x, int y) {
        const Pixels::Rgba c = p.at(x, y);
        return c.a > 200 && Pixels::luma(c) < belowLuma;
    };
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            if (seen[static_cast<size_t>(y) * p.w + x] || !dark(x, y)) continue;
            PixelBox box{x, y, x + 1, y + 1, 0};
            stack.assign(1, {x, y});
            seen[static_cast<size_t>(y) * p.w + x] = 1;
            while (!stack.empty()) {
                const auto [cx, cy] = stack.back();
                stack.pop_back();
                ++box.count;
                box.x0 = std::min(box.x0, cx);
                box.y0 = std::min(box.y0, cy);
                box.x1 = std::max(box.x1, cx + 1);
                box.y1 = std::max(box.y1, cy + 1);
                const int nx[4] = {cx + 1, cx - 1, cx, cx}, ny[4] = {cy, cy, cy + 1, cy - 1};
                for (int k = 0; k < 4; ++k) {
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= p.w || ny[k] >= p.h) continue;
                    int& s = seen[static_cast<size_t>(ny[k]) * p.w + nx[k]];
                    if (s || !dark(nx[k], ny[k])) continue;
                    s = 1;
                    stack.push_back({nx[k], ny[k]});
                }
            }
            if (!best || box.count > best->count) best = box;
        }
    return best;
}

}  // namespace content
