#pragma once
// The character's name over a speech bubble, shared by the chat and the side-story list.
#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

namespace chat {

// The name stands on the bubble's top cap, its left edge at `left`: it ends above the cap's
// top edge `capTop`, so the cap drawn over the row does not cut its letters.
inline engine::Label* addBubbleName(engine::Node* list, const std::string& name, const std::string& font, float left,
                                    float capTop) {
    engine::Label* label = engine::Label::createWithTTF(name, font, 18);
    if (!label || !list) return label;
    label->setAnchorPoint(engine::Vec2(0.f, 0.f));
    label->setPosition(engine::Vec2(left, capTop + 2));
    list->addChild(label, 0);
    return label;
}

}  // namespace chat
