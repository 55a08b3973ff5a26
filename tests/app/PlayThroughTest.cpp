// The whole game played as a player plays it, on a fresh store: the application object, the
// splash, the language choice, the prologue with the name, the home screen and the chats,
// answered by taps while the virtual clock runs. Halfway the process really ends: the first
// half runs in a forked child, and this process, which has made no manager yet, goes on over
// the same store file as a new run of the program would. Every screen state passed is saved
// into the gallery and checked for texts that fell back to their key, script markers or '|'
// left in a text, and pictures that did not load.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Gallery.h"
#include "PlayDriver.h"
#include "engine/director/MainQueue.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TreeQuery.h"
#include "engine/testing/TestApp.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "game/AppLifecycle.h"
#include "game/LayerManager.h"
#include "home/MainLayer.h"
#include "story/GameDataManager.h"
#include "story/StoryHooks.h"

namespace fs = std::filesystem;

namespace {

struct PlayRun {
    const char* id;
    int languageButton;  // 0 Japanese, 1 Simplified, 2 Traditional Chinese
    bool englishTexts;   // switched to on the settings page after the prologue
    const char* title;
};

void PrintTo(const PlayRun& run, std::ostream* os) { *os << run.id; }

const PlayRun kRuns[] = {
    {"japanese", 0, false, "Play-through, Japanese"},
    {"simplified", 1, false, "Play-through, Simplified Chinese"},
    {"traditional", 2, false, "Play-through, Traditional Chinese"},
    {"english", 0, true, "Play-through, English texts (after the restart)"},
};

constexpr int64_t kStartEpoch = 1700000000;  // 2023-11-14 22:13:20 UTC
// Time the program is not running between the two halves.
constexpr int64_t kDowntime = 600;

// The game on a store file that outlives this process, with the gallery and the screen
// checks at every state the player reaches.
class Session : public GameHands {
public:
    Session(const fs::path& storeFile, int64_t epoch, const std::string& galleryRun, const std::string& title)
        : GameHands(*makeApp(epoch)), _owned(&_app) {
        _app.store().close();
        _app.store().open(storeFile.string());
        DataManager::getInstance()->resetLocalSaveKey();
        LocaleManager::getInstance()->reload();
        _gallery = std::make_unique<Gallery>(_app, galleryRun, title);
    }
    ~Session() override {
        setStoryHooks(nullptr);
        _gallery.reset();
        engine::clearMainQueue();
        _app.store().close();
        delete _owned;
    }
    engine::TestApp& app() { return _app; }
    // The running scene's tree, saved beside the gallery's pictures for whoever reads a failure.
    std::string dumpScreens() {
        const std::string path = _gallery->folder() + "/tree-" + std::to_string(++_dumps) + ".txt";
        std::ofstream out(path);
        out << engine::dumpTree(engine::Director::getInstance()->getRunningScene()) << "\n---- the last log lines\n";
        const std::vector<std::string> lines = _app.logs().lines();
        for (size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i) out << lines[i] << "\n";
        return path;
    }

    void reached(const std::string& caption) override {
        _gallery->shot(caption);
        for (const std::string& p : screenProblems(engine::Director::getInstance()->getRunningScene(), _app.logs(),
                                                   _logsSeen, standInScreens()))
            ADD_FAILURE() << caption << ": " << p;
    }

private:
    static engine::TestApp* makeApp(int64_t epoch) {
        engine::TestApp::Options o;
        o.frameSize = engine::Size(640, 960);
        o.epoch = epoch;
        return new engine::TestApp(o);
    }
    engine::TestApp* _owned;
    std::unique_ptr<Gallery> _gallery;
    size_t _logsSeen = 0;
    int _dumps = 0;
};

// The character played to a bad end first, then retried to a good one.
constexpr int kBadEndChara = 1;

// What the player has done so far, kept across the restart in a small file.
struct Progress {
    int64_t epoch = 0;
    int answered = 0;
    bool retried = false, doubleSpeed = false;
    int sideStories = 0;
    bool goodEnd[10] = {};

