/*
 * Drives the buffered output stream through three destinations: a recording callback, a real
 * printer job and capture files on disk. The callback tests write, flush, then compare the blocks
 * the writer received with the stream's own fields, since bytes may sit in the buffer until a
 * flush, a later write or the close pushes them out. The printer tests need a document started
 * before the stream sends anything, and ended before the port data is read. The table-driven tests
 * cover two helpers that need no stream at all.
 */
#include "driver/gfx/stream/OutputStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/gfx/stream/CaptureFile.h"
#include "driver/gfx/tests/TestPrinter.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"

namespace {

namespace fs = std::filesystem;

// Small enough to cross in one call: the tests derive their lengths from it, so 63 bytes stay
// buffered while 128 exceed the buffer.
constexpr DWORD kCapacity = 64;

// A writer that keeps every block it is given, takes at most `take` bytes
// of each (all when 0) and can be told to fail.
struct Sink {
  std::vector<std::vector<BYTE>> blocks;
  DWORD take = 0;
  bool fail = false;
  // Unlike fail, this reports success with zero bytes written, the answer that could keep a retry
  // loop spinning.
  bool takeNothing = false;
  // What a failure says, and where.
  DWORD error = ERROR_SUCCESS;
  std::string place;

  // The context is cast without a check, so writerContext must point at a live Sink before the
  // stream first sends anything.
  static BOOL Write(void* context, const BYTE* bytes, DWORD length, DWORD* written) {
    auto* sink = static_cast<Sink*>(context);
    if (sink->fail) {
      // With error left at ERROR_SUCCESS the writer fails without giving a reason, which the
      // broken-stream test uses for its second stream.
      SetLastErrorAt(sink->error, sink->place);
      return FALSE;
    }
    // takeNothing wins over take. With take at 10, a request for 25 bytes accepts 10, the next one
    // for 15 accepts 10, and the last accepts 5.
    const DWORD taken = sink->takeNothing ? 0 : sink->take ? std::min(sink->take, length) : length;
    // Records only the accepted bytes, and does so even when there are none, so the number of
    // blocks equals the number of calls that did not fail.
    sink->blocks.emplace_back(bytes, bytes + taken);
    *written = taken;
    return TRUE;
  }
};

class OutputStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handle is a mere non-null value: output goes to Sink::Write, and the callback never
    // touches a printer.
    const OstCreateParams params{0, reinterpret_cast<HANDLE>(1), Sink::Write, nullptr, kCapacity};
    ASSERT_EQ(OstCreate(&params, &m_stream), kOstOk);
    m_stream->writerContext = &m_sink;
  }
  void TearDown() override {
    // A test that closes the stream itself must set m_stream to null, or it would be closed a
    // second time here.
    if (m_stream) OstClose(m_stream);
  }
  // Consecutive values make lost, repeated or reordered bytes show up in a comparison; they wrap
  // after 255.
  std::vector<BYTE> Bytes(std::size_t count, BYTE first = 0) {
    std::vector<BYTE> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<BYTE>(first + i);
    return bytes;
  }

  Sink m_sink;
  OutputStream* m_stream = nullptr;
};

TEST_F(OutputStreamTest, ABufferOneShortOfFullStaysUntilTheNextWrite) {
  const auto first = Bytes(kCapacity - 1);
  ASSERT_EQ(OstWrite(m_stream, first.data(), kCapacity - 1), 1u);
  EXPECT_TRUE(m_sink.blocks.empty());
  const BYTE one = 0x55;
  // 63 + 1 would bring the buffer to exactly its 64 bytes, and that already sends the 63 waiting
  // ones first. The new byte then sits alone in the buffer, hence used is 1.
  ASSERT_EQ(OstWrite(m_stream, &one, 1), 1u);
  ASSERT_EQ(m_sink.blocks.size(), 1u);
  EXPECT_EQ(m_sink.blocks[0], first);
  EXPECT_EQ(m_stream->used, 1u);
}

