#pragma once
// The one facade through which the screens, the application object and the overlay-screen
// manager reach the ten per-character message timelines. It owns the ten `MessageManager`
// objects, picks the story data set from the stored player gender, looks up names and
// profile texts, merges the per-character redraw requests and keeps the player-wide values.
// Character indices are 0 to 9.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "story/AnswerResult.h"

class MessageManager;

class GameDataManager {
public:
    static constexpr int kCharacters = 10;

    // Created on first use; never destroyed in a normal run.
    static GameDataManager* getInstance();
    static GameDataManager* _instance;
    // Drops the facade so that the next getInstance builds a new one over the same store, as
    // a new process would. For tests.
    static void resetInstance();
    // Which facade this is, among all made in the run (a new one holds new story state).
    uint64_t serial() const { return _serial; }

    GameDataManager();
    GameDataManager(const GameDataManager&) = delete;
    GameDataManager& operator=(const GameDataManager&) = delete;
    ~GameDataManager();

    // ---- public fields ----
    std::string playerGender;   // stored "gender", default "F"
    std::string partnerGender;  // story data set: "M" when the player is exactly "F", else "F"
    int genderIndex = 0;        // 0 when the player is exactly "F", else 1
    int unlockedCount = 0;
    MessageManager* messageManagers[kCharacters] = {};

    // ---- frame and redraw ----
    void process(float dt);
    int isNewRefresh();
    bool isNewCome(int character, bool clear);

    // ---- story control ----
    void switchOrRetry(int character);  // -1: all ten
    void rewardProcess(bool end);
    // The heart recovery: +30 (at most 100), granted only while the story is unfinished and
    // the affection is 20 or less. Returns whether it was granted.
    bool motionReward(int character);
    // The answer at display position `slot` for the character's open question; see
    // `AnswerResult` (refused for an index outside 0 to 9).
    AnswerResult checkAnswer(int character, int slot);
    int readed(int character, bool mark, bool isMail, int mailNum);
    void finishStill(int character);
    void finishVideo(int character);
    void finishPopup(int character, int n);

    // ---- per-character state ----
    bool isFinish(int character);
    int getMotion(int character);
    bool isUnlock(int character);
    int getAnswered(int character);
    int getWaitTime(int character);
    bool canShowReadLabel(int character);
    bool getShowNotAnswerBatch(int character);
    int getUnlockNum(int character);
    void setUnlockNum(int character, int level);
    // See MessageManager::holdName.
    void holdName(int character, bool held);
    int getPopupNum(int character);
    int getChoiceNum(int character);
    float getReadedTime(int character);
    int getNewestAnswer(int character);
    int getChoicePos(int character, int k);

    // ---- story texts ----
    std::string getChoice(int character, int slot);
    std::string getQ(int character, int k, bool stamp);
    std::string getA(int character, int k, bool stamp);
    // The script text of message k as it ships, without the player's name (k = -1: the
    // current message). Marker decisions are taken from this text, never from shown text.
    std::string getQScript(int character, int k);
    std::string getChoiceScript(int character, int slot);
    std::string getAScript(int character, int k);
    // The same two texts as views, for a list build that reads every row: see
    // MessageManager::getQScriptView. Empty for an index outside 0 to 9.
    std::string_view getQScriptView(int character, int k);
    std::string_view getAScriptView(int character, int k);
    std::string getOnlyChoice(int character);
    std::string getLogu(int character, int k);
    std::string getMail(int character, int line, int mail);
    // The mail line as it ships, without the player's name: a reply line is one whose script
    // text holds '|', so a '|' in the name never makes a sender line a reply.
    std::string getMailScript(int character, int line, int mail);
    std::string getMailFd(int character, int mail);
    int getMailFdNum(int character, int mail);
    int getMailSize(int character, int mail);
    std::string getLastMessage(int character);
    std::string getNewestTime(int character);
    std::string getMessageStatus(int character);
    std::string getNoti(int character);

    // ---- names and profile texts ----
    std::string getName(int character, bool nickname);
    std::string getName(const std::string& senderCode, bool nickname);
    // The sender-code form for a given gender index (the message engine's mail previews).
    static std::string senderName(const std::string& senderCode, bool nickname, int genderIndex);
    std::string getHobbies(int character);
    std::string getJob(int character);
    std::string getIncome(int character);
    std::string getMerriage(int character);
    std::string getFullName(int character);
    void unlockHobbies(int character);
    void unlockJob(int character);
    void unlockIncome(int character);
    void unlockMerriage(int character);
    void unlockFullName(int character);
    void lockHobbies(int character);
    void lockJob(int character);
    void lockIncome(int character);
    void lockMerriage(int character);
    void lockFullName(int character);

    // ---- player-wide values ----
    int getMyIconNum();
    // Raises the number of the player's unlocked avatars to `count`; a lower number (or 0)
    // changes nothing.
    void updateMyIcon(int count);
    int getMyIconInUse();
    void setMyIconInUse(int icon);
    int allContect();
    int getFinishNum();
    std::string getThisName();
    void saveNotAnswerTimer();

    // ---- side stories, album, completion ----
    void updateProfile2(int character, int sideStory, int position);
    int getProfile2UnlockPos(int character, int sideStory);
    int getProfile2UnlockNum(int character);
    std::vector<int> getProfile2UnlockSequence(int character);
    bool getProfile2Watched(int character, int sideStory);
    bool getProfile2Readed(int character, int sideStory);
    bool getUnlockAllProfile2(int character);
    int getUnlockAllProfile2Num();
    bool unlockOneProfile2Shown(int character);
    bool unlockAllProfile2Shown();
    void unlockEnd(int character);
    bool getUnlockEnd(int character);
    bool getUnlockAllEnd();
    bool unlockAllEndShown();
    bool getEndWatched(int character);
    bool getStillWatched(int character);
    bool getUnlockStill(int character);
    int getStillUnlockNum();
    void updateIcon(int character, int level);
    int getIconNum(int character);

private:
    uint64_t _serial = 0;
    // Null for an index outside 0 to 9 (such calls give the neutral result).
    MessageManager* at(int character) const;
    std::string profileText(const char* key, int character, bool unlocked);
};
