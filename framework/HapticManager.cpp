#include "framework/HapticManager.h"

#include "engine/platform/KeyValueStore.h"
#include "framework/CommonFunction.h"

namespace {

const char* const kKey = "KEY_HAPTIC";

CommonFunction& bridge() {
    return *CommonFunction::getInstance();
}

}  // namespace

HapticManager* HapticManager::getInstance() {
    static HapticManager instance;
    return &instance;
}

HapticManager::HapticManager(engine::KeyValueStore* store) : _store(store) {
    on();
    bridge().initHapticFeedback();
}

engine::KeyValueStore& HapticManager::store() const {
    return _store ? *_store : engine::keyValueStore();
}

// The flag, read again when the store was replaced since it was last read.
bool HapticManager::on() {
    if (&store() != _readFrom) {
        _readFrom = &store();
        _haptic = store().getBool(kKey, true);
    }
    return _haptic;
}

void HapticManager::setHaptic(bool value) {
    _readFrom = &store();
    _haptic = value;
    store().setBool(kKey, value);
    store().flush();
}

bool HapticManager::getHaptic() {
    return on();
}

void HapticManager::createFeedbackImpact(FeedbackImpactStyle style) {
    if (on()) bridge().createHapticFeedbackImpact(static_cast<int>(style));
}

void HapticManager::generateFeedbackImpact() {
    if (on()) bridge().generateHapticFeedbackImpact();
}

void HapticManager::createFeedbackNotification() {
    if (on()) bridge().createHapticFeedbackNotification();
}

void HapticManager::generateFeedbackNotification(FeedbackNotificationType type) {
    if (on()) bridge().generateHapticFeedbackNotification(static_cast<int>(type));
}

void HapticManager::createFeedbackSelection() {
    if (on()) bridge().createHapticFeedbackSelection();
}

void HapticManager::generateFeedbackSelection() {
    if (on()) bridge().generateHapticFeedbackSelection();
}

void HapticManager::destroyFeedbackImpact() {
    bridge().destroyHapticFeedbackImpact();
}

void HapticManager::destroyFeedbackNotification() {
    bridge().destroyHapticFeedbackNotification();
}

void HapticManager::destroyFeedbackSelection() {
    bridge().destroyHapticFeedbackSelection();
}

void HapticManager::destroyAllFeedback() {
    destroyFeedbackImpact();
    destroyFeedbackNotification();
    destroyFeedbackSelection();
}
