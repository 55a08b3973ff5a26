/*
 * Drives one character's message timeline. process() lets a message arrive, raises the badge or
 * gives an automatic answer, while playerAnswer(), readed(), finishStill() and finishVideo() close
 * the open message through endOneMessage(), which draws the next wait. answeredCount numbers the
 * messages and newestAnswer the answer lists, so the two run apart as soon as a message closes
 * without an answer. Progress is written to the store as it changes, and init() must run before
 * anything else because it builds the store keys and script keys and works out again what is not
 * stored. Changes reach the screens through refreshCode and isNewCome.
 */
#include "story/MessageManager.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Text.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "story/GameDataManager.h"
#include "story/StoryHooks.h"
#include "story/StoryScript.h"

// Seconds from the stored FirstPlayTime until a character unlocks, indexed by characterIndex. The
// same entry dates the very first message in newMessage().
const int MessageManager::INIT_TIME[13] = {0,     90,    300,   720,   900,   1800, 10800,
                                           14400, 18000, 32400, 43200, 54000, 57600};
// Holds one-based numbers (characterIndex + 1), so the 3 stands for index 2. Numbers found here
// wait half as long again in randWait().
const int MessageManager::REPLY_LONG[5] = {3, 4, 5, 10, 12};
// Rows of one-based character numbers. The 0 entries are padding and match nobody, because the
// number looked up is at least 1. A number in neither row takes variant 2 in getNotiText().
const int MessageManager::GOOD_END_TEXT_F[2][5] = {{2, 6, 7, 9, 0}, {4, 5, 8, 10, 11}};
const int MessageManager::GOOD_END_TEXT_M[2][5] = {{2, 5, 8, 0, 0}, {1, 4, 7, 9, 10}};

