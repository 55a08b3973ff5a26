#include "engine/scene/ImageCache.h"

#include "engine/scene/Image.h"
#include "engine/scene/Texture.h"

#include "engine/platform/FileUtils.h"

namespace engine {
namespace {
// Through the search paths; names that would leave them are refused there.
std::string defaultResolve(const std::string& name) { return fileUtils().fullPathFor(name); }
}  // namespace

ImageCache& ImageCache::getInstance() {
    static auto* cache = new ImageCache();  // outlives every node
    return *cache;
}

void ImageCache::setResolver(Resolver r) { _resolver = std::move(r); }

std::string ImageCache::resolve(const std::string& name) const {
    if (name.empty()) return std::string();
    return _resolver ? _resolver(name) : defaultResolve(name);
}

Texture* ImageCache::getTexture(const std::string& name) {
    std::string full = resolve(name);
    if (full.empty()) return nullptr;
    auto it = _textures.find(full);
    if (it != _textures.end()) return it->second.get();
    Image* img = Image::createWithFile(full);
    if (!img) return nullptr;
    Texture* tex = Texture::create(img, name);
    _textures[full] = tex;
    return tex;
}

Image* ImageCache::get(const std::string& name) {
    Texture* t = getTexture(name);
    return t ? t->getImage() : nullptr;
}

void ImageCache::removeUnused() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->referenceCount() == 1)
            it = _textures.erase(it);
        else
            ++it;
    }
}

void ImageCache::clear() { _textures.clear(); }

}  // namespace engine