TEST_F(OutputStreamTest, AWriteLargerThanTheBufferGoesStraightOut) {
  const auto big = Bytes(2 * kCapacity);
  ASSERT_EQ(OstWrite(m_stream, big.data(), 2 * kCapacity), 1u);
  // One block of 128 bytes, not two of 64, shows that the data was not cut into buffer-sized
  // pieces.
  ASSERT_EQ(m_sink.blocks.size(), 1u);
  EXPECT_EQ(m_sink.blocks[0], big);
  EXPECT_EQ(m_stream->used, 0u);
}

TEST_F(OutputStreamTest, AWriterThatTakesPartOfABlockGetsTheRestInOrder) {
  m_sink.take = 10;
  const auto bytes = Bytes(25);
  ASSERT_EQ(OstWrite(m_stream, bytes.data(), 25), 1u);
  ASSERT_EQ(OstFlush(m_stream), 1u);
  std::vector<BYTE> joined;
  for (const auto& block : m_sink.blocks) joined.insert(joined.end(), block.begin(), block.end());
  EXPECT_EQ(joined, bytes);
  // The writer accepts 10, 10 and 5 bytes, so the flush has to call it three times, each time from
  // where the last call stopped.
  EXPECT_EQ(m_sink.blocks.size(), 3u);
}

TEST_F(OutputStreamTest, AWriterThatTakesNothingFailsTheStreamInsteadOfLooping) {
  m_sink.takeNothing = true;
  const auto bytes = Bytes(8);
  // This succeeds because 8 bytes only go into the buffer; the writer is first asked during the
  // flush.
  ASSERT_EQ(OstWrite(m_stream, bytes.data(), 8), 1u);
  EXPECT_EQ(OstFlush(m_stream), 0u);
  EXPECT_EQ(m_sink.blocks.size(), 1u);
  EXPECT_EQ(m_stream->flags & kOstHealthy, 0u);
  // The writer would accept data again from here on, so the refusals below come from the stream's
  // cleared healthy flag and not from the callback.
  m_sink.takeNothing = false;
  EXPECT_EQ(OstWrite(m_stream, bytes.data(), 8), 0u);
  EXPECT_EQ(OstBeginUnit(m_stream), kOstFailed);
  // 192 bytes do not fit the buffer, so this checks that the path for large writes refuses a
  // broken stream as well.
  const auto big = Bytes(3 * kCapacity);
  EXPECT_EQ(OstWrite(m_stream, big.data(), 3 * kCapacity), 0u);
}

TEST_F(OutputStreamTest, ClosingAStreamWhoseLastFlushFailsReportsFailure) {
  const auto bytes = Bytes(8);
  ASSERT_EQ(OstWrite(m_stream, bytes.data(), 8), 1u);
  m_sink.fail = true;
  EXPECT_EQ(OstClose(m_stream), kOstFailed);
  // The stream counts as gone even though the close reported failure, so TearDown must not see it
  // again.
  m_stream = nullptr;
}

// A stream that broke keeps why, for its owner to tell: the first
// failure's error and place (a writer that says nothing is a write fault).
TEST_F(OutputStreamTest, ABrokenStreamKeepsTheErrorAndPlaceOfItsFirstFailure) {
  std::string place;
  EXPECT_EQ(OstFailure(m_stream, &place), ERROR_SUCCESS);
  const auto bytes = Bytes(8);
  ASSERT_EQ(OstWrite(m_stream, bytes.data(), 8), 1u);
  m_sink.fail = true;
  m_sink.error = ERROR_DISK_FULL;
  m_sink.place = "/var/spool/printers";
  EXPECT_EQ(OstFlush(m_stream), 0u);
  EXPECT_EQ(OstFailure(m_stream, &place), ERROR_DISK_FULL);
  EXPECT_EQ(place, "/var/spool/printers");
  // A second stream with its own Sink is needed because the first one has already broken and keeps
  // its recorded failure.
  OutputStream* silent = nullptr;
  const OstCreateParams params{0, reinterpret_cast<HANDLE>(1), Sink::Write, nullptr, kCapacity};
  ASSERT_EQ(OstCreate(&params, &silent), kOstOk);
  Sink quiet;
  quiet.fail = true;
  silent->writerContext = &quiet;
  EXPECT_EQ(OstWrite(silent, bytes.data(), 8), 1u);
  EXPECT_EQ(OstFlush(silent), 0u);
  EXPECT_EQ(OstFailure(silent, &place), ERROR_WRITE_FAULT);
  EXPECT_EQ(place, "");
  OstClose(silent);
}

