// The desktop program: settings and resources, a 640x960 window (or an offscreen frame with
// --headless), the mouse as touch 0, typed text to the focused edit box, minimise/restore (and
// F9) as the application's background/foreground hooks, and the frame loop at 60 fps.
#include <SDL.h>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Options.h"
#include "app/TestScene.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Sanitizers.h"
#include "engine/director/Application.h"
#include "game/AppLifecycle.h"
#include "engine/director/Director.h"
#include "engine/director/MainQueue.h"
#include "engine/director/Touch.h"
#include "engine/platform/DesktopJvm.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Settings.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/FontLibrary.h"
#include "engine/ui/EditBox.h"

using namespace engine;

namespace {

constexpr int kDefaultWidth = 640, kDefaultHeight = 960;
constexpr double kFrameSeconds = 1.0 / 60.0;
// The picture F12 writes into the writable folder (each press replaces the last).
constexpr const char* kKeyScreenshotName = "screenshot.png";

// The application object the program runs: the game's lifecycle; --test-scene keeps the
// test scene reachable.
std::unique_ptr<Application> makeApplication(const AppOptions& options) {
    (void)options;
    return AppLifecycle::create();
}

std::string absolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

class Program {
public:
    explicit Program(const AppOptions& o) : _o(o) {}
    int run(int argc, char** argv);

private:
    bool setUp(int argc, char** argv);
    void pumpEvents();
    void handleKey(const SDL_KeyboardEvent& e);
    void mouse(TouchPhase phase, int x, int y);
    void toBackground();
    void toForeground();
    void saveScreenshot(const std::string& path);

