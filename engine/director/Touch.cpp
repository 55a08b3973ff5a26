#include "engine/director/Touch.h"

namespace engine {

Touch* Touch::create(int id, const Vec2& location) {
    auto* t = new Touch();
    t->_id = id;
    t->_location = t->_previous = t->_start = location;
    t->autorelease();
    return t;
}

TouchListenerOneByOne* TouchListenerOneByOne::create() {
    auto* l = new TouchListenerOneByOne();
    l->autorelease();
    return l;
}

}  // namespace engine