TEST_F(OutputStreamTest, UnitsOpenOnceAndFlushWhenTheyEnd) {
  EXPECT_EQ(OstEndUnit(m_stream), kOstFailed);
  EXPECT_EQ(OstBeginUnit(m_stream), kOstOk);
  EXPECT_EQ(OstBeginUnit(m_stream), kOstFailed);
  OstWriteString(m_stream, "unit");
  // Moving to the next unit sends the buffered text, giving the one block, and leaves a unit open,
  // which is why the OstEndUnit below succeeds where the one at the start failed.
  EXPECT_EQ(OstNextUnit(m_stream), kOstOk);
  ASSERT_EQ(m_sink.blocks.size(), 1u);
  EXPECT_EQ(OstEndUnit(m_stream), kOstOk);
  EXPECT_EQ(OstWriteString(m_stream, nullptr), 0u);
  EXPECT_EQ(OstWriteString(m_stream, ""), 1u);
}

TEST_F(OutputStreamTest, FormattedWritesFollowTheirDirectives) {
  // %ul is one directive, its l is not printed, and %l stands alone for a signed long. The unknown
  // %q prints nothing and uses up no argument, so the null pointer belongs to the %s after it,
  // which prints nothing either, and 1234 reaches %T as 1.23.
  ASSERT_EQ(OstPrintf(m_stream, "%d|%u|%ul|%l|%s|%c|%%|%q|%s|%T", -5, 65535, 4000000000u, -70000, "ab", 'Z',
                      static_cast<const char*>(nullptr), 1234),
            1u);
  ASSERT_EQ(OstFlush(m_stream), 1u);
  ASSERT_EQ(m_sink.blocks.size(), 1u);
  EXPECT_EQ(std::string(m_sink.blocks[0].begin(), m_sink.blocks[0].end()), "-5|65535|4000000000|-70000|ab|Z|%|||1.23");
}

struct ThousandthsCase {
  LONG amount;
  const char* text;
};
class ThousandthsTest : public ::testing::TestWithParam<ThousandthsCase> {};
TEST_P(ThousandthsTest, PrintsHundredthsWithoutTrailingZeros) {
  EXPECT_EQ(OstThousandths(GetParam().amount), GetParam().text);
}
// Amounts round to hundredths, halves away from zero, before zeros are dropped: 1005 gives 1.01,
// while 1996 rounds to 2.00 and prints as 2. A value below one has no leading zero, so 250 is .25.
INSTANTIATE_TEST_SUITE_P(Amounts, ThousandthsTest,
                         ::testing::Values(ThousandthsCase{1500, "1.5"}, ThousandthsCase{1234, "1.23"},
                                           ThousandthsCase{-2000, "-2"}, ThousandthsCase{250, ".25"},
                                           ThousandthsCase{1996, "2"}, ThousandthsCase{0, "0"},
                                           ThousandthsCase{1005, "1.01"}, ThousandthsCase{-1250, "-1.25"}));

struct NameCase {
  const char16_t* base;
  DWORD count;
  const char16_t* name;
};
class ContinuationNameTest : public ::testing::TestWithParam<NameCase> {};
TEST_P(ContinuationNameTest, CutsAtTheLastDotOfTheFileName) {
  EXPECT_EQ(OstContinuationName(GetParam().base, GetParam().count), GetParam().name);
}
// The number goes in front of the new .tmp ending, which replaces only what follows the last dot:
// cap.v1.prn with 3 becomes cap.v13.tmp. A dot in a folder name does not count, so
// /home/a.b/capture keeps its folder, and a name without a dot is simply extended.
INSTANTIATE_TEST_SUITE_P(
    Names, ContinuationNameTest,
    ::testing::Values(NameCase{u"/var/spool/raw.prn", 1, u"/var/spool/raw1.tmp"},
                      NameCase{u"/home/a.b/capture", 2, u"/home/a.b/capture2.tmp"},
                      NameCase{u"/home/a.b/cap.v1.prn", 3, u"/home/a.b/cap.v13.tmp"},
                      NameCase{u"raw", 12, u"raw12.tmp"}));

