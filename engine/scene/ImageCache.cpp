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

void ImageCache::setResolver(Resolver r) {
    _resolver = std::move(r);
    _byName.clear();
}

std::string ImageCache::resolve(const std::string& name) const {
    if (name.empty()) return std::string();
    return _resolver ? _resolver(name) : defaultResolve(name);
}

Texture* ImageCache::getTexture(const std::string& name) {
    const uint64_t generation = FileUtils::lookupGeneration();
    if (generation != _byNameGeneration) {
        _byName.clear();
        _byNameGeneration = generation;
    }
    auto known = _byName.find(name);
    if (known != _byName.end()) return known->second;
    std::string full = resolve(name);
    if (full.empty()) return nullptr;
    auto it = _textures.find(full);
    Texture* tex = nullptr;
    if (it != _textures.end()) {
        tex = it->second.get();
    } else {
        Image* img = Image::createWithFile(full);
        if (!img) return nullptr;
        tex = Texture::create(img, name);
        _textures[full] = tex;
    }
    _byName[name] = tex;
    return tex;
}

Image* ImageCache::get(const std::string& name) {
    Texture* t = getTexture(name);
    return t ? t->getImage() : nullptr;
}

void ImageCache::removeUnused() {
    _byName.clear();
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->referenceCount() == 1)
            it = _textures.erase(it);
        else
            ++it;
    }
}

void ImageCache::clear() {
    _byName.clear();
    _textures.clear();
}

}  // namespace engine
