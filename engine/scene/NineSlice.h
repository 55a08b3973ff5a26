#pragma once
// A picture stretched to any size in nine parts: the corners keep their size, the edges stretch
// along one axis and the middle along both. Cap insets are the middle part in picture pixels
// (origin top-left); a zero rectangle means the middle third of each side.
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

class NineSlice : public Node {
public:
    // Null when the picture is missing.
    static NineSlice* create(const std::string& path, const Rect& capInsets = Rect::ZERO);
    static NineSlice* createWithTexture(Texture* texture, const Rect& capInsets = Rect::ZERO);

    bool setTexture(const std::string& path);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return _texture.get(); }
    const std::string& getTexturePath() const { return _path; }
    void setCapInsets(const Rect& insets);
    // The insets in use (the middle third when none were given).
    Rect getCapInsets() const;
    // The drawn size (= the content size). Starts as the picture's size.
    void setPreferredSize(const Size& s) { setContentSize(s); }
    const Size& getPreferredSize() const { return getContentSize(); }
    Size getOriginalSize() const;

    void draw(DrawList& list, const AffineTransform& transform, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "NineSlice"; }
    std::string describePicture() const override { return _path; }

protected:
    NineSlice();
    RefPtr<Texture> _texture;
    std::string _path;
    Rect _insets;
};

}  // namespace engine
