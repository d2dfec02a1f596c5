// What a tool reads is bounded by what it can hold: the format's limit and
// the memory free to hold it, a pipe as well as a file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "platform/system/files/ToolFiles.h"
#include "testing/CountingPipe.h"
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

// A reader of its own looks at a pipe's first bytes before the rest is
// read: one that does not start as its format is refused at once, in the
// format's words, having given little more than the pipe holds; one that
// does is read whole, within the bounds, into a copy the reader opens by
// name.
TEST(ToolFiles, APipeForAReaderOfItsOwnIsLookedAtByItsFirstBytes) {
  const ToolInputFormat format{4,
                               [](std::span<const std::uint8_t> head) {
                                 return head.size() == 4 && std::equal(head.begin(), head.end(), "RIFF");
                               },
                               "not a RIFF file"};
  const struct {
    const char* name;
    std::string head;
    std::uint64_t bytes, limit;
    std::string says;  // empty: read whole
    std::uint64_t mostTaken;
  } cases[] = {
      {"zeros", "", 64 * kMiB, UINT64_MAX, "not a RIFF file", kMiB},
      {"a pipe shorter than the start", "RIF", 3, UINT64_MAX, "not a RIFF file", 3},
      {"a pipe that starts as the format", "RIFF", kMiB, UINT64_MAX, "", kMiB},
      {"one that passes the bound", "RIFF", 64 * kMiB, kMiB,
       "larger than 1048576 bytes, more than the format can hold", 3 * kMiB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::CountingPipe pipe(c.head, c.bytes);
    const std::string path = pipe.Path();
    NamedToolInput input;
    std::string error;
    const bool opened = input.Open(path, format, &error, c.limit);
    EXPECT_LE(pipe.Taken(), c.mostTaken);
    if (!c.says.empty()) {
      EXPECT_FALSE(opened);
      EXPECT_EQ(error, "cannot read " + path + ": " + c.says);
      continue;
    }
    ASSERT_TRUE(opened) << error;
    std::ifstream copy(input.Path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(copy)), {});
    EXPECT_EQ(bytes.size(), c.bytes);
    EXPECT_EQ(bytes.substr(0, 4), c.head);
  }
}

}  // namespace
