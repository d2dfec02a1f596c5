// A page drawn into a printer context of our driver becomes the spool
// record stream; its page records, put in a page file as the spooler-side
// hook would, render through job control, the real imaging module and the
// output library into PWG Raster, whose sheet matches the same page drawn
// straight into a picture by the drawing layer.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "driver/gfx/tests/TestPrinter.h"
#include "driver/jobctl/job/JcOutputModule.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DibFormat.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/text/GdiText.h"
#include "platform/print/dc/PrinterDevice.h"
#include "platform/system/ModuleLoader.h"
#include "tools/spooldump/SpoolDecoder.h"

namespace {

constexpr int kWidth = 1500;
constexpr int kHeight = 1100;
constexpr int kDpi = 180;

// The page: a filled rectangle, a dashed line, a Bezier curve, text, a
// 24-bit picture and a clip.
void DrawPage(HDC dc) {
  HBRUSH blue = CreateSolidBrush(RGB(30, 60, 200));
  const RECT box{100, 100, 700, 400};
  FillRect(dc, &box, blue);
  HPEN dashed = CreatePen(PS_DASH, 1, RGB(220, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, dashed);
  MoveToEx(dc, 100, 500, nullptr);
  LineTo(dc, 1300, 500);
  HPEN thick = CreatePen(PS_SOLID, 6, RGB(0, 140, 0));
  SelectObject(dc, thick);
  const POINT curve[] = {{100, 700}, {400, 550}, {700, 900}, {1000, 650}};
  PolyBezier(dc, curve, 4);
  SelectObject(dc, oldPen);
  LOGFONTW font{};
  font.lfHeight = -60;
  std::memcpy(font.lfFaceName, u"DejaVu Sans", sizeof(u"DejaVu Sans"));
  HFONT face = CreateFontIndirectW(&font);
  HGDIOBJ oldFont = SelectObject(dc, face);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutW(dc, 800, 150, u"Kavelo 26", 9);
  SelectObject(dc, oldFont);
  BITMAPINFO picture{};
  picture.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  picture.bmiHeader.biWidth = 16;
  picture.bmiHeader.biHeight = 8;
  picture.bmiHeader.biPlanes = 1;
  picture.bmiHeader.biBitCount = 24;
  std::vector<BYTE> pixels(8 * 48);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      BYTE* p = pixels.data() + y * 48 + 3 * x;
      p[0] = static_cast<BYTE>(16 * x);  // blue
      p[1] = static_cast<BYTE>(32 * y);  // green
      p[2] = 200;                        // red
    }
  }
  StretchDIBits(dc, 900, 700, 320, 160, 0, 0, 16, 8, pixels.data(), &picture, DIB_RGB_COLORS, SRCCOPY);
  IntersectClipRect(dc, 1100, 850, 1400, 1000);
  FillRect(dc, &box, blue);  // only its part in the clip shows: nothing
  const RECT clipped{1050, 800, 1450, 1050};
  HBRUSH orange = CreateSolidBrush(RGB(250, 150, 0));
  FillRect(dc, &clipped, orange);
  SelectClipRgn(dc, nullptr);
  DeleteObject(blue);
  DeleteObject(orange);
  DeleteObject(dashed);
  DeleteObject(thick);
  DeleteObject(face);
}

std::vector<BYTE> PageDevMode() {
  std::vector<BYTE> dm = TestDevMode();
  for (std::size_t at : {784, 788, 800, 804}) SetDevModeU32(&dm, at, kDpi);
  SetDevModeU32(&dm, 808, kWidth);
  SetDevModeU32(&dm, 812, kHeight);
  SetDevModeU32(&dm, 848, kWidth);
  SetDevModeU32(&dm, 852, kHeight);
  return dm;
}

