// What a sheet carries, printed through the whole driver: the D1 installed
// with the layout, quality and watermark chosen in its settings, pages
// drawn into a printer context as the designer draws them, the graphics
// driver, the spooler hook, job control and the output library into the
// port, and the port's sheets read back and measured in millimetres on
// the paper.
//
// A mode whose two resolutions differ must print what a square mode
// prints. The model is a variant of the D1 whose resolutions are a
// quarter of its own (Fine 360 x 180 dpi, Normal 180 x 180), so that the
// sheets stay small; the proportions are those of 1440 x 720.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/document/application/ToolDocumentHost.h"
#include "app/document/label/LbxDoc.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "driver/jobctl/engine/tests/SyntheticPhoto.h"
#include "driver/output/PortDecoder.h"
#include "driver/output/PortSheetPng.h"
#include "driver/ui/config/files/WatermarkFileRecords.h"
#include "driver/ui/pages/advanced/ColorAdjustmentGroup.h"
#include "driver/ui/pages/layout/LayoutSettings.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/preview/PreviewCorrection.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/imaging/DibRows.h"
#include "platform/print/WinSpool.h"
#include "testing/ShortFolder.h"
#include "testing/TestOutput.h"
#include "tools/port2png/Port2Png.h"
#include "tools/print/DocumentLabel.h"
#include "tools/print/LabelPrint.h"
#include "tools/printer-setup/tests/VariantPrinter.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kDevModeSize = 1016;
constexpr LONG kDraft = 1, kNormal = 2, kFine = 3;

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Where something lies on the paper, in millimetres from its top left.
struct Extent {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool found = false;
  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
};

// The pixels of a sheet from (x0, y0) to (x1, y1), right and bottom
// exclusive (all of the sheet by default), that `match`: the box they lie
// in (right and bottom exclusive) and how many they are.
struct PixelBox {
  unsigned left = 0, top = 0, right = 0, bottom = 0;
  std::size_t count = 0;
};
template <class Match>
PixelBox FindPixelBox(const PortSheet& sheet, Match match, unsigned x0 = 0, unsigned y0 = 0, unsigned x1 = ~0u,
                      unsigned y1 = ~0u) {
  PixelBox box{sheet.width, sheet.height, 0, 0, 0};
  for (unsigned y = y0; y < std::min(y1, sheet.height); ++y) {
    const std::uint8_t* row = sheet.pixels.data() + size_t{y} * sheet.width * sheet.channels;
    for (unsigned x = x0; x < std::min(x1, sheet.width); ++x) {
      const std::uint8_t* p = row + size_t{x} * sheet.channels;
      const int rgb[3] = {p[0], p[sheet.channels == 3 ? 1 : 0], p[sheet.channels == 3 ? 2 : 0]};
      if (!match(rgb)) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
      ++box.count;
    }
  }
  return box;
}

// Where the pixels of a sheet that `match` lie, within the pixels from
// (x0, y0) to (x1, y1) (all of the sheet by default).
template <class Match>
Extent FindPixels(const PortSheet& sheet, Match match, unsigned x0 = 0, unsigned y0 = 0, unsigned x1 = ~0u,
                  unsigned y1 = ~0u) {
  const PixelBox box = FindPixelBox(sheet, match, x0, y0, x1, y1);
  if (box.count == 0) return Extent{};
  const double mmX = 25.4 / sheet.resolution[0], mmY = 25.4 / sheet.resolution[1];
  return Extent{box.left * mmX, box.top * mmY, box.right * mmX, box.bottom * mmY, true};
}

// Whether a pixel is close to `colour` (each channel within 60).
auto Near(COLORREF colour) {
  return [colour](const int* rgb) {
    return std::abs(rgb[0] - GetRValue(colour)) < 60 && std::abs(rgb[1] - GetGValue(colour)) < 60 &&
           std::abs(rgb[2] - GetBValue(colour)) < 60;
  };
}

// The pixels close to `colour`.
Extent Find(const PortSheet& sheet, COLORREF colour) { return FindPixels(sheet, Near(colour)); }

// The dashes of a thin line of `colour`, in order along it: the pieces
// of the line between rows (or columns, for a line across the sheet)
// without its colour.
std::vector<Extent> FindDashes(const PortSheet& sheet, COLORREF colour) {
  std::vector<Extent> dashes;
  const Extent line = Find(sheet, colour);
  if (!line.found) return dashes;
  const bool down = line.Height() > line.Width();
  bool inDash = false;
  for (unsigned at = 0; at < (down ? sheet.height : sheet.width); ++at) {
    const Extent piece = down ? FindPixels(sheet, Near(colour), 0, at, ~0u, at + 1)
                              : FindPixels(sheet, Near(colour), at, 0, at + 1, ~0u);
    if (piece.found && inDash) {
      Extent& dash = dashes.back();
      dash = Extent{std::min(dash.left, piece.left), std::min(dash.top, piece.top), std::max(dash.right, piece.right),
                    std::max(dash.bottom, piece.bottom), true};
    } else if (piece.found) {
      dashes.push_back(piece);
    }
    inDash = piece.found;
  }
  return dashes;
}

// The pixels that are not white.
Extent FindInk(const PortSheet& sheet) {
  return FindPixels(sheet, [](const int* rgb) { return rgb[0] <= 230 || rgb[1] <= 230 || rgb[2] <= 230; });
}

// The colour of page k of a job.
constexpr COLORREF kPageColours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255), RGB(0, 0, 0)};

// A filled rectangle of `width` x `height` mm whose top left lies `x`, `y`
// mm from the page's printable origin (the context's 0, 0).
void FillMm(HDC dc, double x, double y, double width, double height, COLORREF colour) {
  const double dx = GetDeviceCaps(dc, LOGPIXELSX) / 25.4, dy = GetDeviceCaps(dc, LOGPIXELSY) / 25.4;
  const RECT r{static_cast<LONG>(std::lround(x * dx)), static_cast<LONG>(std::lround(y * dy)),
               static_cast<LONG>(std::lround((x + width) * dx)), static_cast<LONG>(std::lround((y + height) * dy))};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// Page k: a square of 120 mm (a jacket's face) in the page's colour, its
// top left 20 mm from the printable origin.
bool DrawFace(HDC dc, int index, std::string*) {
  FillMm(dc, 20, 20, 120, 120, kPageColours[index % 4]);
  return true;
}

// The colours of the dashed lines of DrawFaceAndDashes: along the page's
// width and down its height.
constexpr COLORREF kDashColour = RGB(255, 0, 255);
constexpr COLORREF kDownDashColour = RGB(0, 255, 255);

// A thin dashed line of `colour` from (x1, y1) to (x2, y2), in mm.
void DashedLineMm(HDC dc, double x1, double y1, double x2, double y2, COLORREF colour) {
  const double dx = GetDeviceCaps(dc, LOGPIXELSX) / 25.4, dy = GetDeviceCaps(dc, LOGPIXELSY) / 25.4;
  HPEN pen = CreatePen(PS_DASH, 0, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, static_cast<int>(std::lround(x1 * dx)), static_cast<int>(std::lround(y1 * dy)), nullptr);
  LineTo(dc, static_cast<int>(std::lround(x2 * dx)), static_cast<int>(std::lround(y2 * dy)));
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Page k's face, below it a thin dashed line along the page's width and
// beside it one down its height, each 120 mm long and 10 mm from the face:
// dashes of a thin pen are lengths on the paper (1/72 inch each step of
// the pen's style), whichever way the line runs.
bool DrawFaceAndDashes(HDC dc, int index, std::string* error) {
  if (!DrawFace(dc, index, error)) return false;
  DashedLineMm(dc, 20, 150, 140, 150, kDashColour);
  DashedLineMm(dc, 150, 20, 150, 140, kDownDashColour);
  return true;
}

// A disc in the tray: the tray and the first disc media.
void ChooseDiscTray(CDriverSettings& s) {
  s.SetDefaultSource(4, 1);
  s.SetOption(5, 2);
}

// Both sides of the paper with the widest binding margin (1.18 inch), the
// page fitted to the paper.
void ChooseTwoSidedFitted(CDriverSettings& s) {
  s.SetDuplexKind(2);
  s.SetBindingMarginClamped(118);
  s.SetScalingMode(2);
}

// The sides of a thin frame of `colour` that a sheet shows whole: a side
// of the box the colour fills is one when it is inked along nine tenths of
// its length (where the frame is cut away, only the ends of the two sides
// that meet the cut are left along it). Bits 1 top, 2 bottom, 4 left and 8
// right.
unsigned WholeSides(const PortSheet& sheet, COLORREF colour) {
  const PixelBox box = FindPixelBox(sheet, Near(colour));
  if (box.count == 0) return 0;
  const auto whole = [&](unsigned x0, unsigned y0, unsigned x1, unsigned y1) {
    const std::size_t length = std::max(x1 - x0, y1 - y0);
    return FindPixelBox(sheet, Near(colour), x0, y0, x1, y1).count * 10 >= length * 9;
  };
  return (whole(box.left, box.top, box.right, box.top + 1) ? 1u : 0u) |
         (whole(box.left, box.bottom - 1, box.right, box.bottom) ? 2u : 0u) |
         (whole(box.left, box.top, box.left + 1, box.bottom) ? 4u : 0u) |
         (whole(box.right - 1, box.top, box.right, box.bottom) ? 8u : 0u);
}

// Page k: a thin frame in the page's colour 0.5 mm within the edges of the
// printable area that a page of its own has, `width` x `height` mm (as a
// jacket's cut lines lie): a page that is printed whole prints all of it.
PageDrawer DrawFrameWithin(double width, double height) {
  return [=](HDC dc, int index, std::string*) {
    const double dx = GetDeviceCaps(dc, LOGPIXELSX) / 25.4, dy = GetDeviceCaps(dc, LOGPIXELSY) / 25.4;
    HPEN pen = CreatePen(PS_SOLID, 0, kPageColours[index % 4]);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, static_cast<int>(std::lround(0.5 * dx)), static_cast<int>(std::lround(0.5 * dy)),
              static_cast<int>(std::lround((width - 0.5) * dx)), static_cast<int>(std::lround((height - 0.5) * dy)));
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    return true;
  };
}

class PrintedSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string source = QuarterResolutionModelSource("discjet-d1");
    // The variant's sheet feeder prints both sides of the paper (no model
    // we ship does).
    ReplaceAll(&source, "source number=7 code=0 flags=0x0 ", "source number=7 code=0 flags=0x100000 ");
    std::string error;
    printer = InstallVariantPrinter("quarter-driver", source, &error);
    ASSERT_NE(printer, nullptr) << error;
    CDriverSettings settings(nullptr, printer, name.c_str(), name.c_str());
    ASSERT_TRUE(settings.IsValid());
    settings.CopyDevMode(defaults.data());
  }
  void TearDown() override {
    if (printer) ClosePrinter(printer);
  }

  // Prints `pages` pages drawn by `draw` with the printer's first settings
  // set to `quality` and then changed by `choose`, as a user makes them, in
  // a job of `options` (two-sided, booklet); the sheets, also left as
  // pictures of square pixels under the test output as <label>-<n>.png.
  std::vector<PortSheet> Print(const std::string& label, LONG quality,
                               const std::function<void(CDriverSettings&)>& choose, int pages,
                               const PageDrawer& draw = DrawFace, LabelPrintOptions options = {}) {
    std::vector<BYTE> devMode = defaults;
    {
      CDriverSettings settings(devMode.data(), printer, name.c_str(), name.c_str());
      EXPECT_TRUE(settings.IsValid());
      settings.SetOption(2, quality);
      choose(settings);
    }
    const std::string port = StorePrinterDevMode(printer, &devMode);
    EXPECT_FALSE(port.empty());
    fs::remove(port);
    options.printer = name;
    std::string error;
    EXPECT_TRUE(PrintLabelJob(options, label, pages, draw, &error)) << error;
    const PortData data = DecodePortData(ReadBytes(port));
    EXPECT_EQ(data.error, "") << label;
    for (size_t i = 0; i < data.sheets.size(); ++i) {
      std::string png, why;
      if (EncodeSheetPng(SquarePixels(data.sheets[i]), &png, &why)) {
        std::ofstream(testing_support::TestOutputPath(label + "-" + std::to_string(i + 1) + ".png"), std::ios::binary)
            << png;
      }
    }
    return data.sheets;
  }

  WString name = u"Ondix DiscJet D1";
  HANDLE printer = nullptr;
  std::vector<BYTE> defaults = std::vector<BYTE>(kDevModeSize, 0);
};

