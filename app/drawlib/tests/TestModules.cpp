// The picture tests bind the image-loader modules built beside them: the
// module path is set before any test runs, so the first binding finds them.

#include <cstdlib>

namespace {

struct ModulePath {
  ModulePath() { setenv("KAVELO_MODULE_PATH", KAVELO_TEST_MODULE_PATH, 1); }
};

const ModulePath g_modulePath;

}  // namespace
