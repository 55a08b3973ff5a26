#pragma once
// A picture node. Content size = the picture's pixel size (or the texture rect's size). Every
// factory gives null when the picture is missing or cannot be decoded, when a frame is null or a
// frame name is not in the frame cache.
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;
class SpriteFrame;

// A picture with a region, accepted as a plain rectangle.
struct PolygonInfo {
    std::string filename;
    Rect rect;  // pixels, origin top-left; zero = the whole picture
};

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& path);
    static Sprite* create(const std::string& path, const Rect& rect);
    static Sprite* create(const PolygonInfo& info);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    virtual bool initWithFile(const std::string& path);
    virtual bool initWithFile(const std::string& path, const Rect& rect);
    virtual bool initWithTexture(Texture* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    // Replaces the picture in place: the texture rect becomes the whole picture and the content size
    // its size; scale and everything else stay. A missing picture leaves the sprite as it was
    // (and returns false).
    virtual bool setTexture(const std::string& path);
    virtual void setTexture(Texture* texture);
    Texture* getTexture() const { return _texture.get(); }
    // Pixels, origin at the picture's top-left; sets the content size to the rect's size. Clamped
    // to the picture.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rotated; }
    virtual void setSpriteFrame(SpriteFrame* frame);
    bool setSpriteFrame(const std::string& frameName);

    // The picture path as asked for ("" without a picture or for pictures made in memory).
    std::string getTexturePath() const;

    void setFlippedX(bool f) { _flipX = f; }
    void setFlippedY(bool f) { _flipY = f; }
    bool isFlippedX() const { return _flipX; }
    bool isFlippedY() const { return _flipY; }

    void draw(DrawList& list, const AffineTransform& transform, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "Sprite"; }
    std::string describePicture() const override { return getTexturePath(); }

protected:
    Sprite();
    RefPtr<Texture> _texture;
    Rect _rect;
    bool _rotated = false;
    bool _flipX = false;
    bool _flipY = false;
};

}  // namespace engine
