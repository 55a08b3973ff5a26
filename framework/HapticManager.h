#pragma once
// The haptic-feedback switch: a persistent flag ("KEY_HAPTIC", typed boolean, default on) in
// front of the bridge's haptic operations, which do nothing on this platform.
namespace engine {
class KeyValueStore;
}

// Passed to the bridge as int values without interpretation.
enum FeedbackImpactStyle : int {};
enum FeedbackNotificationType : int {};

class HapticManager {
public:
    static HapticManager* getInstance();

    // A switch over the given store; nullptr (the shared instance) follows the process-wide
    // store, reading the flag again whenever that store is replaced. Sets up the bridge's
    // haptic feedback.
    explicit HapticManager(engine::KeyValueStore* store = nullptr);

    void setHaptic(bool on);
    bool getHaptic();

    // These reach the bridge only while the switch is on.
    void createFeedbackImpact(FeedbackImpactStyle style);
    void generateFeedbackImpact();
    void createFeedbackNotification();
    void generateFeedbackNotification(FeedbackNotificationType type);
    void createFeedbackSelection();
    void generateFeedbackSelection();

    // These reach the bridge whatever the switch.
    void destroyFeedbackImpact();
    void destroyFeedbackNotification();
    void destroyFeedbackSelection();
    void destroyAllFeedback();  // impact, notification, selection

    HapticManager(const HapticManager&) = delete;
    HapticManager& operator=(const HapticManager&) = delete;

private:
    engine::KeyValueStore& store() const;
    bool on();

    engine::KeyValueStore* _store;
    bool _haptic = true;
    const engine::KeyValueStore* _readFrom = nullptr;
};