void ExpectSameExtent(const Extent& fine, const Extent& normal, const std::string& what) {
  ASSERT_EQ(fine.found, normal.found) << what;
  EXPECT_NEAR(fine.left, normal.left, 1.0) << what << " left";
  EXPECT_NEAR(fine.top, normal.top, 1.0) << what << " top";
  EXPECT_NEAR(fine.right, normal.right, 1.0) << what << " right";
  EXPECT_NEAR(fine.bottom, normal.bottom, 1.0) << what << " bottom";
}

}  // namespace

// Two-up, four-up, posters, two-sided pages and booklets scale, place and
// turn the pages on the sheet by each axis's own resolution: every page's
// face lies on the paper at Fine where it lies at Normal, as large and as
// square. (Twelve jobs through the whole driver, each a second or two under
// the sanitizers: every layout is worked out by other code in the graphics
// driver, the settings and job control.)
TEST_F(PrintedSheetTest, APageLaysOutOnTheSheetAtFineAsAtNormal) {
  struct Case {
    const char* name;
    std::function<void(CDriverSettings&)> choose;
    int pages;
    bool booklet = false;   // the job a booklet
    bool twoSided = false;  // the job printed on both sides
    PageDrawer draw = DrawFace;
  };
  const Case cases[] = {
      {"two-up", [](CDriverSettings& s) { s.SetLayoutMode(2); }, 2},
      {"four-up", [](CDriverSettings& s) { s.SetLayoutMode(3); }, 4},
      {"poster", [](CDriverSettings& s) { s.SetLayoutMode(-1); }, 1},
      {"landscape", [](CDriverSettings& s) { s.SetOrientation(2); }, 1, false, false, DrawFaceAndDashes},
      // Two-sided printing leaves the binding margin free, on the side the
      // paper is bound along: the page fitted into the rest of the paper,
      // and the two pages of each side of a booklet's sheet.
      {"two-sided, fitted", ChooseTwoSidedFitted, 1, false, true},
      {"booklet",
       [](CDriverSettings& s) {
         SetBookletOff(&s);
         SetBookletOn(&s);
       },
       4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LabelPrintOptions options;
    options.booklet = c.booklet;
    options.twoSided = c.twoSided;
    const std::vector<PortSheet> normal =
        Print(std::string(c.name) + "-normal", kNormal, c.choose, c.pages, c.draw, options);
    const std::vector<PortSheet> fine = Print(std::string(c.name) + "-fine", kFine, c.choose, c.pages, c.draw, options);
    ASSERT_FALSE(normal.empty());
    ASSERT_EQ(fine.size(), normal.size());
    for (size_t i = 0; i < normal.size(); ++i) {
      EXPECT_EQ(normal[i].resolution[0], 180u);
      EXPECT_EQ(fine[i].resolution[0], 360u);
      EXPECT_EQ(fine[i].resolution[1], 180u);
      for (int k = 0; k < c.pages; ++k) {
        const std::string what = "sheet " + std::to_string(i + 1) + ", page " + std::to_string(k + 1);
        ExpectSameExtent(Find(fine[i], kPageColours[k]), Find(normal[i], kPageColours[k]), what);
      }
      for (const COLORREF colour : {kDashColour, kDownDashColour}) {
        const std::string line = colour == kDashColour ? "across the page" : "down the page";
        const std::vector<Extent> dashes = FindDashes(normal[i], colour);
        const std::vector<Extent> fineDashes = FindDashes(fine[i], colour);
        ASSERT_EQ(fineDashes.size(), dashes.size()) << "sheet " << i + 1 << ", the line " << line;
        for (size_t d = 0; d < dashes.size(); ++d) {
          ExpectSameExtent(fineDashes[d], dashes[d],
                           "sheet " + std::to_string(i + 1) + ", the line " + line + ", dash " + std::to_string(d + 1));
        }
      }
    }
    // A page's face stays square: the first sheet shows the first page
    // whole but on a poster.
    const Extent face = Find(fine[0], kPageColours[0]);
    if (c.pages > 1 || std::string(c.name) == "landscape") {
      EXPECT_NEAR(face.Width(), face.Height(), 1.0);
    }
  }
}

// A page printed two or four to a sheet, as a poster or in a booklet
// prints all that a page of its own prints, up to its printable edges:
// what lies just within them (a jacket's cut lines) is on the sheet at
// every quality. (Twelve jobs through the whole driver and a first that
// measures a page of its own.)
TEST_F(PrintedSheetTest, APageLaidOutOnASheetPrintsUpToItsPrintableEdges) {
  const auto letter = [](CDriverSettings& s) { s.SetPaperSize(1); };
  double width = 0, height = 0;
  Print("printable-area", kNormal, letter, 1, [&](HDC dc, int, std::string*) {
    width = GetDeviceCaps(dc, HORZRES) * 25.4 / GetDeviceCaps(dc, LOGPIXELSX);
    height = GetDeviceCaps(dc, VERTRES) * 25.4 / GetDeviceCaps(dc, LOGPIXELSY);
    return true;
  });
  ASSERT_GT(width, 0);
  ASSERT_GT(height, 0);
  struct Case {
    const char* name;
    std::function<void(CDriverSettings&)> choose;
    int pages;
    bool booklet = false;
  };
  const Case cases[] = {
      {"two-up", [](CDriverSettings& s) { s.SetLayoutMode(2); }, 2},
      {"four-up", [](CDriverSettings& s) { s.SetLayoutMode(3); }, 4},
      {"poster", [](CDriverSettings& s) { s.SetLayoutMode(-1); }, 1},
      {"booklet",
       [](CDriverSettings& s) {
         SetBookletOff(&s);
         SetBookletOn(&s);
       },
       4, true},
  };
  const std::pair<LONG, const char*> qualities[] = {{kDraft, "draft"}, {kNormal, "normal"}, {kFine, "fine"}};
  for (const Case& c : cases) {
    for (const auto& [quality, qualityName] : qualities) {
      SCOPED_TRACE(std::string(c.name) + " at " + qualityName);
      LabelPrintOptions options;
      options.booklet = c.booklet;
      const auto choose = [&](CDriverSettings& s) {
        letter(s);
        c.choose(s);
      };
      const std::vector<PortSheet> sheets = Print(std::string("edges-") + c.name + "-" + qualityName, quality, choose,
                                                  c.pages, DrawFrameWithin(width, height), options);
      ASSERT_FALSE(sheets.empty());
      for (int k = 0; k < c.pages; ++k) {
        unsigned sides = 0;
        for (const PortSheet& sheet : sheets) sides |= WholeSides(sheet, kPageColours[k]);
        EXPECT_EQ(sides, 15u) << "page " << k + 1 << " (1 top, 2 bottom, 4 left, 8 right)";
      }
    }
  }
}

// In PWG Raster the page image is the whole paper: its size in points
// (rounded) and in pixels at the sheet's resolutions, the printable area
// at its margins and the rest white; the disc sheet of the tray is printed
// to its edges, so what is drawn at its corner lies at the paper's.
TEST_F(PrintedSheetTest, ThePageImageIsThePaperWithTheSheetWhereItLiesOnIt) {
  struct Case {
    const char* name;
    std::function<void(CDriverSettings&)> choose;
    const char* pageSizeName;
    unsigned points[2];
    unsigned pixels[2];  // at Fine, 360 x 180 dpi
    double margin;       // mm from the paper's left and top edges to the printable area
  };
  const Case cases[] = {
      {"A4", [](CDriverSettings& s) { s.SetPaperSize(9); }, "iso_a4_210x297mm", {595, 842}, {2976, 2104}, 2.96},
      {"Letter", [](CDriverSettings& s) { s.SetPaperSize(1); }, "na_letter_8.5x11in", {612, 792}, {3060, 1980},
       2.96},
      {"disc tray", ChooseDiscTray, "iso_a4_210x297mm", {595, 842},
       {2976, 2104}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PortSheet> sheets =
        Print(std::string("paper-") + c.name, kFine, c.choose, 1, [](HDC dc, int, std::string*) {
          FillMm(dc, 0, 0, 10, 10, RGB(0, 0, 0));
          return true;
        });
    ASSERT_EQ(sheets.size(), 1u);
    const PortSheet& sheet = sheets[0];
    EXPECT_EQ(sheet.pageSizeName, c.pageSizeName);
    EXPECT_EQ(sheet.pageSize[0], c.points[0]);
    EXPECT_EQ(sheet.pageSize[1], c.points[1]);
    EXPECT_EQ(sheet.width, c.pixels[0]);
    EXPECT_EQ(sheet.height, c.pixels[1]);
    const Extent mark = FindInk(sheet);
    ASSERT_TRUE(mark.found);
    EXPECT_NEAR(mark.left, c.margin, 0.3);
    EXPECT_NEAR(mark.top, c.margin, 0.3);
    EXPECT_NEAR(mark.Width(), 10, 0.3);
    EXPECT_NEAR(mark.Height(), 10, 0.3);
  }
}

// The driver prints every copy as sheets of its own, each sheet again or
// the whole job again (collated): each sheet's header asks for one copy,
// or a printer or print server that honours the count would print every
// copy that many times.
TEST_F(PrintedSheetTest, EachCopyIsASheetOfItsOwnThatAsksForOneCopy) {
  const auto blank = [](HDC, int, std::string*) { return true; };
  const auto unchanged = [](CDriverSettings&) {};
  for (const bool collate : {false, true}) {
    SCOPED_TRACE(collate ? "collated" : "not collated");
    LabelPrintOptions options;
    options.copies = 3;
    options.collate = collate;
    const std::vector<PortSheet> sheets =
        Print(collate ? "copies-collated" : "copies", kNormal, unchanged, 2, blank, options);
    ASSERT_EQ(sheets.size(), 6u);
    for (const PortSheet& sheet : sheets) EXPECT_EQ(sheet.copies, 1u);
  }
}

// A watermark keeps its shape and place in every mode.
TEST_F(PrintedSheetTest, AWatermarkPrintsAtFineAsAtNormal) {
  const auto choose = [](CDriverSettings& s) {
    SelectWatermark(&s, 0);
    SetWatermarkState(&s, 1);
  };
  const auto blank = [](HDC, int, std::string*) { return true; };
  const std::vector<PortSheet> normal = Print("watermark-normal", kNormal, choose, 1, blank);
  const std::vector<PortSheet> fine = Print("watermark-fine", kFine, choose, 1, blank);
  ASSERT_EQ(normal.size(), 1u);
  ASSERT_EQ(fine.size(), 1u);
  const Extent mark = FindInk(normal[0]);
  ASSERT_TRUE(mark.found) << "no mark printed";
  ExpectSameExtent(FindInk(fine[0]), mark, "the mark");
}

namespace {

// A page filled with a smooth blue gradient: red 0 to 100 and blue 255 to
// 150 across it, green 40 to 160 down it.
bool DrawBlueGradient(HDC dc, int, std::string* error) {
  constexpr int kWidth = 128, kHeight = 128;
  std::vector<BYTE> bits(std::size_t{kWidth} * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      BYTE* pixel = &bits[(std::size_t{static_cast<unsigned>(y)} * kWidth + x) * 3];  // blue, green, red
      pixel[0] = static_cast<BYTE>(255 - x * 105 / kWidth);
      pixel[1] = static_cast<BYTE>(40 + y * 120 / kHeight);
      pixel[2] = static_cast<BYTE>(x * 100 / kWidth);
    }
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  if (StretchDIBits(dc, 0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), 0, 0, kWidth, kHeight,
                    bits.data(), &info, DIB_RGB_COLORS, SRCCOPY) == 0) {
    *error = "the gradient was refused";
    return false;
  }
  return true;
}

// A BMP file of the user's for a mark: 40 x 20 pixels of 24 bits, black
// within a white rim of 5 pixels.
void WriteMarkBmp(const std::string& path) {
  constexpr DWORD kWidth = 40, kHeight = 20, kStride = kWidth * 3, kPixels = kStride * kHeight;
  std::vector<BYTE> file(54 + kPixels, 0xFF);
  const auto put16 = [&](std::size_t at, DWORD v) { file[at] = BYTE(v), file[at + 1] = BYTE(v >> 8); };
  const auto put32 = [&](std::size_t at, DWORD v) { put16(at, v & 0xFFFF), put16(at + 2, v >> 16); };
  file[0] = 'B', file[1] = 'M';
  put32(2, static_cast<DWORD>(file.size()));
  put32(6, 0);
  put32(10, 54);
  put32(14, 40);
  put32(18, kWidth);
  put32(22, kHeight);
  put16(26, 1);
  put16(28, 24);
  put32(30, 0);
  put32(34, kPixels);
  put32(38, 2835), put32(42, 2835), put32(46, 0), put32(50, 0);
  for (DWORD y = 5; y < kHeight - 5; ++y) std::fill_n(file.begin() + 54 + y * kStride + 15, (kWidth - 10) * 3, BYTE{0});
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
}

// Chooses a mark of the user's BMP file with the density given, as the
// layout page's list makes one: the first time, the mark is added to the
// printer's watermark list with the first mark's values and the file's own.
void ChooseUserMark(CDriverSettings& s, const std::string& bmp, SHORT density) {
  const WString path = Utf8ToUtf16(bmp);
  ASSERT_LT(path.size(), 260u);
  LONG total = 0, users = 0;
  ASSERT_TRUE(s.GetTotalCount(&total) && s.GetUserCount(&users));
  std::vector<BYTE> mark(wat::kRecordSize, 0);
  LONG index = 0;
  for (; index < total; ++index) {
    WCHAR named[MAX_PATH] = {};
    if (s.CopyMarkBitmapPath(index, named, MAX_PATH) && WString(named) == path) break;
  }
  if (index == total) {
    ASSERT_TRUE(s.CopyMarkRecord(0, mark.data(), static_cast<UINT>(mark.size())));
    StoreLE16(mark.data() + offsetof(wat::MarkRecord, index), static_cast<WORD>(total));
    StoreLE32(mark.data() + offsetof(wat::MarkRecord, textId), 0);
    StoreLE32(mark.data() + offsetof(wat::MarkRecord, kind), 5);
    StoreLE16(mark.data() + offsetof(wat::MarkRecord, onValue), 1);
    StoreLE32(mark.data() + offsetof(wat::MarkRecord, color), 0);
    std::fill_n(mark.begin() + offsetof(wat::MarkRecord, bitmapPath), 2 * 260, BYTE{0});
    for (std::size_t i = 0; i < path.size(); ++i) {
      StoreLE16(mark.data() + offsetof(wat::MarkRecord, bitmapPath) + 2 * i, path[i]);
    }
    ASSERT_TRUE(s.SetUserCount(users + 1) && s.SetTotalCount(total + 1));
  } else {
    ASSERT_TRUE(s.CopyMarkRecord(index, mark.data(), static_cast<UINT>(mark.size())));
  }
  StoreLE16(mark.data() + offsetof(wat::MarkRecord, density), static_cast<WORD>(density));
  ASSERT_TRUE(s.SetMarkRecord(index, mark.data(), static_cast<UINT>(mark.size())));
  ASSERT_TRUE(s.CWatermarkFile::Save());
  SelectWatermark(&s, index);
  SetWatermarkState(&s, 1);
  ASSERT_TRUE(s.IsWatermarkOn());
}

}  // namespace

// A watermark of the user's own BMP lies over the page as ink over ink: at
// every density, each pixel under the mark's black keeps its hue and is
// darkened by the density, each pixel under its white stays as it was.
// The mark was ANDed onto the page bit by bit, so that over a blue
// gradient a dense mark printed bands of orange, maroon and olive.
TEST_F(PrintedSheetTest, AWatermarkDarkensThePageUnderItByItsDensityKeepingEveryHue) {
  const testing_support::ShortFolder folder("kavelo-mark");
  const std::string bmp = (fs::path(folder.Path()) / "mark.bmp").string();
  WriteMarkBmp(bmp);
  const std::vector<PortSheet> plain = Print("gradient", kDraft, [](CDriverSettings&) {}, 1, DrawBlueGradient);
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(plain[0].channels, 3u);
  for (const SHORT density : {20, 50, 80, 100}) {
    SCOPED_TRACE(::testing::Message() << "density " << density);
    const std::vector<PortSheet> marked =
        Print("gradient-mark-" + std::to_string(density), kDraft,
              [&](CDriverSettings& s) { ChooseUserMark(s, bmp, density); }, 1, DrawBlueGradient);
    ASSERT_EQ(marked.size(), 1u);
    ASSERT_EQ(marked[0].pixels.size(), plain[0].pixels.size());
    // The mark's black, faded by the density, is this share of full ink.
    const int mark = 255 - 255 * density / 100;
    std::size_t under = 0, wrong = 0;
    for (std::size_t at = 0; at < plain[0].pixels.size(); at += 3) {
      const std::uint8_t* page = &plain[0].pixels[at];
      const std::uint8_t* printed = &marked[0].pixels[at];
      if (std::equal(page, page + 3, printed)) continue;
      ++under;
      bool off = false;
      for (int c = 0; c < 3; ++c) off = off || std::abs(printed[c] - (page[c] * mark + 127) / 255) > 2;
      if (off && wrong++ < 5) {
        ADD_FAILURE() << "page (" << int(page[0]) << ", " << int(page[1]) << ", " << int(page[2]) << ") printed ("
                      << int(printed[0]) << ", " << int(printed[1]) << ", " << int(printed[2]) << ")";
      }
    }
    EXPECT_GT(under, plain[0].pixels.size() / 3 / 50) << "the mark printed over too little of the page";
    EXPECT_EQ(wrong, 0u) << "of " << under << " pixels under the mark";
  }
}

// The disc sheet of the tray carries only the disc, which lies where the
// designer's print position puts it: a mark placed on the sheet would land
// beside the disc, so the tray offers no watermark, and one chosen before
// the tray is switched off with it.
TEST_F(PrintedSheetTest, TheDiscTrayPrintsNoWatermark) {
  bool on = true;
  const auto choose = [&](CDriverSettings& s) {
    SelectWatermark(&s, 0);
    SetWatermarkState(&s, 1);
    ChooseDiscTray(s);
    on = s.IsWatermarkOn() != FALSE;
  };
  const std::vector<PortSheet> sheets =
      Print("tray-watermark", kNormal, choose, 1, [](HDC, int, std::string*) { return true; });
  EXPECT_FALSE(on);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_FALSE(FindInk(sheets[0]).found) << "a mark printed on the disc sheet";
}

namespace {

// The header of a 24-bit picture of blue, green and red pixels, its rows
// bottom-up for a positive height and top-down for a negative one.
BITMAPINFO Rgb24(LONG width, LONG height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// A photograph of patches of colour and grey, none of them white: 8 x 4
// patches of 6 mm, 8 pixels each in the picture.
bool DrawPhotograph(HDC dc, int, std::string*) {
  constexpr int kColumns = 8, kRows = 4, kPatch = 8;
  constexpr int kWidth = kColumns * kPatch, kHeight = kRows * kPatch;
  static const BYTE kPatches[kRows][kColumns][3] = {
      {{200, 60, 50}, {230, 150, 40}, {220, 210, 70}, {90, 180, 60}, {50, 160, 170}, {60, 90, 200}, {140, 70, 180},
       {200, 90, 150}},
      {{160, 110, 90}, {120, 150, 110}, {100, 120, 160}, {180, 160, 120}, {110, 90, 70}, {70, 110, 90},
       {150, 130, 170}, {200, 180, 160}},
      {{20, 20, 20}, {50, 50, 50}, {80, 80, 80}, {110, 110, 110}, {140, 140, 140}, {170, 170, 170}, {200, 200, 200},
       {230, 230, 230}},
      {{120, 40, 30}, {40, 100, 40}, {30, 50, 120}, {240, 190, 170}, {170, 220, 230}, {210, 240, 170},
       {100, 60, 40}, {60, 60, 90}},
  };
  constexpr int kStride = kWidth * 3;
  std::vector<BYTE> bits(size_t{kStride} * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const BYTE* rgb = kPatches[y / kPatch][x / kPatch];
      // Bottom-up rows of blue, green, red.
      BYTE* p = bits.data() + static_cast<size_t>(kHeight - 1 - y) * kStride + static_cast<size_t>(x) * 3;
      p[0] = rgb[2];
      p[1] = rgb[1];
      p[2] = rgb[0];
    }
  }
  const BITMAPINFO info = Rgb24(kWidth, kHeight);
  const double dx = GetDeviceCaps(dc, LOGPIXELSX) / 25.4, dy = GetDeviceCaps(dc, LOGPIXELSY) / 25.4;
  return StretchDIBits(dc, static_cast<int>(std::lround(20 * dx)), static_cast<int>(std::lround(20 * dy)),
                       static_cast<int>(std::lround(kColumns * 6 * dx)), static_cast<int>(std::lround(kRows * 6 * dy)), 0,
                       0, kWidth, kHeight, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY) > 0;
}

// What the eye reads in the photograph as a sheet prints it: its mean
// lightness, how far its lightness spreads (contrast), how far its colours
// lie from grey (saturation) and its mean red, green and blue (each the
// less the more of the ink that absorbs it: cyan, magenta, yellow).
struct Looks {
  double lightness = 0, spread = 0, saturation = 0, rgb[3] = {0, 0, 0};
};

Looks LooksOf(const PortSheet& sheet, const PixelBox& photo) {
  Looks looks;
  std::vector<double> lightness;
  for (unsigned y = photo.top; y < photo.bottom; ++y) {
    for (unsigned x = photo.left; x < photo.right; ++x) {
      const std::uint8_t* p = sheet.pixels.data() + (size_t{y} * sheet.width + x) * sheet.channels;
      const int rgb[3] = {p[0], p[sheet.channels == 3 ? 1 : 0], p[sheet.channels == 3 ? 2 : 0]};
      lightness.push_back(0.30 * rgb[0] + 0.59 * rgb[1] + 0.11 * rgb[2]);
      looks.saturation += std::max({rgb[0], rgb[1], rgb[2]}) - std::min({rgb[0], rgb[1], rgb[2]});
      for (int c = 0; c < 3; ++c) looks.rgb[c] += rgb[c];
    }
  }
  const double n = static_cast<double>(lightness.size());
  if (n == 0) return looks;
  for (const double l : lightness) looks.lightness += l / n;
  for (const double l : lightness) looks.spread += (l - looks.lightness) * (l - looks.lightness) / n;
  looks.spread = std::sqrt(looks.spread);
  looks.saturation /= n;
  for (double& c : looks.rgb) c /= n;
  return looks;
}

}  // namespace

// The Advanced page's colour adjustments print as they say, each in the
// colour modes where the page lets it be set (in monochrome only the
// brightness, the contrast and the gamma): a photograph printed with it,
// measured against the same photograph printed without it, is lighter,
// more contrasty, more saturated, more cyan... A photograph printed without
// any is the photograph as drawn.
TEST_F(PrintedSheetTest, EachColourAdjustmentChangesThePrintedPhotographAsItSays) {
  enum Measure { kLightness, kSpread, kSaturation, kRed, kGreen, kBlue };
  struct Case {
    const char* name;
    bool monochrome;
    std::function<void(CDriverSettings&)> choose;
    Measure measure;
    int direction;  // +1 more, -1 less than without the adjustment
  };
  const auto slider = [](int index, LONG value) {
    return [=](CDriverSettings& s) { SetAdjustmentDisplayValue(&s, index, value); };
  };
  const auto gamma = [](LONG item) { return [=](CDriverSettings& s) { s.SetOption(13, item); }; };
  const auto rendering = [](LONG choice) { return [=](CDriverSettings& s) { s.SetOption(12, choice); }; };
  constexpr LONG kGamma18 = 1, kGamma22 = 2, kVivid = 1, kNatural = 2;
  // Each adjustment once, in both directions between the two modes.
  const Case cases[] = {
      {"brightness -25", false, slider(0, -25), kLightness, -1},
      {"contrast +25", false, slider(1, 25), kSpread, +1},
      {"saturation -25", false, slider(2, -25), kSaturation, -1},
      {"cyan +25", false, slider(3, 25), kRed, -1},
      {"magenta -25", false, slider(4, -25), kGreen, +1},
      {"yellow +25", false, slider(5, 25), kBlue, -1},
      {"gamma 2.2", false, gamma(kGamma22), kLightness, -1},
      {"vivid colour", false, rendering(kVivid), kSaturation, +1},
      {"natural colour", false, rendering(kNatural), kSaturation, -1},
      {"monochrome brightness +25", true, slider(0, 25), kLightness, +1},
      {"monochrome contrast -25", true, slider(1, -25), kSpread, -1},
      {"monochrome gamma 1.8", true, gamma(kGamma18), kLightness, -1},
  };
  const auto print = [&](const std::string& label, bool monochrome, const std::function<void(CDriverSettings&)>& choose) {
    const std::vector<PortSheet> sheets = Print(label, kDraft, [&](CDriverSettings& s) {
      // The pages keep the mode choice with the quality.
      s.SetModeSelector(s.GetSizeRowWord328());
      if (monochrome) s.SetColourMode(0);
      choose(s);
    }, 1, DrawPhotograph);
    return sheets.size() == 1 ? sheets[0] : PortSheet{};
  };
  const auto unadjusted = [](CDriverSettings&) {};
  const PortSheet colour = print("colour-unadjusted", false, unadjusted);
  const PortSheet grey = print("colour-unadjusted-monochrome", true, unadjusted);
  ASSERT_EQ(colour.channels, 3u);
  ASSERT_EQ(grey.channels, 1u) << "monochrome prints grey";
  const auto notWhite = [](const int* rgb) { return rgb[0] < 255 || rgb[1] < 255 || rgb[2] < 255; };
  const PixelBox photo = FindPixelBox(colour, notWhite);
  ASSERT_GT(photo.count, 0u) << "the photograph did not print";
  EXPECT_GT(FindPixelBox(colour, [](const int* rgb) { return rgb[0] == 200 && rgb[1] == 60 && rgb[2] == 50; }).count,
            0u)
      << "the photograph prints its colours as drawn";
  const Looks plain = LooksOf(colour, photo), plainGrey = LooksOf(grey, photo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PortSheet sheet = print(std::string("colour-") + c.name, c.monochrome, c.choose);
    ASSERT_EQ(sheet.channels, c.monochrome ? 1u : 3u);
    ASSERT_EQ(sheet.width, colour.width);
    ASSERT_EQ(sheet.height, colour.height);
    const PixelBox inked = FindPixelBox(sheet, notWhite);
    EXPECT_TRUE(inked.left >= photo.left && inked.top >= photo.top && inked.right <= photo.right &&
                inked.bottom <= photo.bottom)
        << "the paper around it stays white";
    const Looks looks = LooksOf(sheet, photo), before = c.monochrome ? plainGrey : plain;
    const auto value = [&](const Looks& l) {
      switch (c.measure) {
        case kLightness: return l.lightness;
        case kSpread: return l.spread;
        case kSaturation: return l.saturation;
        case kRed: return l.rgb[0];
        case kGreen: return l.rgb[1];
        default: return l.rgb[2];
      }
    };
    // A clear change (each of them moves its measure by 10 or more here),
    // in the direction the adjustment says.
    EXPECT_GT(c.direction * (value(looks) - value(before)), 4.0) << value(before) << " -> " << value(looks);
  }
}

namespace {

// The photograph the scenes are tried on: 320 x 240 pixels of smooth colour
// waves (enough for the engine to analyse), printed 80 x 60 mm.
constexpr LONG kScenePhotoWidth = 320, kScenePhotoHeight = 240;

// Its rows, top first, of red, green and blue.
std::vector<BYTE> ScenePhotoRows() {
  return SyntheticPhoto(kScenePhotoWidth, kScenePhotoHeight).Rows(0, kScenePhotoHeight);
}

bool DrawScenePhoto(HDC dc, int, std::string*) {
  std::vector<BYTE> bits = ScenePhotoRows();
  for (std::size_t i = 0; i + 2 < bits.size(); i += 3) std::swap(bits[i], bits[i + 2]);  // blue, green, red
  const BITMAPINFO info = Rgb24(kScenePhotoWidth, -kScenePhotoHeight);
  const double dx = GetDeviceCaps(dc, LOGPIXELSX) / 25.4, dy = GetDeviceCaps(dc, LOGPIXELSY) / 25.4;
  return StretchDIBits(dc, static_cast<int>(std::lround(20 * dx)), static_cast<int>(std::lround(20 * dy)),
                       static_cast<int>(std::lround(80 * dx)), static_cast<int>(std::lround(60 * dy)), 0, 0,
                       kScenePhotoWidth, kScenePhotoHeight, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY) > 0;
}

// The photograph as the Advanced page shows its sample under a scene (-1
// none) and the correction mode of the settings: corrected by the page's
// own preview correction.
PortSheet SceneSample(LONG scene, LONG mode) {
  PortSheet sample;
  sample.width = kScenePhotoWidth;
  sample.height = kScenePhotoHeight;
  sample.channels = 3;
  const std::vector<BYTE> photo = ScenePhotoRows();
  sample.pixels.resize(photo.size());
  PreviewImageDesc desc{};
  desc.width = kScenePhotoWidth;
  desc.height = kScenePhotoHeight;
  desc.bitCount = 24;
  desc.layout = kPreviewLayoutRgb;
  desc.bitsPerChannel = 8;
  desc.stride = 3 * kScenePhotoWidth;
  CorrectionParams params{};
  params.size = sizeof params;
  params.kind = 3;
  params.scene = scene;
  params.mode = mode;
  PreviewCorrectionContext* context = nullptr;
  if (OpenPreviewCorrection(&desc, photo.data(), &context) != kPreviewOk) return PortSheet{};
  const int result = RunPreviewCorrection(context, &params, &desc, sample.pixels.data(), nullptr);
  ClosePreviewCorrection(context);
  return result == kPreviewOk ? sample : PortSheet{};
}

}  // namespace

// Every scene of photo enhancement that the Advanced page offers prints a
// photograph as the page's sample shows the scene: as grey, as warm or as
// cool and as colourful, and lighter where the sample is lighter than the
// photograph. The monochrome scenes and Portrait once printed the
// photograph as it was, as if no scene had been chosen (the engine refused
// them in the printer's mode), while their samples turned grey, tinted or
// lighter. (Five jobs, two to five seconds each under the sanitizers.)
TEST_F(PrintedSheetTest, EverySceneOfThePagePrintsAsItsSampleShows) {
  struct Case {
    const char* name;
    LONG scene;
  };
  // The page's scene list, in its order.
  const Case cases[] = {
      {"Portrait", 6}, {"Sepia", 3}, {"Monochrome", 7}, {"Warm monochrome", 9}, {"Cool monochrome", 8},
  };
  const auto warmth = [](const Looks& l) { return l.rgb[0] - l.rgb[2]; };
  const auto whole = [](const PortSheet& sheet) { return PixelBox{0, 0, sheet.width, sheet.height, 1}; };
  const auto notWhite = [](const int* rgb) { return rgb[0] < 255 || rgb[1] < 255 || rgb[2] < 255; };
  // The photograph as it is: its sample without a scene, a copy of it.
  const PortSheet photograph = SceneSample(-1, -1);
  ASSERT_EQ(photograph.pixels.size(), size_t{3} * kScenePhotoWidth * kScenePhotoHeight);
  const Looks asItIs = LooksOf(photograph, whole(photograph));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LONG mode = -1;
    const std::vector<PortSheet> sheets = Print(std::string("scene-") + c.name, kNormal, [&](CDriverSettings& s) {
      s.SetOption(7, 2);  // photo enhancement
      s.SetOption(9, c.scene);
      mode = s.GetSizeRowDword356();
    }, 1, DrawScenePhoto);
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_EQ(sheets[0].channels, 3u);
    const PixelBox inked = FindPixelBox(sheets[0], notWhite);
    ASSERT_GT(inked.count, 0u) << "the photograph did not print";
    const PortSheet sample = SceneSample(c.scene, mode);
    ASSERT_FALSE(sample.pixels.empty());
    const Looks shown = LooksOf(sample, whole(sample)), printed = LooksOf(sheets[0], inked);
    // The sample is no measure of the print's automatic corrections, which
    // the engine decides from the photograph: only of its colours, to within
    // 12 levels (grey 0, the warm and cool monochromes 8 and 11 from grey,
    // Sepia 50).
    EXPECT_NEAR(printed.saturation, shown.saturation, 12.0);
    EXPECT_NEAR(warmth(printed), warmth(shown), 12.0);
    if (shown.lightness - asItIs.lightness >= 2.0) {
      EXPECT_GT(printed.lightness - asItIs.lightness, 2.0) << "the sample is lighter than the photograph";
    }
  }
}

