#include "framework/HapticManager.h"

#include <gtest/gtest.h>

#include "RecordingBridge.h"
#include "engine/platform/KeyValueStore.h"

namespace {

using Calls = std::vector<std::string>;

void createAndGenerateAll(HapticManager& h) {
    h.createFeedbackImpact(static_cast<FeedbackImpactStyle>(2));
    h.generateFeedbackImpact();
    h.createFeedbackNotification();
    h.generateFeedbackNotification(static_cast<FeedbackNotificationType>(7));
    h.createFeedbackSelection();
    h.generateFeedbackSelection();
}

TEST(HapticSwitch, FeedbackReachesTheBridgeOnlyWhileOnButDestroyAlways) {
    engine::KeyValueStore memory;
    memory.openInMemory();
    engine::KeyValueStore* store = &memory;
    RecordingBridge bridge;
    HapticManager h(store);
    EXPECT_EQ(bridge.take(), Calls{"initHapticFeedback"});
    EXPECT_TRUE(h.getHaptic());

    createAndGenerateAll(h);
    EXPECT_EQ(bridge.take(),
              (Calls{"createHapticFeedbackImpact 2", "generateHapticFeedbackImpact",
                     "createHapticFeedbackNotification", "generateHapticFeedbackNotification 7",
                     "createHapticFeedbackSelection", "generateHapticFeedbackSelection"}));

    h.setHaptic(false);
    EXPECT_FALSE(store->getBool("KEY_HAPTIC", true));
    createAndGenerateAll(h);
    h.destroyAllFeedback();
    EXPECT_EQ(bridge.take(), (Calls{"destroyHapticFeedbackImpact", "destroyHapticFeedbackNotification",
                                    "destroyHapticFeedbackSelection"}));

    EXPECT_FALSE(HapticManager(store).getHaptic());
}

}  // namespace
