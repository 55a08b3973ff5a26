#include "engine/scene/ImageCache.h"

#include <sys/stat.h>

#include "engine/scene/Image.h"
#include "engine/scene/Texture.h"

#if __has_include("engine/platform/FileUtils.h")
#include "engine/platform/FileUtils.h"
#define HAVE_FILE_UTILS 1
#endif

namespace engine {
namespace {
std::string defaultResolve(const std::string& name) {
#ifdef HAVE_FILE_UTILS
    return fileUtils().fullPathFor(name);
#else
    // Until the file utilities exist: relative names without ".." under the working folder.
    if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos) return std::string();
    struct stat st {};
    if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::string();
    return name;
#endif
}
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
