#pragma once
// The application object's hooks. The desktop program (and the phone's host) calls them; the
// game's application class derives from this.
namespace engine {

struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8;
    int depth = 24, stencil = 8;
    int multisampling = 0;
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The most recently constructed live application object, or null.
    static Application* getInstance();

    // Attributes of the drawing surface, asked for before the window is made.
    virtual SurfaceAttributes surfaceAttributes() const { return SurfaceAttributes(); }
    // Launch, once the drawing surface exists. False stops the program.
    virtual bool didFinishLaunching() = 0;
    virtual void didEnterBackground() = 0;
    virtual void willEnterForeground() = 0;
};

}  // namespace engine
