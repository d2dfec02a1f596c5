// What a tool reads is bounded by what it can hold: the format's limit and
// the memory free to hold it, a pipe as well as a file.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/files/ToolFiles.h"
#include "testing/TestOutput.h"

namespace {

constexpr std::uint64_t kMiB = 1 << 20;

// A pipe that gives `bytes` zero bytes, read by its /proc path.
class ZeroPipe {
 public:
  explicit ZeroPipe(std::uint64_t bytes) : m_pipe(popen(("head -c " + std::to_string(bytes) + " /dev/zero").c_str(), "r")) {}
  ~ZeroPipe() {
    if (m_pipe) pclose(m_pipe);
  }
  std::string Path() const { return "/proc/self/fd/" + std::to_string(fileno(m_pipe)); }

 private:
  FILE* m_pipe;
};

TEST(ToolFiles, AnInputLargerThanTheFormatOrTheMemoryIsRefusedFileAndPipeAlike) {
  testing_support::ScratchFolder scratch("tool-files");
  const std::string file = scratch.File("two-mib.bin");
  std::ofstream(file) << "x";
  std::filesystem::resize_file(file, 2 * kMiB);  // sparse: takes no room
  const std::string noMemory = "larger than the 1048576 bytes of memory free to hold it";
  const struct {
    const char* name;
    bool pipe;
    std::uint64_t bytes, limit, memory;
    std::string says;  // empty: read whole
  } cases[] = {
      {"a file beyond the memory", false, 2 * kMiB, UINT64_MAX, kMiB, noMemory},
      {"a pipe beyond the memory", true, 3 * kMiB, UINT64_MAX, kMiB, noMemory},
      {"a pipe beyond the format", true, 3 * kMiB, kMiB, 2 * kMiB,
       "larger than 1048576 bytes, more than the format can hold"},
      {"a pipe within both", true, kMiB / 2, kMiB, kMiB, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZeroPipe pipe(c.bytes);
    const std::string path = c.pipe ? pipe.Path() : file;
    std::vector<std::uint8_t> bytes;
    std::string error;
    const bool read = ReadToolInput(path, &bytes, &error, c.limit, c.memory);
    if (c.says.empty()) {
      EXPECT_TRUE(read) << error;
      EXPECT_EQ(bytes.size(), c.bytes);
      continue;
    }
    EXPECT_FALSE(read);
    EXPECT_EQ(error, "cannot read " + path + ": " + c.says);
    EXPECT_TRUE(bytes.empty());
  }
}

}  // namespace
