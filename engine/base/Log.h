#pragma once
// The one logging function of the project. Outside text (names, scripts, replies) is always
// an argument, never the format.
#include <functional>
#include <string>

namespace engine {

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Where finished lines go (without a trailing newline). Default: stderr.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);  // an empty sink restores the default
void resetLogSink();

}  // namespace engine
