#include "framework/HapticManager.h"

#include "engine/platform/KeyValueStore.h"
#include "framework/CommonFunction.h"

namespace {
const char* const kKey = "KEY_HAPTIC";
}

HapticManager* HapticManager::getInstance() {
    static HapticManager instance(&engine::keyValueStore(), CommonFunction::getInstance());
    return &instance;
}

HapticManager::HapticManager(engine::KeyValueStore* store, CommonFunction* bridge)
    : _store(store), _haptic(store->getBool(kKey, true)), _bridge(bridge) {
    _bridge->initHapticFeedback();
}

void HapticManager::setHaptic(bool on) {
    _haptic = on;
    _store->setBool(kKey, on);
    _store->flush();
}

bool HapticManager::getHaptic() const {
    return _haptic;
}

void HapticManager::createFeedbackImpact(FeedbackImpactStyle style) {
    if (_haptic) _bridge->createHapticFeedbackImpact(static_cast<int>(style));
}

void HapticManager::generateFeedbackImpact() {
    if (_haptic) _bridge->generateHapticFeedbackImpact();
}

void HapticManager::createFeedbackNotification() {
    if (_haptic) _bridge->createHapticFeedbackNotification();
}

void HapticManager::generateFeedbackNotification(FeedbackNotificationType type) {
    if (_haptic) _bridge->generateHapticFeedbackNotification(static_cast<int>(type));
}

void HapticManager::createFeedbackSelection() {
    if (_haptic) _bridge->createHapticFeedbackSelection();
}

void HapticManager::generateFeedbackSelection() {
    if (_haptic) _bridge->generateHapticFeedbackSelection();
}

void HapticManager::destroyFeedbackImpact() {
    _bridge->destroyHapticFeedbackImpact();
}

void HapticManager::destroyFeedbackNotification() {
    _bridge->destroyHapticFeedbackNotification();
}

void HapticManager::destroyFeedbackSelection() {
    _bridge->destroyHapticFeedbackSelection();
}

void HapticManager::destroyAllFeedback() {
    destroyFeedbackImpact();
    destroyFeedbackNotification();
    destroyFeedbackSelection();
}
