/*
 * Gives the harnesses one shared, process-wide setup and the means to feed files into it. The
 * first world() call makes a temporary folder, registers it as resource root and search path,
 * installs the store and settings, silences the log and fixes the font metrics; later calls just
 * return the folder. writeResource calls world() itself, so it needs no earlier setup.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Settings.h"
#include "engine/scene/FontLibrary.h"
#include "framework/DataManager.h"

namespace fuzz {

const std::string& world() {
    static const std::string dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "fuzz-world-XXXXXX").string();
        const char* made = mkdtemp(tmpl.data());
        std::string d = made ? std::string(made) + "/" : std::string("./");
        static engine::FileUtils files;
        files.setResourceRoot(d);
        files.addSearchPath(d);
        engine::setFileUtils(&files);
        static engine::KeyValueStore store;
        store.openInMemory();
        engine::setKeyValueStore(&store);
        static engine::Settings settings;
        engine::setSettings(&settings);
        engine::setLogSink([](const std::string&) {});
        engine::FontLibrary::instance().setFixedMetrics(true);
        DataManager::getInstance()->setLocalSaveKey("fuzz-key-012");
        // The exit handler is registered before `dir` finishes its initialisation, so it runs
        // after `dir` is destroyed; it reads the path from this copy instead.
        static const std::string* const folder = new std::string(d);  // outlives every static
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*folder, ec);
        });
        return d;
    }();
    return dir;
}

void writeResource(const std::string& rel, std::string_view text) {
    const std::filesystem::path p = std::filesystem::path(world()) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz: property violated: %s\n", what);
    std::abort();
}

}  // namespace fuzz
