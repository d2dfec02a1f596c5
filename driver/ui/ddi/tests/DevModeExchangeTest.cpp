// The DEVMODE exchanged with applications and the spooler: document
// properties without UI, the copy out to DEVMODEs of other sizes, the
// spooler's conversion and the driver's default DEVMODE.

#include <gtest/gtest.h>

#include <algorithm>

#include "driver/ui/ddi/exports/DdiExports.h"
#include "driver/ui/ddi/exports/DevModeConversion.h"
#include "driver/ui/ddi/tests/DdiTestPrinter.h"
#include "platform/base/types/WinError.h"

namespace {

// Pushes DEVMODEs of several sizes and driver versions through the driver's entry points and
// checks the return value, the bytes written and the bytes that must stay as they were. Foreign
// builds the caller's side, while printer->DevMode() gives the driver's own 1016 bytes, 220 public
// and 796 private. Buffers are filled with a marker byte or padded, so that a write beyond the
// claimed size shows up. The fixture makes a new printer before each test, so settings changed in
// one test do not come from another.
class DevModeExchangeTest : public testing::Test {
 protected:
  void SetUp() override { printer = std::make_unique<DdiTestPrinter>(); }
  std::unique_ptr<DdiTestPrinter> printer;
};

// A caller's DEVMODE of another layout: its public part, its private bytes
// marked so that a copy out can be told apart.
Bytes Foreign(WORD size, WORD extra, WORD driverVersion, WORD specVersion = 0x400) {
  // Never shorter than the public fields set here, whatever it claims.
  Bytes dm(std::max<std::size_t>(static_cast<std::size_t>(size) + extra, 100), 0xEE);
  // The floor of 100 bytes matters here: a claim of 71 + 8 gives only 79 bytes, but dmCopies lies
  // at offset 86 and would be written past the end.
  auto* public_ = AsDevMode(dm);
  public_->dmSize = size;
  public_->dmDriverExtra = extra;
  public_->dmDriverVersion = driverVersion;
  public_->dmSpecVersion = specVersion;
  // dmFields names just the two members that carry values; orientation 2 and copies 3 are what the
  // tests look for after a merge.
  public_->dmFields = DM_ORIENTATION | DM_COPIES;
  public_->dmOrientation = 2;
  public_->dmCopies = 3;
  return dm;
}

TEST_F(DevModeExchangeTest, WithoutUiTheMergedSettingsGoToDevModesOfEverySize) {
  struct Case {
    const char* what;
    WORD inSize, inExtra, inDriver;
    WORD outSize, outSpec, outExtra;
    LONG result;
  };
  // Each input claims spec version 0x400, yet the expected one follows the public size: 0x401 at
  // 220, 0x320 at 188 and 0x400 at 156. Size and extra come back as the caller gave them.
  const Case cases[] = {
      {"the driver's own size", 220, 796, 0x510, 220, 0x401, 796, 1},
      {"a foreign size of 188", 188, 0, 0x510, 188, 0x320, 0, 1},
      {"a foreign size of 156", 156, 8, 0x510, 156, 0x400, 8, 1},
  };
  for (const Case& c : cases) {
    Bytes in = Foreign(c.inSize, c.inExtra, c.inDriver);
    // The spare 16 bytes keep the guard check in range: in the first case it reads index 220 + 796
    // = 1016, one past a driver DEVMODE.
    Bytes out(kDriverDevModeSize + 16, 0x55);
    // Only DM_COPY is set, and the input DEVMODE is still expected to be merged.
    DOCUMENTPROPERTYHEADER header{sizeof header, 0, printer->Handle(), nullptr, AsDevMode(in), AsDevMode(out), 0, DM_COPY};
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), c.result) << c.what;
    // cbOut reports the full driver size even when less is copied, as with the 188-byte caller.
    EXPECT_EQ(header.cbOut, kDriverDevModeSize);
    const DEVMODEW* result = AsDevMode(out);
    EXPECT_EQ(result->dmSize, c.outSize) << c.what;
    EXPECT_EQ(result->dmSpecVersion, c.outSpec) << c.what;
    EXPECT_EQ(result->dmDriverExtra, c.outExtra) << c.what;
    EXPECT_EQ(result->dmOrientation, 2) << c.what;  // merged from the caller
    EXPECT_EQ(result->dmCopies, 3) << c.what;
    // Nothing is written past the caller's own bytes.
    EXPECT_EQ(out[c.outSize + c.outExtra], 0x55) << c.what;
  }
}

