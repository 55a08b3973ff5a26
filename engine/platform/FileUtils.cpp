#include "engine/platform/FileUtils.h"

#include <SDL.h>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "engine/base/Log.h"
#include "engine/platform/Settings.h"

namespace engine {

namespace {
std::string withSlash(std::string p) {
    if (!p.empty() && p.back() != '/') p.push_back('/');
    return p;
}
}  // namespace

FileUtils::FileUtils() = default;

std::string FileUtils::resolveRoot(const std::string& path) const {
    if (path.empty() || path[0] == '/' || _root.empty()) return withSlash(path);
    return withSlash(withSlash(_root) + path);
}

namespace {
std::atomic<uint64_t> gLookupGeneration{1};
void lookupChanged() { gLookupGeneration.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

uint64_t FileUtils::lookupGeneration() { return gLookupGeneration.load(std::memory_order_relaxed); }

void FileUtils::addSearchPath(const std::string& path) {
    _searchPaths.push_back(resolveRoot(path));
    lookupChanged();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths.clear();
    lookupChanged();
    for (const auto& p : paths) addSearchPath(p);
}

void FileUtils::setResourceRoot(const std::string& root) {
    _root = root;
    lookupChanged();
}

bool FileUtils::isSafeResourceName(std::string_view name) {
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string_view::npos) slash = name.size();
        std::string_view part = name.substr(start, slash - start);
        if (part == "..") return false;
        start = slash + 1;
    }
    return true;
}

bool FileUtils::isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FileUtils::fullPathFor(std::string_view name) const {
    if (!isSafeResourceName(name)) return std::string();
    for (const auto& dir : _searchPaths) {
        std::string full = dir;
        full.append(name);
        if (isRegularFile(full)) return full;
    }
    return std::string();
}

bool FileUtils::isFileExist(std::string_view name) const { return !fullPathFor(name).empty(); }

bool FileUtils::readFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) bytes.clear();
    return ok;
}

bool FileUtils::getDataFromFile(std::string_view name, std::string& bytes) const {
    bytes.clear();
    std::string full = fullPathFor(name);
    if (full.empty()) return false;
    return readFile(full, bytes);
}

std::string FileUtils::getStringFromFile(std::string_view name) const {
    std::string text;
    getDataFromFile(name, text);
    return text;
}

bool FileUtils::createDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::string cur;
    size_t start = 0;
    while (start < path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        cur = path.substr(0, slash);
        if (!cur.empty() && ::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
        start = slash + 1;
    }
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FileUtils::getWritablePath() {
    if (_writable.empty()) {
        std::string fromSetting = settings().getString("storage.writableFolder");
        if (!fromSetting.empty()) {
            _writable = withSlash(fromSetting);
        } else if (char* pref = SDL_GetPrefPath("talvenorplay", "chatstory")) {
            _writable = withSlash(pref);
            SDL_free(pref);
        } else {
            _writable = "./";
        }
        if (!createDirectories(_writable)) engine::log("files: cannot create the writable folder");
    }
    return _writable;
}

void FileUtils::setWritablePath(const std::string& path) {
    _writable = path.empty() ? std::string() : withSlash(path);
    if (!_writable.empty() && !createDirectories(_writable)) engine::log("files: cannot create the writable folder");
}

bool FileUtils::writeFileAtomic(const std::string& path, std::string_view bytes) {
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

namespace {
FileUtils*& currentFileUtils() {
    static FileUtils* current = nullptr;
    return current;
}
}  // namespace

FileUtils& fileUtils() {
    static FileUtils defaultInstance;
    FileUtils* f = currentFileUtils();
    return f ? *f : defaultInstance;
}

void setFileUtils(FileUtils* f) {
    currentFileUtils() = f;
    lookupChanged();
}

void reportBadResource(const std::string& name, const std::string& problem) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!reported.insert(name + '\n' + problem).second) return;
    }
    engine::log("resources: %s %s", name.c_str(), problem.c_str());
}

}  // namespace engine
