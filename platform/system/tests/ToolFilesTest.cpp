// What a tool reads is bounded by what it can hold: the format's limit and
// the memory free to hold it, a pipe as well as a file; a pipe, whose size
// nobody knows, by half of what is free as it grows.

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
  const struct {
    const char* name;
    bool pipe;
    std::uint64_t bytes, limit, memory;
    std::string says;  // empty: read whole
  } cases[] = {
      {"a file beyond the memory", false, 2 * kMiB, UINT64_MAX, kMiB,
       "larger than the 1048576 bytes of memory free to hold it"},
      {"a pipe beyond half of the memory", true, 3 * kMiB, UINT64_MAX, kMiB,
       "larger than 524288 bytes, half of the memory free to hold it"},
      {"a pipe beyond the format", true, 3 * kMiB, kMiB, 2 * kMiB,
       "larger than 1048576 bytes, more than the format can hold"},
      {"a pipe within both", true, kMiB / 2, kMiB, kMiB, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZeroPipe pipe(c.bytes);
    const std::string path = c.pipe ? pipe.Path() : file;
    GrowingBuffer bytes;
    std::string error;
    const bool read = ReadToolInput(path, &bytes, &error, c.limit, [&] { return c.memory; });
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
// does is held whole, within the bounds, for the reader to read.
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
    ASSERT_TRUE(input.Held());
    EXPECT_EQ(input.Path(), path);
    const std::string bytes(input.Bytes().begin(), input.Bytes().end());
    EXPECT_EQ(bytes.size(), c.bytes);
    EXPECT_EQ(bytes.substr(0, 4), c.head);
  }
}

// What is free is asked again as a pipe grows, not once before it is read:
// while the pipe is held, what it holds is no longer free (and other
// programs may take more), so a pipe that half of the memory free at the
// start would hold is refused once it needs more room than half of what
// is left.
TEST(ToolFiles, APipeIsBoundedByHalfOfTheMemoryFreeAsItGrows) {
  constexpr std::uint64_t kFree = 48 * kMiB;
  const struct {
    const char* name;
    bool heldCountsAsUsed;
    bool read;
  } cases[] = {
      {"free memory that stays as it was", false, true},
      {"free memory that the pipe takes as it grows", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZeroPipe pipe(20 * kMiB);
    GrowingBuffer bytes;
    int asked = 0;
    std::uint64_t mostHeld = 0;
    const FreeMemory memory = [&] {
      ++asked;
      mostHeld = std::max<std::uint64_t>(mostHeld, bytes.size());
      return kFree - (c.heldCountsAsUsed ? bytes.size() : 0);
    };
    std::string error;
    const bool read = ReadToolInput(pipe.Path(), &bytes, &error, UINT64_MAX, memory);
    EXPECT_GT(asked, 2);
    if (c.read) {
      EXPECT_TRUE(read) << error;
      EXPECT_EQ(bytes.size(), 20 * kMiB);
      continue;
    }
    EXPECT_FALSE(read);
    EXPECT_TRUE(bytes.empty());
    const std::string prefix = "cannot read " + pipe.Path() + ": larger than ";
    ASSERT_EQ(error.rfind(prefix, 0), 0u) << error;
    const std::uint64_t most = std::stoull(error.substr(prefix.size()));
    EXPECT_EQ(error, prefix + std::to_string(most) + " bytes, half of the memory free to hold it");
    EXPECT_EQ(most, (kFree - mostHeld) / 2);
    EXPECT_LT(most, kFree / 2);
  }
}

// The bytes held of a pipe are the process's own anonymous memory: they
// count in its resident size as they are held, and none of them is shared
// memory (a file in memory would be counted as the machine's, not this
// process's, and memory running out would end other programs for it).
TEST(ToolFiles, APipeIsHeldInTheProcesssOwnMemory) {
  const auto status = [](const std::string& name) -> std::uint64_t {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind(name + ":", 0) == 0) return std::stoull(line.substr(name.size() + 1)) * 1024;
    }
    return 0;
  };
  ZeroPipe pipe(64 * kMiB);
  const std::uint64_t anonymous = status("RssAnon"), shared = status("RssShmem");
  GrowingBuffer bytes;
  std::string error;
  ASSERT_TRUE(ReadToolInput(pipe.Path(), &bytes, &error)) << error;
  EXPECT_GE(status("RssAnon"), anonymous + 64 * kMiB);
  EXPECT_EQ(status("RssShmem"), shared);
  bytes.Clear();
  EXPECT_LT(status("RssAnon"), anonymous + 16 * kMiB);
}

}  // namespace