TEST_F(DevModeExchangeTest, NoUiAnswersTheSizeForModeZeroAndCopiesOnlyWhenAsked) {
  // Mode 0 is a pure size query, so neither an input nor an output DEVMODE is needed.
  DOCUMENTPROPERTYHEADER header{sizeof header, 0, printer->Handle(), nullptr, nullptr, nullptr, 0, 0};
  EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 1016);
  EXPECT_EQ(header.cbOut, 1016u);
  EXPECT_EQ(DrvDocumentPropertySheets(nullptr, 0), -1);
  Bytes out(kDriverDevModeSize, 0x55);
  // The null first argument means there is no property-sheet host, so DM_PROMPT shows nothing and
  // still answers 1.
  header = {sizeof header, 0, printer->Handle(), nullptr, nullptr, AsDevMode(out), 0, DM_PROMPT};
  EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 1);
  EXPECT_EQ(out[0], 0x55) << "no DM_COPY, nothing copied";
  header.fMode = DM_COPY;
  EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 1);
  // With no input to merge, the copy must equal the printer's own settings byte for byte.
  EXPECT_EQ(Bytes(out.begin(), out.end()), printer->DevMode());
}

TEST_F(DevModeExchangeTest, DocumentPropertiesWithoutAPromptMergesAndWithoutAHostFails) {
  Bytes in = Foreign(220, 0, 0x510);
  Bytes out(kDriverDevModeSize, 0);
  // Two ways to ask for the size: mode 0 with an output buffer, or a null output even with
  // DM_COPY. Only the third call, with both, copies and answers 1.
  EXPECT_EQ(DrvDocumentProperties(nullptr, printer->Handle(), nullptr, AsDevMode(out), AsDevMode(in), 0), 1016);
  EXPECT_EQ(DrvDocumentProperties(nullptr, printer->Handle(), nullptr, nullptr, AsDevMode(in), DM_COPY), 1016);
  EXPECT_EQ(DrvDocumentProperties(nullptr, printer->Handle(), nullptr, AsDevMode(out), AsDevMode(in), DM_COPY), 1);
  EXPECT_EQ(AsDevMode(out)->dmCopies, 3);
  // No common property-sheet UI on this machine: a prompt is no success.
  EXPECT_LT(DrvDocumentProperties(nullptr, printer->Handle(), nullptr, AsDevMode(out), AsDevMode(in),
                                  DM_PROMPT | DM_COPY),
            0);
  // The advanced variant has no mode argument, so the output pointer alone decides: null asks for
  // the size, and a buffer gives 0 here, where no dialog can be shown.
  EXPECT_EQ(DrvAdvancedDocumentProperties(nullptr, printer->Handle(), nullptr, AsDevMode(out), AsDevMode(in)), 0);
  EXPECT_EQ(DrvAdvancedDocumentProperties(nullptr, printer->Handle(), nullptr, nullptr, AsDevMode(in)), 1016);
}

TEST_F(DevModeExchangeTest, CopyOutNeedsOneDriverVersionAndWholeHeaders) {
  Bytes source = printer->DevMode();
  struct Case {
    const char* what;
    WORD size, extra, driverVersion;
  };
  // A public part shorter than the header (up to dmFields) would have the
  // private bytes land on the sizes themselves.
  const Case refused[] = {{"another driver version", 156, 0, 0x400},
                          {"a public part of 40 bytes", 40, 200, 0x510},
                          {"a public part of 71 bytes", 71, 8, 0x510}};
  for (const Case& c : refused) {
    Bytes in = Foreign(c.size, c.extra, c.driverVersion);
    // A refusal must come before the first write, so the target is compared with this snapshot
    // after the direct copies and again after the spooler's conversion.
    const Bytes before = in;
    Bytes out(kDriverDevModeSize, 0);
    EXPECT_EQ(CopyResultDevMode(AsDevMode(source), AsDevMode(in), AsDevMode(out)), FALSE) << c.what;
    EXPECT_EQ(ConvertDevModeOut(AsDevMode(source), AsDevMode(in)), -1) << c.what;
    EXPECT_EQ(in, before) << c.what;
    // The length passed is that of the real buffer, 156, 240 or 100 bytes, and never less than the
    // claimed size plus extra. A short buffer is therefore not the reason for the refusal.
    LONG size = static_cast<LONG>(in.size());
    WCHAR name[64] = u"Test Disc Printer";
    EXPECT_FALSE(DrvConvertDevMode(name, AsDevMode(source), AsDevMode(in), &size, CDM_CONVERT)) << c.what;
    EXPECT_EQ(in, before) << c.what;
  }
  Bytes out(kDriverDevModeSize, 0);
  // Without a caller's DEVMODE there is no foreign layout to respect, and the whole source is
  // copied.
  EXPECT_EQ(CopyResultDevMode(AsDevMode(source), nullptr, AsDevMode(out)), TRUE);
  EXPECT_EQ(out, source);
}

