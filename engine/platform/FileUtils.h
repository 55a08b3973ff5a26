#pragma once
// Resource files and the writable folder.
//
// Resource names are relative paths looked up through the search paths in order. A name that
// is absolute or has a ".." component is refused (treated as missing), so a name built from
// stored or script text can never leave the resource roots.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileUtils {
public:
    FileUtils();

    // Search paths. A relative search path is taken relative to the resource root (default:
    // the working directory). Stored with a trailing '/'.
    void addSearchPath(const std::string& path);
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const { return _root; }
    // Changes whenever the search paths or the root of any instance change, or the process-wide
    // instance is replaced: caches of what a name resolved to are valid while it stays the same.
    static uint64_t lookupGeneration();

    // True when `name` is a relative path without "." or ".." tricks that could escape a root.
    static bool isSafeResourceName(std::string_view name);

    // The full path of the first search path holding a regular file `name`; "" when there is
    // none or the name is refused.
    std::string fullPathFor(std::string_view name) const;
    bool isFileExist(std::string_view name) const;
    // Whole-file reads through the search paths. False when missing, refused or unreadable.
    bool getDataFromFile(std::string_view name, std::string& bytes) const;
    // The text of the file, "" when it cannot be read.
    std::string getStringFromFile(std::string_view name) const;

    // The writable folder, with a trailing '/', created on first use. Taken from the setting
    // "storage.writableFolder" (flag --data-dir) unless set here; else the per-user data folder.
    std::string getWritablePath();
    void setWritablePath(const std::string& path);

    // Plain file helpers on real paths (not resource names).
    static bool readFile(const std::string& path, std::string& bytes);
    // Writes to "<path>.tmp", fsyncs it, renames it over `path` and fsyncs the folder.
    static bool writeFileAtomic(const std::string& path, std::string_view bytes);
    static bool isRegularFile(const std::string& path);
    static bool createDirectories(const std::string& path);

private:
    std::string resolveRoot(const std::string& path) const;

    std::string _root;
    std::vector<std::string> _searchPaths;
    std::string _writable;
};

// The process-wide file utilities. Never null.
FileUtils& fileUtils();
// Replaces the process-wide instance; the caller keeps ownership. nullptr restores the default.
void setFileUtils(FileUtils* f);

// One log line naming a resource file and what is wrong with it ("is missing", "does not
// parse: ..."): a resource that is asked for again and again is reported once per process.
void reportBadResource(const std::string& name, const std::string& problem);

}  // namespace engine
