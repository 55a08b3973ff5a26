#pragma once
// Swipe right to close, as the chat and side-story screens both do it: the layer follows the
// finger sideways until the gesture turns vertical (from then on the list scrolls and the layer
// stays), never moves left of its resting place, and a release past the close line while still
// moving right closes the screen; any other release slides it back.
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Geometry.h"
#include "engine/director/Touch.h"
#include "engine/scene/Node.h"
#include "engine/ui/ScrollView.h"

namespace chat {

struct SwipeClose {
    float touchStartX = 0, lastTouchX = 0, lastTouchY = 0;
    engine::Vec2 startPosition;
    bool movingLeft = false;
    bool verticalLock = false;

    void began(const engine::Node& layer, engine::Touch* touch) {
        verticalLock = false;
        touchStartX = lastTouchX = touch->getLocation().x;
        lastTouchY = touch->getLocation().y;
        startPosition = layer.getPosition();
    }

    // While the layer follows the finger, the list takes no touches of its own.
    void moved(engine::Node& layer, engine::Touch* touch, engine::ui::ScrollView* list) {
        const engine::Vec2 p = touch->getLocation();
        const float dx = std::fabs(p.x - lastTouchX);
        const float dy = std::fabs(p.y - lastTouchY);
        if (dy > dx) {
            verticalLock = true;
        } else if (!verticalLock) {
            if (layer.getPositionX() >= 0) layer.setPosition(engine::Vec2(startPosition.x + p.x - touchStartX, startPosition.y));
            if (list) list->setTouchEnabled(false);
        }
        if (layer.getPositionX() < 0) layer.setPosition(startPosition);
        movingLeft = p.x < lastTouchX;
        lastTouchX = p.x;
        lastTouchY = p.y;
    }

    // Gives the list its touches back. True where the caller is to close the screen; otherwise
    // the layer is already sliding back to rest.
    bool released(engine::Node& layer, float closeX, engine::ui::ScrollView* list) const {
        if (list) list->setTouchEnabled(true);
        if (layer.getPositionX() > closeX && !movingLeft) return true;
        layer.runAction(engine::MoveTo::create(0.1f, engine::Vec2(0, 0)));
        return false;
    }
};

}  // namespace chat
