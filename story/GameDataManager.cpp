#include "story/GameDataManager.h"

#include <algorithm>
#include <new>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "story/MessageManager.h"
#include "story/StoryScript.h"

GameDataManager* GameDataManager::_instance = nullptr;

namespace {
DataManager& store() { return *DataManager::getInstance(); }
LocaleManager& texts() { return *LocaleManager::getInstance(); }
}  // namespace

GameDataManager* GameDataManager::getInstance() {
    if (!_instance) _instance = new (std::nothrow) GameDataManager();
    return _instance;
}

void GameDataManager::resetInstance() {
    delete _instance;
    _instance = nullptr;
}

GameDataManager::GameDataManager() {
    static uint64_t made = 0;
    _serial = ++made;
    playerGender = store().loadData("gender", "F", true);
    partnerGender = "F";
    genderIndex = 1;
    if (playerGender == "F") {
        partnerGender = "M";
        genderIndex = 0;
    }
    unlockedCount = 0;
    for (int i = 0; i < kCharacters; ++i) {
        messageManagers[i] = new MessageManager();
        messageManagers[i]->init(i, partnerGender);
        if (messageManagers[i]->isUnlocked) ++unlockedCount;
    }
}

GameDataManager::~GameDataManager() {
    for (MessageManager*& m : messageManagers) {
        delete m;
        m = nullptr;
    }
}

MessageManager* GameDataManager::at(int character) const {
    return character >= 0 && character < kCharacters ? messageManagers[character] : nullptr;
}

// ---- frame and redraw ----

void GameDataManager::process(float dt) {
    for (MessageManager* m : messageManagers) m->process(dt);
}

int GameDataManager::isNewRefresh() {
    unlockedCount = 0;
    int r = messageManagers[0]->refreshCode;
    if (r >= 1)
        messageManagers[0]->refreshCode = 0;
    else
        r = 0;
    for (int i = 1; i < kCharacters; ++i) {
        MessageManager* m = messageManagers[i];
        if (m->refreshCode > r) {
            r = m->refreshCode;
            m->refreshCode = 0;
        }
    }
    for (MessageManager* m : messageManagers)
        if (m->isUnlocked) ++unlockedCount;
    return r;
}

bool GameDataManager::isNewCome(int character, bool clear) {
    MessageManager* m = at(character);
    if (!m || !m->isNewCome) return false;
    if (clear) m->isNewCome = false;
    return true;
}

// ---- story control ----

void GameDataManager::switchOrRetry(int character) {
    if (character == -1) {
        for (MessageManager* m : messageManagers) m->retry();
        return;
    }
    if (MessageManager* m = at(character)) m->retry();
}

void GameDataManager::rewardProcess(bool end) {
    for (MessageManager* m : messageManagers) m->doubleTime(end);
}

bool GameDataManager::motionReward(int character) {
    MessageManager* m = at(character);
    // The offer may have stayed open while the story moved on (an automatic answer can end it
    // or lift the affection): grant only what the offer promised.
    if (!m || m->isFinished || m->motion > 20) return false;
    m->motion = std::min(100, m->motion + 30);
    store().saveData("motion_" + partnerGender + "_" + std::to_string(character), m->motion, true);
    return true;
}

AnswerResult GameDataManager::checkAnswer(int character, int slot) {
    MessageManager* m = at(character);
    return m ? m->playerAnswer(slot) : AnswerResult::refused();
}

int GameDataManager::readed(int character, bool mark, bool isMail, int mailNum) {
    MessageManager* m = at(character);
    return m ? m->readed(mark, isMail, mailNum) : 0;
}

void GameDataManager::finishStill(int character) {
    if (MessageManager* m = at(character)) m->finishStill();
}

void GameDataManager::finishVideo(int character) {
    if (MessageManager* m = at(character)) m->finishVideo();
}

void GameDataManager::finishPopup(int character, int n) {
    if (MessageManager* m = at(character)) m->finishPopup(n);
}

// ---- per-character state ----

