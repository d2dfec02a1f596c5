// Built into every program and tool of the sanitizer build that is not a
// test or a fuzz target (those get the same settings from CTest's
// environment or their own support code): a tool the build runs, or a
// program started by hand, then reports leaks as the tests do. The leak
// suppressions of cmake/lsan.supp need whole stacks to find the frames
// they name inside system libraries built without frame pointers, and the
// leak check must not read thread-local blocks by the runtime's guess
// (KAVELO_ASAN_TLS_OPTION, see cmake/KaveloBuildModes.cmake).

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

// Where /proc is not mounted (a container or a chroot without it), the
// runtime reads no options from the environment, which it reads through
// /proc, and its leak check, which finds the process's threads there, ends
// every program with a fatal error: a program runs without the leak check
// there.
extern "C" const char* __asan_default_options() {
  return access("/proc/self/task", R_OK) == 0 ? "fast_unwind_on_malloc=0:" KAVELO_ASAN_TLS_OPTION
                                               : "fast_unwind_on_malloc=0:" KAVELO_ASAN_TLS_OPTION ":detect_leaks=0";
}

// A tool the build runs says nothing of the leaks it was told to ignore.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

extern "C" const char* __lsan_default_suppressions() {
  static const std::string suppressions = [] {
    std::ifstream in(KAVELO_LSAN_SUPPRESSIONS);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  return suppressions.c_str();
}