namespace {

// A page of kCells x kCells cells, each of a colour of its own (red 4 x
// column + 2, green 4 x row + 2, blue 128), drawn as one picture over the
// whole printable page.
constexpr int kCells = 64;

bool DrawCells(HDC dc, int, std::string* error) {
  std::vector<BYTE> bits(std::size_t{kCells} * kCells * 3);
  for (int row = 0; row < kCells; ++row) {
    for (int column = 0; column < kCells; ++column) {
      BYTE* pixel = &bits[(std::size_t{static_cast<unsigned>(row)} * kCells + column) * 3];  // blue, green, red
      pixel[0] = 128;
      pixel[1] = static_cast<BYTE>(4 * row + 2);
      pixel[2] = static_cast<BYTE>(4 * column + 2);
    }
  }
  const BITMAPINFO info = Rgb24(kCells, -kCells);
  if (StretchDIBits(dc, 0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), 0, 0, kCells, kCells,
                    bits.data(), &info, DIB_RGB_COLORS, SRCCOPY) == 0) {
    *error = "the picture was refused";
    return false;
  }
  return true;
}

// The cell whose colour a pixel has (a pixel between two cells, of the
// paper or of a mark has none).
bool CellOf(const int* rgb, int cell[2]) {
  if (std::abs(rgb[2] - 128) > 2) return false;
  for (int axis = 0; axis < 2; ++axis) {
    const int index = rgb[axis] / 4;
    if (index >= kCells || std::abs(rgb[axis] - (4 * index + 2)) > 1) return false;
    cell[axis] = index;
  }
  return true;
}