namespace {

// What getQTime() and getATime() return when nothing is stored under the number. It is two digits
// shorter than what stampOf() writes.
constexpr const char* kNoStamp = "200010011200";
constexpr int kBadgeSeconds = 180;
constexpr int kAutoAnswerSeconds = 15;

// Keys are built from our own constant formats only; script and player texts never reach a
// format.
std::string key(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// vsnprintf returns the length the whole text would have had, so the length is capped at 95 to
// stay inside the buffer. A negative result gives an empty key.
std::string key(const char* fmt, ...) {
    char buf[96];
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return std::string(buf, n < 0 ? 0 : std::min<size_t>(static_cast<size_t>(n), sizeof buf - 1));
}

DataManager& store() { return *DataManager::getInstance(); }
LocaleManager& texts() { return *LocaleManager::getInstance(); }

long long nowEpoch() { return static_cast<long long>(engine::clock().nowEpoch()); }

int clampMotion(int m) { return std::clamp(m, 0, 100); }

}  // namespace

// ------------------------------------------------------------------------------------------
// State

void MessageManager::init(int character, const std::string& set) {
    // The index and the data set come first, since the keys below are built from them and rawQ()
    // and rawA() look texts up by them.
    characterIndex = character;
    dataSet = set;
    // The opposite letter of the data set; it only selects which FirstPlayTime entry the unlock
    // wait is counted from.
    _playerLetter = dataSet == "F" ? "M" : "F";
    const char* d = dataSet.c_str();
    const int c = characterIndex;
    _keyQ = dataSet + "_Q";
    _keyA = dataSet + "_A";
    _keyM = dataSet + "_M";
    _keyLogu = dataSet + "_LOGU";
    // These strings name entries already in players' stores. Changing a format or a spelling, even
    // an odd one, would make the saved value read as its default.
    _kIsAnswered = key("IsAnswered_%s_%d", d, c);
    _kAnswered = key("answered_%s_%d", d, c);
    _kMotion = key("motion_%s_%d", d, c);
    _kRandomWait = key("randomWait_%s_%d", d, c);
    _kRandomReadWait = key("randomReadWait_%s_%d", d, c);
    _kMessageReady = key("messageReady_%s_%d", d, c);
    _kLastAnswerTime = key("lastAnswerTime_%s_%d", d, c);
    _kReaded = key("Readed_%s_%d", d, c);
    _kEndingRead = key("Ending_Read_%s_%d", d, c);
    _kStillRead = key("Still_Read_%s_%d", d, c);
    _kUnlockStill = key("UNLOCK_STILL_%s_%d", d, c);
    _kVideoWatched = key("videoWatched_%s_%d", d, c);
    _kPopupWatched = key("popupWatched_%s_%d", d, c);
    _kEndWatched = key("EndWatched_%s_%d", d, c);
    _kStillWatched = key("StillWatched_%s_%d", d, c);
    _kUnlockPic = key("UNLOCKPIC_%s_%02d", d, c);
    // From here to ICON_IN_USE the keys carry no data set letter, so a character's unlock, badge
    // and profile flags are shared by both data sets.
    _kUnlock = key("UNLOCK_%d", c);
    _kBadge = key("showNotAnswerBatch_%d", c);
    _kReadedTime = key("ReadedTime_%d", c);
    _kInterest = key("UNLOCK_INTEREST_%d", c);
    _kJob = key("UNLOCK_JOB_%d", c);
    _kIncome = key("UNLOCK_INCOME_%d", c);
    _kMerriage = key("UNLOCK_MERRIAGE_%d", c);
    _kFullName = key("UNLOCK_FULLNAME_%d", c);
    _kUnlockEnd = key("UNLOCK_END_%02d", c);
    _kIconInUse = key("ICON_IN_USE_%02d", c);
    _kFirstPlayTime = key("FirstPlayTime_%s", _playerLetter.c_str());
    // Prefixes only; numberedKey() appends the message, answer list or mail number.
    _kAnswerOf = key("answer_%s_%d_", d, c);
    _kQuestionTimeOf = key("QusetionTime_%s_%d_", d, c);
    _kAnswerTimeOf = key("anwserTime_%s_%d_", d, c);
    _kMailReadedOf = key("Mail_Readed_%s_%d_", d, c);

    reloadName();
    showReadLabel = false;
    isNewCome = false;
    refreshCode = 0;

    DataManager& s = store();
    answeredCount = s.loadData(_kAnswered, 0, true);
    motion = s.loadData(_kMotion, 50, true);
    randomWait = s.loadData(_kRandomWait, 0, true);
    randomReadWait = s.loadData(_kRandomReadWait, 0, true);
    // Defaults to true because a new character has no open message, which is the state in which
    // process() lets the first one arrive.
    isAnswered = s.loadData(_kIsAnswered, true, true);
    messageReady = s.loadData(_kMessageReady, false, true);

    // These flags are written at every init, so a lock call on such a field lasts until the next
    // init. The excluded characters keep whatever is stored, which is locked by default.
    if (c != 4 && c != 9) unlockHobbies();
    if (c != 0 && c != 8) unlockJob();
    unlockIncome();
    if (c != 3 && c != 4) unlockMerriage();
    if (c != 4 && c != 5) unlockFullName();

    isOnlyChoice = false;

    // The answer lists consumed so far: one per message closed by an answer.
    newestAnswer = 0;
    // newestAnswer is not stored but counted again from the script. With five messages closed, two
    // of them of a kind that takes no answer, it becomes 3.
    for (int k = 0; k < answeredCount; ++k) {
        const std::string_view text = rawQ(k);
        if (isEndOfQ(text)) break;  // a count past the script's end
        if (StoryScript::isAnsweredMessage(text)) ++newestAnswer;
    }

    const std::string current(rawQ(-1));
    // Taken from the script again, so that an automatic message left open when the app closed is
    // still answered by process().
    isAuto = StoryScript::hasMarker(current) && StoryScript::firstMarker(current) == "auto";
    // The display order is not stored, so the choices of an open question may stand in another
    // order after a restart. Saved answers hold the list index, not the position, and are
    // unaffected.
    shiftAnswer();
    isDoubleTime = false;
    isUnlocked = s.loadData(_kUnlock, false, true);
    isFinished = false;

    // isFinished is not stored either; the ending is worked out here from the restored counters.
    // motion must be loaded by now, because ending() picks the good or bad outcome from it.
    if (isEndOfQ(current) || motion < 1) ending();
    // With no further answer list the story ends early only below 80. At 80 or more it runs on
    // until the messages themselves run out.
    if (isEndOfA(rawA(newestAnswer, s.loadData(numberedKey(_kAnswerOf, newestAnswer), 0, true))) &&
        motion <= 79)
        ending();

    // readedTime is used as a switch: -1 means the badge timer is off and 0 means it is armed. The
    // moment it counts from is stored under _kReadedTime.
    readedTime = -1;
    const int unread = s.loadData(_kReaded, 0, true);
    if (StoryScript::blocksBadge(current)) {
        s.saveData(_kBadge, false, true);
        refreshCode = 1;
    } else if (unread == 0 && !getShowNotAnswerBatch() && !isFinished && !isAnswered) {
        // The open message was read before the restart but not answered, so the timer is armed
        // again and goes on from the stored read time.
        readedTime = 0;
    }
}

// Starts the story over while keeping what the player has won: the picture level, the unlocked
// still, the profile flags and the character's own unlock are not touched.
void MessageManager::retry() {
    DataManager::Transaction oneCommit;
    readedTime = -1;
    answeredCount = 0;
    motion = 50;
    randomWait = 0;
    newestAnswer = 0;
    randomReadWait = 0;
    isAnswered = true;
    // isFinished has to be cleared along with the counters, otherwise process() would let no
    // message arrive and ending() would return at once.
    isFinished = showReadLabel = isNewCome = messageReady = isAuto = isOnlyChoice = false;

    DataManager& s = store();
    s.saveData(_kBadge, false, true);
    s.saveData(_kMessageReady, false, true);
    s.saveData(_kIsAnswered, true, true);
    s.saveData(_kAnswered, 0, true);
    s.saveData(_kMotion, 50, true);
    s.saveData(_kRandomWait, 0, true);
    s.saveData(_kRandomReadWait, 0, true);
    s.saveData(_kReaded, 0, true);
    // Every mail the script has (at least the first five): a mail left marked read would
    // never close when it arrives again.
    const int mails = std::max(5, scriptMailCount());
    for (int m = 0; m < mails; ++m)
        s.saveData(numberedKey(_kMailReadedOf, m), false, true);
    s.saveData(_kEndingRead, false, true);
    s.saveData(_kStillRead, false, true);
    s.saveData(_kVideoWatched, false, true);
    s.saveData(_kPopupWatched, 0, true);

    if (getChoiceNum() >= 2) shiftAnswer();
    // The stored last time still belongs to the previous run. With both waits at 0 the first
    // message is due at the next process() call, and this flag dates it now instead of from that
    // old time.
    useNow = true;
}

// ------------------------------------------------------------------------------------------
// Timeline

void MessageManager::process(float) {
    // An unlock, an arrival, the badge or an automatic answer is one commit, whatever it writes.
    DataManager::Transaction oneCommit;
    // A locked character does nothing but wait for its unlock; its first message can arrive at the
    // next call at the earliest.
    if (!isUnlocked) {
        lockProcess();
        return;
    }
    const long long now = nowEpoch();
    DataManager& s = store();

    // The cheap member tests go first; the stored values are read only when they matter.
    if (readedTime >= 0 && !isFinished && !getShowNotAnswerBatch() &&
        !StoryScript::blocksBadge(rawQ(-1))) {
        const long long t = storedEpoch(_kReadedTime);
        // Measured from the stored read time, so time spent with the app closed counts towards the
        // 180 seconds too.
        if (now - t >= kBadgeSeconds) {
            readedTime = -1;
            s.saveData(_kBadge, true, true);
            refreshCode = 1;
        }
    }

    const bool autoPending = isAuto && !isAnswered;
    // An open message that is not automatic waits for the player, and a finished story expects
    // nothing more, so the stored time need not be read.
    if (!autoPending && !(isAnswered && !isFinished)) return;

    long long last = storedEpoch(_kLastAnswerTime);
    // While a message is open the last time is its arrival, so this is 15 seconds after arrival.
    // An arrival dated well in the past is answered on the next call.
    if (autoPending && now - last >= kAutoAnswerSeconds) {
        playerAnswer(0);
        // Closing the message moved the stored time to now. With the old value the next message
        // could arrive in this same call, skipping its wait.
        last = storedEpoch(_kLastAnswerTime);
    }

    // Two thresholds run from the same moment. With waits of 5 and 15 the read label appears after
    // 5 seconds and the next message after 15. randWait() adds the first to the second, so the
    // label cannot come after the message.
    if (isAnswered && !isFinished && now - last >= randomReadWait) {
        if (!showReadLabel) {
            showReadLabel = true;
            isNewCome = true;
        }
        // A last time of 0 means nothing has arrived yet. The unlock has already waited out
        // INIT_TIME, so the first message needs no further wait.
        if (last == 0 || now - last >= randomWait) {
            refreshCode = 1;
            isNewCome = true;
            const int arrived = answeredCount;
            newMessage();
            shiftAnswer();
            switch (StoryScript::messageKind(rawQ(arrived))) {
                case StoryScript::MessageKind::NoAnswer:
                    // A message that takes no answer closes on arrival. The quick wait must be
                    // drawn after endOneMessage(), which draws an ordinary one itself and would
                    // overwrite it.
                    endOneMessage();
                    randWait(true);
                    break;
                case StoryScript::MessageKind::Logu: endOneMessage(); break;
                case StoryScript::MessageKind::Auto: isAuto = true; break;
                default: break;
            }
        }
    }
}

void MessageManager::lockProcess() {
    const long long first = storedEpoch(_kFirstPlayTime);
    // With no FirstPlayTime stored the character stays locked. The comparison is strict: for index
    // 1, with 90 seconds, the unlock comes at 91.
    if (first <= 0 || nowEpoch() - first <= INIT_TIME[characterIndex]) return;
    DataManager& s = store();
    s.saveData(_kUnlock, true, true);
    isUnlocked = true;
    // Level 1 is given only from level 0, so a picture already opened further is not set back.
    if (rawQ(0).find("unlockPic") != std::string_view::npos && getUnlockNum() == 0) setPictureLevel(1);
    s.saveData(_kBadge, false, true);
    readedTime = -1;
    refreshCode = 3;
}

void MessageManager::newMessage() {
    readedTime = -1;
    DataManager& s = store();
    // "0" stands for no earlier message or answer; the first arrival is then dated from
    // FirstPlayTime plus the character's INIT_TIME.
    std::string base = s.loadData(_kLastAnswerTime, "0", true);
    long long wait = randomWait;
    if (base == "0") {
        base = s.loadData(_kFirstPlayTime, "0", true);
        wait = INIT_TIME[characterIndex];
    }
    // The arrival is dated when it was due, not when it was noticed. With a last time of 1000 and
    // a wait of 90 it is dated 1090, even if process() first runs at 5000.
    const long long t = useNow ? nowEpoch() : StoryScript::leadingInt(base) + wait;
    // The same entry holds the arrival while a message is open and the closing time afterwards;
    // both the automatic answer and the next wait count from it.
    s.saveData(_kLastAnswerTime, std::to_string(t), true);
    // Keyed by message number, unlike the answer time in endOneMessage(), which is keyed by answer
    // list.
    s.saveData(numberedKey(_kQuestionTimeOf, answeredCount),
               stampOf(t), true);
    isAnswered = false;
    messageReady = true;
    s.saveData(_kIsAnswered, false, true);
    s.saveData(_kMessageReady, true, true);
    s.saveData(_kReaded, s.loadData(_kReaded, 0, true) + 1, true);
    StoryHooks& hooks = storyHooks();
    if (!hooks.isVideoLayer() && !hooks.isGiftLayer()) hooks.playSfx("sfx_new_message");
}

// The one way a message closes. Callers save motion and the answer first, because this may run
// ending(), and raise newestAnswer afterwards, because the answer time is stored under the list
// just used.
void MessageManager::endOneMessage() {
    // Runs before answeredCount goes up, so the wait depends on the number of the message being
    // closed. Closing message 0 or 5 draws the long range.
    randWait(false);
    showReadLabel = false;
    // Nothing is left to answer until the next arrival: no badge and no badge timer (a video
    // closed by its player would otherwise keep or raise the badge while nothing is open).
    readedTime = -1;
    DataManager& s = store();
    if (getShowNotAnswerBatch()) s.saveData(_kBadge, false, true);
    const long long now = nowEpoch();
    // A message closed without an answer also writes here, under the list still to come; the real
    // answer to that list later overwrites the stamp.
    s.saveData(numberedKey(_kAnswerTimeOf, newestAnswer),
               stampOf(now), true);
    ++answeredCount;
    s.saveData(_kAnswered, answeredCount, true);
    isAnswered = true;
    messageReady = false;
    s.saveData(_kIsAnswered, true, true);
    s.saveData(_kMessageReady, false, true);
    s.saveData(_kLastAnswerTime, std::to_string(now), true);
    // Replaces the wait drawn above with the quick one, so that the story moves on soon after an
    // automatic answer.
    if (isAuto) {
        randWait(true);
        isAuto = false;
    }
    refreshCode = 1;
    // answeredCount has moved on, so this looks at the next message; if there is none, the story
    // ends now instead of after another wait.
    if (isEndOfQ(rawQ(-1))) ending();
}

// Later rules replace earlier draws. For index 2 closing message 5, a draw of 300 becomes 450 by
// REPLY_LONG, and a read wait of 40 makes the total 490.
void MessageManager::randWait(bool fast) {
    engine::Random& rng = engine::random();
    randomReadWait = rng.uniformInt(20, 60);
    randomWait = rng.uniformInt(40, 120);
    if (answeredCount >= 10) randomWait = rng.uniformInt(100, 300);
    if (answeredCount % 5 == 0) randomWait = rng.uniformInt(300, 400);
    const int number = characterIndex + 1;
    if (std::find(std::begin(REPLY_LONG), std::end(REPLY_LONG), number) != std::end(REPLY_LONG))
        randomWait = static_cast<int>(randomWait * 1.5);
    if (fast) {
        randomReadWait = 5;
        randomWait = 10;
    }
    // Halved before the sum and with integer division: the quick waits of 5 and 10 become 2 and 5,
    // which gives a total of 7.
    if (isDoubleTime) {
        randomReadWait /= 2;
        randomWait /= 2;
    }
    // Both waits count from the moment the message closed, so the arrival wait has to contain the
    // read wait.
    randomWait += randomReadWait;
    DataManager& s = store();
    s.saveData(_kRandomWait, randomWait, true);
    s.saveData(_kRandomReadWait, randomReadWait, true);
}

// Fills choicePos with a random order of 0, 1 and 2, redrawing until they differ. choicePos[slot]
// is the list index shown at that position, so calling this while choices are on screen would make
// a tap pick another answer.
void MessageManager::shiftAnswer() {
    engine::Random& rng = engine::random();
    choicePos[0] = rng.uniformInt(0, 2);
    choicePos[1] = rng.uniformInt(0, 2);
    choicePos[2] = rng.uniformInt(0, 2);
    while (choicePos[1] == choicePos[0]) choicePos[1] = rng.uniformInt(0, 2);
    while (choicePos[2] == choicePos[0] || choicePos[2] == choicePos[1])
        choicePos[2] = rng.uniformInt(0, 2);
}

// Turning it on also shortens the wait already running, for example 490 and 40 to 245 and 20, and
// a second such call halves it again. Turning it off does not restore the running wait; it only
// leaves later draws at full length.
void MessageManager::doubleTime(bool off) {
    if (off) {
        isDoubleTime = false;
        return;
    }
    randomWait /= 2;
    randomReadWait /= 2;
    DataManager& s = store();
    s.saveData(_kRandomWait, randomWait, true);
    s.saveData(_kRandomReadWait, randomReadWait, true);
    isDoubleTime = true;
}

// For mail it returns 1 if that mail was marked read before this call, so the call that marks it
// still returns 0. Otherwise it returns the unread count as it was before being cleared.
int MessageManager::readed(bool mark, bool isMail, int mailNum) {
    DataManager& s = store();
    DataManager::Transaction oneCommit;
    const int unread = s.loadData(_kReaded, 0, true);
    if (isMail) {
        // A copy, because numberedKey() returns a shared buffer that its next call overwrites.
        const std::string mailKey = numberedKey(_kMailReadedOf, mailNum);
        const bool wasRead = s.loadData(mailKey, false, true);
        if (!mark || wasRead) return wasRead ? 1 : 0;
        // Only the mail that is open closes its message; reading it again, or reading another
        // mail while something else is open, closes nothing.
        const int current = mailsBefore(answeredCount);
        const std::string text(rawQ(-1));
        if (isMessageOpen() && StoryScript::messageKind(text) == StoryScript::MessageKind::Mail &&
            mailNum == current) {
            s.saveData(mailKey, true, true);
            endOneMessage();
        } else if (mailNum >= 0 && mailNum < current) {
            s.saveData(mailKey, true, true);  // an earlier mail of this run, read again
        }
        return 0;
    }
    // Opening the chat again with nothing unread leaves the stored read time alone, so repeated
    // visits do not put off the badge.
    if (!mark || unread == 0) return unread;
    s.saveData(_kReaded, 0, true);
    refreshCode = 1;
    // The badge timer is armed only while a message waits for the player.
    if (!getShowNotAnswerBatch() && !isFinished && isMessageOpen() &&
        !StoryScript::blocksBadge(rawQ(-1)))
        readedTime = 0;
    s.saveData(_kReadedTime, std::to_string(nowEpoch()), true);
    return unread;
}

bool MessageManager::getShowNotAnswerBatch() { return store().loadData(_kBadge, false, true); }

// ------------------------------------------------------------------------------------------
// Answers and endings

bool MessageManager::canAnswer() {
    // All three are needed: a message has arrived and is still open, the story has not ended, and
    // the message is of a kind closed by an answer.
    return isMessageOpen() && !isFinished && StoryScript::isAnsweredMessage(rawQ(-1));
}

AnswerResult MessageManager::playerAnswer(int slot) {
    // A second tap, a stale panel or an answer after the end would otherwise close a message
    // that was never delivered and move the affection for it.
    if (!canAnswer()) return AnswerResult::refused();
    DataManager& s = store();
    DataManager::Transaction oneCommit;
    s.saveData(_kBadge, false, true);
    readedTime = -1;
    // Taken for the current list before newestAnswer moves on; a copy, as numberedKey() reuses its
    // buffer.
    const std::string answerKey = numberedKey(_kAnswerOf, newestAnswer);

    // A one-choice question always takes the single-choice path, whether or not the chat
    // screen asked for its text first (the automatic answer never does).
    if (isOnlyChoice || getChoiceNum() == 1) {
        isOnlyChoice = false;
        // The single choice earns the same +20 as list index 0, whatever slot was passed. From 90
        // it stops at 100.
        motion = clampMotion(motion + 20);
        s.saveData(answerKey, 0, true);
        saveMotion();
        endOneMessage();
        ++newestAnswer;
        // The rule init applies at the next start, applied now.
        if (isEndOfA(rawA(newestAnswer, s.loadData(numberedKey(_kAnswerOf, newestAnswer),
                                                      0, true))) &&
            motion < 80)
            ending();
        return AnswerResult::applied(true);
    }

    // An out-of-range slot is moved to the nearest position, not refused: -1 counts as 0 and 5 as
    // 2.
    const int s3 = std::clamp(slot, 0, 2);
    // From here on j is the index in the script's list, not the place on screen. With choicePos
    // {2, 0, 1}, a tap on slot 0 gives j = 2.
    const int j = choicePos[s3];
    // Indexed by list position: 0 raises the affection by 20, 1 lowers it by 30 and 2 raises it by
    // 10. Only index 1 is reported as a wrong answer below, so the order of choices in the script
    // carries meaning.
    static const int kChange[3] = {20, -30, 10};
    motion = clampMotion(motion + kChange[j]);

    const std::string choice(rawA(newestAnswer, j));
    const bool present = !isEndOfA(choice);
    if (present && StoryScript::hasMarker(choice)) {
        const std::string_view marker = StoryScript::firstMarker(choice);
        if (marker == "unlockPic" && getUnlockNum() == 0) setPictureLevel(1);
        if (marker == "showVideo") storyHooks().showVideoOverChat(characterIndex, 0, 2);
    }

    s.saveData(answerKey, j, true);
    // Must precede endOneMessage(): if that was the last message, ending() decides by this motion.
    saveMotion();
    endOneMessage();
    ++newestAnswer;

    // Looks at the list after the one just answered. If it does not exist and motion is below 80,
    // the story ends here; at 80 or more the remaining messages still play.
    const int stored = s.loadData(numberedKey(_kAnswerOf, newestAnswer), 0, true);
    if (isEndOfA(rawA(newestAnswer, stored)) && motion < 80) {
        ending();
        return AnswerResult::applied(j != 1);
    }
    // Affection at 0 ends the story even though more questions follow. If an earlier step has
    // already ended it, this call has no effect.
    if (motion == 0) ending();
    return AnswerResult::applied(j != 1);
}

void MessageManager::ending() {
    if (isFinished) return;  // a second run changes nothing
    isFinished = true;
    readedTime = -1;
    // 80 is where a good ending starts: 79 is a bad one. The picture level is only raised, so
    // ending again in a later run takes nothing away.
    if (motion >= 80) {
        refreshCode = 2;
        const int all = pictureTotal(characterIndex);
        if (getUnlockNum() < all) setPictureLevel(all);
    }
    isNewCome = true;
}

void MessageManager::finishStill() {
    DataManager& s = store();
    // retry() clears this flag, so the still can close its message again in a new run. The unlock
    // written below stays.
    if (s.loadData(_kStillRead, false, true)) return;
    // An album replay of the still must not close whatever message happens to be open.
    if (!isMessageOpen() || StoryScript::messageKind(rawQ(-1)) != StoryScript::MessageKind::Still)
        return;
    DataManager::Transaction oneCommit;
    s.saveData(_kUnlockStill, true, true);
    s.saveData(_kStillRead, true, true);
    endOneMessage();
}

void MessageManager::finishVideo() {
    DataManager& s = store();
    // Set once the video message has been closed in this run; retry() clears it.
    if (s.loadData(_kVideoWatched, false, true)) return;
    // The player also closes after a "showVideo" answer; only a video message is closed.
    if (!isMessageOpen() || StoryScript::messageKind(rawQ(-1)) != StoryScript::MessageKind::Video)
        return;
    DataManager::Transaction oneCommit;
    s.saveData(_kVideoWatched, true, true);
    endOneMessage();
}

void MessageManager::finishPopup(int n) {
    // A picture pop-up message is a question and is closed by its answer; closing the
    // side-story picture only counts it.
    store().saveData(_kPopupWatched, n + 1, true);
}

int MessageManager::getUnlockNum() { return store().loadData(_kUnlockPic, 0, true); }
bool MessageManager::getUnlockStill() { return store().loadData(_kUnlockStill, false, true); }
bool MessageManager::getEndWatched() { return store().loadData(_kEndWatched, false, true); }
int MessageManager::getPopupNum() { return store().loadData(_kPopupWatched, 0, true); }

// Maps a display position to the script's list index; -1 means the position is outside 0 to 2.
int MessageManager::getChoicePos(int slot) const {
    return slot >= 0 && slot < 3 ? choicePos[slot] : -1;
}

// ------------------------------------------------------------------------------------------
// Script readers

std::string_view MessageManager::rawQ(int k) {
    // A negative k means the message numbered answeredCount: the open one, or the next to arrive
    // when none is open.
    return texts().textView(_keyQ, {characterIndex, k < 0 ? answeredCount : k});
}

std::string_view MessageManager::rawA(int list, int choice) {
    return texts().textView(_keyA, {characterIndex, list, choice});
}

void MessageManager::reloadName() {
    // While the name is held it is read from the store once and then kept. Otherwise each text
    // picks up a changed name the next time it is built.
    if (_nameHeld && _nameRead) return;
    myName = store().loadData("myname", "", true);
    _nameRead = true;
}

std::string MessageManager::withName(std::string_view raw) {
    reloadName();
    return replace(raw, StoryScript::kNamePlaceholder, myName);
}

std::string MessageManager::getQScript(int k) { return std::string(rawQ(k)); }

std::string MessageManager::getChoiceScript(int slot) {
    if (slot < 0 || slot > 2) return std::string();
    const std::string_view raw = rawA(newestAnswer, choicePos[slot]);
    // Gives an empty text instead of the script's end value, so callers can test for a missing
    // choice with empty().
    return isEndOfA(raw) ? std::string() : std::string(raw);
}

std::string MessageManager::getAScript(int k) { return std::string(answerScript(k)); }

std::string_view MessageManager::answerScript(int k) {
    const int list = k < 0 ? newestAnswer : k;
    // A list with nothing stored reads as choice 0, so a result here does not prove that the
    // player has answered.
    return rawA(list, store().loadData(numberedKey(_kAnswerOf, list), 0, true));
}

std::string MessageManager::getQ(int k) {
    const std::string_view raw = rawQ(k);
    // The end value is returned untouched, so a caller can still recognise it.
    if (isEndOfQ(raw)) return std::string(raw);
    return withName(raw);
}

std::string MessageManager::getA(int k) {
    const std::string_view raw = answerScript(k);
    if (isEndOfA(raw)) return std::string(raw);
    return withName(raw);
}

std::string MessageManager::getChoice(int slot) {
    const std::string raw = getChoiceScript(slot);
    if (raw.empty()) return raw;
    return withName(raw);
}

// Index 1 alone decides: if it is missing the question has one choice, otherwise it counts as
// three.
int MessageManager::getChoiceNum() { return isEndOfA(rawA(newestAnswer, 1)) ? 1 : 3; }

// ------------------------------------------------------------------------------------------
// Chat texts

std::string MessageManager::replace(std::string_view text, std::string_view pattern, std::string_view replacement) {
    return engine::replaceAll(text, pattern, replacement);
}

std::string MessageManager::getLogu(int k) {
    const std::string_view raw = texts().textView(_keyLogu, {characterIndex, k});
    reloadName();
    // The name is an argument, never part of the format.
    return engine::formatPercentS(raw, myName);
}

std::string MessageManager::getQTime(int k) {
    return store().loadData(numberedKey(_kQuestionTimeOf, k), kNoStamp, true);
}

std::string MessageManager::getATime(int k) {
    return store().loadData(numberedKey(_kAnswerTimeOf, k), kNoStamp, true);
}

std::string MessageManager::getOnlyChoice() {
    // Reading this text has a side effect: the next playerAnswer() takes the single-choice path,
    // adding 20 and storing 0. It should be called only when a single choice is being shown.
    isOnlyChoice = true;
    const std::string_view raw = rawA(newestAnswer, 0);
    if (isEndOfA(raw)) return std::string(raw);
    return withName(raw);
}

std::string MessageManager::getMScript(int line, int mail) {
    // The script orders the indices as mail, then line, the reverse of the parameters.
    return texts().getString(_keyM, {characterIndex, mail, line}, "");
}

std::string MessageManager::getM(int line, int mail) {
    const std::string raw = getMScript(line, mail);
    // A line the script does not have comes back as the bare key; getMailSize() finds the end of a
    // mail by the same sign.
    if (raw == _keyM) return raw;
    return withName(raw);
}

int MessageManager::getMailSize(int mail) {
    int n = 0;
    while (texts().getString(_keyM, {characterIndex, mail, n}, "") != _keyM) ++n;
    return n;
}

std::string MessageManager::getMailFd(int m) {
    int seen = 0;
    // Mails are counted from 0 and the search includes message answeredCount, so the sender of an
    // open mail is found too. An empty text means there is no such mail so far.
    for (int k = 0; k <= answeredCount; ++k) {
        const std::string_view text = rawQ(k);
        if (isEndOfQ(text)) break;
        if (StoryScript::messageKind(text) != StoryScript::MessageKind::Mail) continue;
        if (seen++ == m) return std::string(StoryScript::mailSender(text));
    }
    return std::string();
}

int MessageManager::getMailFdNum(int m) {
    const long long v = StoryScript::leadingInt(getMailFd(m));
    return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

std::string MessageManager::getMessageStatus() {
    // Nothing is open. Otherwise the marker itself is the status, except for those that are still
    // shown as ordinary messages and count as "ready".
    if (!messageReady) return "noReady";
    const std::string_view text = rawQ(answeredCount);
    if (!StoryScript::hasMarker(text)) return "ready";
    const std::string_view marker = StoryScript::firstMarker(text);
    if (marker.empty() || marker == "unlockPic" || marker.find("popup") != std::string_view::npos ||
        marker == "updateIcon")
        return "ready";
    return std::string(marker);
}

std::string MessageManager::getNewestTime() { return store().loadData(_kLastAnswerTime, "0", true); }

namespace {

// Cuts a preview after its first line, and after 96 bytes at the next character start.
std::string shortenPreview(std::string text) {
    // The size limit is in bytes, and the cut moves forward to the start of a UTF-8 character. 33
    // characters of three bytes make 99 bytes, and the first 32 are kept, followed by dots.
    const size_t lf = text.find('\n');
    if (lf != std::string::npos) text = text.substr(0, lf) + "...";
    if (text.size() >= 97) {
        for (size_t i = 96; i < text.size(); ++i) {
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
                text = engine::utf8DropIncompleteTail(std::string_view(text).substr(0, i)) + "...";
                break;
            }
        }
    }
    return text;
}

}  // namespace

std::string MessageManager::getLastMessage() {
    // Previews the open message, or the last closed one if none is open. Before the first arrival
    // the index is -1, which rawQ() reads as the current message, number 0.
    const std::string raw(rawQ(messageReady ? answeredCount : answeredCount - 1));
    std::string_view marker;
    std::string_view bodyRaw = raw;
    if (StoryScript::hasMarker(raw)) {
        marker = StoryScript::firstMarker(raw);
        bodyRaw = StoryScript::afterFirstMarker(raw);
    }
    const int g = dataSet == "F" ? 1 : 0;
    std::string preview;
    if (marker == "still") {
        preview = texts().getString("STILL_MSG", {characterIndex}, "");
    } else if (marker == "mail") {
        // A mail's body starts with the sender code, up to the next '|'.
        const std::string_view code = bodyRaw.substr(0, bodyRaw.find('|'));
        preview = GameDataManager::senderName(std::string(code), false, g) + texts().getString("RECEIVE_MSG", "");
    } else if (marker == "logu") {
        int n = 0;
        // Counts the earlier messages of this kind to find the text's number. They close on
        // arrival, so the one previewed is answeredCount - 1 and the count stops before it.
        for (int k = 0; k <= answeredCount - 2; ++k) {
            const std::string_view t = rawQ(k);
            if (StoryScript::hasMarker(t) && StoryScript::firstMarker(t) == "logu") ++n;
        }
        preview = "(" + getLogu(n);
    } else if (messageReady || !isAnswered || marker == "noAnswer" || newestAnswer == 0) {
        // With no answer given yet there is no answer of the player's to show: the message
        // itself is the preview.
        preview = withName(std::string(bodyRaw));
    } else {
        // The player's own answer, as the chat shows it: a reply's leading marker (an unlock
        // word, "unlockPic") is script, not text, and never reaches the talk list.
        const std::string answer = getAScript(newestAnswer - 1);
        preview = StoryScript::hasMarker(answer) && !isEndOfA(answer)
                      ? withName(std::string(StoryScript::afterFirstMarker(answer)))
                      : getA(newestAnswer - 1);
    }
    preview = shortenPreview(std::move(preview));
    // Comes last because a finished story shows its ending text in place of whatever was built
    // above.
    if (isFinished) {
        preview = motion >= 80 ? texts().getString("GOOD_END_MSG", {characterIndex}, "")
                               : texts().getString(key("BAD_END_%s_MSG", dataSet.c_str()), "");
    }
    return preview;
}

// ------------------------------------------------------------------------------------------
// Notification texts

bool MessageManager::goodEndVariantHas(const int (&row)[5]) const {
    const int number = characterIndex + 1;
    return std::find(std::begin(row), std::end(row), number) != std::end(row);
}

std::string MessageManager::getNotiText() {
    // Describes the message still to arrive. If one is already open the text stays empty, and the
    // result is the nickname and " : ".
    std::string text = messageReady ? std::string() : std::string(rawQ(answeredCount));
    // Strip the leading markers; the search resumes one past where the removed '|' stood,
    // so a mail keeps its sender code in front of the text.
    std::string marker;
    size_t p = 0;
    // "mail|3|Hello" loses "mail" and the search goes on from position 5 of "3|Hello", past the
    // remaining '|'. So marker is "mail" and the sender code is still in front.
    while (p < text.size()) {
        const size_t bar = text.find('|', p);
        if (bar == std::string::npos) break;
        marker = text.substr(0, bar);
        text.erase(0, bar + 1);
        p = bar + 1;
    }
    const int g = dataSet == "F" ? 1 : 0;
    std::string result;
    if (marker == "still") {
        result = texts().getString("STILL_MSG", {characterIndex}, "");
    } else if (marker == "mail") {
        const std::string code = text.substr(0, text.find('|'));
        result = GameDataManager::senderName(code, false, g) + texts().getString("RECEIVE_MSG", "");
    } else if (marker == "logu") {
        int n = 0;
        // Unlike in getLastMessage(), the message described is answeredCount itself, so the count
        // runs up to the one before it.
        for (int k = 0; k <= answeredCount - 1; ++k) {
            const std::string_view t = rawQ(k);
            if (StoryScript::hasMarker(t) && StoryScript::firstMarker(t) == "logu") ++n;
        }
        result = "(" + getLogu(n);
    } else {
        result = texts().getString("NICK_NAME", {g, characterIndex}, "") + " : " + withName(text);
    }
    if (result.size() >= 97) result = cutNoti(result);
    // The ending replaces the text after the cut, so ending texts are not shortened.
    if (isFinished) {
        if (motion <= 79) {
            result = texts().getString(key("BAD_END_%s_MSG", dataSet.c_str()), "");
        } else {
            // The tables go by the letter opposite to the data set. Row 1 is looked up before row
            // 0: in data set "M", index 4 is number 5 and gets variant 1, while index 0 is in
            // neither row and gets 2.
            const auto& table = dataSet == "F" ? GOOD_END_TEXT_M : GOOD_END_TEXT_F;
            const int v = goodEndVariantHas(table[1]) ? 1 : goodEndVariantHas(table[0]) ? 0 : 2;
            result = texts().getString("GOOD_END_TXT", {v}, "");
        }
    }
    engine::log("noti : %s", result.c_str());
    return result;
}

// Shortens by characters as well as bytes, and filters on the way: ASCII letters, spaces, colons
// and whole multi-byte characters are kept, while other ASCII and emoji are dropped. Dropped ones
// still count towards the limit, so the result can be much shorter than it.
std::string MessageManager::cutNoti(const std::string& text) {
    std::string out;
    if (text.empty()) return out;
    const size_t n = text.size();
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // Checks the bounds first, so a character cut off at the end of the text counts as incomplete
    // and is not read past.
    auto isCont = [&](size_t i) { return i < n && (byte(i) & 0xC0) == 0x80; };
    // Whether a full sequence of `len` bytes starts at i (lead plus continuations).
    auto complete = [&](size_t i, size_t len) {
        for (size_t k = 1; k < len; ++k)
            if (!isCont(i + k)) return false;
        return true;
    };
    // Recognises a four-byte lead whose second byte is 0x9F, as in F0 9F, with which the common
    // emoji begin. The mask also lets 0xBF, 0xDF and 0xFF through.
    auto emojiAt = [&](size_t i) {
        return i + 1 < n && byte(i) >= 0xF0 && (byte(i + 1) & 0x9F) == 0x9F;
    };
    size_t i = 0;
    int count = 0;
    while (true) {
        // Tested before each character, so 33 can be counted before the dots are added. A text
        // that ends first leaves the loop at the bottom and gets no dots.
        if (count > 32 || i >= 97) {
            out += "...";
            break;
        }
        const unsigned char b = byte(i);
        if (b == ':' || b == ' ' || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
            out += static_cast<char>(b);
            ++count;
        } else if (b < 0x80) {
            ++count;  // digits, punctuation, line feeds and controls are dropped
        } else if (b >= 0xF0) {
            if (emojiAt(i)) {
                ++count;
                if (emojiAt(i + 4) && complete(i, 4)) {
                    // With the ++i below this moves on 7 bytes of the 8 and counts the pair as
                    // one. The byte left over is a continuation and is dropped without being
                    // counted.
                    i += 4 + 2;  // a second emoji right after; its last byte drops on its own
                } else {
                    i += 3;
                }
            } else if (b <= 0xF4 && complete(i, 4)) {
                out.append(text, i, 4);
                ++count;
                i += 3;
            }
            // an invalid or cut-off lead is dropped; its continuation bytes drop on their own
        } else if (b >= 0xE0) {
            if (complete(i, 3)) {
                out.append(text, i, 3);
                ++count;
                i += 2;
            }
        } else if (b >= 0xC0) {
            if (complete(i, 2)) {
                out.append(text, i, 2);
                ++count;
                i += 1;
            }
        }
        // a continuation byte met on its own is dropped and not counted
        ++i;
        if (i >= n) break;
    }
    return out;
}

// ------------------------------------------------------------------------------------------
// Profile-field flags

void MessageManager::unlockHobbies() { store().saveData(_kInterest, true, true); }
void MessageManager::unlockJob() { store().saveData(_kJob, true, true); }
void MessageManager::unlockIncome() { store().saveData(_kIncome, true, true); }
void MessageManager::unlockMerriage() { store().saveData(_kMerriage, true, true); }
void MessageManager::unlockFullName() { store().saveData(_kFullName, true, true); }
// For a character whose field init() unlocks, this holds only until init() runs again.
void MessageManager::lockHobbies() { store().saveData(_kInterest, false, true); }
void MessageManager::lockJob() { store().saveData(_kJob, false, true); }
void MessageManager::lockIncome() { store().saveData(_kIncome, false, true); }
void MessageManager::lockMerriage() { store().saveData(_kMerriage, false, true); }
void MessageManager::lockFullName() { store().saveData(_kFullName, false, true); }
bool MessageManager::getUnlockHobbies() { return store().loadData(_kInterest, false, true); }
bool MessageManager::getUnlockJob() { return store().loadData(_kJob, false, true); }
bool MessageManager::getUnlockIncome() { return store().loadData(_kIncome, false, true); }
bool MessageManager::getUnlockMerriage() { return store().loadData(_kMerriage, false, true); }
bool MessageManager::getUnlockFullName() { return store().loadData(_kFullName, false, true); }

// ------------------------------------------------------------------------------------------
// Side stories, ending flag, avatar level

void MessageManager::updateProfile2(int sideStory, int position) {
    store().saveData(key("UNLOCK_PROFILE2_POS_%02d_%02d", characterIndex, sideStory), position, true);
    refreshCode = 2;
}

int MessageManager::getProfile2UnlockPos(int sideStory) {
    // -1 means not unlocked, so position 0 is a valid unlock.
    return store().loadData(key("UNLOCK_PROFILE2_POS_%02d_%02d", characterIndex, sideStory), -1, true);
}

int MessageManager::getProfile2UnlockNum() {
    int n = 0;
    for (int q = 0; q < 8; ++q)
        if (getProfile2UnlockPos(q) >= 0) ++n;
    return n;
}

std::vector<int> MessageManager::getProfile2UnlockSequence() {
    // Turns the stored values round, from story to position into position to story. With story 5
    // at position 0 and story 2 at position 1 it starts 5, 2, and the free places stay -1. If two
    // stories share a position, the higher numbered one is kept.
    std::vector<int> seq(8, -1);
    for (int q = 0; q < 8; ++q) {
        const int pos = getProfile2UnlockPos(q);
        if (pos >= 0 && pos < 8) seq[static_cast<size_t>(pos)] = q;
    }
    return seq;
}

bool MessageManager::getProfile2Watched(int sideStory) {
    return store().loadData(key("PROFILE2_WATCHED_%02d_%02d", characterIndex, sideStory), false, true);
}

bool MessageManager::getProfile2Readed(int sideStory) {
    return store().loadData(key("PROFILE2_READED_%02d_%02d", characterIndex, sideStory), false, true);
}

void MessageManager::unlockEnd() {
    store().saveData(_kUnlockEnd, true, true);
    refreshCode = 2;
}

bool MessageManager::getUnlockEnd() { return store().loadData(_kUnlockEnd, false, true); }
bool MessageManager::getStillWatched() { return store().loadData(_kStillWatched, false, true); }

void MessageManager::updateIcon(int level) {
    DataManager& s = store();
    // The level only goes up; a lower or equal one leaves the stored value, though a redraw is
    // still requested.
    if (s.loadData(_kIconInUse, 1, true) < level) s.saveData(_kIconInUse, level, true);
    engine::log("icon update %d", s.loadData(_kIconInUse, 1, true));
    refreshCode = 3;
}

int MessageManager::getIconNum() { return store().loadData(_kIconInUse, 1, true); }

// ------------------------------------------------------------------------------------------
// Helpers

int MessageManager::mailsBefore(int k) {
    int n = 0;
    for (int i = 0; i < k; ++i) {
        const std::string_view t = rawQ(i);
        // Stops at the script's end, so a k beyond it gives the number of mails in the whole
        // script.
        if (isEndOfQ(t)) break;
        if (StoryScript::messageKind(t) == StoryScript::MessageKind::Mail) ++n;
    }
    return n;
}

// Walks the script until isEndOfQ() accepts a text, so it depends on every script having a
// recognisable end.
int MessageManager::scriptLength() {
    int n = 0;
    while (!isEndOfQ(rawQ(n))) ++n;
    return n;
}

int MessageManager::scriptMailCount() { return mailsBefore(scriptLength()); }

// Writes the level as given. The callers in this file check the current one first, which is what
// keeps it from falling.
void MessageManager::setPictureLevel(int level) { store().saveData(_kUnlockPic, level, true); }

void MessageManager::saveMotion() { store().saveData(_kMotion, motion, true); }

// Fourteen digits in local time, from year to second, each field padded with zeros, so 7:08:09 in
// the morning ends in 070809.
std::string MessageManager::stampOf(long long epoch) const {
    const engine::LocalTime t = engine::clock().toLocal(static_cast<int64_t>(epoch));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

// Returns a reference to one member buffer to spare an allocation per lookup. The next call
// changes it, so copy the result if it must last longer.
const std::string& MessageManager::numberedKey(const std::string& prefix, int n) {
    char digits[16];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, n);
    _keyBuffer.assign(prefix).append(digits, r.ptr);
    return _keyBuffer;
}

long long MessageManager::storedEpoch(const std::string& k) {
    // A missing entry reads as "0", which the callers take to mean that it has not happened yet.
    return StoryScript::leadingInt(store().loadData(k, "0", true));
}