    void save(const fs::path& file) const {
        std::ofstream out(file);
        out << epoch << " " << answered << " " << retried << " " << doubleSpeed << " " << sideStories;
        for (bool g : goodEnd) out << " " << g;
    }
    bool load(const fs::path& file) {
        std::ifstream in(file);
        in >> epoch >> answered >> retried >> doubleSpeed >> sideStories;
        for (bool& g : goodEnd) in >> g;
        return static_cast<bool>(in);
    }
    int goodEnds() const {
        int n = 0;
        for (bool g : goodEnd) n += g;
        return n;
    }
};

int answeredInAll() {
    int n = 0;
    for (int c = 0; c < 10; ++c) n += GameDataManager::getInstance()->getAnswered(c);
    return n;
}

// One visit of every character the talk list shows: open the chat, play it as far as it goes
// (answers, mails, stills, videos, waits of up to `patience` seconds), take its ending once it
// has one, close it. The offers of the talk list are taken when they show. Returns the number
// of answers given.
int visitEveryChat(Session& s, Player& player, Progress& progress, const std::string& when, int64_t patience) {
    int answers = 0;
    if (!player.openTab(1)) ADD_FAILURE() << when << ": " << player.failure();
    if (!progress.doubleSpeed && player.offeredDoubleSpeed()) {
        EXPECT_TRUE(player.useDoubleSpeed()) << when << ": " << player.failure();
        progress.doubleSpeed = true;
    }
    if (player.offeredSideStory()) {
        EXPECT_TRUE(player.unlockSideStory()) << when << ": " << player.failure() << "; the screens: " << s.dumpScreens();
        ++progress.sideStories;
    }
    for (int c = 0; c < 10; ++c) {
        if (progress.goodEnd[c] || !player.talkRow(c)) continue;
        if (!player.openTalk(c)) {
            ADD_FAILURE() << when << ": " << player.failure() << "; the screens: " << s.dumpScreens();
            continue;
        }
        const std::string name = GameDataManager::getInstance()->getName(c, true);
        s.reached(when + ": the chat with " + name);
        const bool playBad = c == kBadEndChara && !progress.retried;
        const Player::ChatVisit visit =
            player.playChat([&] { return playBad ? Player::worstRow(c) : Player::bestRow(c); }, patience);
        if (!player.failure().empty())
            ADD_FAILURE() << when << ", " << name << ": " << player.failure() << "; the screens: " << s.dumpScreens();
        answers += visit.answers;
        if (visit.finished) {
            const bool good = GameDataManager::getInstance()->getMotion(c) >= 80;
            s.reached(when + ": " + name + (good ? ", the good end" : ", the bad end"));
            if (player.takeEnding()) {
                if (good)
                    progress.goodEnd[c] = true;
                else if (c == kBadEndChara)
                    progress.retried = true;
            } else {
                ADD_FAILURE() << when << ", " << name << ": " << player.failure() << "; the screens: " << s.dumpScreens();
            }
        }
        if (LayerManager::getInstance()->isTalkLayer() && !player.closeTalk())
            ADD_FAILURE() << when << ": " << player.failure() << "; the screens: " << s.dumpScreens();
    }
    return answers;
}

// The first run up to a while after the first chats; writes what was done to `progressFile`.
void playFirstHalf(const PlayRun& run, const fs::path& storeFile, const fs::path& progressFile) {
    Session s(storeFile, kStartEpoch, std::string(run.id) + "-1", std::string(run.title) + ", first run");
    Player player(s.app(), s);
    Progress progress;
    std::unique_ptr<AppLifecycle> lifecycle = AppLifecycle::create();
    ASSERT_TRUE(lifecycle->didFinishLaunching());
    // The splash shows for three seconds, then the language choice fades in.
    s.wait(3.5f);
    s.reached("First run: the language choice");
    ASSERT_TRUE(player.pickLanguage(run.languageButton)) << player.failure();
    s.reached("The prologue");
    ASSERT_TRUE(player.enterName("Robin")) << player.failure();
    ASSERT_NE(MainLayer::getInstance(), nullptr) << "the prologue ends on the home screen";
    ASSERT_TRUE(player.waitForTalkRow(0, 60)) << player.failure();
    s.reached("The home screen: the first message");

    EXPECT_GT(visitEveryChat(s, player, progress, "First run", 300), 0);
    for (int round = 0; round < 3; ++round) {
        // Half an hour later the next characters have written.
        s.sleep(1800);
        s.reached("The home screen half an hour on");
        visitEveryChat(s, player, progress, "First run, round " + std::to_string(round + 2), 300);
    }
    progress.epoch = s.app().clock().nowEpoch();
    progress.answered = answeredInAll();
    progress.save(progressFile);
    lifecycle->didEnterBackground();
}

class PlayThrough : public testing::TestWithParam<PlayRun> {};

}  // namespace

