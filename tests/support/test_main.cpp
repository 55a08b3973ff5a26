// Entry point of every test executable: a headless environment for SDL, and the
// sanitizer defaults, so that a test binary run by hand behaves as it does under CTest.
#include <cstdlib>

#include <gtest/gtest.h>

extern "C" {
// Leaks inside system libraries (fontconfig, SDL's drivers) are listed in lsan.supp.
const char* __lsan_default_options() { return "suppressions=" LSAN_SUPP_FILE ":print_suppressions=0"; }
const char* __asan_default_options() { return "detect_leaks=1:strict_string_checks=1"; }
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
}

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TEST_RESOURCE_DIR", TEST_RESOURCE_DIR_DEFAULT, 0);
    setenv("TEST_SOURCE_DIR", TEST_SOURCE_DIR_DEFAULT, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
