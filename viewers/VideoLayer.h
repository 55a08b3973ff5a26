#pragma once
// The monologue video player: a scripted slideshow hung on the node its opener gives.
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

class VideoLayer : public engine::Layer {
public:
    static VideoLayer* create();

    virtual void init(int chara, int item, engine::Node* parent, int type);
    void close();

    int getChara() const { return _chara; }
    int getItem() const { return _item; }
    int getType() const { return _type; }

protected:
    VideoLayer() = default;

    int _chara = 0;
    int _item = 0;
    int _type = 0;
    engine::WeakRef<engine::Node> _parent;
    engine::WeakRef<engine::Node> rootNode;
};
