#pragma once
// The image button of every screen: the engine's button with three additions, all off unless
// asked for: growing while pressed, long-press listeners driven by frames (one fires once
// after the trigger time, one on every frame after that), and a hit test that lets touches
// on fully transparent pixels of the normal picture miss.
#include <string>

#include "engine/base/Geometry.h"
#include "engine/ui/Button.h"

namespace engine {
class Sprite;
}

// True when the pixel of the sprite's current picture under `point` (the sprite's own node
// space: origin at its lower-left corner, unscaled) has alpha 0; the picture's alpha only,
// never the node's opacity. A sprite without a picture answers false. Points outside the
// picture's pixel grid lie on no pixel and count as transparent.
bool isSpritePixelTransparent(const engine::Sprite* sprite, const engine::Vec2& point);

class SmartButton : public engine::ui::Button {
public:
    using Listener = engine::ui::Widget::ClickCallback;  // called with the button

    // Null when the normal picture cannot be made. Texture source 0 reads picture files,
    // 1 takes named frames of the frame cache.
    static SmartButton* create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                               int textureSource);
    static SmartButton* create(const std::string& normal, const std::string& pressed = std::string(),
                               const std::string& disabled = std::string(),
                               TextureResType type = TextureResType::LOCAL);
    static SmartButton* create();

    // Pressing enlarges the whole button by the zoom scale; switching it on turns the
    // button's own zoom-on-press off.
    void setSmartScale(bool on);
    bool isSmartScale() const { return _smartScale; }
    // Used from the next press on.
    void setLongPressTriggerTime(float seconds) { _longPressTrigger = seconds; }
    float getLongPressTriggerTime() const { return _longPressTrigger; }
    // One listener of each kind; setting one replaces the earlier.
    void addLongPressEventListener(const Listener& listener) { _longPressListener = listener; }
    void addLongPressEventOnceListener(const Listener& listener) { _longPressOnceListener = listener; }
    void setIgnoreTransparent(bool on) { _ignoreTransparent = on; }
    bool isIgnoreTransparent() const { return _ignoreTransparent; }

    // `point` in the normal picture's node space; the normal picture whatever the look.
    bool isTransparentAtPoint(const engine::Vec2& point) const;

    bool hitTest(const engine::Vec2& worldPoint, const void* camera = nullptr,
                 engine::Vec3* hit = nullptr) const override;

    // The per-frame steps while pressed: the countdown, then the repeating listener.
    void longPressTimer(float dt);
    void longPress(float dt);

protected:
    SmartButton() = default;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    engine::ui::Widget* createCloneInstance() override { return SmartButton::create(); }
    void copySpecialProperties(engine::ui::Widget* from) override;

private:
    void endPress();

    bool _smartScale = false;
    float _scaleBeforePressX = 1.0f;
    float _scaleBeforePressY = 1.0f;
    bool _scaledUp = false;  // the press scale is applied and must be put back
    float _longPressTrigger = 1.0f;
    float _longPressLeft = 1.0f;
    Listener _longPressListener;
    Listener _longPressOnceListener;
    bool _ignoreTransparent = false;
    // Set while a press's long-press steps may be scheduled.
    bool _pressStepsScheduled = false;
};