TEST_P(PlayThrough, AsAPlayerPlays) {
    const PlayRun& run = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("chatstory-play-" + std::string(run.id) + "-" +
                                                      std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path storeFile = dir / "store.db";
    const fs::path progressFile = dir / "progress.txt";

    // The first run in a process of its own, which ends as the program would.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        playFirstHalf(run, storeFile, progressFile);
        std::fflush(nullptr);
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first run failed (see its output above)";
    Progress progress;
    ASSERT_TRUE(progress.load(progressFile));
    ASSERT_GT(progress.epoch, kStartEpoch);
    ASSERT_GT(progress.answered, 0);

    // A later run of the program over the same store, ten minutes after the first ended.
    {
        Session s(storeFile, progress.epoch + kDowntime, std::string(run.id) + "-2",
                  std::string(run.title) + ", later run");
        Player player(s.app(), s);
        if (run.englishTexts) {
            // No screen picks English texts (the language buttons choose among the three
            // picture languages), so the store gets the English text language while the
            // program is down, as a device whose language is English leaves it.
            DataManager::getInstance()->saveData("KEY_LANGUAGE", 0, true);
            LocaleManager::getInstance()->reload();
            ASSERT_EQ(LocaleManager::getInstance()->getLanguage(), 0);
        }
        std::unique_ptr<AppLifecycle> lifecycle = AppLifecycle::create();
        ASSERT_TRUE(lifecycle->didFinishLaunching());
        s.wait(3.5f);
        ASSERT_NE(MainLayer::getInstance(), nullptr) << "a later run opens on the home screen";
        s.reached("Later run: the home screen");
        EXPECT_EQ(DataManager::getInstance()->loadData("myname", "", true), "Robin");
        // Messages that need no answer may have passed while the program was not running.
        EXPECT_GE(answeredInAll(), progress.answered) << "the later run starts where the first ended";

        // Every profile page the friend list offers, the player's own included.
        for (int c = -1; c < 10; ++c) {
            if (c >= 0 && !GameDataManager::getInstance()->isUnlock(c)) continue;
            if (!player.openProfile(c)) {
                ADD_FAILURE() << player.failure() << "; the screens: " << s.dumpScreens();
                continue;
            }
            s.reached(c < 0 ? "The player's profile page"
                            : "The profile page of " + GameDataManager::getInstance()->getName(c, true));
            EXPECT_TRUE(player.closeProfile()) << player.failure();
        }

        int answers = 0;
        for (int round = 0; round < 40 && progress.goodEnds() < 10; ++round) {
            answers += visitEveryChat(s, player, progress, "Later run, round " + std::to_string(round + 1), 900);
            s.sleep(1800);
        }
        EXPECT_GT(answers, 0);
        EXPECT_GE(answeredInAll(), progress.answered + answers);
        s.reached("Later run: the home screen at the end");

        EXPECT_TRUE(progress.retried) << "the bad end of character " << kBadEndChara << " was retried";
        EXPECT_TRUE(progress.doubleSpeed) << "the double-speed offer was used";
        EXPECT_GT(progress.sideStories, 0) << "a side story was unlocked through its question row";
        for (int c = 0; c < 10; ++c) EXPECT_TRUE(progress.goodEnd[c]) << "the good end of character " << c;

        // Side-story questions keep coming up on the talk list until one character has all
        // eight open.
        auto mostSideStories = [] {
            int most = 0;
            for (int c = 0; c < 10; ++c) most = std::max(most, GameDataManager::getInstance()->getProfile2UnlockNum(c));
            return most;
        };
        for (int round = 0; round < 120 && mostSideStories() < 8; ++round) {
            s.sleep(1800);
            visitEveryChat(s, player, progress, "Later run, side stories " + std::to_string(round + 1), 60);
        }
        EXPECT_EQ(mostSideStories(), 8) << "a character with all eight side stories open";

        EXPECT_TRUE(player.replayFromAlbum()) << player.failure() << "; the screens: " << s.dumpScreens();
        EXPECT_TRUE(player.openCompletionScreens()) << player.failure() << "; the screens: " << s.dumpScreens();
        s.reached("The album at the end");
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Languages, PlayThrough, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<PlayRun>& info) { return std::string(info.param.id); });
