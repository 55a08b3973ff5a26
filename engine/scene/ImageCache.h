#pragma once
// Decoded pictures by resolved path, so that repeated lookups of one picture are cheap. A name
// asked for before is found without touching the file system, until the resolver or the search
// paths change.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace engine {

class Image;
class Texture;

class ImageCache {
public:
    static ImageCache& getInstance();

    // Picture name -> real path, "" when missing. Default: the file utilities' search paths.
    using Resolver = std::function<std::string(const std::string& name)>;
    void setResolver(Resolver r);
    std::string resolve(const std::string& name) const;

    // The decoded picture or null (missing, refused or undecodable). Not autoreleased: the cache
    // keeps it until removeUnused or clear.
    Image* get(const std::string& name);
    Texture* getTexture(const std::string& name);
    // Drops the pictures that nobody but the cache holds.
    void removeUnused();
    void clear();
    size_t size() const { return _textures.size(); }

private:
    ImageCache() = default;
    Resolver _resolver;
    std::unordered_map<std::string, RefPtr<Texture>> _textures;  // by real path
    std::unordered_map<std::string, Texture*> _byName;           // held in _textures
    uint64_t _byNameGeneration = 0;
};

}  // namespace engine
