// The desktop program. Until the engine core lands it only parses its flags and exits.
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            engine::log("usage: chatstory [--headless] [--frames N] [--screenshot FILE]");
            return 0;
        }
    }
    return 0;
}