// The same page drawn by the drawing layer into a white picture.
std::vector<uint32_t> ReferencePage(int width, int height) {
  HDC screen = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(screen, bitmap);
  PatBlt(screen, 0, 0, width, height, WHITENESS);
  DrawPage(screen);
  std::vector<uint32_t> words(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + width * height);
  for (uint32_t& w : words) w &= 0xFFFFFF;
  SelectObject(screen, old);
  DeleteObject(bitmap);
  DeleteDC(screen);
  return words;
}

TEST(JcSpooledPageTest, APagePrintedThroughTheDriverMatchesThePageDrawnDirectly) {
  const std::string folder = TestFolder("spooled");
  CTestPrinter printer;
  printer.Install(KAVELO_GFX_JOB_MODULE, PageDevMode(), KAVELO_GFX_DRIVER);
  HDC dc = CreatePrinterDC(printer.Name().c_str(), nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOW doc{sizeof(DOCINFOW), u"disc label", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  DrawPage(dc);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);

  const std::string port = printer.PortData();
  const std::vector<BYTE> stream(port.begin(), port.end());
  const DecodedStream decoded = DecodeSpoolStream(stream);
  ASSERT_EQ(decoded.error, "");
  ASSERT_GE(decoded.records.size(), 3u);
  ASSERT_EQ(decoded.records[0].kind, 0x11);
  std::size_t pageStart = 0, pageEnd = 0;
  for (const DecodedRecord& r : decoded.records) {
    if (r.kind == 0x13) pageStart = r.offset;
    if (r.kind == 0x14) pageEnd = r.offset + r.length;
  }
  ASSERT_LT(pageStart, pageEnd);
  WritePageFile(folder + "/DSP2.tmp", std::vector<BYTE>(stream.begin() + static_cast<std::ptrdiff_t>(pageStart),
                                                        stream.begin() + static_cast<std::ptrdiff_t>(pageEnd)));

  TestJob test;
  std::memcpy(test.Job()->settings, stream.data() + 4, kJcSettingsBlockSize);
  const CByteFields s = test.Settings();
  const LONG width = static_cast<LONG>(s.U32(jcs::kSheetWidth)), height = static_cast<LONG>(s.U32(jcs::kSheetHeight));
  ASSERT_EQ(width, kWidth);
  ASSERT_EQ(s.U16(jcs::kResolutionX), kDpi);
  ASSERT_TRUE(test.UseModules(folder));
  test.AddPage(folder + "/DSP2.tmp");
  ASSERT_TRUE(test.SelectOutputModule());
  EXPECT_EQ(test.Job()->outputModule->bandLines, 896u);  // floor(1398101 / 1500) cut to 64
  ASSERT_EQ(test.PrintSheet(), 1) << test.Job()->errorWord;

  WriteBytes(folder + "/job.prn", test.PortBytes());  // for port2png
  const PortData data = DecodePortData(test.PortBytes());
  ASSERT_EQ(data.error, "");
  ASSERT_EQ(data.sheets.size(), 1u);
  const PortSheet& sheet = data.sheets[0];
  ASSERT_EQ(static_cast<LONG>(sheet.width), width);
  ASSERT_EQ(static_cast<LONG>(sheet.height), height);
  const std::vector<uint32_t> printed = SheetWords(sheet);
  const std::vector<uint32_t> reference = ReferencePage(width, height);
  WriteTestPng(folder + "/printed.png", printed, sheet.width, sheet.height);
  WriteTestPng(folder + "/reference.png", reference, sheet.width, sheet.height);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < printed.size(); ++i) {
    int worst = 0;
    for (int shift : {0, 8, 16}) {
      worst = std::max(worst, std::abs(static_cast<int>((printed[i] >> shift) & 0xFF) -
                                       static_cast<int>((reference[i] >> shift) & 0xFF)));
    }
    if (worst > 48) ++differing;
  }
  // Glyph edges are thresholded on the way to the driver and blended in the
  // picture; everything else matches.
  EXPECT_LT(differing, printed.size() / 500) << differing << " pixels differ";
}

}  // namespace