// A printer of the store on a file port, whose job receives what the stream
// sends to the printer.
class PrinterStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_printer.Install();
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"stream"), nullptr, nullptr};
    // Writing to a printer handle requires a started document, so this must come before any stream
    // sends data.
    ASSERT_NE(StartDocPrinterW(m_printer.Handle(), 1, reinterpret_cast<BYTE*>(&doc)), 0u);
  }
  // Ends the document before reading the port, so it can be called once per started document.
  std::string Delivered() {
    EXPECT_TRUE(EndDocPrinter(m_printer.Handle()));
    return m_printer.PortData();
  }
  CTestPrinter m_printer;
};

TEST_F(PrinterStreamTest, FramedOutputSendsOnlyTheFrameDataAndCarriesACutFrame) {
  const OstCreateParams params{kOstCreateFramed | kOstCreatePrinter, m_printer.Handle(), nullptr, nullptr, kCapacity};
  OutputStream* stream = nullptr;
  ASSERT_EQ(OstCreate(&params, &stream), kOstOk);
  // Each frame is a little-endian length word and its data: 3 with abc, then two zero words that
  // act as filler, then a length of 2 whose data has not arrived.
  const BYTE block[] = {0x03, 0x00, 0x61, 0x62, 0x63, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00};
  DWORD written = 0;
  ASSERT_EQ(OstWriteOut(stream, block, sizeof(block), &written), 1u);
  // The count covers the length words and fillers too, not just the three bytes passed on.
  EXPECT_EQ(written, sizeof(block));
  EXPECT_EQ(stream->frameRemainder, 2u);
  // The first two bytes, de, complete the open frame; only then is 01 00 read as a length, for the
  // single byte f.
  const BYTE next[] = {0x64, 0x65, 0x01, 0x00, 0x66};
  ASSERT_EQ(OstWriteOut(stream, next, sizeof(next), &written), 1u);
  EXPECT_EQ(stream->frameRemainder, 0u);
  EXPECT_EQ(OstClose(stream), kOstOk);
  EXPECT_EQ(Delivered(), "abcdef");
}

// A block boundary may cut a frame anywhere: inside its length word (the
// low byte ends one block, the high byte starts the next), inside a filler,
// or inside its data.
TEST_F(PrinterStreamTest, FramesCutAnywhereByABlockBoundaryArriveWhole) {
  const std::vector<BYTE> frames = {0x02, 0x00, 'a', 'b', 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 'c', 'd', 'e'};
  for (std::size_t cut = 1; cut < frames.size(); ++cut) {
    // SetUp has already started the document for the first cut, and Delivered ends one in every
    // round.
    if (cut > 1) {  // each cut is a document of its own
      DOC_INFO_1W doc{const_cast<LPWSTR>(u"stream"), nullptr, nullptr};
      ASSERT_NE(StartDocPrinterW(m_printer.Handle(), 1, reinterpret_cast<BYTE*>(&doc)), 0u);
    }
    const OstCreateParams params{kOstCreateFramed | kOstCreatePrinter, m_printer.Handle(), nullptr, nullptr, kCapacity};
    OutputStream* stream = nullptr;
    ASSERT_EQ(OstCreate(&params, &stream), kOstOk);
    DWORD written = 0;
    ASSERT_EQ(OstWriteOut(stream, frames.data(), static_cast<DWORD>(cut), &written), 1u) << cut;
    ASSERT_EQ(OstWriteOut(stream, frames.data() + cut, static_cast<DWORD>(frames.size() - cut), &written), 1u) << cut;
    EXPECT_EQ(OstClose(stream), kOstOk) << cut;
    const std::string delivered = Delivered();
    // Only the last five bytes are compared, so port data ahead of them does not matter; this
    // check keeps the subtraction below from wrapping.
    ASSERT_GE(delivered.size(), 5u) << cut;
    EXPECT_EQ(delivered.substr(delivered.size() - 5), "abcde") << "cut after byte " << cut;
  }
}

