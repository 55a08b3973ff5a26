#pragma once
// Playing the game as a player does: look at what the screens show, tap it, type, and let
// time pass. A Player finds things on the in-process game's screens and acts through a pair
// of Hands; one pair taps the in-process game on the virtual clock, another (the X-window
// test) also clicks the same point of the real program's window. No step calls the story
// engine to move the story; the story facade is only read, as the screens show it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class LogCapture;
class Node;
class TestApp;
}  // namespace engine

class Hands {
public:
    virtual ~Hands() = default;
    // A tap at a point of the design space (640x960, origin bottom-left).
    virtual void tap(const engine::Vec2& point) = 0;
    // Text typed into the edit box that has the focus.
    virtual void type(const std::string& text) = 0;
    // Frames covering `seconds` of screen time.
    virtual void wait(float seconds) = 0;
    // The wall clock jumps `seconds` ahead while nothing is touched (the phone lies on the
    // table), then a few frames run.
    virtual void sleep(int64_t seconds) = 0;
    // A screen state worth a picture and the screen checks.
    virtual void reached(const std::string& caption) = 0;
};

// The in-process game on the virtual clock, driven by taps as the desktop program feeds them.
class GameHands : public Hands {
public:
    explicit GameHands(engine::TestApp& app) : _app(app) {}
    void tap(const engine::Vec2& point) override;
    void type(const std::string& text) override;
    void wait(float seconds) override;
    void sleep(int64_t seconds) override;
    void reached(const std::string&) override {}

protected:
    engine::TestApp& _app;
};

// What a player can tell about a screen state that would be a fault: a text that fell back
// to its key, a script marker or '|' left in a shown text, a picture that did not load.
// Markers are not looked for under the nodes of `markersUnchecked`.
std::vector<std::string> screenProblems(engine::Node* root, const engine::LogCapture& logs, size_t& logsSeen,
                                        const std::vector<engine::Node*>& markersUnchecked = {});
// The chat or home screen while it is still the plain stand-in (a chat without an answer
// button, a home screen without its tab footer): those show the story engine's texts raw,
// so their texts are not checked for markers. Null once the full screen is in.
std::vector<engine::Node*> standInScreens();

class Player {
public:
    Player(engine::TestApp& app, Hands& hands) : _app(app), _hands(hands) {}

    // The language buttons of the first run: 0 Japanese, 1 Simplified, 2 Traditional Chinese.
    bool pickLanguage(int button);
    // The prologue's name entry: a tap on the box, the name typed, the confirm button.
    bool enterName(const std::string& name);
    // Waits on the home screen (screen time, then the wall clock in steps) until the talk
    // list shows a row for `chara`; false when none came within `maxSeconds`.
    bool waitForTalkRow(int chara, int64_t maxSeconds);
    bool openTalk(int chara);
    // Answers the open question of the chat on screen with answer row `row`, through the
    // answer panel when the chat has one.
    bool answer(int row);
    // Whether the open chat offers an answer now.
    bool canAnswer();
    bool closeTalk();

    // The node of the talk-list row of `chara`, or null.
    engine::Node* talkRow(int chara);
    engine::Node* scene();
    const std::string& failure() const { return _failure; }

private:
    bool fail(const std::string& why);
    bool tapNode(engine::Node* node);

    engine::TestApp& _app;
    Hands& _hands;
    std::string _failure;
};
