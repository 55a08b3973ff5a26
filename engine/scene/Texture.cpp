#include "engine/scene/Texture.h"

namespace engine {

Texture* Texture::create(Image* image, const std::string& name) {
    if (!image) return nullptr;
    auto* t = new Texture();
    t->_image = image;
    t->_name = name;
    t->autorelease();
    return t;
}

}  // namespace engine