    AppOptions _o;
    SDL_Window* _window = nullptr;
    std::unique_ptr<SdlRenderer> _renderer;
    std::unique_ptr<Application> _app;
    std::unique_ptr<ScaledClock> _clock;
    bool _quit = false;
    bool _background = false;
    bool _mouseDown = false;
    int _frameW = kDefaultWidth, _frameH = kDefaultHeight;
};

// Why `dir` cannot serve as a folder to read ("" when it can).
std::string unreadableFolder(const std::string& dir) {
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return "not a folder";
    if (::access(dir.c_str(), R_OK | X_OK) != 0) return std::strerror(errno);
    return "";
}

bool Program::setUp(int argc, char** argv) {
    std::string resources = _o.resources.empty() ? std::string(RESOURCE_DIR_DEFAULT) : _o.resources;
    const std::string badResources = unreadableFolder(resources);
    if (!badResources.empty()) {
        log("app: the resource folder %s cannot be read (%s)", resources.c_str(), badResources.c_str());
        return false;
    }
    fileUtils().setResourceRoot(resources);
    fileUtils().setSearchPaths({resources});
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!settings().loadStandard(resources, args)) {
        log("app: the settings file named on the command line cannot be read");
        return false;
    }
    if (!_o.dataDir.empty()) {
        struct stat st;
        if (::stat(_o.dataDir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            log("app: --data-dir %s is not a folder", _o.dataDir.c_str());
            return false;
        }
        fileUtils().setWritablePath(_o.dataDir);
        // Only the default folder is kept apart from a fast clock's stamps.
        if (_o.timeScale != 1.0)
            log("app: --time-scale with --data-dir %s: the stamps of the fast clock stay in that folder's store",
                _o.dataDir.c_str());
    } else if (_o.timeScale != 1.0) {
        // A fast clock stamps future times; in the player's own store they would freeze every
        // story on the next normal run until real time caught up.
        fileUtils().setWritablePath(timeScaledDataDir(fileUtils().getWritablePath()));
        log("app: --time-scale without --data-dir keeps its data in %s", fileUtils().getWritablePath().c_str());
    }
    FontLibrary::instance().configure(settings());
    // --jvm: the Java side of the bridge runs in an embedded JVM (the desktop stand-in class);
    // without it every bridge operation gives its missing result.
    if (_o.jvm) startDesktopJvm(settings(), CHATSTORY_JAVA_CLASS_PATH);
    if (_o.timeScale != 1.0) {
        _clock = std::make_unique<ScaledClock>(_o.timeScale);
        setClock(_clock.get());
    }

    // The frame is the device shape the metrics follow (--window, else the setting
    // "display.frameSize"); the window shows it scaled by "display.windowScale".
    if (_o.windowWidth > 0) {
        _frameW = _o.windowWidth;
        _frameH = _o.windowHeight;
    } else if (settings().arraySize("display.frameSize") >= 2) {
        const int w = settings().getInt("display.frameSize.0", 0), h = settings().getInt("display.frameSize.1", 0);
        if (w > 0 && h > 0 && w <= 8192 && h <= 8192) {
            _frameW = w;
            _frameH = h;
        }
    }
    double windowScale = settings().getDouble("display.windowScale", 1.0);
    if (!(windowScale > 0.05 && windowScale <= 4.0)) windowScale = 1.0;
    Director* d = Director::getInstance();
    d->setFrameSize(Size(static_cast<float>(_frameW), static_cast<float>(_frameH)));
    d->setDesignResolution(640, 960, Director::policyForFrame(d->getFrameSize()));
    d->setSafeAreaInsets(SafeAreaInsets{static_cast<float>(settings().getDouble("display.safeAreaInsets.top", 0)),
                                        static_cast<float>(settings().getDouble("display.safeAreaInsets.bottom", 0)),
                                        static_cast<float>(settings().getDouble("display.safeAreaInsets.left", 0)),
                                        static_cast<float>(settings().getDouble("display.safeAreaInsets.right", 0))});
    d->setWritablePath(fileUtils().getWritablePath());

    if (_o.headless) {
        _renderer = SdlRenderer::createOffscreen(_frameW, _frameH);
    } else {
        // Without a display SDL falls back to a driver that draws nowhere: the program would run
        // on with no window. Such a driver counts only when asked for by name.
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        const char* display = std::getenv("DISPLAY");
        const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
        std::string noWindow;
        if (!asked && !display && !wayland) {
            noWindow = "DISPLAY is not set";
        } else {
            // Only X is tried where no Wayland display is named (its probe prints errors of its own).
            if (!asked && !wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
            if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
                noWindow = SDL_GetError();
            } else if (!asked && (std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0 ||
                                  std::strcmp(SDL_GetCurrentVideoDriver(), "dummy") == 0)) {
                noWindow = std::string("no display at DISPLAY=") + (display ? display : "");
            }
        }
        if (!noWindow.empty()) {
            log("app: no window can be opened (%s); set DISPLAY to a running display, or run with --headless",
                noWindow.c_str());
            return false;
        }
        _window = SDL_CreateWindow("Quillnote", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   static_cast<int>(_frameW * windowScale), static_cast<int>(_frameH * windowScale),
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!_window) {
            log("app: no window can be opened (%s); set DISPLAY to a running display, or run with --headless",
                SDL_GetError());
            return false;
        }
        _renderer = SdlRenderer::createForWindow(_window, _frameW, _frameH);
        SDL_StopTextInput();
        ui::EditBox::setTextInputHooks(
            [this](const Rect& r) {
                Director* dir = Director::getInstance();
                const float s = dir->getScale();
                SDL_Rect px{static_cast<int>(r.getMinX() * s), static_cast<int>(_frameH - r.getMaxY() * s),
                            static_cast<int>(r.size.width * s), static_cast<int>(r.size.height * s)};
                SDL_SetTextInputRect(&px);
                SDL_StartTextInput();
            },
            [] { SDL_StopTextInput(); });
    }
    if (!_renderer) {
        log("app: no renderer");
        return false;
    }
    log("app: %dx%d frame, %s renderer", _frameW, _frameH, _renderer->name());
    _renderer->setViewScale(d->getScale(), d->getScale());
    d->setRenderer(_renderer.get());

    _app = _o.testScene ? std::make_unique<TestSceneApp>() : makeApplication(_o);
    if (!_app->didFinishLaunching()) {
        log("app: the application did not start");
        return false;
    }
    return true;
}

void Program::mouse(TouchPhase phase, int x, int y) {
    Director* d = Director::getInstance();
    // Window events arrive in frame pixels (the renderer's logical size).
    const Vec2 p = d->convertFrameToDesign(Vec2(static_cast<float>(x), static_cast<float>(y)));
    if (phase == TouchPhase::Began) ui::EditBox::touchBeganAnywhere(p);
    d->queueTouch(phase, 0, p);
}

void Program::toBackground() {
    if (_background) return;
    _background = true;
    if (_mouseDown) {
        _mouseDown = false;
        Director::getInstance()->queueTouch(TouchPhase::Cancelled, 0, Vec2::ZERO);
    }
    _app->didEnterBackground();
}

void Program::toForeground() {
    if (!_background) return;
    _background = false;
    _app->willEnterForeground();
}

void Program::saveScreenshot(const std::string& path) {
    Director::getInstance()->captureScreen(absolutePath(path), [](bool ok, const std::string& full) {
        if (ok)
            log("app: screenshot saved to %s", full.c_str());
        else
            log("app: screenshot could not be saved to %s", full.c_str());
    });
}

void Program::handleKey(const SDL_KeyboardEvent& e) {
    ui::EditBox* box = ui::EditBox::getFocused();
    switch (e.keysym.sym) {
        case SDLK_F9:
            if (_background)
                toForeground();
            else
                toBackground();
            return;
        case SDLK_F12:
            // Into the writable folder (--data-dir), beside the store: the working folder
            // may be read-only or shared by several runs.
            saveScreenshot(fileUtils().getWritablePath() + kKeyScreenshotName);
            return;
        case SDLK_BACKSPACE:
            if (box) box->deleteBackward();
            return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (box) box->pressReturn();
            return;
        default:
            return;
    }
}

void Program::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                _quit = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !_background) {
                    _mouseDown = true;
                    mouse(TouchPhase::Began, e.button.x, e.button.y);
                }
                break;
            case SDL_MOUSEMOTION:
                if (_mouseDown) mouse(TouchPhase::Moved, e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && _mouseDown) {
                    _mouseDown = false;
                    mouse(TouchPhase::Ended, e.button.x, e.button.y);
                }
                break;
            case SDL_TEXTINPUT:
                if (ui::EditBox* box = ui::EditBox::getFocused()) box->insertText(e.text.text);
                break;
            case SDL_TEXTEDITING:
                if (ui::EditBox* box = ui::EditBox::getFocused()) box->setComposition(e.edit.text);
                break;
            case SDL_KEYDOWN:
                handleKey(e.key);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        toBackground();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        toForeground();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        if (_mouseDown) {
                            _mouseDown = false;
                            Director::getInstance()->queueTouch(TouchPhase::Cancelled, 0, Vec2::ZERO);
                        }
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
}

