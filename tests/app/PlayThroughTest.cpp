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
    {"english", 0, true, "Play-through, English texts"},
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
        std::ofstream(path) << engine::dumpTree(engine::Director::getInstance()->getRunningScene());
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

// One visit of every character the talk list shows: open the chat, play it as far as it goes
// (answers, mails, stills, videos, waits of up to `patience` seconds), close it. Returns the
// number of answers given.
int visitEveryChat(Session& s, Player& player, const std::string& when, int64_t patience = 120) {
    int answers = 0;
    if (!player.openTab(1)) ADD_FAILURE() << when << ": " << player.failure();
    for (int c = 0; c < 10; ++c) {
        if (!player.talkRow(c)) continue;
        if (!player.openTalk(c)) {
            ADD_FAILURE() << when << ": " << player.failure() << "; the screens: " << s.dumpScreens();
            continue;
        }
        const std::string name = GameDataManager::getInstance()->getName(c, true);
        s.reached(when + ": the chat with " + name);
        const Player::ChatVisit visit = player.playChat([] { return 0; }, patience);
        if (!player.failure().empty()) ADD_FAILURE() << when << ", " << name << ": " << player.failure() << "; the screens: " << s.dumpScreens();
        answers += visit.answers;
        if (!player.closeTalk()) ADD_FAILURE() << when << ": " << player.failure() << "; the screens: " << s.dumpScreens();
    }
    return answers;
}

int answeredInAll() {
    int n = 0;
    for (int c = 0; c < 10; ++c) n += GameDataManager::getInstance()->getAnswered(c);
    return n;
}

// The first run up to a while after the first chats; writes the clock reached to `clockFile`.
void playFirstHalf(const PlayRun& run, const fs::path& storeFile, const fs::path& clockFile) {
    Session s(storeFile, kStartEpoch, std::string(run.id) + "-1", std::string(run.title) + ", first run");
    Player player(s.app(), s);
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

    EXPECT_GT(visitEveryChat(s, player, "First run"), 0);
    // Twenty minutes later the next characters have written.
    s.sleep(1200);
    s.reached("The home screen twenty minutes on");
    visitEveryChat(s, player, "First run, later");

    std::ofstream(clockFile) << s.app().clock().nowEpoch() << " " << answeredInAll() << "\n";
    lifecycle->didEnterBackground();
}

class PlayThrough : public testing::TestWithParam<PlayRun> {};

}  // namespace

TEST_P(PlayThrough, AsAPlayerPlays) {
    const PlayRun& run = GetParam();
    if (run.englishTexts)
        GTEST_SKIP() << "English texts are reached through the settings page's language switch, "
                        "which the home screen does not offer yet";
    const fs::path dir = fs::temp_directory_path() / ("chatstory-play-" + std::string(run.id) + "-" +
                                                      std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path storeFile = dir / "store.db";
    const fs::path clockFile = dir / "clock.txt";

    // The first run in a process of its own, which ends as the program would.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        playFirstHalf(run, storeFile, clockFile);
        std::fflush(nullptr);
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first run failed (see its output above)";
    int64_t epoch = 0;
    int answeredBefore = 0;
    std::ifstream(clockFile) >> epoch >> answeredBefore;
    ASSERT_GT(epoch, kStartEpoch);
    ASSERT_GT(answeredBefore, 0);

    // A later run of the program over the same store, ten minutes after the first ended.
    {
        Session s(storeFile, epoch + kDowntime, std::string(run.id) + "-2", std::string(run.title) + ", later run");
        Player player(s.app(), s);
        std::unique_ptr<AppLifecycle> lifecycle = AppLifecycle::create();
        ASSERT_TRUE(lifecycle->didFinishLaunching());
        s.wait(3.5f);
        ASSERT_NE(MainLayer::getInstance(), nullptr) << "a later run opens on the home screen";
        s.reached("Later run: the home screen");
        EXPECT_EQ(DataManager::getInstance()->loadData("myname", "", true), "Robin");
        // Messages that need no answer may have passed while the program was not running.
        EXPECT_GE(answeredInAll(), answeredBefore) << "the later run starts where the first ended";

        int answers = 0;
        for (int round = 0; round < 6; ++round) {
            answers += visitEveryChat(s, player, "Later run, round " + std::to_string(round + 1));
            s.sleep(1800);
        }
        EXPECT_GT(answers, 0);
        // Mails, monologues and messages without an answer count as passed too.
        EXPECT_GE(answeredInAll(), answeredBefore + answers);
        s.reached("Later run: the home screen at the end");
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Languages, PlayThrough, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<PlayRun>& info) { return std::string(info.param.id); });
