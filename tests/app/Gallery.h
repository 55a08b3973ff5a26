#pragma once
// Pictures of the screens a run passes, for a person to look at: each shot is the current
// frame drawn by the software renderer at 640x960, saved as a PNG under
// <build>/gallery/<run>/, and index.html lists the shots in the order taken, with captions.
// The top page <build>/gallery/index.html links every run's page.
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SdlRenderer;
class TestApp;
class Image;
}  // namespace engine

class Gallery {
public:
    // `run` names the folder (letters, digits, '-' and '_'), `title` heads its page. With
    // `drawEveryFrame` every frame of `app` is drawn by the software renderer from now on;
    // otherwise frames run on the null renderer and a shot draws one frame of its own, which
    // keeps long runs fast.
    Gallery(engine::TestApp& app, const std::string& run, const std::string& title, bool drawEveryFrame = false);
    ~Gallery();
    Gallery(const Gallery&) = delete;
    Gallery& operator=(const Gallery&) = delete;

    // Saves the last drawn frame with its caption; returns the PNG's path ("" when it could
    // not be written). The index is rewritten after every shot, so a failing run still
    // leaves a page of what it reached.
    std::string shot(const std::string& caption);
    // The current frame (autoreleased), for comparisons.
    engine::Image* frame();

    const std::string& folder() const { return _folder; }
    engine::SdlRenderer& renderer() { return *_renderer; }
    static std::string root();

private:
    void writeIndex() const;
    static void writeRootIndex();

    engine::TestApp& _app;
    std::unique_ptr<engine::SdlRenderer> _renderer;
    std::string _run, _title, _folder;
    bool _drawEveryFrame = false;
    struct Shot {
        std::string file, caption;
    };
    std::vector<Shot> _shots;
};