// What a sheet shows of the page of cells, along the page's width (axis
// 0) and its height (1): the first and last cell, in cells (a cell the
// sheet shows in part counts in part). The sheet carries a piece of the
// page as it is when each axis of the page runs along one axis of the
// sheet, its cells one after the other without a gap, all of one size,
// and no cell of the piece missing; a sheet of a two-sheet page lies
// across the page.
struct PageWindow {
  bool shows = false;   // some pixel of the page
  bool asItIs = false;  // the piece as the page has it
  double from[2] = {0, 0}, to[2] = {0, 0};
  double cellPixels[2] = {0, 0};  // a cell's size on the sheet
  std::vector<bool> cells = std::vector<bool>(kCells * kCells, false);
};

PageWindow WindowOnPage(const PortSheet& sheet) {
  PageWindow window;
  // Per page axis and sheet axis: the sheet pixels each cell index covers,
  // across the sheet in every 16th row and down it in every 16th column
  // (a cell is larger than that on every sheet).
  constexpr unsigned kStep = 16;
  int low[2][2][kCells], high[2][2][kCells];
  for (auto& page : low) for (auto& axis : page) std::fill(std::begin(axis), std::end(axis), INT32_MAX);
  for (auto& page : high) for (auto& axis : page) std::fill(std::begin(axis), std::end(axis), -1);
  const auto look = [&](unsigned x, unsigned y, int axis) {
    const std::uint8_t* p = sheet.pixels.data() + (std::size_t{y} * sheet.width + x) * sheet.channels;
    const int rgb[3] = {p[0], p[sheet.channels == 3 ? 1 : 0], p[sheet.channels == 3 ? 2 : 0]};
    int cell[2];
    if (!CellOf(rgb, cell)) return;
    window.shows = true;
    window.cells[static_cast<std::size_t>(cell[1]) * kCells + cell[0]] = true;
    const int at = static_cast<int>(axis == 0 ? x : y);
    for (int page = 0; page < 2; ++page) {
      low[page][axis][cell[page]] = std::min(low[page][axis][cell[page]], at);
      high[page][axis][cell[page]] = std::max(high[page][axis][cell[page]], at);
    }
  };
  for (unsigned y = 0; y < sheet.height; y += kStep) {
    for (unsigned x = 0; x < sheet.width; ++x) look(x, y, 0);
  }
  for (unsigned x = 0; x < sheet.width; x += kStep) {
    for (unsigned y = 0; y < sheet.height; ++y) look(x, y, 1);
  }
  if (!window.shows) return window;
  window.asItIs = true;
  for (int page = 0; page < 2; ++page) {
    const auto seen = [&](int i) { return high[page][0][i] >= 0 || high[page][1][i] >= 0; };
    int first = 0, last = kCells - 1;
    while (!seen(first)) ++first;
    while (!seen(last)) --last;
    // The sheet axis the page axis runs along: the one its cells follow
    // each other on, forwards or backwards.
    bool found = false;
    for (int axis = 0; axis < 2 && !found; ++axis) {
      for (const int direction : {1, -1}) {
        const auto lo = [&](int i) { return direction > 0 ? low[page][axis][i] : -high[page][axis][i]; };
        const auto hi = [&](int i) { return direction > 0 ? high[page][axis][i] : -low[page][axis][i]; };
        bool inOrder = true;
        int narrowest = INT32_MAX, widest = 0;
        for (int i = first; i <= last && inOrder; ++i) {
          inOrder = high[page][axis][i] >= 0 && (i == last || hi(i) < lo(i + 1));
          if (inOrder && i > first && i < last) {
            narrowest = std::min(narrowest, hi(i) - lo(i) + 1);
            widest = std::max(widest, hi(i) - lo(i) + 1);
          }
        }
        if (!inOrder || last - first < 2 || widest - narrowest > 2) continue;
        found = true;
        const double size = (narrowest + widest) / 2.0;
        window.cellPixels[page] = size;
        window.from[page] = first + 1 - (hi(first) - lo(first) + 1) / size;
        window.to[page] = last + (hi(last) - lo(last) + 1) / size;
        break;
      }
    }
    window.asItIs = window.asItIs && found;
  }
  return window;
}

