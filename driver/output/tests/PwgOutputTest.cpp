// The output library as job control binds it (by ordinal): the job and
// media records of a job, bands of 32-bit pixels, and the PWG Raster it
// writes into the job's output stream, read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/gfx/stream/OutputStream.h"
#include "driver/output/OutputApi.h"
#include "driver/output/PortDecoder.h"
#include "platform/base/strings/WideString.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

constexpr DWORD kMargin = 8;  // blank pixels around the sheet in every band
constexpr DWORD kUnitRows = 64;
constexpr BYTE kRed[4] = {255, 0, 0, 0};
constexpr BYTE kWhite[4] = {255, 255, 255, 0};

BOOL Collect(void* context, const BYTE* bytes, DWORD length, DWORD* written) {
  auto* port = static_cast<std::vector<BYTE>*>(context);
  port->insert(port->end(), bytes, bytes + length);
  *written = length;
  return TRUE;
}

template <class Fn>
Fn Bind(HMODULE module, WORD ordinal) {
  return reinterpret_cast<Fn>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)));
}

// A unit of a band: (sheet width + margins) x 64 pixels, red where they
// lie in the sheet's rectangle `red` (left, top, right, bottom), white
// elsewhere.
struct Unit {
  std::vector<BYTE> pixels;
  DWORD rowBytes = 0;
  Unit(DWORD sheetWidth, DWORD unit, const std::vector<LONG>& red) {
    const DWORD across = sheetWidth + 2 * kMargin;
    rowBytes = (across * 4 + 7) / 8 * 8;
    pixels.resize(size_t{rowBytes} * kUnitRows);
    for (DWORD r = 0; r < kUnitRows; ++r) {
      const LONG y = static_cast<LONG>(unit * kUnitRows + r) - static_cast<LONG>(kMargin);
      for (DWORD c = 0; c < across; ++c) {
        const LONG x = static_cast<LONG>(c) - static_cast<LONG>(kMargin);
        const bool inside = x >= red[0] && x < red[2] && y >= red[1] && y < red[3];
        const BYTE* colour = inside ? kRed : kWhite;
        std::copy(colour, colour + 4, pixels.begin() + r * rowBytes + 4 * c);
      }
    }
  }
};

// One job of the library: a sheet of `width` x `height` pixels at x by y
// dpi printed on `media`, each unit of it drawn by `band`.
class OutputJob {
 public:
  OutputJob(DWORD width, DWORD height, DWORD x, DWORD y, LONG imageOffset = 0) : m_width(width), m_height(height) {
    m_module = LoadLibraryW(Utf8ToUtf16(KAVELO_OUTPUT_LIBRARY).c_str());
    OstCreateParams params{0, reinterpret_cast<HANDLE>(1), &Collect, nullptr, 4096};
    if (OstCreate(&params, &m_stream) != kOstOk) return;
    m_stream->writerContext = &m_port;
    m_main.colorMode = 2;
    m_main.resolutionX = x;
    m_main.resolutionY = y;
    m_main.printable[0] = m_main.imageB[0] = static_cast<LONG>(width);
    m_main.printable[1] = m_main.imageB[1] = static_cast<LONG>(height);
    m_main.imageOffset = imageOffset;
    m_main.copies = 1;
    m_main.paperCode = 9;
    m_paths.jobBlockHead = reinterpret_cast<std::uintptr_t>(m_stream);
  }
  ~OutputJob() {
    if (m_stream) OstClose(m_stream);
    if (m_module) FreeLibrary(m_module);
  }

  // Prints one sheet on a paper of `paper` (1/360 inch, 0 for none) whose
  // page printed past its edges reaches past them by `overhang`; `draw`
  // gives each unit's kind, pixels and changed rectangle (null: all of
  // it). The sheets read back.
  template <class Draw>
  PortData Print(const DWORD paper[2], const DWORD overhang[4], Draw draw) {
    if (!m_module || !m_stream) return {};
    void* context = nullptr;
    EXPECT_EQ(Bind<OutputOpenFn>(m_module, kOutOpen)(&context, &m_main, &m_paths), 0);
    JobStructMedia media{};
    media.geometry[0] = paper[0];
    media.geometry[1] = paper[1];
    for (int i = 0; i < 4; ++i) media.geometry[2 + i] = overhang[i];
    EXPECT_EQ(Bind<OutputPageStartFn>(m_module, kOutPageStart)(context, &media, kUnitRows), 0);
    const DWORD rows = m_height + 2 * kMargin;
    const OutputRect band{0, 0, static_cast<LONG>(m_width + 2 * kMargin), 0};
    for (DWORD unit = 0; unit * kUnitRows < rows; ++unit) {
      WORD kind = kOutBandDrawn;
      const OutputRect* changed = nullptr;
      const Unit& pixels = draw(unit, &kind, &changed);
      const OutputBandHeader header{static_cast<WORD>(unit), kind, std::min(kUnitRows, rows - unit * kUnitRows),
                                    kMargin};
      const OutputPixelBlock block{pixels.rowBytes, pixels.pixels.data()};
      EXPECT_EQ(Bind<OutputBandFn>(m_module, kOutBand)(context, changed, &block, 0, &band, &header), 0);
    }
    const OutputPageEndStatus status{1, 0};
    EXPECT_EQ(Bind<OutputPageEndStatusFn>(m_module, kOutPageEndStatus)(context, &status), 0);
    EXPECT_EQ(Bind<OutputCloseFn>(m_module, kOutClose)(context), 0);
    OstFlush(m_stream);
    return DecodePortData(m_port);
  }

