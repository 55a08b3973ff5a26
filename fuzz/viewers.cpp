// Page scripts and the player's name, played by taps through the story viewer (a still and an
// ending), the monologue video player and the prologue, as a player would: the tap area
// whenever it takes taps, the pop-up's close when one is open, the name typed into the
// prologue's name frame.
// Input: one byte picks the viewer, then the name up to '\n', then the page script.
#include <algorithm>
#include <string>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "FuzzSupport.h"
#include "engine/director/Director.h"
#include "engine/testing/TreeQuery.h"
#include "engine/ui/EditBox.h"
#include "game/ViewerTaps.h"
#include "viewers/ViewerFixture.h"

namespace {

// Scripts are cut to this length: far above the few dozen pages the viewers' scripts run to,
// so that long runs of pages that move on by themselves (stepped in a loop) are played too.
constexpr size_t kMaxScriptBytes = 1 << 20;
constexpr size_t kMaxNameBytes = 64;
// Taps per viewer: every page of the shipped scripts; a longer script is left open after them.
constexpr int kMaxSteps = 400;

// The viewer tests' world (game fixture, a home screen, the overlay screens), made afresh for
// every input so that no state of one input reaches the next.
class Stage : public ViewerFixture {
public:
    void TestBody() override {}
    void begin() { SetUp(); }
    void end() { TearDown(); }
    engine::TestApp& testApp() { return *app; }

    // The English text file holding `script` as every script the viewers read.
    void useScript(const std::string& script) {
        rapidjson::StringBuffer buf;
        rapidjson::Writer<rapidjson::StringBuffer> w(buf);
        auto text = [&] { w.String(script.data(), static_cast<rapidjson::SizeType>(script.size()), true); };
        w.StartObject();
        for (const char* key : {"STILL", "ENDING", "VIDEO"}) {
            w.Key(key);
            w.StartArray();
            for (int gender = 0; gender < 2; ++gender) {
                w.StartArray();
                if (std::string(key) == "VIDEO") {
                    w.StartArray();
                    text();
                    w.EndArray();
                } else {
                    text();
                }
                w.EndArray();
            }
            w.EndArray();
        }
        w.Key("OPENING");
        text();
        w.EndObject();
        setLanguage(LocaleManager::kEnglish);
        app->makeFile("locale/localized_en.json", std::string(buf.GetString(), buf.GetSize()));
        LocaleManager::getInstance()->reload();
    }

    void play(int viewer, const std::string& name) {
        engine::TestApp& a = *app;
        switch (viewer) {
            case 0:
            case 1:
                lm->showGiftLayer(0, viewer == 0 ? 2 : 3, true, nullptr, viewer == 0, false);
                viewer_taps::playStoryViewerToClose(a, kMaxSteps);
                break;
            case 2:
                lm->showTalkLayer(0);
                a.advance(0.5f, 20);
                lm->showVideoLayer(0, 0, lm->talkLayer()->rootNode.get(), 2);
                viewer_taps::playVideoToClose(a, kMaxSteps);
                break;
            default:
                DataManager::getInstance()->saveData("isFirstTime", true, true);
                engine::Director::getInstance()->replaceScene(OpeningScene::scene(false, nullptr));
                a.step();
                if (viewer_taps::playPrologueToNameEntry(a, kMaxSteps)) {
                    OpeningScene* prologue = OpeningScene::getInstance();
                    if (engine::ui::EditBox* box = prologue->getNameBox()) box->typeText(name);
                    if (engine::Node* ok = engine::findByPicture(prologue->getNameFrame(), "btn_name_off.png"))
                        a.tapNode(ok);
                    viewer_taps::playPrologueToEnd(a, kMaxSteps);
                }
                break;
        }
        a.advance(2.5f, 20);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int viewer = in.byte() % 4;
    std::string name = in.field('\n').substr(0, kMaxNameBytes);
    const std::string script(in.rest().substr(0, kMaxScriptBytes));
    Stage stage;
    stage.begin();
    DataManager::getInstance()->saveData("myname", name, true);
    stage.useScript(script);
    stage.play(viewer, name);
    stage.end();
    return 0;
}
