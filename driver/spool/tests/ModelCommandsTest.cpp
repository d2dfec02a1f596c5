// The model's command packets built from section "ModelDependentCommand" of
// the driver data file.

#include <gtest/gtest.h>

#include "driver/spool/driverdata/SplModelCommands.h"
#include "driver/spool/driverdata/SplStrings.h"
#include "driver/spool/tests/HookJob.h"
#include "platform/base/types/ByteOrder.h"

namespace {

// `lines` is the text of the data file's section, and `result` is what the build must answer along
// with the packets.
struct PacketCase {
  const char* name;
  std::string lines;
  Bytes packets;  // empty: nothing to send
  int result;
};

// Builds the commands in a job of its own. `prepare` runs after the job record, so it can
// overwrite what the record filled in. On failure the returned bytes are empty, but `size` keeps
// what the build reported, which may be the room it needed.
Bytes Build(SpoolTestMachine& machine, const std::string& lines, const WCHAR* baseKey, DWORD capacity, int* result,
            DWORD* size, const std::function<void(SplJobContext*)>& prepare = nullptr) {
  machine.SetModelCommands(lines);
  HookJob job(machine);
  EXPECT_TRUE(job.Start());
  EXPECT_TRUE(job.JobRecord(TestSettings{}));
  if (prepare) prepare(job.Job());
  Bytes buffer(capacity, 0);
  *result = SplBuildModelCommands(job.Job(), baseKey, buffer.data(), capacity, size);
  buffer.resize(*result ? *size : 0);
  job.End();
  return buffer;
}

TEST(ModelCommands, EachValueGivesItsPacket) {
  // PrePrint2 is missing in the third case, so PrePrint3 is not reached. An unknown letter fails
  // the whole build, even though the key before it was good. In the name packet, 14 is the three
  // zero bytes after the length plus the ten characters of "Disc label" and their closing zero.
  const PacketCase cases[] = {
      {"hexadecimal digit pairs", "PrePrint0=C1B40\n", {0x1B, 0x40}, 1},
      {"an odd last digit is dropped", "PrePrint0=C1B4\n", {0x1B}, 1},
      {"successors up to the first missing key", "PrePrint0=C01\nPrePrint1=C02\nPrePrint3=C03\n", {0x01, 0x02}, 1},
      {"the document name", "PrePrint0=D\n", {'J', 'S', 14, 0, 0, 0, 0, 'D', 'i', 's', 'c', ' ', 'l', 'a', 'b', 'e', 'l', 0}, 1},
      {"an unknown letter drops the key", "PrePrint0=C01\nPrePrint1=Z\n", {}, 0},
      {"no key", "", {}, 0},
  };
  for (const PacketCase& c : cases) {
    SCOPED_TRACE(c.name);
    SpoolTestMachine machine;
    int result = -1;
    DWORD size = 0;
    EXPECT_EQ(Build(machine, c.lines, u"PrePrint0", 475, &result, &size), c.packets);
    EXPECT_EQ(result, c.result);
  }
}

TEST(ModelCommands, APacketLargerThanTheFirstBufferIsSentFromASecondBuildOfTheExactSize) {
  SpoolTestMachine machine;
  int result = -1;
  DWORD size = 0;
  // With 475 bytes of room the build fails but reports the full size: 1 byte for the first key and
  // 16384 for the second.
  Build(machine, "PrePrint0=C01\nPrePrint1=Y\n", u"PrePrint0", 475, &result, &size);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(size, 1u + 16384u);
  // The reported size is passed by value as the new capacity, so the second build has exactly the
  // room it needs. The first and last byte show that both packets are complete.
  const Bytes exact = Build(machine, "PrePrint0=C01\nPrePrint1=Y\n", u"PrePrint0", size, &result, &size);
  EXPECT_EQ(result, 1);
  ASSERT_EQ(exact.size(), 16385u);
  EXPECT_EQ(exact[0], 0x01);
  EXPECT_EQ(exact[16384], 0x11);
}

TEST(ModelCommands, NamesAreTextOfTheCodePageAndAnEmptyMachineNameSendsNothing) {
  SpoolTestMachine machine;
  int result = -1;
  DWORD size = 0;
  const Bytes document = Build(machine, "PrePrint0=D\n", u"PrePrint0", 475, &result, &size, [](SplJobContext* job) {
    SplStoreWide(job->jobDataBlock.documentName, kPathChars, u"Caf\u00E9 \u20AC");
  });
  // In Windows-1252 the accented letter is the single byte 0xE9 and the euro sign 0x80. The length
  // is 3 + 6 characters + the closing zero = 10, so it counts converted bytes and not UTF-16
  // units.
  EXPECT_EQ(document, (Bytes{'J', 'S', 10, 0, 0, 0, 0, 'C', 'a', 'f', 0xE9, ' ', 0x80, 0}));
  const Bytes machineName = Build(machine, "PrePrint0=O\n", u"PrePrint0", 475, &result, &size, [](SplJobContext* job) {
    SplStoreWide(job->jobDataBlock.machineName, kPathChars, u"");
  });
  // An empty name is a success with a size of 0, unlike an unknown key letter, which answers 0.
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(machineName.empty());
}

TEST(ModelCommands, AJobHeaderCarriesTheHostIdentityAndTellsTheMeterTheSame) {
  SpoolTestMachine machine;
  int result = -1;
  DWORD size = 0;
  DWORD jobId = 0;
  HostRecord host{};
  // The job id and host record are copied out here because Build closes its job before it returns,
  // and the expected bytes depend on both.
  const Bytes header = Build(machine, "PrePrintJH0=H\n", u"PrePrintJH0", 475, &result, &size, [&](SplJobContext* job) {
    jobId = job->jobId;
    EXPECT_EQ(SplFindJobHeaderKind(job), 1);
    EXPECT_TRUE(SplGetHostIdentity(job, &host));
  });
  ASSERT_EQ(result, 1);
  // Guards the fixed part read below: the host's kind at offset 5 and the job id in bytes 6 to 9.
  // The host's own data starts at 10, so the whole header is 10 bytes plus the length of that
  // data.
  ASSERT_GE(header.size(), 10u);
  EXPECT_EQ(header[0], 'J');
  EXPECT_EQ(header[5], host.kind);
  EXPECT_EQ(LoadLE32(header.data() + 6), jobId);
  EXPECT_EQ(header.size(), 10u + host.length);
  EXPECT_TRUE(std::equal(host.data, host.data + host.length, header.begin() + 10));
}

}  // namespace
