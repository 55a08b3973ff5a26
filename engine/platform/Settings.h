#pragma once
// The one settings tree of the program: "config/settings.json" under the resource folder
// (shipped defaults, no secrets), overlaid by an optional local file (never committed) and
// then by command-line flags. Keys are dotted paths into the JSON tree
// ("network.connectTimeoutSeconds"); a number in a path indexes an array
// ("recommendedApps.china.0.url").
//
// Setting values are never logged. Keys marked secret are never shown at all: `displayValue`
// gives a mask for them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Settings {
public:
    // Environment variable naming the local overlay file.
    static constexpr const char* kLocalFileEnv = "CHATSTORY_SETTINGS";

    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Drops everything (the secret list stays).
    void clear();
    // Replaces the tree by the JSON object in `json`. False (tree unchanged) on a parse error
    // or when the document is not an object.
    bool loadJson(std::string_view json);
    // Merges the JSON object in `json` over the tree: objects merge member by member, every
    // other value (arrays included) replaces what was there.
    bool overlayJson(std::string_view json);
    // The same from files. A missing or unreadable file gives false and leaves the tree as it was.
    bool loadFile(const std::string& path);
    bool overlayFile(const std::string& path);

    // The standard start-up sequence: defaults from <resourceDir>/config/settings.json, then
    // the local file named by "--settings FILE" or by $CHATSTORY_SETTINGS, then the flags:
    //   --set KEY=VALUE   (VALUE read as JSON when it parses, else as text)
    //   --data-dir DIR    (storage.writableFolder)
    // Flags this class does not know are left for the caller. Returns false when a file named
    // explicitly could not be read.
    bool loadStandard(const std::string& resourceDir, const std::vector<std::string>& args);

    // Sets one value; VALUE as in --set. Intermediate objects are created as needed.
    void set(std::string_view key, std::string_view value);
    void setString(std::string_view key, std::string_view value);
    void setInt(std::string_view key, int64_t value);
    void setDouble(std::string_view key, double value);
    void setBool(std::string_view key, bool value);
    void remove(std::string_view key);

    bool has(std::string_view key) const;
    // Typed reads: the default when the key is absent or holds another kind of value.
    // Numbers convert between int and double; nothing converts from or to text.
    std::string getString(std::string_view key, std::string_view def = {}) const;
    int64_t getInt(std::string_view key, int64_t def = 0) const;
    double getDouble(std::string_view key, double def = 0) const;
    bool getBool(std::string_view key, bool def = false) const;
    // Length of the array at `key` (0 when absent or not an array).
    size_t arraySize(std::string_view key) const;
    // Member names of the object at `key` in file order (empty when absent or not an object).
    std::vector<std::string> memberNames(std::string_view key) const;
    // The JSON text of the value at `key` ("" when absent).
    std::string getJson(std::string_view key) const;

    // Secret keys: the key itself and everything under it. Defaults: the store key, the
    // registration credential, the attribution developer key, the advertising id.
    void markSecret(std::string_view key);
    bool isSecret(std::string_view key) const;
    // What may appear in a diagnostic: "(secret)" for secret keys, "(unset)" when absent,
    // "(set)" otherwise: values themselves are never shown.
    std::string displayValue(std::string_view key) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// The process-wide settings. Never null; the default starts empty (the application loads it).
Settings& settings();
// Replaces the process-wide settings; the caller keeps ownership. nullptr restores the default.
void setSettings(Settings* settings);

}  // namespace engine
