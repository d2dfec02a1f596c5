// A page drawn into a printer context of our driver becomes the spool
// record stream; its page records, put in a page file as the spooler-side
// hook would, render through job control, the real imaging module and the
// output library into PWG Raster, whose sheet matches the same page drawn
// straight into a picture by the drawing layer, in every band.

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

std::vector<BYTE> PageDevMode() {
  std::vector<BYTE> dm = TestDevMode();
  for (std::size_t at : {784, 788, 800, 804}) SetDevModeU32(&dm, at, kDpi);
  SetDevModeU32(&dm, 808, kWidth);
  SetDevModeU32(&dm, 812, kHeight);
  SetDevModeU32(&dm, 848, kWidth);
  SetDevModeU32(&dm, 852, kHeight);
  return dm;
}

// The 16 x 8 picture of the pages: red, blue growing to the right, green
// downwards.
struct Picture {
  BITMAPINFO info{};
  std::vector<BYTE> pixels = std::vector<BYTE>(8 * 48);
  Picture() {
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 16;
    info.bmiHeader.biHeight = 8;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 16; ++x) {
        BYTE* p = pixels.data() + y * 48 + 3 * x;
        p[0] = static_cast<BYTE>(16 * x);  // blue
        p[1] = static_cast<BYTE>(32 * y);  // green
        p[2] = 200;                        // red
      }
    }
  }
  void Stretch(HDC dc, const RECT& to, DWORD rop) const {
    StretchDIBits(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, 0, 0, 16, 8, pixels.data(), &info,
                  DIB_RGB_COLORS, rop);
  }
};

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
  Picture().Stretch(dc, RECT{900, 700, 1220, 860}, SRCCOPY);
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

constexpr RECT kRingBox{100, 250, 700, 850};
constexpr RECT kEllipseBox{800, 300, 1400, 900};

