#include "Gallery.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/SdlRenderer.h"
#include "engine/scene/Image.h"
#include "engine/testing/TestApp.h"

namespace fs = std::filesystem;

namespace {

std::string htmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Written beside and renamed over, so that a reader (or a sibling run rewriting the top page)
// never sees half a file.
void writeAtomically(const fs::path& path, const std::string& text) {
    const fs::path tmp = path.string() + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary);
        out << text;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
}

}  // namespace

std::string Gallery::root() { return (fs::current_path() / "gallery").string(); }

Gallery::Gallery(engine::TestApp& app, const std::string& run, const std::string& title, bool drawEveryFrame)
    : _app(app), _run(run), _title(title), _drawEveryFrame(drawEveryFrame) {
    _renderer = engine::SdlRenderer::createOffscreen(640, 960);
    _renderer->setViewScale(app.director().getScale(), app.director().getScale());
    if (drawEveryFrame) app.useRenderer(_renderer.get());
    _folder = (fs::path(root()) / run).string();
    std::error_code ec;
    fs::remove_all(_folder, ec);
    fs::create_directories(_folder, ec);
    writeIndex();
    writeRootIndex();
}

Gallery::~Gallery() {
    _app.useRenderer(nullptr);
    _renderer.reset();
}

engine::Image* Gallery::frame() {
    if (!_drawEveryFrame) {
        _app.useRenderer(_renderer.get());
        _app.step();
        _app.useRenderer(nullptr);
    }
    return _renderer->readFramePixels();
}

std::string Gallery::shot(const std::string& caption) {
    char name[32];
    std::snprintf(name, sizeof name, "%03zu.png", _shots.size() + 1);
    const std::string path = (fs::path(_folder) / name).string();
    engine::Image* img = frame();
    if (!img || !img->savePng(path)) return std::string();
    _shots.push_back({name, caption});
    writeIndex();
    return path;
}

void Gallery::writeIndex() const {
    std::ostringstream html;
    html << "<!doctype html>\n<meta charset=\"utf-8\">\n<title>" << htmlEscape(_title) << "</title>\n"
         << "<style>body{font-family:sans-serif;background:#eee}figure{display:inline-block;margin:8px;"
            "vertical-align:top;width:324px}img{width:320px;border:2px solid #888}"
            "figcaption{font-size:13px}</style>\n"
         << "<p><a href=\"../index.html\">all runs</a></p>\n<h1>" << htmlEscape(_title) << "</h1>\n";
    for (size_t i = 0; i < _shots.size(); ++i) {
        html << "<figure><a href=\"" << _shots[i].file << "\"><img src=\"" << _shots[i].file << "\" alt=\"\"></a>"
             << "<figcaption>" << (i + 1) << ". " << htmlEscape(_shots[i].caption) << "</figcaption></figure>\n";
    }
    writeAtomically(fs::path(_folder) / "index.html", html.str());
}

void Gallery::writeRootIndex() {
    std::vector<std::string> runs;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root(), ec))
        if (e.is_directory()) runs.push_back(e.path().filename().string());
    std::sort(runs.begin(), runs.end());
    std::ostringstream html;
    html << "<!doctype html>\n<meta charset=\"utf-8\">\n<title>Screens of the game</title>\n"
         << "<h1>Screens of the game</h1>\n<ul>\n";
    for (const std::string& r : runs)
        html << "<li><a href=\"" << htmlEscape(r) << "/index.html\">" << htmlEscape(r) << "</a></li>\n";
    html << "</ul>\n";
    writeAtomically(fs::path(root()) / "index.html", html.str());
}
