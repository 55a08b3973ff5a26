#pragma once
// The timed chat engine of one character: the current message, the waits drawn at random,
// arrival and answer stamps, the affection (0 to 100, from 50), the ending, the picture and
// profile unlocks and the read state. Everything is kept in the key-value store through
// `DataManager` (enciphered), so a new process resumes each timeline where it stood; the
// members below are the in-memory copies that `init` rebuilds.
//
// Story timing compares whole epoch seconds of `engine::clock()` with the stored times; the
// frame time passed to `process` is ignored. Waits come from `engine::random()`.
#include <string>
#include <string_view>
#include <vector>

#include "story/AnswerResult.h"

class MessageManager {
public:
    // Seconds after the first play at which character i starts writing (0 to 9 are used).
    static const int INIT_TIME[13];
    // 1-based character numbers whose waits are 1.5 times longer (12 matches none).
    static const int REPLY_LONG[5];
    // 1-based character groups that choose the good-end notification text (0 pads a row).
    static const int GOOD_END_TEXT_F[2][5];
    static const int GOOD_END_TEXT_M[2][5];

    MessageManager() = default;

    // ---- state (start-up rebuild, restart) ----
    void init(int character, const std::string& dataSet);
    void retry();

    // ---- timeline ----
    void process(float dt);
    void lockProcess();
    void newMessage();
    void endOneMessage();
    void randWait(bool fast);
    void shiftAnswer();
    void doubleTime(bool off);
    // mark=false: a query (the unread count, or the read flag of mail `mailNum`).
    int readed(bool mark, bool isMail, int mailNum);
    bool getShowNotAnswerBatch();
    float getReadedTime() const { return readedTime; }

    // ---- answers, endings, closing operations ----
    // Applies the answer shown at display slot `slot` to the open question. Refused (nothing
    // stored, nothing closed) unless a question or automatic question is open and the story
    // is unfinished.
    AnswerResult playerAnswer(int slot);
    // Whether an answer would be taken now.
    bool canAnswer();
    void ending();
    void finishStill();
    void finishVideo();
    void finishPopup(int n);
    int getUnlockNum();
    // Stores the character's picture count.
    void setPictureLevel(int level);
    // How many pictures a character has: three, and a fourth for character 8. A good ending
    // unlocks them all.
    static int pictureTotal(int character) { return character == 8 ? 4 : 3; }
    bool getUnlockStill();
    bool getEndWatched();
    int getPopupNum();
    int getNewestAnswer() const { return newestAnswer; }
    int getChoicePos(int slot) const;

    // ---- script readers ("%name" filled in; the key text past the end) ----
    std::string getQ(int k);
    std::string getA(int k);
    std::string getChoice(int slot);
    int getChoiceNum();
    // The script text of message k exactly as it ships (k = -1: the current message), for
    // marker decisions; the key text past the end.
    std::string getQScript(int k);
    // The same for the choice at a display slot ("" when absent) and for answer k's chosen
    // choice (the key text when absent).
    std::string getChoiceScript(int slot);
    std::string getAScript(int k);
    // getQScript and getAScript without the copy: views into the text table (of the end key
    // past the end), valid until the table is replaced (a reload, a change of language). A list
    // build may keep them while it runs; nothing should keep them longer.
    std::string_view getQScriptView(int k) { return rawQ(k); }
    std::string_view getAScriptView(int k) { return answerScript(k); }
    // Line `line` of mail `mail` as it ships ("%name" left in; the key text past the end).
    // Whether a line is a reply line is read from this text, never from the shown one.
    std::string getMScript(int line, int mail);

    // ---- chat texts ----
    std::string getLastMessage();
    std::string getLogu(int k);
    static std::string replace(std::string_view text, std::string_view pattern, std::string_view replacement);
    std::string getQTime(int k);
    std::string getATime(int k);
    std::string getOnlyChoice();
    std::string getM(int line, int mail);
    int getMailSize(int mail);
    std::string getMailFd(int m);
    int getMailFdNum(int m);
    std::string getMessageStatus();
    std::string getNewestTime();

    // ---- notification texts ----
    std::string getNotiText();
    static std::string cutNoti(const std::string& text);