// The groups of neighbouring columns (or rows) of a sheet in which at
// least three fifths of the pixels are black: the lines drawn across it.
int BlackLines(const PortSheet& sheet, bool columns) {
  const unsigned length = columns ? sheet.height : sheet.width, count = columns ? sheet.width : sheet.height;
  int lines = 0;
  bool inLine = false;
  for (unsigned i = 0; i < count; ++i) {
    unsigned black = 0;
    for (unsigned j = 0; j < length; ++j) {
      const unsigned x = columns ? i : j, y = columns ? j : i;
      const std::uint8_t* p = sheet.pixels.data() + (std::size_t{y} * sheet.width + x) * sheet.channels;
      if (p[0] < 60 && p[sheet.channels == 3 ? 1 : 0] < 60 && p[sheet.channels == 3 ? 2 : 0] < 60) ++black;
    }
    const bool line = black * 5 >= length * 3;
    if (line && !inLine) ++lines;
    inLine = line;
  }
  return lines;
}

}  // namespace

// A poster prints its page enlarged over its sheets: each sheet carries its
// own tile of the page as it is, the sheets together carry all of it, and
// neighbouring tiles share the strip the poster's guides ask for: none,
// the cut lines' (which lie in it and hide it), or the overlap that is
// glued under the registration marks. Every poster the layout offers, the
// 2 x 2 and the two-sheet page at two qualities; the page is a picture of
// cells, each of a colour of its own, so that every printed pixel says
// where on the page it belongs. (Eight jobs through the whole driver.)
TEST_F(PrintedSheetTest, EachSheetOfAPosterCarriesItsOwnTileOfThePage) {
  struct Case {
    const char* name;
    LONG layout;       // the poster
    LONG quality;
    DWORD options;     // the poster dialog's: 1 cut lines, 2 | 8 overlap margins
    int across, down;  // tiles
    int overlap;       // the strip of the page neighbouring sheets both show, 1/360 inch
  };
  const Case cases[] = {
      {"2x2", -1, kNormal, 0, 2, 2, 0},
      {"2x2-draft", -1, kDraft, 0, 2, 2, 0},
      {"3x3-draft", -2, kDraft, 0, 3, 3, 0},
      {"4x4-draft", -3, kDraft, 0, 4, 4, 0},
      {"two-sheets", -4, kNormal, 0, 1, 2, 0},
      {"two-sheets-draft", -4, kDraft, 0, 1, 2, 0},
      {"2x2-cut-lines", -1, kDraft, 1, 2, 2, 0},
      {"3x3-overlap", -2, kDraft, 2 | 8, 3, 3, 142},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PortSheet> sheets = Print(
        std::string("poster-") + c.name, c.quality,
        [&](CDriverSettings& s) {
          s.SetLayoutMode(c.layout);
          if (c.options) SetPosterOption(&s, c.options, 1);
        },
        1, DrawCells);
    ASSERT_EQ(sheets.size(), static_cast<std::size_t>(c.across * c.down));
    std::vector<PageWindow> windows;
    std::vector<bool> covered(kCells * kCells, false);
    for (std::size_t k = 0; k < sheets.size(); ++k) {
      windows.push_back(WindowOnPage(sheets[k]));
      const PageWindow& w = windows.back();
      EXPECT_TRUE(w.shows) << "sheet " << k + 1 << " shows nothing of the page";
      EXPECT_TRUE(!w.shows || w.asItIs) << "sheet " << k + 1 << " does not show a piece of the page as it is";
      for (std::size_t i = 0; i < covered.size(); ++i) covered[i] = covered[i] || w.cells[i];
    }
    EXPECT_EQ(std::count(covered.begin(), covered.end(), false), 0) << "cells of the page on no sheet";
    // Sheet k carries tile k: tiles run along the rows, the first sheet of
    // a row (or column) begins in the first half of its tile, and every
    // other sheet's piece of the page begins where its neighbour's ends,
    // less the strip both show.
    const double strip = c.overlap * sheets[0].resolution[0] / 360.0;
    for (int k = 0; k < c.across * c.down; ++k) {
      const PageWindow& w = windows[static_cast<std::size_t>(k)];
      if (!w.asItIs) continue;
      for (int axis = 0; axis < 2; ++axis) {
        const bool first = axis == 0 ? k % c.across == 0 : k / c.across == 0;
        const int before = axis == 0 ? k - 1 : k - c.across;
        if (first) {
          EXPECT_LT(w.from[axis], kCells / (axis == 0 ? c.across : c.down) / 2.0) << "sheet " << k + 1;
        } else if (windows[static_cast<std::size_t>(before)].asItIs) {
          const double shared = (windows[static_cast<std::size_t>(before)].to[axis] - w.from[axis]) * w.cellPixels[axis];
          EXPECT_NEAR(shared, strip, 3) << "pixels both sheet " << before + 1 << " and sheet " << k + 1
                                        << " show, along axis " << axis;
        }
      }
    }
    for (std::size_t k = 0; k < sheets.size(); ++k) {
      const int column = static_cast<int>(k) % c.across, row = static_cast<int>(k) / c.across;
      if (c.options == 1) {
        // A cut line inside each edge that meets another tile.
        EXPECT_EQ(BlackLines(sheets[k], true), (column > 0) + (column < c.across - 1)) << "sheet " << k + 1;
        EXPECT_EQ(BlackLines(sheets[k], false), (row > 0) + (row < c.down - 1)) << "sheet " << k + 1;
      }
      if (c.options & 8) {
        // Registration marks (red lines) in every corner.
        const PortSheet& s = sheets[k];
        for (unsigned quarter = 0; quarter < 4; ++quarter) {
          const unsigned x0 = quarter & 1 ? s.width / 2 : 0, y0 = quarter & 2 ? s.height / 2 : 0;
          EXPECT_TRUE(FindPixels(s, Near(RGB(255, 0, 0)), x0, y0, x0 + s.width / 2, y0 + s.height / 2).found)
              << "sheet " << k + 1 << " quarter " << quarter;
        }
      }
    }
  }
}

