// The chat screen's cost: opening the chat of a character whose whole demo conversation is
// answered (every row kind, both list passes), and one frame with the chat open and nothing
// arriving (logic and draw-list building). Run by hand on a release build.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "StoryToEnd.h"
#include "chat/TalkLayer.h"
#include "engine/director/MainQueue.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/ScrollView.h"
#include "viewers/GiftLayer.h"
#include "viewers/VideoLayer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "game/LayerManager.h"
#include "story/GameDataManager.h"
#include "story/StoryHooks.h"

// Every allocation of the program is counted, so that an opening can report how many it makes.
std::atomic<long> gAllocations{0};

namespace {

struct ChatWorld {
    std::unique_ptr<engine::TestApp> app;
    LayerManager* lm = nullptr;

    explicit ChatWorld(int longRows = 0) {
        engine::TestApp::Options o;
        o.frameSize = engine::Size(640, 960);
        app = std::make_unique<engine::TestApp>(o);
        DataManager::getInstance()->resetLocalSaveKey();
        if (longRows > 0) useLongScript(longRows);
        LocaleManager::getInstance()->reload();
        DataManager::getInstance()->saveData("FirstPlayTime_F", std::to_string(o.epoch - 100000), true);
        DataManager::getInstance()->saveData("myname", std::string("Mika"), true);
        GameDataManager::resetInstance();
        lm = LayerManager::getInstance();
        engine::Scene* scene = app->runEmptyScene();
        engine::Node* main = engine::Node::create();
        scene->addChild(main);
        lm->setMainNode(main);
        main->schedule(
            [](float dt) {
                LayerManager::getInstance()->process(dt);
                GameDataManager::getInstance()->process(dt);
            },
            "frame");
        app->step();
    }
    ~ChatWorld() {
        engine::Node* screens[] = {lm->talkLayer(), lm->giftLayer(), lm->videoLayer()};
        for (engine::Node* n : screens) {
            n->stopAllActions();
            n->removeAllChildren();
            n->setVisible(false);
            if (n->getParent()) n->removeFromParentAndCleanup(false);
        }
        setStoryHooks(nullptr);
        engine::clearMainQueue();
    }

    // Character 0's story replaced by one of `rows` messages with every row kind: a still and
    // a video at the start, then questions, "noAnswer" notes, monologues, picture questions,
    // mails and questions with body markers, in turn.
    void useLongScript(int rows) {
        rapidjson::Document doc;
        doc.Parse(engine::fileUtils().getStringFromFile("locale/localized_en.json").c_str());
        if (doc.HasParseError()) return;
        auto& al = doc.GetAllocator();
        rapidjson::Value q(rapidjson::kArrayType), a(rapidjson::kArrayType), m(rapidjson::kArrayType),
            logu(rapidjson::kArrayType);
        auto str = [&al](const std::string& t) { return rapidjson::Value(t.c_str(), al); };
        auto question = [&](const std::string& text) {
            q.PushBack(str(text), al);
            rapidjson::Value list(rapidjson::kArrayType);
            list.PushBack(str("Good answer, %name"), al).PushBack(str("Bad answer"), al).PushBack(str("So-so"), al);
            a.PushBack(list, al);
        };
        question("unlockPic|Hi %name, this is a long story.");
        q.PushBack(str("still|"), al);
        q.PushBack(str("video|A video for you."), al);
        for (int k = 3; k < rows; ++k) {
            const std::string n = std::to_string(k);
            switch ((k - 3) % 6) {
                case 0: question("Question " + n + " for %name?"); break;
                case 1: q.PushBack(str("noAnswer|Just a note " + n + "."), al); break;
                case 2:
                    q.PushBack(str("logu|"), al);
                    logu.PushBack(str("Thinking of %s, monologue " + n + "."), al);
                    break;
                case 3: question("popup1|Look at this picture " + n + "!"); break;
                case 4: {
                    q.PushBack(str("mail|1|"), al);
                    rapidjson::Value mail(rapidjson::kArrayType);
                    mail.PushBack(str("Hello %name,"), al).PushBack(str("a mail " + n + "\nwith two lines."), al);
                    mail.PushBack(str("|Thanks, %s!"), al);
                    m.PushBack(mail, al);
                    break;
                }
                default: question("|UNLOCK_HOBBIES_0|logu|A question with markers " + n + "?"); break;
            }
        }
        doc["M_Q"][0] = q;
        doc["M_A"][0] = a;
        doc["M_M"][0] = m;
        doc["M_LOGU"][0] = logu;
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> writer(out);
        doc.Accept(writer);
        app->makeFile("locale/localized_en.json", out.GetString());
    }