 private:
  DWORD m_width, m_height;
  HMODULE m_module = nullptr;
  OutputStream* m_stream = nullptr;
  std::vector<BYTE> m_port;
  JobStructMain m_main{};
  JobStructPaths m_paths{};
};

// Where the sheet's red lies on the page image: {left, top, right, bottom}
// in pixels, all 0 when nowhere.
std::vector<unsigned> RedExtent(const PortSheet& sheet) {
  unsigned x0 = sheet.width, y0 = sheet.height, x1 = 0, y1 = 0;
  for (unsigned y = 0; y < sheet.height; ++y) {
    for (unsigned x = 0; x < sheet.width; ++x) {
      const std::uint8_t* p = sheet.pixels.data() + (size_t{y} * sheet.width + x) * sheet.channels;
      if (p[0] != 255 || p[1] != 0) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x + 1);
      y1 = std::max(y1, y + 1);
    }
  }
  return x1 == 0 ? std::vector<unsigned>{0, 0, 0, 0} : std::vector<unsigned>{x0, y0, x1, y1};
}

// The page image is the paper: its size in points (rounded) and in pixels
// at the two resolutions, with the sheet on it where the job's records put
// it: within the paper's margins centred across and at the image offset
// down, a sheet that reaches past the paper's edges at its overhang (cut
// at the edges), one that neither fits nor reaches centred; without a
// paper the image is the sheet.
TEST(PwgOutputTest, ThePageImageIsThePaperWithTheSheetOnIt) {
  struct Case {
    const char* name;
    DWORD paper[2];  // 1/360 inch
    DWORD overhang[4];
    LONG imageOffset;
    unsigned pixels[2];
    unsigned points[2];
    std::vector<unsigned> red;
  };
  // A sheet of 100 x 50 pixels at 360 x 180 dpi (100 x 100 in 1/360 inch),
  // red in its rectangle (10, 10, 30, 20).
  const Case cases[] = {
      {"within margins", {130, 140}, {0, 0, 0, 0}, 10, {130, 70}, {26, 28}, {25, 20, 45, 30}},
      {"to the paper's edges", {100, 100}, {0, 0, 0, 0}, 0, {100, 50}, {20, 20}, {10, 10, 30, 20}},
      {"past the paper's edges", {80, 80}, {4, 10, 16, 10}, 0, {80, 40}, {16, 16}, {6, 5, 26, 15}},
      {"past them otherwise", {80, 80}, {0, 0, 0, 0}, 0, {80, 40}, {16, 16}, {0, 5, 20, 15}},
      {"within A4's margins", {2976, 4209}, {0, 0, 0, 0}, 21, {2976, 2104}, {595, 842}, {1448, 31, 1468, 41}},
      {"no paper", {0, 0}, {0, 0, 0, 0}, 0, {100, 50}, {20, 20}, {10, 10, 30, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutputJob job(100, 50, 360, 180, c.imageOffset);
    const std::vector<LONG> red{10, 10, 30, 20};
    std::vector<Unit> units;
    for (DWORD unit = 0; unit < 2; ++unit) units.emplace_back(100, unit, red);
    const PortData data = job.Print(c.paper, c.overhang, [&](DWORD unit, WORD*, const OutputRect**) -> const Unit& {
      return units[unit];
    });
    ASSERT_EQ(data.error, "");
    ASSERT_EQ(data.sheets.size(), 1u);
    const PortSheet& sheet = data.sheets[0];
    EXPECT_EQ(sheet.width, c.pixels[0]);
    EXPECT_EQ(sheet.height, c.pixels[1]);
    EXPECT_EQ(sheet.pageSize[0], c.points[0]);
    EXPECT_EQ(sheet.pageSize[1], c.points[1]);
    EXPECT_EQ(sheet.pageSizeName, "iso_a4_210x297mm");
    EXPECT_EQ(RedExtent(sheet), c.red);
  }
}

// Job control hands each unit with the rectangle drawn on; the rest of the
// unit is white and is written white without being read, as is a unit of
// the blank kind.
TEST(PwgOutputTest, WhatLiesOutsideTheChangedRectangleIsWrittenWhite) {
  OutputJob job(100, 50, 360, 360);
  // Every pixel handed over is red, but unit 0 (band rows 0 to 63, sheet
  // rows -8 to 55) says it was drawn on only in the sheet's columns 20 to
  // 29 and rows 2 to 6, and unit 1 is blank.
  const Unit red(100, 0, {-8, -8, 108, 64});
  const OutputRect changed{kMargin + 20, kMargin + 2, kMargin + 30, kMargin + 7};
  const DWORD none[4] = {0, 0, 0, 0};
  const PortData data = job.Print(none, none, [&](DWORD unit, WORD* kind, const OutputRect** rect) -> const Unit& {
    if (unit == 0) {
      *rect = &changed;
    } else {
      *kind = kOutBandBlank;
    }
    return red;
  });
  ASSERT_EQ(data.sheets.size(), 1u);
  EXPECT_EQ(RedExtent(data.sheets[0]), (std::vector<unsigned>{20, 2, 30, 7}));
}

}  // namespace
