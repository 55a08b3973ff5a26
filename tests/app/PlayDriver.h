#pragma once
// Playing the game as a player does: look at what the screens show, tap it, type, and let
// time pass. A Player finds things on the in-process game's screens and acts through a pair
// of Hands; one pair taps the in-process game on the virtual clock, another (the X-window
// test) also clicks the same point of the real program's window. No step calls the story
// engine to move the story; the story facade is only read, as the screens show it.
#include <cstdint>
#include <functional>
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
    // A press at `from`, moved to `to` in a few steps, released there.
    virtual void drag(const engine::Vec2& from, const engine::Vec2& to) = 0;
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
    void drag(const engine::Vec2& from, const engine::Vec2& to) override;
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
    // The home screen's footer tabs: 0 friends, 1 talks, 2 album, 3 settings.
    bool openTab(int tab);
    // Answers the open question of the chat on screen with answer row `row`, through the
    // answer panel when the chat has one.
    bool answer(int row);
    // Whether the open chat offers an answer now.
    bool canAnswer();
    bool closeTalk();
    // A profile page from the friend list: a character's, or the player's own with -1.
    bool openProfile(int chara);
    bool closeProfile();
    // Answers an in-game yes/no dialog on screen; false when none shows.
    bool answerDialog(bool yes);
    bool dialogShown();
    // Closes what comes up by itself over the screens (the review prompt, the completion
    // screen, the all-complete pop-up), each pictured first; true when one showed.
    bool dismissPrompts();

    // The answer rows a player who knows the story picks: the one that wins most affection,
    // or the one that loses it (the story facade is read for it, as the row texts show it).
    static int bestRow(int chara);
    static int worstRow(int chara);

    // On the chat of a finished story: a tap on the end card and yes in its dialog. A good end
    // plays the ending story to its close (and whatever completion screen follows); a bad
    // end restarts the story. False when the chat shows no end card or nothing happened.
    bool takeEnding();

    // The talk list's double-speed offer row, taken with yes; false when no such row shows.
    bool offeredDoubleSpeed();
    bool useDoubleSpeed();
    // The talk list's side-story question row: the side-story screen, its unlock card, yes,
    // the video, back. False when no such row shows.
    bool offeredSideStory();
    bool unlockSideStory();

    // The album: the prologue's replay, then the first still's replay (row, yes, the story).
    bool replayFromAlbum();
    // The album's two completion buttons: all endings, then all side stories.
    bool openCompletionScreens();

    // What one visit of the open chat did.
    struct ChatVisit {
        int answers = 0, mails = 0, stills = 0, videos = 0;
        bool finished = false;
    };
    // Plays the open chat as far as it goes within `patience` seconds of waiting for the
    // character: answers with the row `chooseRow` picks, reads mails, watches stills and
    // videos through their cards, and waits for the next message.
    ChatVisit playChat(const std::function<int()>& chooseRow, int64_t patience);

    // The node of the talk-list row of `chara`, or null.
    engine::Node* talkRow(int chara);
    engine::Node* scene();
    const std::string& failure() const { return _failure; }

    // Taps a node; false (and a failure) when it goes while it is scrolled into view.
    bool tapNode(engine::Node* node);
    // Taps the node `find` gives, found again after every step: a message that arrives during
    // a drag rebuilds a list with all its rows.
    bool tapNode(const std::function<engine::Node*()>& find);
    // Drags the scroll view the node `find` gives lies in until the node is well inside it;
    // false when it cannot be brought into view or is no longer found.
    bool scrollIntoView(const std::function<engine::Node*()>& find);

private:
    bool fail(const std::string& why);
    bool tapPrologueUntil(const std::function<bool()>& done, int maxTaps);
    // Taps the full-screen player (story or video) on screen until it closes.
    bool tapThroughPlayer(bool (*showing)(), const char* what);

    engine::TestApp& _app;
    Hands& _hands;
    std::string _failure;
};