    // Plays character c to its end with good answers through the story facade.
    void finishStory(int c, int maxSteps = 4000) { answerStoryToEnd(*app, c, maxSteps); }
};

// Opens character 0's chat again and again. With nothing changed in between, an opening shows
// the rows of the one before; after a change in the store the rows are built again.
// "allocs" is the number of allocations an opening makes, its old rows' teardown included.
// One opening and the end of its frame (kept out of line, so that a profiler can be told to
// look at the timed openings only).
[[gnu::noinline]] void openOnce(TalkLayer* talk) {
    talk->init(0);
    benchmark::DoNotOptimize(talk->getCachedListHeight());
    engine::drainPool();  // the old rows go at the end of the frame
}

// What changes in the store before every opening.
enum class Change {
    None,        // nothing: the rows of the opening before are shown again
    Elsewhere,   // a value no row reads: the build goes on from the kept rows (the newest
                 // answer's row and those after it are built again)
    EveryRow,    // the player's name, which every row may show: the rows are built whole
};

// The first opening (pictures decoded, layouts made) is left out of the timing: a player opens
// a chat many times in a session.
void timeOpenings(benchmark::State& state, TalkLayer* talk, Change change = Change::None) {
    talk->init(0);
    engine::drainPool();
    int changes = 0;
    const long before = gAllocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        // Written without a commit: the disk's work would leave the caches colder for the build.
        ++changes;
        if (change == Change::Elsewhere) engine::keyValueStore().setInt("benchChange", changes);
        // Two names of one length, so that every build lays out the same lines.
        if (change == Change::EveryRow)
            DataManager::getInstance()->saveData("myname", changes % 2 ? "Miko" : "Mika", true);
        openOnce(talk);
    }
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(gAllocations.load(std::memory_order_relaxed) - before), benchmark::Counter::kAvgIterations);
}

void BM_OpenAnsweredChat(benchmark::State& state) {
    ChatWorld world;
    world.finishStory(0);
    if (!GameDataManager::getInstance()->isFinish(0)) {
        state.SkipWithError("the story did not end (resource folder missing?)");
        return;
    }
    TalkLayer* talk = world.lm->talkLayer();
    timeOpenings(state, talk);
    state.counters["passes"] = talk->getLastBuildPasses();
    state.counters["rows"] = static_cast<double>(talk->getListContent()->getChildrenCount());
}
BENCHMARK(BM_OpenAnsweredChat)->Unit(benchmark::kMillisecond);

// A chat of N messages of every row kind, opened with nothing changed (changed:0), after a
// change no row reads (changed:1) or after a change every row may show (changed:2), see
// Change; "per_row" is the opening's time per message, which stays flat when the opening grows
// linearly with the rows.
void BM_OpenChatOfMessages(benchmark::State& state) {
    const int messages = static_cast<int>(state.range(0));
    const Change changed = static_cast<Change>(state.range(1));
    ChatWorld world(messages);
    world.finishStory(0, 4000 + 4 * messages);
    GameDataManager* gdm = GameDataManager::getInstance();
    if (!gdm->isFinish(0) || gdm->getAnswered(0) < messages - 1) {
        state.SkipWithError("the long story did not play through");
        return;
    }
    TalkLayer* talk = world.lm->talkLayer();
    timeOpenings(state, talk, changed);
    state.counters["messages"] = gdm->getAnswered(0);
    state.counters["passes"] = talk->getLastBuildPasses();
    state.counters["nodes"] = static_cast<double>(talk->getListContent()->getChildrenCount());
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(messages),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_OpenChatOfMessages)
    ->ArgNames({"messages", "changed"})
    ->ArgsProduct({{100, 300, 1000, 3000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

void BM_IdleFrameWithChatOpen(benchmark::State& state) {
    ChatWorld world;
    world.finishStory(0);
    world.lm->showTalkLayer(0);
    world.app->advance(2.0f);
    for (auto _ : state) world.app->step();
}
BENCHMARK(BM_IdleFrameWithChatOpen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

[[gnu::noinline]] void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