namespace {

// A photograph of 320 x 256 pixels: a gradient from warm red at the top
// left to cool blue at the top right and teal at the bottom right; of 24
// bits per pixel, or of 8 with a table of 256 of its colours (16 steps
// across by 16 down), as a picture of 256 colours (a GIF) is.
HGLOBAL GradientPhotograph(WORD bitCount = 24) {
  constexpr LONG kWidth = 320, kHeight = 256, kSteps = 16;
  const auto colour = [](LONG x, LONG y, BYTE* p) {  // blue, green, red
    p[0] = static_cast<BYTE>(40 + x * 150 / kWidth);
    p[1] = static_cast<BYTE>(60 + y * 120 / kHeight);
    p[2] = static_cast<BYTE>(200 - (x + y) * 100 / (kWidth + kHeight));
  };
  const bool table = bitCount == 8;
  HGLOBAL dib = NewPackedDib(kWidth, kHeight, bitCount, table ? kSteps * kSteps : 0);
  DibRows rows(dib);
  for (LONG i = 0; table && i < kSteps * kSteps; ++i) {
    colour((i % kSteps) * kWidth / kSteps + kWidth / kSteps / 2, (i / kSteps) * kHeight / kSteps + kHeight / kSteps / 2,
           rows.Table() + 4 * i);
  }
  for (LONG y = 0; y < kHeight; ++y) {
    BYTE* p = rows.RowFromTop(y);
    for (LONG x = 0; x < kWidth; ++x) {
      if (table) {
        p[x] = static_cast<BYTE>(y * kSteps / kHeight * kSteps + x * kSteps / kWidth);
      } else {
        colour(x, y, p + 3 * x);
      }
    }
  }
  return dib;
}

// Writes a new label document as the designer makes it, a disc label or,
// with a product, a jacket of that layout, after `fill` gave it its
// contents; false when it cannot.
bool WriteNewLabel(const std::string& path, LPCSTR jacketProduct, const std::function<bool(CLbxDoc&)>& fill) {
  CLbxApp app;
  app.LoadFormDefinitions();
  if (jacketProduct != nullptr) {
    app.m_nLabelKind = CLbxApp::kLabelJacket;
    for (const auto& form : app.m_listForms) {
      if (form->definition.groupName == sheet_group::kJacket && form->definition.productName == jacketProduct) {
        app.m_pNewForm = form.get();
      }
    }
    if (app.m_pNewForm == nullptr) return false;
  }
  CToolDocumentHost host;
  AfxSetDocumentHost(&host);
  auto document = std::make_unique<CLbxDoc>();
  document->m_bAutoDelete = FALSE;
  const bool written = document->OnNewDocument() && !document->containers.empty() && fill(*document) &&
                       document->OnSaveDocument(path.c_str());
  document.reset();
  AfxSetDocumentHost(nullptr);
  return written;
}

// A label as the designer makes it, a disc label or, with a product, the
// first label of a jacket of that layout, with the pictures (packed bitmaps,
// which it takes) in their frames (0.1 mm from the label's middle).
// Printed, a disc label is cut to its disc by white laid over the sheet
// outside the disc and over its hole, each a picture of one bit per pixel.
bool WriteLabelWithPictures(const std::string& path, LPCSTR jacketProduct,
                            const std::vector<std::pair<HGLOBAL, DRECT>>& pictures) {
  bool taken = false;
  const bool written = WriteNewLabel(path, jacketProduct, [&](CLbxDoc& document) {
    for (const auto& [dib, frame] : pictures) {
      auto* picture = new CVwImageParts;
      picture->SetDib(dib);
      DRECT place = frame;
      picture->SetFrameDRect(&place);
      document.containers.front()->AddPart(picture);
    }
    taken = true;
    return true;
  });
  for (const auto& [dib, frame] : pictures) {
    if (!taken) GlobalFree(dib);
  }
  return written;
}

// A disc label with the photograph, 80 x 64 mm, over its middle.
bool WriteDiscLabelWithPhotograph(const std::string& path) {
  return WriteLabelWithPictures(path, nullptr, {{GradientPhotograph(), DRECT{-400, -320, 400, 320}}});
}

// A picture of `bits` bits per pixel (8, 4 or 1) and 320 x 256 pixels, each
// colour of its palette in a stripe across it: the 8-bit and 4-bit ones
// from warm red at the top left to blue at the bottom right, the two-colour
// one red and blue in squares.
HGLOBAL PalettePicture(WORD bits) {
  constexpr LONG kWidth = 320, kHeight = 256;
  const DWORD colours = 1u << bits;
  HGLOBAL dib = NewPackedDib(kWidth, kHeight, bits, colours);
  DibRows rows(dib);
  for (DWORD i = 0; i < colours; ++i) {
    const double f = static_cast<double>(i) / (colours - 1);
    BYTE* entry = rows.Table() + 4 * i;  // blue, green, red
    entry[0] = static_cast<BYTE>(bits == 1 ? (i ? 200 : 30) : 40 + 190 * f);
    entry[1] = static_cast<BYTE>(bits == 1 ? (i ? 60 : 30) : 60 + 100 * std::sin(3.1 * f));
    entry[2] = static_cast<BYTE>(bits == 1 ? (i ? 30 : 214) : 220 - 180 * f);
  }
  for (LONG y = 0; y < kHeight; ++y) {
    BYTE* row = rows.RowFromTop(y);
    for (LONG x = 0; x < kWidth; ++x) {
      const DWORD index =
          bits == 1 ? (x / 16 + y / 16) & 1 : static_cast<DWORD>((x + y) * colours / (kWidth + kHeight));
      if (bits == 8) row[x] = static_cast<BYTE>(index);
      if (bits == 4) row[x / 2] |= static_cast<BYTE>(x % 2 == 0 ? index << 4 : index);
      if (bits == 1 && index) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
  }
  return dib;
}

// A label document, a disc label or, with a product, a jacket of that
// layout, whose every label has a picture that `picture` makes for its
// background, over the label and its bleed; its first label has the blur
// given, if any.
bool WriteLabelWithBackground(const std::string& path, LPCSTR product, const std::function<HGLOBAL()>& picture,
                              const FACE_BLUR* blur = nullptr) {
  return WriteNewLabel(path, product, [&](CLbxDoc& document) {
    for (const auto& container : document.containers) {
      auto background = std::make_unique<CRODurevBackGround>();
      if (!background->SetImage(picture())) return false;
      container->SetBackground(background.release());
      const DPOINT size = document.GetLabelSize(container.get());
      const DRECT label{-size.x / 2, -size.y / 2, size.x / 2, size.y / 2};
      container->SetBackgroundRect(&label);
    }
    if (blur) document.containers.front()->SetBlur(*blur);
    return true;
  });
}

// The share of a sheet's pixels in `box` that are bluer than they are red.
double CoolShare(const PortSheet& sheet, const PixelBox& box) {
  std::size_t cool = 0, all = 0;
  for (unsigned y = box.top; y < box.bottom; ++y) {
    for (unsigned x = box.left; x < box.right; ++x) {
      const std::uint8_t* p = sheet.pixels.data() + (size_t{y} * sheet.width + x) * sheet.channels;
      if (sheet.channels != 3 || (p[0] == 255 && p[1] == 255 && p[2] == 255)) continue;
      ++all;
      if (p[2] > p[0] + 20) ++cool;
    }
  }
  return all ? static_cast<double>(cool) / static_cast<double>(all) : 0;
}

// The mean of the three channels over a square of `side` mm whose middle
// lies at (x, y) mm on a sheet.
double MeanLightness(const PortSheet& sheet, double x, double y, double side) {
  const double px = sheet.resolution[0] / 25.4, py = sheet.resolution[1] / 25.4;
  const auto at = [](double v, unsigned most) { return std::min(static_cast<unsigned>(std::max(v, 0.0)), most); };
  const unsigned x0 = at((x - side / 2) * px, sheet.width), x1 = at((x + side / 2) * px, sheet.width);
  const unsigned y0 = at((y - side / 2) * py, sheet.height), y1 = at((y + side / 2) * py, sheet.height);
  double sum = 0;
  std::size_t n = 0;
  for (unsigned v = y0; v < y1; ++v) {
    for (unsigned u = x0; u < x1; ++u) {
      const std::uint8_t* p = sheet.pixels.data() + (size_t{v} * sheet.width + u) * sheet.channels;
      sum += sheet.channels == 3 ? (p[0] + p[1] + p[2]) / 3.0 : p[0];
      ++n;
    }
  }
  return n ? sum / static_cast<double>(n) : 0;
}

}  // namespace

// Photo enhancement prints on a disc label as on a jacket: a photograph on
// the disc printed with the Sepia scene comes out in warm browns, with the
// Monochrome scene in greys, where printed without either it keeps its
// blues. The white that cuts the label to its disc touches the photograph;
// it once reached job control as pictures of 32-bit pixels, joined the
// photograph as pieces of it drawn at other scales, and the photograph was
// then corrected without its scene and printed as it was. (The Monochrome
// scene printed the photograph as it was too: the engine refused it.)
TEST_F(PrintedSheetTest, PhotoEnhancementPrintsOnADiscLabel) {
  const std::string path = testing_support::TestOutputPath("disc-label-photograph.kv4");
  ASSERT_TRUE(WriteDiscLabelWithPhotograph(path));
  CDocumentLabel label;
  std::string error;
  ASSERT_TRUE(label.Open(path, &error)) << error;
  const auto drawLabel = [&](HDC dc, int, std::string* why) { return label.Draw(dc, 1, why); };
  constexpr LONG kNoScene = -1, kSepia = 3, kMonochrome = 7;
  const auto print = [&](const std::string& name, LONG scene) {
    const std::vector<PortSheet> sheets = Print(name, kNormal, [&](CDriverSettings& s) {
      ChooseDiscTray(s);
      if (scene != kNoScene) {
        s.SetOption(7, 2);  // photo enhancement
        s.SetOption(9, scene);
      }
    }, 1, drawLabel);
    return sheets.size() == 1 ? sheets[0] : PortSheet{};
  };
  const PortSheet plain = print("disc-photograph", kNoScene);
  const PortSheet sepia = print("disc-photograph-sepia", kSepia);
  const PortSheet monochrome = print("disc-photograph-monochrome", kMonochrome);
  ASSERT_EQ(plain.channels, 3u);
  ASSERT_EQ(sepia.channels, 3u);
  ASSERT_EQ(monochrome.channels, 3u);
  const PixelBox photograph =
      FindPixelBox(plain, [](const int* rgb) { return rgb[0] < 255 || rgb[1] < 255 || rgb[2] < 255; });
  ASSERT_GT(photograph.count, 0u) << "the photograph did not print";
  EXPECT_GT(CoolShare(plain, photograph), 0.2) << "the photograph prints its blues without enhancement";
  EXPECT_LT(CoolShare(sepia, photograph), 0.01) << "the Sepia scene left blues in the photograph";
  EXPECT_LT(LooksOf(monochrome, photograph).saturation, 1.0) << "the Monochrome scene left colours in the photograph";
}

// With the Sepia scene, pictures of 1, 4 and 8 bits per pixel (a BMP's or a
// GIF's palette, two colours) come out in warm browns as photographs do, on
// a disc label as on a jacket, and the white that cuts the label to its
// disc and its hole stays out of correction (joined to a picture, it would
// make the picture's pieces lie at other scales, and the picture print
// without its scene). Job control once left every picture of a palette
// uncorrected, in full colour.
TEST_F(PrintedSheetTest, SepiaTurnsPicturesOfEveryDepthOnADiscAndOnAJacket) {
  // The pictures lie at the top left, at the top right and at the bottom.
  const WORD depths[] = {8, 4, 1};
  const std::string path = testing_support::TestOutputPath("disc-label-palettes.kv4");
  ASSERT_TRUE(WriteLabelWithPictures(path, nullptr,
                                     {{PalettePicture(8), DRECT{-420, -420, -20, -100}},
                                      {PalettePicture(4), DRECT{20, -420, 420, -100}},
                                      {PalettePicture(1), DRECT{-200, 100, 200, 420}}}));
  CDocumentLabel label;
  std::string error;
  ASSERT_TRUE(label.Open(path, &error)) << error;
  const auto drawLabel = [&](HDC dc, int, std::string* why) { return label.Draw(dc, 1, why); };
  // The jacket draws them as the designer draws a picture, 80 x 64 mm each.
  const auto drawJacket = [&](HDC dc, int, std::string*) {
    const double dx = GetDeviceCaps(dc, LOGPIXELSX) / 25.4, dy = GetDeviceCaps(dc, LOGPIXELSY) / 25.4;
    const double places[][2] = {{20, 20}, {110, 20}, {65, 100}};  // mm
    bool drawn = true;
    for (int i = 0; i < 3; ++i) {
      HGLOBAL dib = PalettePicture(depths[i]);
      const auto* info = static_cast<const BITMAPINFO*>(GlobalLock(dib));
      const BYTE* bits = reinterpret_cast<const BYTE*>(info) + info->bmiHeader.biSize + 4 * (1u << depths[i]);
      const auto pixels = [](double mm, double perMm) { return static_cast<int>(std::lround(mm * perMm)); };
      drawn = drawn && StretchDIBits(dc, pixels(places[i][0], dx), pixels(places[i][1], dy), pixels(80, dx),
                                     pixels(64, dy), 0, 0, info->bmiHeader.biWidth, info->bmiHeader.biHeight, bits,
                                     info, DIB_RGB_COLORS, SRCCOPY) > 0;
      GlobalUnlock(dib);
      GlobalFree(dib);
    }
    return drawn;
  };
  const struct {
    const char* name;
    bool disc;
    PageDrawer draw;
  } cases[] = {{"disc", true, drawLabel}, {"jacket", false, drawJacket}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto chooseSepia = [&](CDriverSettings& s) {
      if (c.disc) ChooseDiscTray(s);
      s.SetOption(7, 2);  // photo enhancement
      s.SetOption(9, 3);  // its Sepia scene
    };
    const std::vector<PortSheet> sheets =
        Print(std::string("palettes-sepia-") + c.name, kNormal, chooseSepia, 1, c.draw);
    ASSERT_EQ(sheets.size(), 1u);
    const PortSheet& sheet = sheets[0];
    ASSERT_EQ(sheet.channels, 3u);
    const auto notWhite = [](const int* rgb) { return rgb[0] < 255 || rgb[1] < 255 || rgb[2] < 255; };
    const PixelBox all = FindPixelBox(sheet, notWhite);
    ASSERT_GT(all.count, 0u) << "nothing printed";
    const unsigned middleX = (all.left + all.right) / 2, middleY = (all.top + all.bottom) / 2;
    const PixelBox pictures[] = {{all.left, all.top, middleX, middleY, 1},
                                 {middleX, all.top, all.right, middleY, 1},
                                 {all.left, middleY, all.right, all.bottom, 1}};
    for (int i = 0; i < 3; ++i) {
      const PixelBox& p = pictures[i];
      const PixelBox inked = FindPixelBox(sheet, notWhite, p.left, p.top, p.right, p.bottom);
      EXPECT_GT(inked.count, std::size_t{(p.right - p.left) * (p.bottom - p.top) / 4})
          << "the " << depths[i] << "-bit picture did not print";
      EXPECT_LT(CoolShare(sheet, p), 0.01) << "the Sepia scene left blues in the " << depths[i] << "-bit picture";
    }
  }
}

// A jacket's blur prints as the designer shows it: a label of the
// Standard 2-Up jacket (a fixed layout) with a photograph of 256 colours
// for its background and Blur Settings' All at 57 %, both edges, fades to
// white toward its edges on the printed sheet, as the view fades it, while
// its middle keeps the photograph. It is the label's softened picture, of
// 24 bits per pixel, that prints, and the Sepia scene leaves it no blues.
// (The print had the picture of 256 colours full to the label's edges,
// which took no scene at all: Sepia printed it as it was.)
TEST_F(PrintedSheetTest, AJacketsBlurPrintsAsTheViewShowsItAndTakesItsScene) {
  const std::string path = testing_support::TestOutputPath("jacket-blurred.kv4");
  const FACE_BLUR blur{2, 2, 0, 57};
  ASSERT_TRUE(WriteLabelWithBackground(path, sheet_group::kStandardTwoUp, [] { return GradientPhotograph(8); }, &blur));
  CDocumentLabel label;
  std::string error;
  ASSERT_TRUE(label.Open(path, &error)) << error;
  const auto drawLabel = [&](HDC dc, int, std::string* why) { return label.Draw(dc, 1, why); };
  const auto print = [&](const std::string& name, bool sepia) {
    const std::vector<PortSheet> sheets = Print(name, kNormal, [&](CDriverSettings& s) {
      if (sepia) {
        s.SetOption(7, 2);  // photo enhancement
        s.SetOption(9, 3);  // its Sepia scene
      }
    }, 1, drawLabel);
    return sheets.size() == 1 ? sheets[0] : PortSheet{};
  };
  const PortSheet plain = print("jacket-blurred", false);
  ASSERT_EQ(plain.channels, 3u);
  // The first label lies from 45 to 165 mm across the paper and from 15 to
  // 135 mm down it; the photograph's own colours are about 120 light.
  constexpr double kLeft = 45, kMiddleX = 105, kMiddleY = 75;
  EXPECT_GT(MeanLightness(plain, kLeft + 1, kMiddleY, 1), 200) << "no fade at the label's edge";
  EXPECT_GT(MeanLightness(plain, kLeft + 4, kMiddleY, 1), 175) << "no fade toward the label's edge";
  EXPECT_LT(MeanLightness(plain, kMiddleX, kMiddleY, 4), 150) << "the label's middle lost its photograph";
  const PortSheet sepia = print("jacket-blurred-sepia", true);
  ASSERT_EQ(sepia.channels, 3u);
  const PixelBox photograph{static_cast<unsigned>(kLeft * plain.resolution[0] / 25.4),
                            static_cast<unsigned>(15 * plain.resolution[1] / 25.4),
                            static_cast<unsigned>(165 * plain.resolution[0] / 25.4),
                            static_cast<unsigned>(135 * plain.resolution[1] / 25.4), 0};
  EXPECT_GT(CoolShare(plain, photograph), 0.03) << "the photograph prints its blues without enhancement";
  EXPECT_LT(CoolShare(sepia, photograph), 0.01) << "the Sepia scene left blues in the softened photograph";
}

namespace {

// A photograph of `width` x `height` pixels of 24 bits: the smooth colour
// waves of the scene photograph, blues among them.
HGLOBAL WavesPhotograph(LONG width, LONG height) {
  HGLOBAL dib = NewPackedDib(width, height, 24, 0);
  DibRows rows(dib);
  const SyntheticPhoto photo(width, height);
  std::vector<BYTE> row(std::size_t{3} * static_cast<std::size_t>(width));
  for (LONG y = 0; y < height; ++y) {
    photo.Row(y, row.data());
    BYTE* p = rows.RowFromTop(y);
    for (LONG x = 0; x < width; ++x) {  // blue, green, red
      p[3 * x] = row[3 * x + 2];
      p[3 * x + 1] = row[3 * x + 1];
      p[3 * x + 2] = row[3 * x];
    }
  }
  return dib;
}

}  // namespace

// A monochrome scene is how every photograph of the label looks, whatever
// its size: with Sepia a photograph too small for the engine to analyse
// (under 240 pixels on a side) comes out in warm browns, with Monochrome in
// greys, as a large one beside it does, on a disc label and on a jacket, at
// Standard and at Fine, and so does a small photograph scaled to fill the
// disc as its background (which the designer draws in strips), down to a
// picture of one pixel, of one column or of one row of pixels. The small
// ones once printed in full colour: too small to lay out or to analyse,
// they were printed uncorrected, their scene and all; and those one pixel
// wide or high still did after that, since their pieces, spread over one
// pixel on a side, have no layout. (Eight jobs, a few seconds each under
// the sanitizers.)
TEST_F(PrintedSheetTest, AMonochromeSceneTintsPhotographsTooSmallToAnalyse) {
  // The labels: pictures in frames, one in each quarter of a disc label or
  // of a jacket's first label (2 to 42 mm from its middle each way), in
  // reading order, the last one large enough to analyse; and disc labels
  // whose background is a small photograph, of the size each case gives.
  const struct {
    LONG width, height;
  } pictures[] = {{80, 60}, {240, 160}, {239, 320}, {320, 240}};
  const DRECT frames[] = {{-420, -420, -20, -20}, {20, -420, 420, -20}, {-420, 20, -20, 420}, {20, 20, 420, 420}};
  enum Label { kDisc, kJacket, kDiscBackground };
  const std::string paths[] = {testing_support::TestOutputPath("small-photographs-disc.kv4"),
                               testing_support::TestOutputPath("small-photographs-jacket.kv4")};
  for (const Label kind : {kDisc, kJacket}) {
    std::vector<std::pair<HGLOBAL, DRECT>> framed;
    for (int i = 0; i < 4; ++i) framed.emplace_back(WavesPhotograph(pictures[i].width, pictures[i].height), frames[i]);
    ASSERT_TRUE(WriteLabelWithPictures(paths[kind], kind == kJacket ? sheet_group::kStandardTwoUp : nullptr, framed));
  }
  constexpr LONG kSepia = 3, kMonochrome = 7;
  const struct {
    const char* name;
    Label label;
    LONG quality, scene;
    LONG background[2];  // width and height of a disc label's background photograph
  } cases[] = {{"disc-sepia", kDisc, kNormal, kSepia, {}},
               {"disc-fine-monochrome", kDisc, kFine, kMonochrome, {}},
               {"jacket-monochrome", kJacket, kNormal, kMonochrome, {}},
               {"jacket-fine-sepia", kJacket, kFine, kSepia, {}},
               {"background-sepia", kDiscBackground, kNormal, kSepia, {240, 160}},
               {"pixel-background-sepia", kDiscBackground, kNormal, kSepia, {1, 1}},
               {"column-background-fine-monochrome", kDiscBackground, kFine, kMonochrome, {1, 30}},
               {"row-background-monochrome", kDiscBackground, kNormal, kMonochrome, {30, 1}}};
  const auto notWhite = [](const int* rgb) { return rgb[0] < 255 || rgb[1] < 255 || rgb[2] < 255; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path;
    if (c.label == kDiscBackground) {
      path = testing_support::TestOutputPath(std::string("small-photograph-") + c.name + ".kv4");
      const auto picture = [&] { return WavesPhotograph(c.background[0], c.background[1]); };
      ASSERT_TRUE(WriteLabelWithBackground(path, nullptr, picture));
    } else {
      path = paths[c.label];
    }
    CDocumentLabel label;
    std::string error;
    ASSERT_TRUE(label.Open(path, &error)) << error;
    const auto drawLabel = [&](HDC dc, int, std::string* why) { return label.Draw(dc, 1, why); };
    const std::vector<PortSheet> sheets = Print(std::string("small-photographs-") + c.name, c.quality,
                                                [&](CDriverSettings& s) {
                                                  if (c.label != kJacket) ChooseDiscTray(s);
                                                  // The pages keep the mode choice with the quality.
                                                  s.SetModeSelector(s.GetSizeRowWord328());
                                                  s.SetOption(7, 2);  // photo enhancement
                                                  s.SetOption(9, c.scene);
                                                },
                                                1, drawLabel);
    ASSERT_EQ(sheets.size(), 1u);
    const PortSheet& sheet = sheets[0];
    ASSERT_EQ(sheet.channels, 3u);
    const PixelBox inked = FindPixelBox(sheet, notWhite);
    ASSERT_GT(inked.count, 0u) << "nothing printed";
    // Where each photograph lies on the sheet: the background is all the
    // disc prints; the pictures lie around the label's middle (on the disc
    // amid them, on the jacket's first label 105 mm across the paper and 75
    // mm down it), each measured from 5 to 39 mm from it, clear of its edges.
    std::vector<std::pair<std::string, PixelBox>> photographs;
    if (c.label == kDiscBackground) {
      photographs.emplace_back(
          std::to_string(c.background[0]) + " x " + std::to_string(c.background[1]) + " background", inked);
    } else {
      const double perMm[2] = {sheet.resolution[0] / 25.4, sheet.resolution[1] / 25.4};
      const double middle[2] = {c.label == kDisc ? (inked.left + inked.right) / 2.0 : 105 * perMm[0],
                                c.label == kDisc ? (inked.top + inked.bottom) / 2.0 : 75 * perMm[1]};
      const auto span = [&](int axis, bool after) {
        const double near = middle[axis] + (after ? 5 : -39) * perMm[axis];
        return std::pair{static_cast<unsigned>(std::lround(near)),
                         static_cast<unsigned>(std::lround(near + 34 * perMm[axis]))};
      };
      for (int i = 0; i < 4; ++i) {
        const auto [left, right] = span(0, i % 2 == 1);
        const auto [top, bottom] = span(1, i / 2 == 1);
        photographs.emplace_back(
            std::to_string(pictures[i].width) + " x " + std::to_string(pictures[i].height) + " photograph",
            PixelBox{left, top, right, bottom, 1});
      }
    }
    for (const auto& [what, box] : photographs) {
      EXPECT_GT(FindPixelBox(sheet, notWhite, box.left, box.top, box.right, box.bottom).count,
                std::size_t{(box.right - box.left) * (box.bottom - box.top) / 2})
          << "the " << what << " did not print";
      const Looks looks = LooksOf(sheet, box);
      if (c.scene == kSepia) {
        EXPECT_LT(CoolShare(sheet, box), 0.01) << "the Sepia scene left blues in the " << what;
        EXPECT_GT(looks.rgb[0] - looks.rgb[2], 20.0) << "the Sepia scene left the " << what << " without its browns";
      } else {
        EXPECT_LT(looks.saturation, 1.0) << "the Monochrome scene left colours in the " << what;
      }
    }
  }
}