TEST_F(PrinterStreamTest, PlainPrinterOutputSendsEveryByte) {
  // Without kOstCreateFramed the bytes are not read as length words, so text can be sent as it is.
  const OstCreateParams params{kOstCreatePrinter, m_printer.Handle(), nullptr, nullptr, kCapacity};
  OutputStream* stream = nullptr;
  ASSERT_EQ(OstCreate(&params, &stream), kOstOk);
  ASSERT_EQ(OstWriteString(stream, "plain "), 1u);
  ASSERT_EQ(OstPrintf(stream, "%u pages", 2), 1u);
  EXPECT_EQ(OstClose(stream), kOstOk);
  EXPECT_EQ(Delivered(), "plain 2 pages");
}

TEST(OutputStreamCreate, RefusesAStreamWithoutAPrinter) {
  const OstCreateParams params{0, nullptr, nullptr, nullptr, kCapacity};
  OutputStream* stream = reinterpret_cast<OutputStream*>(1);
  EXPECT_EQ(OstCreate(&params, &stream), kOstFailed);
  EXPECT_EQ(OstClose(nullptr), kOstFailed);
}

TEST(OutputStreamCapture, ACaptureRollsOverToAContinuationNamedInTheHead) {
  const fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "capture.d";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string first = (folder / "raw.prn").string();
  HANDLE file = CaptureFileCreate(first);
  ASSERT_NE(file, nullptr);
  // The head is 0xAB up to the name field and zero from there on, so a copied head and a filled-in
  // name can be told apart.
  std::vector<BYTE> head(kRawCaptureHeaderSize, 0xAB);
  std::fill(head.begin() + kRawCaptureNameOffset, head.end(), 0);
  ASSERT_TRUE(CaptureFileWriteAt(file, 0, head.data(), kRawCaptureHeaderSize));

  const OstCreateParams params{kOstCreateFramed, reinterpret_cast<HANDLE>(1), nullptr, nullptr, kCapacity};
  OutputStream* stream = nullptr;
  ASSERT_EQ(OstCreate(&params, &stream), kOstOk);
  // Both fields start on the same file; after the rollover only currentCapture moves on.
  stream->firstCapture = file;
  stream->currentCapture = file;
  const WString base = Utf8ToUtf16(first);
  std::copy(base.begin(), base.end(), stream->captureName);
  // Four bytes remain below the limit and eight are written, so the block does not fit. It goes
  // whole into the continuation, which is why captureSize ends at 8 and the first file gains no
  // data.
  stream->captureSize = kOstCaptureLimit - 4;  // as if nearly 64 MiB were captured
  ASSERT_EQ(OstWrite(stream, "12345678", 8), 1u);
  ASSERT_EQ(OstFlush(stream), 1u);
  EXPECT_EQ(stream->captureCount, 1u);
  EXPECT_EQ(stream->captureSize, 8u);
  // Fetched before the close because the test closes both capture handles itself, after the stream
  // is gone.
  HANDLE continuation = stream->currentCapture;
  EXPECT_NE(continuation, file);
  EXPECT_EQ(OstClose(stream), kOstOk);
  CaptureFileClose(continuation);
  CaptureFileClose(file);

  auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
  };
  const std::vector<BYTE> firstBytes = read(first);
  const std::string next = (folder / "raw1.tmp").string();
  ASSERT_EQ(firstBytes.size(), kRawCaptureHeaderSize);
  EXPECT_EQ(firstBytes[0], 0xAB);
  std::u16string named;
  // The name is stored as little-endian UTF-16 and ends at the first unit whose two bytes are both
  // zero.
  for (DWORD at = kRawCaptureNameOffset; firstBytes[at] || firstBytes[at + 1]; at += 2) {
    named.push_back(static_cast<char16_t>(firstBytes[at] | (firstBytes[at + 1] << 8)));
  }
  EXPECT_EQ(Utf16ToUtf8(named), next);
  const std::vector<BYTE> nextBytes = read(next);
  ASSERT_EQ(nextBytes.size(), kRawCaptureHeaderSize + 8);
  // The continuation starts with a copy of the first file's head, but its name field is zero
  // because no further file follows it.
  EXPECT_EQ(nextBytes[0], 0xAB);
  EXPECT_EQ(nextBytes[kRawCaptureNameOffset], 0);
  EXPECT_EQ(std::string(nextBytes.end() - 8, nextBytes.end()), "12345678");
}

}  // namespace
