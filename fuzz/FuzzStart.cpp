// The start of every target, compiled into each with the file names of the
// modules it loads by name (KAVELO_FUZZ_MODULES, separated by ':'): before
// the first input the target's private folders are made and each of those
// modules must be found, or the run stops with the reason. A reader whose
// module is missing fails every input cleanly, which would pass for a run
// that found nothing.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** argv) {
  try {
    FuzzFolder();
    for (std::string_view rest = KAVELO_FUZZ_MODULES; !rest.empty();) {
      const std::size_t colon = rest.find(':');
      if (colon != 0) FuzzModule(std::string(rest.substr(0, colon)));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", (*argv)[0], e.what());
    std::exit(1);
  }
  return 0;
}
