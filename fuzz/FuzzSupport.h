#pragma once
// Shared by the fuzz harnesses: a quiet headless world set up once per process (in-memory
// store, empty settings, a temporary resource folder, fixed font metrics) and a small reader
// that splits one input into the fields a harness needs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// Sets up the world on its first call; returns the temporary resource folder ("/" at the end).
const std::string& world();

// Writes `text` to `rel` under the resource folder.
void writeResource(const std::string& rel, std::string_view text);

class Input {
public:
    Input(const uint8_t* data, size_t size) : _s(reinterpret_cast<const char*>(data), size) {}
    // The text up to the next `sep` (or to the end), consumed with its separator.
    std::string field(char sep = '\n') {
        size_t at = _s.find(sep);
        std::string out(_s.substr(0, at));
        _s.remove_prefix(at == std::string_view::npos ? _s.size() : at + 1);
        return out;
    }
    uint8_t byte() {
        if (_s.empty()) return 0;
        uint8_t b = static_cast<uint8_t>(_s[0]);
        _s.remove_prefix(1);
        return b;
    }
    uint64_t u64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = (v << 8) | byte();
        return v;
    }
    std::string_view rest() const { return _s; }
    bool empty() const { return _s.empty(); }

private:
    std::string_view _s;
};

// Stops the process with a message when a promised property does not hold (a finding).
[[noreturn]] void fail(const char* what);
inline void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

}  // namespace fuzz