    // ---- profile-field flags ----
    void unlockHobbies();
    void unlockJob();
    void unlockIncome();
    void unlockMerriage();
    void unlockFullName();
    void lockHobbies();
    void lockJob();
    void lockIncome();
    void lockMerriage();
    void lockFullName();
    bool getUnlockHobbies();
    bool getUnlockJob();
    bool getUnlockIncome();
    bool getUnlockMerriage();
    bool getUnlockFullName();

    // ---- side stories, ending flag, avatar level ----
    void updateProfile2(int sideStory, int position);
    int getProfile2UnlockPos(int sideStory);
    int getProfile2UnlockNum();
    std::vector<int> getProfile2UnlockSequence();
    bool getProfile2Watched(int sideStory);
    bool getProfile2Readed(int sideStory);
    void unlockEnd();
    bool getUnlockEnd();
    bool getStillWatched();
    void updateIcon(int level);
    int getIconNum();

    // ---- members (read directly by the facade) ----
    bool isAnswered = true;
    bool isFinished = false;
    int answeredCount = 0;
    int motion = 50;
    bool isUnlocked = false;
    bool showReadLabel = false;
    bool isNewCome = false;
    int refreshCode = 0;
    int randomWait = 0;
    int characterIndex = 0;
    int newestAnswer = 0;
    std::string dataSet;
    int randomReadWait = 0;
    int choicePos[3] = {0, 1, 2};
    bool messageReady = false;
    bool isAuto = false;
    bool useNow = false;
    bool isDoubleTime = false;
    bool isOnlyChoice = false;
    std::string myName;
    float readedTime = -1;

    // While held, the player's name is read from the store once, not for every text that shows
    // it (a chat's list build asks for it per row).
    void holdName(bool held) {
        _nameHeld = held;
        _nameRead = false;
    }

private:
    // The data set's player letter: "M" when the data set is exactly "F", else "F".
    const std::string& playerLetter() const { return _playerLetter; }
    // Raw script lookups (no name filled in).
    // Views into the text table (or of the end key past the end): read at once, never kept.
    std::string_view rawQ(int k);
    std::string_view rawA(int list, int choice);
    std::string_view answerScript(int k);
    bool isEndOfQ(std::string_view raw) const { return raw == _keyQ; }
    bool isEndOfA(std::string_view raw) const { return raw == _keyA; }
    void reloadName();
    bool _nameHeld = false, _nameRead = false;
    std::string withName(std::string_view raw);
    // Whether a delivered message waits for the player or for its closing event.
    bool isMessageOpen() const { return messageReady && !isAnswered; }
    // The ordinal of the current message among the story's "mail" messages.
    int mailsBefore(int k);
    int scriptMailCount();
    int scriptLength();
    std::string stampOf(long long epoch) const;
    long long storedEpoch(const std::string& key);
    void saveMotion();
    bool goodEndVariantHas(const int (&row)[5]) const;

    std::string _playerLetter = "F";
    std::string _keyQ, _keyA, _keyM, _keyLogu;
    // Keys of this character, built once by init.
    std::string _kIsAnswered, _kAnswered, _kMotion, _kRandomWait, _kRandomReadWait, _kMessageReady,
        _kLastAnswerTime, _kReaded, _kEndingRead, _kStillRead, _kUnlockStill, _kVideoWatched,
        _kPopupWatched, _kEndWatched, _kStillWatched, _kUnlockPic, _kUnlock, _kBadge,
        _kReadedTime, _kInterest, _kJob, _kIncome, _kMerriage, _kFullName, _kUnlockEnd,
        _kIconInUse, _kFirstPlayTime;
    // Prefixes of the keys that also carry a message, answer or mail number.
    std::string _kAnswerOf, _kQuestionTimeOf, _kAnswerTimeOf, _kMailReadedOf;
    // The key of number n under one of the prefixes above, written into one buffer kept for the
    // purpose (a chat list reads such keys for every row): valid until the next call, so a key
    // that must outlive another one is copied.
    const std::string& numberedKey(const std::string& prefix, int n);
    std::string _keyBuffer;
};