TEST_F(DevModeExchangeTest, TheSpoolerConvertsAndAsksForTheDefault) {
  WCHAR name[64] = u"Test Disc Printer";
  Bytes out(kDriverDevModeSize, 0xAB);
  // One byte too few: the call fails but stores 1016 in size, which lets the second call succeed
  // with the same variable.
  LONG size = 1015;
  SetLastError(0);
  EXPECT_FALSE(DrvConvertDevMode(name, nullptr, AsDevMode(out), &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(size, 1016);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_TRUE(DrvConvertDevMode(name, nullptr, AsDevMode(out), &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(AsDevMode(out)->dmSize, 220);
  EXPECT_EQ(AsDevMode(out)->dmDriverExtra, 796);
  // The driver's name stands four bytes into the private part, at 220 + 4.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out.data() + 224)), DdiTestPrinter::kDriver);
  EXPECT_EQ(std::u16string(AsDevMode(out)->dmDeviceName), u"Test Disc Printer");

  // Conversion: a driver DEVMODE into a shorter one of the same version,
  // the printer named with a further part after ",".
  WCHAR withPort[64] = u"Test Disc Printer,port";
  Bytes in = printer->DevMode();
  AsDevMode(in)->dmCopies = 7;
  Bytes shorter = Foreign(200, 0, 0x510);
  Bytes padded = shorter;
  // Eight bytes are added behind the 200 that the DEVMODE claims, so index 200 is the first one
  // the conversion must not touch.
  padded.resize(shorter.size() + 8, 0x66);
  size = 200;
  EXPECT_TRUE(DrvConvertDevMode(withPort, AsDevMode(in), AsDevMode(padded), &size, CDM_CONVERT));
  EXPECT_EQ(size, 200);
  EXPECT_EQ(AsDevMode(padded)->dmCopies, 7);
  EXPECT_EQ(padded[200], 0x66) << "nothing past the output's own bytes";

  struct Failure {
    DWORD mode;
    WORD driverVersion;
    LONG size;
    DWORD error;
  };
  // In order: a target of another driver version, a size of 100 where 1016 bytes are needed, the
  // CDM_CONVERT351 mode, and an unknown mode. The last fails without setting an error, which is
  // why the last error is cleared before each call.
  const Failure failures[] = {{CDM_CONVERT, 0x400, 1016, ERROR_INVALID_PARAMETER},
                              {CDM_CONVERT, 0x510, 100, ERROR_INVALID_PARAMETER},
                              {CDM_CONVERT351, 0x510, 1016, ERROR_INVALID_PARAMETER},
                              {0x10, 0x510, 1016, 0}};
  for (const Failure& f : failures) {
    Bytes target = printer->DevMode();
    AsDevMode(target)->dmDriverVersion = f.driverVersion;
    LONG s = f.size;
    SetLastError(0);
    EXPECT_FALSE(DrvConvertDevMode(name, AsDevMode(in), AsDevMode(target), &s, f.mode)) << f.mode;
    EXPECT_EQ(GetLastError(), f.error) << f.mode;
  }
  EXPECT_FALSE(DrvConvertDevMode(name, AsDevMode(in), AsDevMode(out), nullptr, CDM_CONVERT));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A printer that is not there: the spooler keeps its own DEVMODE.
  WCHAR missing[64] = u"No Such Printer";
  // The buffer still holds the default from above, so it is marked again; success with the mark in
  // place shows that nothing was copied.
  out.assign(kDriverDevModeSize, 0xAB);
  size = 1016;
  EXPECT_TRUE(DrvConvertDevMode(missing, nullptr, AsDevMode(out), &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(out[0], 0xAB);
}

}  // namespace