bool GameDataManager::isFinish(int c) { auto* m = at(c); return m && m->isFinished; }
int GameDataManager::getMotion(int c) { auto* m = at(c); return m ? m->motion : 0; }
bool GameDataManager::isUnlock(int c) { auto* m = at(c); return m && m->isUnlocked; }
int GameDataManager::getAnswered(int c) { auto* m = at(c); return m ? m->answeredCount : 0; }
int GameDataManager::getWaitTime(int c) { auto* m = at(c); return m ? m->randomWait : 0; }
bool GameDataManager::canShowReadLabel(int c) { auto* m = at(c); return m && m->showReadLabel; }
bool GameDataManager::getShowNotAnswerBatch(int c) { auto* m = at(c); return m && m->getShowNotAnswerBatch(); }
int GameDataManager::getUnlockNum(int c) { auto* m = at(c); return m ? m->getUnlockNum() : 0; }
void GameDataManager::setUnlockNum(int c, int level) {
    if (auto* m = at(c)) m->setPictureLevel(level);
}
void GameDataManager::holdName(int c, bool held) {
    if (auto* m = at(c)) m->holdName(held);
}
int GameDataManager::getPopupNum(int c) { auto* m = at(c); return m ? m->getPopupNum() : 0; }
int GameDataManager::getChoiceNum(int c) { auto* m = at(c); return m ? m->getChoiceNum() : 1; }
float GameDataManager::getReadedTime(int c) { auto* m = at(c); return m ? m->getReadedTime() : -1.f; }
int GameDataManager::getNewestAnswer(int c) { auto* m = at(c); return m ? m->getNewestAnswer() : 0; }
int GameDataManager::getChoicePos(int c, int k) { auto* m = at(c); return m ? m->getChoicePos(k) : -1; }

// ---- story texts ----

std::string GameDataManager::getChoice(int c, int slot) { auto* m = at(c); return m ? m->getChoice(slot) : std::string(); }

std::string GameDataManager::getQ(int c, int k, bool stamp) {
    auto* m = at(c);
    if (!m) return std::string();
    return stamp ? m->getQTime(k) : m->getQ(k);
}

std::string GameDataManager::getA(int c, int k, bool stamp) {
    auto* m = at(c);
    if (!m) return std::string();
    return stamp ? m->getATime(k) : m->getA(k);
}

std::string GameDataManager::getQScript(int c, int k) { auto* m = at(c); return m ? m->getQScript(k) : std::string(); }
std::string GameDataManager::getChoiceScript(int c, int slot) { auto* m = at(c); return m ? m->getChoiceScript(slot) : std::string(); }
std::string GameDataManager::getAScript(int c, int k) { auto* m = at(c); return m ? m->getAScript(k) : std::string(); }
std::string_view GameDataManager::getQScriptView(int c, int k) { auto* m = at(c); return m ? m->getQScriptView(k) : std::string_view(); }
std::string_view GameDataManager::getAScriptView(int c, int k) { auto* m = at(c); return m ? m->getAScriptView(k) : std::string_view(); }
std::string GameDataManager::getOnlyChoice(int c) { auto* m = at(c); return m ? m->getOnlyChoice() : std::string(); }
std::string GameDataManager::getLogu(int c, int k) { auto* m = at(c); return m ? m->getLogu(k) : std::string(); }
std::string GameDataManager::getMail(int c, int line, int mail) { auto* m = at(c); return m ? m->getM(line, mail) : std::string(); }
std::string GameDataManager::getMailScript(int c, int line, int mail) { auto* m = at(c); return m ? m->getMScript(line, mail) : std::string(); }
std::string GameDataManager::getMailFd(int c, int mail) { auto* m = at(c); return m ? m->getMailFd(mail) : std::string(); }
int GameDataManager::getMailFdNum(int c, int mail) { auto* m = at(c); return m ? m->getMailFdNum(mail) : 0; }
int GameDataManager::getMailSize(int c, int mail) { auto* m = at(c); return m ? m->getMailSize(mail) : 0; }
std::string GameDataManager::getLastMessage(int c) { auto* m = at(c); return m ? m->getLastMessage() : std::string(); }
std::string GameDataManager::getNewestTime(int c) { auto* m = at(c); return m ? m->getNewestTime() : std::string("0"); }
std::string GameDataManager::getMessageStatus(int c) { auto* m = at(c); return m ? m->getMessageStatus() : std::string("noReady"); }
std::string GameDataManager::getNoti(int c) { auto* m = at(c); return m ? m->getNotiText() : std::string(); }

