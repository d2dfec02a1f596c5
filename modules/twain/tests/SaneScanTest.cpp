// Reading a page from a device: a scripted device stands in for SANE here
// (these definitions take the place of the library's), so that it can
// report parameters no real device of the tests gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modules/twain/SaneScan.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/bitmaps/DibFormat.h"

namespace {

// The one frame the scripted device gives, and how much of it is read.
struct ScriptedDevice {
  SANE_Parameters parameters{};
  std::vector<SANE_Byte> data;
  size_t read = 0;
};
ScriptedDevice g_device;

}  // namespace

extern "C" {
SANE_Status sane_start(SANE_Handle) {
  g_device.read = 0;
  return SANE_STATUS_GOOD;
}
SANE_Status sane_get_parameters(SANE_Handle, SANE_Parameters* parameters) {
  *parameters = g_device.parameters;
  return SANE_STATUS_GOOD;
}
SANE_Status sane_read(SANE_Handle, SANE_Byte* buffer, SANE_Int most, SANE_Int* got) {
  const size_t count = std::min(static_cast<size_t>(most), g_device.data.size() - g_device.read);
  *got = static_cast<SANE_Int>(count);
  if (count == 0) return SANE_STATUS_EOF;
  std::copy_n(g_device.data.begin() + static_cast<std::ptrdiff_t>(g_device.read), count, buffer);
  g_device.read += count;
  return SANE_STATUS_GOOD;
}
void sane_cancel(SANE_Handle) {}
SANE_String_Const sane_strstatus(SANE_Status) { return "device error"; }
}

namespace {

// A device whose lines hold fewer bytes than their pixels need is refused
// rather than read past the end of what it sent.
TEST(SaneScan, LinesShorterThanTheirPixelsAreRefused) {
  struct Case {
    const char* name;
    SANE_Frame format;
    SANE_Int depth, pixels, bytesPerLine;
    bool taken;
  };
  const Case cases[] = {
      {"gray, 8 bits, exact", SANE_FRAME_GRAY, 8, 4, 4, true},
      {"gray, 8 bits, padded", SANE_FRAME_GRAY, 8, 4, 6, true},
      {"gray, 8 bits, a byte short", SANE_FRAME_GRAY, 8, 5, 4, false},
      {"RGB, 8 bits, exact", SANE_FRAME_RGB, 8, 4, 12, true},
      {"RGB, 8 bits, a byte short", SANE_FRAME_RGB, 8, 4, 11, false},
      {"RGB, 16 bits, exact", SANE_FRAME_RGB, 16, 3, 18, true},
      {"RGB, 16 bits, a byte short", SANE_FRAME_RGB, 16, 3, 17, false},
      {"gray, 16 bits, a byte short", SANE_FRAME_GRAY, 16, 4, 7, false},
      {"line art, one byte of 8 pixels", SANE_FRAME_GRAY, 1, 8, 1, true},
      {"line art, 9 pixels in one byte", SANE_FRAME_GRAY, 1, 9, 1, false},
  };
  const int lines = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_device.parameters = SANE_Parameters{c.format, SANE_TRUE, c.bytesPerLine, c.pixels, lines, c.depth};
    g_device.data.assign(static_cast<size_t>(c.bytesPerLine) * lines, 0x80);
    std::string error;
    HGLOBAL page = ScanPage(nullptr, &error);
    if (!c.taken) {
      EXPECT_EQ(page, nullptr);
      EXPECT_EQ(error, "the device gives lines shorter than their pixels");
      continue;
    }
    ASSERT_NE(page, nullptr) << error;
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(page));
    EXPECT_EQ(header->biWidth, c.pixels);
    EXPECT_EQ(header->biHeight, lines);
    EXPECT_EQ(header->biBitCount, c.format == SANE_FRAME_RGB ? 24 : 8);
    GlobalUnlock(page);
    GlobalFree(page);
  }
}

}  // namespace
