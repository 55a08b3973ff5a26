#pragma once
// A named part of a picture. Nothing loads sprite-sheet files, so the frame cache starts empty and
// every lookup of a name nobody added misses cleanly.
#include <string>
#include <unordered_map>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Texture;

class SpriteFrame : public Ref {
public:
    // Null when the picture is missing. `rect` in pixels, origin top-left; a zero rect = the whole picture.
    static SpriteFrame* create(const std::string& path, const Rect& rect = Rect::ZERO);
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect = Rect::ZERO, bool rotated = false,
                                          const Size& originalSize = Size::ZERO);
    Texture* getTexture() const { return _texture.get(); }
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Size& getOriginalSize() const { return _originalSize; }

protected:
    SpriteFrame() = default;

private:
    RefPtr<Texture> _texture;
    Rect _rect;
    bool _rotated = false;
    Size _originalSize;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when the name is unknown.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    size_t size() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
};

}  // namespace engine
