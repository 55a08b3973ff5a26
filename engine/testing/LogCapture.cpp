#include "engine/testing/LogCapture.h"

#include <cstdio>

#include "engine/base/Log.h"

namespace engine {

LogCapture::LogCapture(bool echo) : _echo(echo) {
    setLogSink([this](const std::string& line) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _lines.push_back(line);
        }
        if (_echo) std::fprintf(stderr, "%s\n", line.c_str());
    });
}

LogCapture::~LogCapture() { resetLogSink(); }

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _lines;
}

bool LogCapture::contains(const std::string& substring) const { return count(substring) > 0; }

size_t LogCapture::count(const std::string& substring) const {
    std::lock_guard<std::mutex> lock(_mutex);
    size_t n = 0;
    for (const auto& l : _lines)
        if (l.find(substring) != std::string::npos) ++n;
    return n;
}

std::string LogCapture::text() const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::string out;
    for (const auto& l : _lines) {
        out += l;
        out += '\n';
    }
    return out;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _lines.clear();
}

}  // namespace engine
