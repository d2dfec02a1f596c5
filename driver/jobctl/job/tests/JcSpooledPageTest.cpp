// A page drawn into a printer context of our driver becomes the spool
// record stream; its page records, put in a page file as the spooler-side
// hook would, render through job control, the real imaging module and the
// output library into PWG Raster, whose sheet matches the same page drawn
// straight into a picture by the drawing layer, in every band.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "driver/gfx/tests/TestPrinter.h"
#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"
#include "platform/gdi/devicecontext/DeviceContext.h"
#include "platform/gdi/bitmaps/DibFormat.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/text/output/GdiText.h"
#include "platform/print/dc/PrinterDevice.h"
#include "platform/system/modules/ModuleLoader.h"
#include "driver/gfx/stream/SpoolDecoder.h"

namespace {

constexpr int kWidth = 1500;
constexpr int kHeight = 1100;
constexpr int kDpi = 180;

// The printer's settings of a page of `width` x `height` pixels at x by y dpi.
std::vector<BYTE> PageDevMode(DWORD x = kDpi, DWORD y = kDpi, DWORD width = kWidth, DWORD height = kHeight) {
  std::vector<BYTE> dm = TestDevMode();
  for (std::size_t at : {784, 800}) SetDevModeU32(&dm, at, x);
  for (std::size_t at : {788, 804}) SetDevModeU32(&dm, at, y);
  SetDevModeU32(&dm, 808, width);
  SetDevModeU32(&dm, 812, height);
  SetDevModeU32(&dm, 848, width);
  SetDevModeU32(&dm, 852, height);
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

// A label on a wide page crossing every band of the sheet: a gradation
// background (it reaches the driver as a picture), a ring of picture in a
// clip path, parts in hatched, solid and outlined fills, dashed lines and a
// curve, a picture inverted into an ellipse, and text clipped to a box.
constexpr int kLabelWidth = 3200;
constexpr int kLabelHeight = 800;

void DrawLabel(HDC dc) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 64;
  info.bmiHeader.biHeight = 1;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  std::vector<BYTE> gradation(64 * 3);
  for (int x = 0; x < 64; ++x) {
    gradation[3 * x] = static_cast<BYTE>(255 - 2 * x);
    gradation[3 * x + 1] = static_cast<BYTE>(120 + x);
    gradation[3 * x + 2] = static_cast<BYTE>(4 * x);
  }
  StretchDIBits(dc, 40, 30, kLabelWidth - 80, kLabelHeight - 60, 0, 0, 64, 1, gradation.data(), &info, DIB_RGB_COLORS,
                SRCCOPY);
  const Picture picture;
  HRGN ring = CreateEllipticRgn(100, 60, 760, 720);
  HRGN hole = CreateEllipticRgn(330, 290, 530, 490);
  CombineRgn(ring, ring, hole, RGN_XOR);
  SelectClipRgn(dc, ring);
  picture.Stretch(dc, RECT{100, 60, 760, 720}, SRCCOPY);
  SelectClipRgn(dc, nullptr);
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 90, 40));
  HPEN dashed = CreatePen(PS_DASH, 1, RGB(220, 0, 0));
  HPEN thick = CreatePen(PS_SOLID, 5, RGB(20, 20, 120));
  HGDIOBJ oldPen = SelectObject(dc, thick);
  HGDIOBJ oldBrush = SelectObject(dc, hatch);
  for (int i = 0; i < 12; ++i) {
    const int x = 820 + 95 * i, y = 40 + 53 * i;
    HBRUSH solid = CreateSolidBrush(RGB(20 * i, 200 - 15 * i, 90));
    SelectObject(dc, i % 3 == 0 ? hatch : solid);
    if (i % 2) {
      Ellipse(dc, x, y, x + 150, y + 120);
    } else {
      Rectangle(dc, x, y, x + 140, y + 110);
    }
    SelectObject(dc, hatch);
    DeleteObject(solid);
  }
  SelectObject(dc, dashed);
  MoveToEx(dc, 60, 760, nullptr);
  LineTo(dc, kLabelWidth - 60, 40);
  SelectObject(dc, thick);
  const POINT curve[] = {{2000, 700}, {2200, 100}, {2500, 900}, {2700, 80}};
  PolyBezier(dc, curve, 4);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  const RECT box{2050, 150, 2650, 650};
  HRGN whole = CreateRectRgnIndirect(&box);
  HRGN ellipse = CreateEllipticRgn(box.left, box.top, box.right, box.bottom);
  SelectClipRgn(dc, whole);
  picture.Stretch(dc, box, SRCINVERT);
  SelectClipRgn(dc, ellipse);
  FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectClipRgn(dc, whole);
  picture.Stretch(dc, box, SRCINVERT);
  SelectClipRgn(dc, nullptr);
  LOGFONTW font{};
  font.lfHeight = -90;
  std::memcpy(font.lfFaceName, u"DejaVu Sans", sizeof(u"DejaVu Sans"));
  HFONT face = CreateFontIndirectW(&font);
  HGDIOBJ oldFont = SelectObject(dc, face);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(90, 0, 60));
  IntersectClipRect(dc, 2700, 300, 3100, 700);
  TextOutW(dc, 2650, 330, u"Kavelo bands", 12);
  SelectClipRgn(dc, nullptr);
  SelectObject(dc, oldFont);
  for (HGDIOBJ object : {HGDIOBJ(ring), HGDIOBJ(hole), HGDIOBJ(hatch), HGDIOBJ(dashed), HGDIOBJ(thick),
                         HGDIOBJ(whole), HGDIOBJ(ellipse), HGDIOBJ(face)}) {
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
std::vector<BYTE> PrintedStream(void (*draw)(HDC), const std::vector<BYTE>& devMode = PageDevMode()) {
  CTestPrinter printer;
  printer.Install(KAVELO_GFX_JOB_MODULE, devMode, KAVELO_GFX_DRIVER);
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
// Puts the stream's page into the page file <folder>/DSP2.tmp; false when
// the stream has none.
bool WriteStreamPage(const std::vector<BYTE>& stream, const std::string& folder) {
  const DecodedStream decoded = DecodeSpoolStream(stream);
  EXPECT_EQ(decoded.error, "");
  if (decoded.records.size() < 3 || decoded.records[0].kind != 0x11) return false;
  std::size_t pageStart = 0, pageEnd = 0;
  for (const DecodedRecord& r : decoded.records) {
    if (r.kind == 0x13) pageStart = r.offset;
    if (r.kind == 0x14) pageEnd = r.offset + r.length;
  }
  if (pageStart >= pageEnd) return false;
  WritePageFile(folder + "/DSP2.tmp", std::vector<BYTE>(stream.begin() + static_cast<std::ptrdiff_t>(pageStart),
                                                        stream.begin() + static_cast<std::ptrdiff_t>(pageEnd)));
  return true;
}

// Renders the page file of `folder` (written by WriteStreamPage) with the
// stream's settings through job control, banded or whole: the port data,
// empty when it did not print. `bands` is the number of bands expected.
std::vector<BYTE> RenderPage(const std::vector<BYTE>& stream, const std::string& folder, bool banded, DWORD bands) {
  TestJob test;
  std::memcpy(test.Job()->settings, stream.data() + 4, kJcSettingsBlockSize);
  if (!banded) JcClearJobFlags(test.Job(), kJobBanding);
  if (!test.UseModules(folder)) return {};
  test.AddPage(folder + "/DSP2.tmp");
  if (!test.SelectOutputModule()) return {};
  EXPECT_EQ(test.Job()->outputModule->bandCount, bands);
  EXPECT_EQ(test.PrintSheet(), 1) << test.Job()->errorWord;
  return test.PortBytes();
}

long RenderAndCompare(const std::vector<BYTE>& stream, void (*draw)(HDC), const std::string& folder) {
  if (!WriteStreamPage(stream, folder)) return -1;
  const CByteFields s(const_cast<BYTE*>(stream.data() + 4));
  const LONG width = static_cast<LONG>(s.U32(jcs::kSheetWidth)), height = static_cast<LONG>(s.U32(jcs::kSheetHeight));
  EXPECT_EQ(width, kWidth);
  EXPECT_EQ(s.U16(jcs::kResolutionX), kDpi);
  // floor(1398101 / 1500) cut to 64 is 896 rows a band: two bands.
  const std::vector<BYTE> port = RenderPage(stream, folder, true, 2);
  WriteBytes(folder + "/job.prn", port);  // for port2png
  const PortData data = DecodePortData(port);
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

// FNV-1a of the port data.
uint64_t Fingerprint(const std::vector<BYTE>& bytes) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (BYTE b : bytes) {
    hash ^= b;
    hash *= 0x100000001B3ull;
  }
  return hash;
}

// The label printed at three resolutions, banded and whole, gives the
// printer data it gave before bands were painted together, clips kept for
// the page and bands cleared only where drawn (the fingerprints were taken
// then, each band painted as its calls came; at 1440 x 720 since wide pens
// are round on paper, not in device pixels); and a banded sheet painted
// one band at a time, on the calling thread alone or with the bands handed
// over by a thread of their own, is the same, byte for byte, as one painted
// two bands together.
TEST(JcSpooledPageTest, ALabelPrintsTheSameDataWithBandsPaintedTogetherOrOneByOne) {
  struct Case {
    DWORD x, y;
    bool banded;
    uint64_t fingerprint;
  };
  const Case cases[] = {
      {360, 360, true, 0x6145F68962B3D34Dull},  {720, 720, true, 0xB1DF54D8AB852FCDull},
      {720, 720, false, 0xB1DF54D8AB852FCDull}, {1440, 720, true, 0x17561C24C9F495EDull},
      {1440, 720, false, 0x17561C24C9F495EDull},
  };
  const char* const kThreads = "KAVELO_BAND_THREADS";
  const char* before = std::getenv(kThreads);
  const std::string kept = before ? before : "";
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.x) + "x" + std::to_string(c.y) + (c.banded ? "-banded" : "-whole");
    SCOPED_TRACE(name);
    const std::vector<BYTE> stream = PrintedStream(DrawLabel, PageDevMode(c.x, c.y, kLabelWidth, kLabelHeight));
    const std::string folder = TestFolder("band-pool-" + name);
    ASSERT_TRUE(WriteStreamPage(stream, folder));
    // floor(1398101 / 3200) cut to 64 is 384 rows a band: three bands, of
    // which two are painted together and then the third.
    setenv(kThreads, "2", 1);
    const std::vector<BYTE> together = RenderPage(stream, folder, c.banded, 3);
    WriteBytes(folder + "/job.prn", together);  // for port2png
    ASSERT_FALSE(together.empty());
    EXPECT_EQ(Fingerprint(together), c.fingerprint) << std::hex << Fingerprint(together);
    if (c.banded) {
      for (const char* threads : {"1", "0"}) {
        setenv(kThreads, threads, 1);
        EXPECT_TRUE(RenderPage(stream, folder, c.banded, 3) == together) << threads;
      }
    }
  }
  if (before) {
    setenv(kThreads, kept.c_str(), 1);
  } else {
    unsetenv(kThreads);
  }
}

}  // namespace