int Program::run(int argc, char** argv) {
    if (!setUp(argc, argv)) return 1;
    Director* d = Director::getInstance();
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    for (int frame = 0; !_quit && (_o.frames < 0 || frame < _o.frames); ++frame) {
        float dt = static_cast<float>(kFrameSeconds);
        if (!_o.headless) {
            pumpEvents();
            const Uint64 now = SDL_GetPerformanceCounter();
            dt = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(freq));
            last = now;
        }
        // A screenshot asked for on the command line is taken from the last frame.
        if (!_o.screenshot.empty() && frame == _o.frames - 1) saveScreenshot(_o.screenshot);
        d->step(dt);
        if (!_o.headless || _o.frames < 0) {
            // 60 fps pacing: sleep what is left of this frame's time.
            const double used = static_cast<double>(SDL_GetPerformanceCounter() - last) / static_cast<double>(freq);
            if (used < kFrameSeconds) SDL_Delay(static_cast<Uint32>((kFrameSeconds - used) * 1000.0));
        }
    }
    // The screenshot's report (posted to the main queue) runs before leaving.
    drainMainQueue();
    d->end();
    d->setRenderer(nullptr);
    drainPool();
    _app.reset();
    _renderer.reset();
    if (_window) SDL_DestroyWindow(_window);
    if (_clock) setClock(nullptr);
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    std::string error;
    if (!parseAppOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n%s\n", error.c_str(), appUsage());
        return 2;
    }
    if (options.help) {
        std::printf("%s\n", appUsage());
        return 0;
    }
    Program program(options);
    const int status = program.run(argc, argv);
    // The process ends here without the static destructors: they only hand back memory and
    // close what the system closes anyway, yet they page in code that never ran before and take
    // a good part of a short run's end. The store is closed first, so that its checkpoint puts
    // the run's writes into its file. Under the sanitizers (whose leak check runs at the usual
    // end) and with the embedded JVM (whose own end would be cut short) the process ends the
    // usual way.
    if (!engine::kAddressSanitized && !options.jvm) {
        closeKeyValueStore();
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