// ---- names and profile texts ----

std::string GameDataManager::getName(int character, bool nickname) {
    LocaleManager& t = texts();
    if (nickname) return t.getString("NICK_NAME", {genderIndex, character}, "");
    MessageManager* m = at(character);
    if (m && m->getUnlockFullName()) return t.getString("FULL_NAME", {genderIndex, character}, "");
    if (character == 4 || character == 5) return t.getString("NICK_NAME", {genderIndex, character}, "");
    return t.getString("PROFILE_LOCK_TXT", "");
}

std::string GameDataManager::getName(const std::string& senderCode, bool nickname) {
    return senderName(senderCode, nickname, genderIndex);
}

std::string GameDataManager::senderName(const std::string& senderCode, bool nickname, int g) {
    LocaleManager& t = texts();
    const long long v = StoryScript::leadingInt(senderCode);
    if (v <= 0) return t.getString(senderCode + "_name", "");
    const int index = static_cast<int>(std::min<long long>(v, 1000000)) - 1;
    if (v == 5 || nickname) return t.getString("NICK_NAME", {g, index}, "");
    return t.getString("FULL_NAME", {g, index}, "");
}

std::string GameDataManager::profileText(const char* key, int character, bool unlocked) {
    if (!unlocked) return texts().getString("PROFILE_LOCK_TXT", "");
    return texts().getString(key, {genderIndex, character}, "");
}

std::string GameDataManager::getHobbies(int c) { auto* m = at(c); return profileText("HOBBIES", c, m && m->getUnlockHobbies()); }
std::string GameDataManager::getJob(int c) { auto* m = at(c); return profileText("JOB", c, m && m->getUnlockJob()); }
std::string GameDataManager::getIncome(int c) { auto* m = at(c); return profileText("INCOME", c, m && m->getUnlockIncome()); }
std::string GameDataManager::getMerriage(int c) { auto* m = at(c); return profileText("MERRIAGE", c, m && m->getUnlockMerriage()); }
std::string GameDataManager::getFullName(int c) { auto* m = at(c); return profileText("FULL_NAME", c, m && m->getUnlockFullName()); }

void GameDataManager::unlockHobbies(int c) { if (auto* m = at(c)) m->unlockHobbies(); }
void GameDataManager::unlockJob(int c) { if (auto* m = at(c)) m->unlockJob(); }
void GameDataManager::unlockIncome(int c) { if (auto* m = at(c)) m->unlockIncome(); }
void GameDataManager::unlockMerriage(int c) { if (auto* m = at(c)) m->unlockMerriage(); }
void GameDataManager::unlockFullName(int c) { if (auto* m = at(c)) m->unlockFullName(); }
void GameDataManager::lockHobbies(int c) { if (auto* m = at(c)) m->lockHobbies(); }
void GameDataManager::lockJob(int c) { if (auto* m = at(c)) m->lockJob(); }
void GameDataManager::lockIncome(int c) { if (auto* m = at(c)) m->lockIncome(); }
void GameDataManager::lockMerriage(int c) { if (auto* m = at(c)) m->lockMerriage(); }
void GameDataManager::lockFullName(int c) { if (auto* m = at(c)) m->lockFullName(); }

// ---- player-wide values ----

int GameDataManager::getMyIconNum() { return store().loadData("MY_ICON_NUM", 1, true); }
void GameDataManager::updateMyIcon(int count) {
    // Replaying an earlier story shows a lower avatar number again; unlocked avatars stay.
    if (count <= getMyIconNum()) return;
    store().saveData("MY_ICON_NUM", count, true);
}
int GameDataManager::getMyIconInUse() { return store().loadData("MY_ICON_IN_USE", 1, true); }
void GameDataManager::setMyIconInUse(int icon) { store().saveData("MY_ICON_IN_USE", icon, true); }

