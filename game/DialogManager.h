#pragma once
// Relay of the native yes/no dialog's answer. The Java side answers on one of its threads; the
// answer is handed to the main thread and there given to the one registered listener.
#include <atomic>

class DialogListener {
public:
    virtual ~DialogListener() = default;
    virtual void onClickYes() = 0;
    virtual void onClickNo() = 0;
};

class DialogManager {
public:
    // Main thread only; created on first use and never freed.
    static DialogManager* getInstance();

    // Stores the listener (null clears it), then registers the two receivers with the bridge.
    void setDialogListener(DialogListener* listener);
    DialogListener* getDialogListener() const { return listener.load(std::memory_order_acquire); }

    // Receivers of the native answers; called on a Java thread.
    static void onClickYes();
    static void onClickNo();

private:
    DialogManager() = default;
    ~DialogManager() { listener.store(nullptr); }

    // Written on the main thread; only read on the main thread too, but kept atomic so that a
    // receiver racing with a change is still well defined.
    std::atomic<DialogListener*> listener{nullptr};

    static DialogManager* _instance;
};
