#pragma once
// A folder for what needs a short path wherever the checkout lies: a Unix
// socket's path holds at most 107 bytes, which a folder under the build's
// test output passes once the checkout is some 30 characters deep. The
// folder is made fresh and private (0700) under the system's temporary
// folder (/tmp, never $TMPDIR, which tests point into the test output),
// with a name of its own, and removed with its contents when the object
// goes.

#include <string_view>

#include "testing/TestOutput.h"

namespace testing_support {

class ShortFolder : public ScratchFolder {
 public:
  explicit ShortFolder(std::string_view prefix = "kavelo-test") : ScratchFolder(prefix, "/tmp") {}

  const char* c_str() const { return Path().c_str(); }
};

}  // namespace testing_support
