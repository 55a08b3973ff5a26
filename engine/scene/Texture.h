#pragma once
// A picture as sprites use it: the decoded image plus a GPU texture that the SDL backend makes on
// first use and that goes with the image.
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Image.h"

namespace engine {

class Texture : public Ref {
public:
    // Null for a null image. `name` is the picture path as asked for (e.g. "TL/a.png").
    static Texture* create(Image* image, const std::string& name = std::string());

    Image* getImage() const { return _image.get(); }
    int getPixelsWide() const { return _image ? _image->getWidth() : 0; }
    int getPixelsHigh() const { return _image ? _image->getHeight() : 0; }
    Size getContentSize() const { return _image ? _image->getSize() : Size::ZERO; }
    // The picture path as first asked for; "" for pictures made in memory.
    const std::string& getName() const { return _name; }
    // The resolved file path ("" for pictures made in memory).
    const std::string& getFullPath() const { return _image ? _image->getFilePath() : _empty; }

    // Backend slot: whatever the backend keeps for this picture (freed with the texture).
    const std::shared_ptr<void>& getBackendData() const { return _backend; }
    void setBackendData(std::shared_ptr<void> data) { _backend = std::move(data); }

protected:
    Texture() = default;

private:
    RefPtr<Image> _image;
    std::string _name;
    std::shared_ptr<void> _backend;
    std::string _empty;
};

}  // namespace engine