int GameDataManager::allContect() {
    const long long now = static_cast<long long>(engine::clock().nowEpoch());
    const long long a = StoryScript::leadingInt(store().loadData("FirstPlayTime_" + playerGender, "0", true));
    const long long b = StoryScript::leadingInt(store().loadData("FirstPlayTime_" + partnerGender, "0", true));
    int count = 0;
    for (int i = 0; i < kCharacters; ++i) {
        const int t = MessageManager::INIT_TIME[i];
        if (a != 0 && now - a > t) ++count;
        if (b != 0 && now - b > t) ++count;
    }
    return count;
}

int GameDataManager::getFinishNum() {
    int n = 0;
    for (int i = 0; i < std::min(unlockedCount, static_cast<int>(kCharacters)); ++i)
        if (messageManagers[i]->isFinished) ++n;
    return n;
}

std::string GameDataManager::getThisName() { return _instance ? "GameDataManager" : "null"; }

void GameDataManager::saveNotAnswerTimer() {
    for (int i = 0; i < kCharacters; ++i)
        store().saveData("notAnswerTimer_" + std::to_string(i), messageManagers[i]->readedTime, true);
}

// ---- side stories, album, completion ----

void GameDataManager::updateProfile2(int c, int q, int pos) { if (auto* m = at(c)) m->updateProfile2(q, pos); }
int GameDataManager::getProfile2UnlockPos(int c, int q) { auto* m = at(c); return m ? m->getProfile2UnlockPos(q) : -1; }
int GameDataManager::getProfile2UnlockNum(int c) { auto* m = at(c); return m ? m->getProfile2UnlockNum() : 0; }

std::vector<int> GameDataManager::getProfile2UnlockSequence(int c) {
    engine::log("unlock seq fdNum %d", c);
    auto* m = at(c);
    return m ? m->getProfile2UnlockSequence() : std::vector<int>(8, -1);
}

bool GameDataManager::getProfile2Watched(int c, int q) { auto* m = at(c); return m && m->getProfile2Watched(q); }
bool GameDataManager::getProfile2Readed(int c, int q) { auto* m = at(c); return m && m->getProfile2Readed(q); }
bool GameDataManager::getUnlockAllProfile2(int c) { return getProfile2UnlockNum(c) > 7; }

int GameDataManager::getUnlockAllProfile2Num() {
    int n = 0;
    for (int i = 0; i < kCharacters; ++i)
        if (getUnlockAllProfile2(i)) ++n;
    return n;
}

bool GameDataManager::unlockOneProfile2Shown(int c) {
    return store().loadData("UNLOCK_PROFILE2_SHOWN_" + std::to_string(c), false, true);
}

bool GameDataManager::unlockAllProfile2Shown() { return store().loadData("UNLOCK_ALL_PROFILE2_SHOWN", false, true); }
void GameDataManager::unlockEnd(int c) { if (auto* m = at(c)) m->unlockEnd(); }
bool GameDataManager::getUnlockEnd(int c) { auto* m = at(c); return m && m->getUnlockEnd(); }

bool GameDataManager::getUnlockAllEnd() {
    for (MessageManager* m : messageManagers)
        if (!m->getUnlockEnd()) return false;
    return true;
}

bool GameDataManager::unlockAllEndShown() {
    const bool shown = store().loadData("UNLOCK_ALL_END_SHOWN", false, true);
    engine::log("data unlock shown %d", shown ? 1 : 0);
    return store().loadData("UNLOCK_ALL_END_SHOWN", false, true);
}

bool GameDataManager::getEndWatched(int c) { auto* m = at(c); return m && m->getEndWatched(); }
bool GameDataManager::getStillWatched(int c) { auto* m = at(c); return m && m->getStillWatched(); }
bool GameDataManager::getUnlockStill(int c) { auto* m = at(c); return m && m->getUnlockStill(); }

int GameDataManager::getStillUnlockNum() {
    int n = 0;
    for (MessageManager* m : messageManagers)
        if (m->getUnlockStill()) ++n;
    return n;
}

void GameDataManager::updateIcon(int c, int level) { if (auto* m = at(c)) m->updateIcon(level); }
int GameDataManager::getIconNum(int c) { auto* m = at(c); return m ? m->getIconNum() : 1; }