// Pictures clipped to shapes across the two bands of the sheet (they meet
// at row 576): first a rectangle clip wholly in the second band, which
// misses the first, then a picture clipped to a ring, and a picture put
// into an ellipse the way the label designer does on printers (inverted
// in, the ellipse blackened, inverted in again).
void DrawClippedPictures(HDC dc) {
  const Picture picture;
  HBRUSH orange = CreateSolidBrush(RGB(250, 150, 0));
  IntersectClipRect(dc, 100, 950, 700, 1050);
  const RECT note{50, 920, 750, 1080};
  FillRect(dc, &note, orange);
  HRGN ring = CreateEllipticRgn(kRingBox.left, kRingBox.top, kRingBox.right, kRingBox.bottom);
  HRGN hole = CreateEllipticRgn(250, 400, 550, 700);
  CombineRgn(ring, ring, hole, RGN_XOR);
  SelectClipRgn(dc, ring);
  picture.Stretch(dc, kRingBox, SRCCOPY);
  HRGN box = CreateRectRgnIndirect(&kEllipseBox);
  HRGN ellipse = CreateEllipticRgn(kEllipseBox.left, kEllipseBox.top, kEllipseBox.right, kEllipseBox.bottom);
  SelectClipRgn(dc, box);
  picture.Stretch(dc, kEllipseBox, SRCINVERT);
  SelectClipRgn(dc, ellipse);
  FillRect(dc, &kEllipseBox, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectClipRgn(dc, box);
  picture.Stretch(dc, kEllipseBox, SRCINVERT);
  SelectClipRgn(dc, nullptr);
  for (HGDIOBJ object : {HGDIOBJ(orange), HGDIOBJ(ring), HGDIOBJ(hole), HGDIOBJ(box), HGDIOBJ(ellipse)}) {
    DeleteObject(object);
  }
}

// The page drawn by the drawing layer straight into a white picture.
std::vector<uint32_t> ReferencePage(void (*draw)(HDC), int width, int height) {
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
  draw(screen);
  std::vector<uint32_t> words(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + width * height);
  for (uint32_t& w : words) w &= 0xFFFFFF;
  SelectObject(screen, old);
  DeleteObject(bitmap);
  DeleteDC(screen);
  return words;
}

// The page printed into a printer context of our driver: the record stream
// that reached the port.
std::vector<BYTE> PrintedStream(void (*draw)(HDC)) {
  CTestPrinter printer;
  printer.Install(KAVELO_GFX_JOB_MODULE, PageDevMode(), KAVELO_GFX_DRIVER);
  HDC dc = CreatePrinterDC(printer.Name().c_str(), nullptr);
  EXPECT_NE(dc, nullptr);
  if (!dc) return {};
  DOCINFOW doc{sizeof(DOCINFOW), u"disc label", nullptr, nullptr, 0};
  EXPECT_GT(StartDocW(dc, &doc), 0);
  EXPECT_GT(StartPage(dc), 0);
  draw(dc);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  const std::string port = printer.PortData();
  return std::vector<BYTE>(port.begin(), port.end());
}

// The stream's page rendered by job control into `folder` and compared with
// the page drawn directly (both written there as PNGs): the number of
// pixels that differ by more than 48 in a channel; -1 when it did not print.
long RenderAndCompare(const std::vector<BYTE>& stream, void (*draw)(HDC), const std::string& folder) {
  const DecodedStream decoded = DecodeSpoolStream(stream);
  EXPECT_EQ(decoded.error, "");
  if (decoded.records.size() < 3 || decoded.records[0].kind != 0x11) return -1;
  std::size_t pageStart = 0, pageEnd = 0;
  for (const DecodedRecord& r : decoded.records) {
    if (r.kind == 0x13) pageStart = r.offset;
    if (r.kind == 0x14) pageEnd = r.offset + r.length;
  }
  if (pageStart >= pageEnd) return -1;
  WritePageFile(folder + "/DSP2.tmp", std::vector<BYTE>(stream.begin() + static_cast<std::ptrdiff_t>(pageStart),
                                                        stream.begin() + static_cast<std::ptrdiff_t>(pageEnd)));

  TestJob test;
  std::memcpy(test.Job()->settings, stream.data() + 4, kJcSettingsBlockSize);
  const CByteFields s = test.Settings();
  const LONG width = static_cast<LONG>(s.U32(jcs::kSheetWidth)), height = static_cast<LONG>(s.U32(jcs::kSheetHeight));
  EXPECT_EQ(width, kWidth);
  EXPECT_EQ(s.U16(jcs::kResolutionX), kDpi);
  if (!test.UseModules(folder)) return -1;
  test.AddPage(folder + "/DSP2.tmp");
  if (!test.SelectOutputModule()) return -1;
  EXPECT_EQ(test.Job()->outputModule->bandLines, 896u);  // floor(1398101 / 1500) cut to 64
  EXPECT_EQ(test.Job()->outputModule->bandCount, 2u);
  EXPECT_EQ(test.PrintSheet(), 1) << test.Job()->errorWord;

  WriteBytes(folder + "/job.prn", test.PortBytes());  // for port2png
  const PortData data = DecodePortData(test.PortBytes());
  EXPECT_EQ(data.error, "");
  if (data.sheets.size() != 1) return -1;
  const PortSheet& sheet = data.sheets[0];
  if (static_cast<LONG>(sheet.width) != width || static_cast<LONG>(sheet.height) != height) return -1;
  const std::vector<uint32_t> printed = SheetWords(sheet);
  const std::vector<uint32_t> reference = ReferencePage(draw, width, height);
  WriteTestPng(folder + "/printed.png", printed, sheet.width, sheet.height);
  WriteTestPng(folder + "/reference.png", reference, sheet.width, sheet.height);
  long differing = 0;
  for (std::size_t i = 0; i < printed.size(); ++i) {
    int worst = 0;
    for (int shift : {0, 8, 16}) {
      worst = std::max(worst, std::abs(static_cast<int>((printed[i] >> shift) & 0xFF) -
                                       static_cast<int>((reference[i] >> shift) & 0xFF)));
    }
    if (worst > 48) ++differing;
  }
  return differing;
}

TEST(JcSpooledPageTest, APagePrintedThroughTheDriverMatchesThePageDrawnDirectly) {
  const std::vector<BYTE> stream = PrintedStream(DrawPage);
  const long differing = RenderAndCompare(stream, DrawPage, TestFolder("spooled"));
  ASSERT_GE(differing, 0);
  // Glyph edges are thresholded on the way to the driver and blended in the
  // picture; everything else matches.
  EXPECT_LT(differing, kWidth * kHeight / 500) << differing << " pixels differ";
}

TEST(JcSpooledPageTest, PicturesClippedToARingAndAnEllipsePrintInTheirShapesInEveryBand) {
  const std::vector<BYTE> stream = PrintedStream(DrawClippedPictures);
  // The ring goes to the driver as a clip path (its rows as rectangles),
  // the ellipse's pictures keep their raster operation.
  std::vector<std::string> listing;
  std::size_t clipPaths = 0, pathClips = 0, inverted = 0;
  for (const DecodedRecord& r : DecodeSpoolStream(stream).records) {
    listing.push_back(r.text);
    if (r.kind == 0x31 && r.text.find("flags 0x41") != std::string::npos) ++clipPaths;
    if (r.kind == 0x51 && r.text.find("flags 0x0") != std::string::npos) ++pathClips;
    if (r.kind == 0x41 && r.text.find("rop 0x6666") != std::string::npos) ++inverted;
  }
  EXPECT_EQ(clipPaths, 2u) << ::testing::PrintToString(listing);
  EXPECT_EQ(pathClips, 2u);
  EXPECT_GE(inverted, 2u);

  const std::string folder = TestFolder("spooled-clips");
  const long differing = RenderAndCompare(stream, DrawClippedPictures, folder);
  ASSERT_GE(differing, 0);
  // Neighbouring pixels of the stretched picture differ by less than the
  // threshold, so the sheet matches the direct drawing everywhere.
  EXPECT_EQ(differing, 0) << differing << " pixels differ";
}

}  // namespace
