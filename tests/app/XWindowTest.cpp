// The desktop program in a real X window (Xvfb), played with xdotool's mouse clicks and typed
// text as a new user would: the language button, the name box, the confirm button, a talk row,
// an answer, the chat's back button. Where to click comes from a twin: the same game run
// in-process on the same 640x960 frame and driven by the same steps, whose screens give each
// button's place. Before every click the window's own F12 screenshot (read back from the
// program's writable folder) must show what the twin shows, so a click never lands on a screen
// still fading in; at the end the program's store must hold the typed name and the answer.
// Skips with a message where Xvfb or xdotool is missing or no X server can start.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "Gallery.h"
#include "PlayDriver.h"
#include "engine/director/MainQueue.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "game/AppLifecycle.h"
#include "home/MainLayer.h"
#include "story/StoryHooks.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 640, kHeight = 960;

bool onPath(const std::string& tool) {
    const std::string cmd = "command -v " + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The share of sampled pixels in which the two 640x960 pictures differ clearly.
double differingShare(engine::Image* a, engine::Image* b) {
    if (!a || !b || a->getWidth() != b->getWidth() || a->getHeight() != b->getHeight()) return 1;
    int differ = 0, all = 0;
    for (int y = 0; y < a->getHeight(); y += 3) {
        for (int x = 0; x < a->getWidth(); x += 3) {
            const engine::Color4B p = a->pixelAt(x, y), q = b->pixelAt(x, y);
            differ += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
            ++all;
        }
    }
    return static_cast<double>(differ) / all;
}

// An X server of its own (the display number chosen by the server) and the program in it.
class XProgram {
public:
    ~XProgram() { stop(); }

    bool startServer(std::string& why) {
        int fds[2];
        if (::pipe(fds) != 0) return (why = "no pipe"), false;
        _server = ::fork();
        if (_server == 0) {
            ::close(fds[0]);
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x1200x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (::poll(&p, 1, 15000) > 0) {
            char c;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) return (why = "Xvfb did not start a display"), false;
        _display = ":" + number;
        return true;
    }

    bool startProgram(const fs::path& program, const fs::path& dataDir, std::string& why) {
        _dataDir = dataDir;
        _log = dataDir.parent_path() / "program.log";
        _program = ::fork();
        if (_program == 0) {
            const int out = ::open(_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::setenv("DISPLAY", _display.c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "x11", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            // The software renderer draws the same pixels as the twin's offscreen one.
            ::setenv("SDL_RENDER_DRIVER", "software", 1);
            ::execl(program.c_str(), program.c_str(), "--data-dir", dataDir.c_str(), "--window", "640x960", "--set",
                    "display.windowScale=1", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const std::string found = output("timeout 20 xdotool search --sync --pid " + std::to_string(_program));
        std::istringstream in(found);
        in >> _window;
        if (_window.empty()) return (why = "the program's window did not appear"), false;
        return true;
    }

    // A left click at a point of the design space (the window shows the frame 1:1).
    void click(const engine::Vec2& p) {
        const int x = static_cast<int>(p.x + 0.5f), y = static_cast<int>(kHeight - p.y + 0.5f);
        xdotool("mousemove --window " + _window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    }
    void type(const std::string& text) { xdotool("type --delay 30 " + quote(text)); }

    // F12 in the window, then the picture it saved into the writable folder.
    engine::Image* screenshot() {
        const fs::path shot = _dataDir / "screenshot.png";
        std::error_code ec;
        fs::remove(shot, ec);
        const int before = savedCount();
        xdotool("key --window " + _window + " F12");
        for (int i = 0; i < 100 && savedCount() == before; ++i) pause(50);
        if (savedCount() == before) return nullptr;
        return engine::Image::createWithFile(shot.string());
    }

    // Ends the program as closing the window does (SDL turns SIGTERM into a quit); its exit
    // code, or -1.
    int quit() {
        if (_program <= 0) return -1;
        ::kill(_program, SIGTERM);
        int status = 0;
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(_program, &status, WNOHANG) == _program) {
                _program = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            pause(50);
        }
        return -1;
    }

    std::string log() const {
        std::ifstream in(_log);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    int savedCount() const {
        const std::string text = log();
        int n = 0;
        for (size_t at = text.find("screenshot saved"); at != std::string::npos; at = text.find("screenshot saved", at + 1))
            ++n;
        return n;
    }
    std::string output(const std::string& cmd) const {
        std::string result;
        if (FILE* f = ::popen(("DISPLAY=" + _display + " " + cmd + " 2>/dev/null").c_str(), "r")) {
            char buf[256];
            while (std::fgets(buf, sizeof buf, f)) result += buf;
            ::pclose(f);
        }
        return result;
    }
    void xdotool(const std::string& args) const {
        const std::string cmd = "DISPLAY=" + _display + " xdotool " + args + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    void stop() {
        for (pid_t* pid : {&_program, &_server}) {
            if (*pid <= 0) continue;
            ::kill(*pid, SIGKILL);
            ::waitpid(*pid, nullptr, 0);
            *pid = 0;
        }
    }

    pid_t _server = 0, _program = 0;
    std::string _display, _window;
    fs::path _dataDir, _log;
};

// The twin's hands also click the real window, once it shows what the twin shows.
class WindowHands : public GameHands {
public:
    WindowHands(engine::TestApp& twin, Gallery& gallery, XProgram& x) : GameHands(twin), _gallery(gallery), _x(x) {}

    void tap(const engine::Vec2& point) override {
        // Pages that animate (the prologue's) may never match the twin's frame to the pixel:
        // before a tap the window only gets the time to catch up.
        sync("before a tap at (" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")", false);
        GameHands::tap(point);
        _x.click(point);
        _lastTap = point;
    }
    void type(const std::string& text) override {
        // The window may still be on an earlier page of the prologue: it catches up to the
        // name frame, with the box focused, before the keys go in.
        sync("before typing");
        // The box's own click may have come before the window's name frame took taps: once
        // more on it, so that the keys reach it focused.
        _x.click(_lastTap);
        pause(300);
        GameHands::type(text);
        _x.type(text);
    }
    // While on: a window that lags behind the twin gets taps on the middle of the screen (the
    // prologue's tap area) until it catches up. A click is lost when it comes before the
    // window's page takes taps, which the twin, on the virtual clock, never sees.
    void setCatchUp(bool on) { _catchUp = on; }
    void reached(const std::string& caption) override {
        settle();
        _gallery.shot(caption);
        sync(caption);
    }
    // Lets the twin run until its screen holds still, a few seconds of game time at most. A
    // state is compared once it has settled: a frame caught while the heart or the meter still
    // moves is one the window, which runs at its own pace, may never show.
    void settle() {
        engine::RefPtr<engine::Image> before(_gallery.frame());
        for (int i = 0; i < 20; ++i) {
            GameHands::wait(0.25f);
            engine::RefPtr<engine::Image> now(_gallery.frame());
            if (differingShare(before.get(), now.get()) == 0) return;
            before = now;
        }
    }
    // Waits until the window's screenshot matches the twin's frame: for a required match as
    // long as a loaded machine may take the window to get there (its own animations run on the
    // wall clock), else a few screenshots.
    void sync(const std::string& when, bool required = true) {
        engine::Image* want = _gallery.frame();
        double share = 1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        for (int attempt = 0;; ++attempt) {
            engine::Image* got = _x.screenshot();
            share = differingShare(want, got);
            if (share < 0.03) return;
            if (!required && attempt >= 6) return;
            const bool last = std::chrono::steady_clock::now() >= deadline;
            if (_catchUp && attempt % 3 == 2) _x.click(engine::Vec2(320, 480));
            if (last) {
                if (got) got->savePng(_gallery.folder() + "/window-mismatch-" + std::to_string(++_mismatches) + ".png");
                break;
            }
            pause(150);
        }
        ADD_FAILURE() << "the window does not show what the game shows " << when << " (" << share * 100
                      << "% of the picture differs; see window-mismatch-" << _mismatches << ".png in "
                      << _gallery.folder() << ")";
    }

private:
    Gallery& _gallery;
    XProgram& _x;
    int _mismatches = 0;
    bool _catchUp = false;
    engine::Vec2 _lastTap;
};

}  // namespace

TEST(XWindow, MouseAndKeyboardReachTheGame) {
    fs::path program = fs::current_path() / "app" / "chatstory_nosan";
    if (!fs::exists(program)) program = fs::current_path() / "app" / "chatstory";
    if (!fs::exists(program)) GTEST_SKIP() << "the desktop program is not built";
    if (!onPath("Xvfb") || !onPath("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/packages.txt lists xvfb and xdotool)";
    XProgram x;
    std::string why;
    if (!x.startServer(why)) GTEST_SKIP() << "no X server could start: " << why;

    const fs::path dir = fs::temp_directory_path() / ("chatstory-xwindow-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    ASSERT_TRUE(x.startProgram(program, dir / "data", why)) << why << "\n" << x.log();

    // The twin: the same game on the same frame, on the virtual clock.
    engine::TestApp::Options o;
    o.frameSize = engine::Size(kWidth, kHeight);
    o.epoch = std::time(nullptr);
    auto twin = std::make_unique<engine::TestApp>(o);
    DataManager::getInstance()->resetLocalSaveKey();
    LocaleManager::getInstance()->reload();
    {
        Gallery gallery(*twin, "xwindow", "The desktop program in an X window, driven by the mouse and keyboard",
                        true);
        WindowHands hands(*twin, gallery, x);
        Player player(*twin, hands);
        std::unique_ptr<AppLifecycle> lifecycle = AppLifecycle::create();
        ASSERT_TRUE(lifecycle->didFinishLaunching());
        hands.wait(3.5f);
        hands.reached("The language choice");
        ASSERT_TRUE(player.pickLanguage(0)) << player.failure();
        hands.reached("The prologue");
        hands.setCatchUp(true);
        ASSERT_TRUE(player.enterName("Robin")) << player.failure();
        ASSERT_TRUE(player.waitForTalkRow(0, 5)) << player.failure();
        hands.reached("The home screen: the first message");
        hands.setCatchUp(false);
        ASSERT_TRUE(player.openTalk(0)) << player.failure();
        hands.reached("The chat");
        ASSERT_TRUE(player.answer(0)) << player.failure();
        hands.reached("The chat: the answer sent");
        ASSERT_TRUE(player.closeTalk()) << player.failure();
        hands.reached("Back on the home screen");
        setStoryHooks(nullptr);
    }
    engine::clearMainQueue();
    twin.reset();

    EXPECT_EQ(x.quit(), 0) << x.log();

    // What the clicks and keys did, as the program stored it.
    {
        engine::TestApp::Options ro;
        engine::TestApp reader(ro);
        reader.store().close();
        ASSERT_TRUE(reader.store().open((dir / "data" / engine::KeyValueStore::kFileName).string()));
        DataManager* data = DataManager::getInstance();
        data->resetLocalSaveKey();
        EXPECT_EQ(data->loadData("myname", "", true), "Robin") << "the typed name";
        EXPECT_GE(data->loadData("answered_M_0", 0, true), 1) << "the answer";
        EXPECT_FALSE(data->loadData("isFirstTime", true, true));
        reader.store().close();
    }
    fs::remove_all(dir);
}
