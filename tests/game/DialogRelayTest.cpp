/*
 * Checks how yes/no dialog answers travel from a foreign thread to the game. The static click
 * handlers put work on the main queue, and draining that queue calls the listener. The listener is
 * looked up at delivery, not at the click, so a swap or a removal in between decides who hears the
 * answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/director/MainQueue.h"
#include "game/DialogManager.h"

namespace {

struct Listener : DialogListener {
    std::string name;
    std::vector<std::string>* log;
    // Taken when the listener is built, so each one must be constructed on the test's own thread
    // for offMain to mean anything.
    std::thread::id mainThread = std::this_thread::get_id();
    bool offMain = false;
    Listener(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void onClickYes() override {
        offMain |= std::this_thread::get_id() != mainThread;
        log->push_back(name + " yes");
    }
    void onClickNo() override {
        offMain |= std::this_thread::get_id() != mainThread;
        log->push_back(name + " no");
    }
};

class DialogRelayTest : public testing::Test {
protected:
    void TearDown() override {
        DialogManager::getInstance()->setDialogListener(nullptr);
        engine::clearMainQueue();
    }
    std::vector<std::string> log;
};

}  // namespace

TEST_F(DialogRelayTest, AnswersArriveOnTheMainThreadInOrder) {
    Listener home("home", &log);
    DialogManager::getInstance()->setDialogListener(&home);
    std::thread([] {
        DialogManager::onClickYes();
        DialogManager::onClickNo();
    }).join();
    EXPECT_TRUE(log.empty()) << "delivered only after the receiver returned, on the main thread";
    engine::drainMainQueue();
    EXPECT_EQ(log, (std::vector<std::string>{"home yes", "home no"}));
    EXPECT_FALSE(home.offMain);
}

TEST_F(DialogRelayTest, NoListenerDropsAndALaterListenerTakesQueuedAnswers) {
    DialogManager::getInstance()->setDialogListener(nullptr);
    DialogManager::onClickYes();
    engine::drainMainQueue();
    EXPECT_TRUE(log.empty());

    Listener first("first", &log), second("second", &log);
    DialogManager::getInstance()->setDialogListener(&first);
    DialogManager::onClickYes();
    // The click happened while first was registered. The swap before the drain redirects it, so
    // one entry, from second, is expected.
    DialogManager::getInstance()->setDialogListener(&second);
    engine::drainMainQueue();
    EXPECT_EQ(log, (std::vector<std::string>{"second yes"}));
}
