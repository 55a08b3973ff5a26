#pragma once
// Collects engine::log lines while it lives (and lets them through to stderr when asked).
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy: lines may arrive from other threads.
    std::vector<std::string> lines() const;
    bool contains(const std::string& substring) const;
    size_t count(const std::string& substring) const;
    // Everything captured, one line each.
    std::string text() const;
    void clear();

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
    bool _echo;
};

}  // namespace engine
