/*
 * Converts a sample settings record from wide to narrow characters and back, then spoils its
 * declared sizes and expects a refusal, which is an empty vector. Both tests start from
 * WideRecord, whose driver bytes follow directly after the structure, where dmSize and
 * dmDriverExtra place them.
 */
#include "platform/print/DevMode.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/strings/WideString.h"

namespace {

std::vector<BYTE> WideRecord() {
  std::vector<BYTE> bytes(sizeof(DEVMODEW) + 8, 0);
  DEVMODEW devMode{};
  std::memcpy(devMode.dmDeviceName, u"Kavelo Disc Printer", 20 * sizeof(WCHAR));
  devMode.dmSpecVersion = DM_SPECVERSION;
  devMode.dmSize = sizeof(DEVMODEW);
  devMode.dmDriverExtra = 8;
  devMode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_FORMNAME;
  devMode.dmOrientation = DMORIENT_LANDSCAPE;
  devMode.dmPaperSize = DMPAPER_A4;
  devMode.dmCopies = 3;
  std::memcpy(devMode.dmFormName, u"A4", 3 * sizeof(WCHAR));
  devMode.dmICMMethod = DMICMMETHOD_DRIVER;
  // The structure's last field: a distinct value here shows up a copy that stops short or shifts.
  devMode.dmPanningHeight = 0xA5A5A5A5;
  std::memcpy(bytes.data(), &devMode, sizeof(devMode));
  for (int i = 0; i < 8; ++i) bytes[sizeof(DEVMODEW) + i] = static_cast<BYTE>(0xD0 + i);
  return bytes;
}

TEST(DevMode, NarrowFormKeepsEveryFieldAndTheDriverPart) {
  const std::vector<BYTE> wide = WideRecord();
  const std::vector<BYTE> narrow = DevModeWideToAnsi(wide);
  ASSERT_EQ(narrow.size(), sizeof(DEVMODEA) + 8);
  DEVMODEA a{};
  std::memcpy(&a, narrow.data(), sizeof(a));
  EXPECT_STREQ(a.dmDeviceName, "Kavelo Disc Printer");
  EXPECT_EQ(a.dmSize, sizeof(DEVMODEA));
  EXPECT_EQ(a.dmDriverExtra, 8);
  EXPECT_EQ(a.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(a.dmCopies, 3);
  EXPECT_STREQ(a.dmFormName, "A4");
  EXPECT_EQ(a.dmICMMethod, DMICMMETHOD_DRIVER);
  EXPECT_EQ(a.dmPanningHeight, 0xA5A5A5A5u);
  EXPECT_EQ(narrow[sizeof(DEVMODEA) + 7], 0xD7);
  // Compares the whole record, so the unused tails of the names must come back as zeros too.
  EXPECT_EQ(DevModeAnsiToWide(narrow), wide);
}

TEST(DevMode, ImpossibleSizesAreRefused) {
  std::vector<BYTE> wide = WideRecord();
  const auto setSize = [&](WORD size) { std::memcpy(&wide[offsetof(DEVMODEW, dmSize)], &size, 2); };
  setSize(sizeof(DEVMODEW) + 2);
  EXPECT_TRUE(DevModeWideToAnsi(wide).empty());
  // 40 bytes end inside the wide device name, before dmSize itself.
  setSize(40);
  EXPECT_TRUE(DevModeWideToAnsi(wide).empty());
  wide = WideRecord();
  wide.resize(sizeof(DEVMODEW) + 4);  // the driver part is cut short
  EXPECT_TRUE(DevModeWideToAnsi(wide).empty());

  DEVMODEW head{};
  head.dmSize = 1000;
  // Only a pointer is given, with no buffer length, so the declared size has to be judged before
  // anything past the structure is read.
  EXPECT_TRUE(DevModeBytes(&head).empty());
  EXPECT_TRUE(DevModeBytes(static_cast<const DEVMODEW*>(nullptr)).empty());
}

}  // namespace
