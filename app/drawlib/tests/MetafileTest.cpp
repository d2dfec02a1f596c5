#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/parts/VwWmfParts.h"
#include "app/drawlib/metafiles/Wmf.h"
#include "app/drawlib/tests/ArchiveFiles.h"
#include "app/drawlib/tests/Canvas.h"
#include "app/drawlib/tests/MetafileWriter.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/framework/archive/Archive.h"

namespace {

// A one-inch picture (1440 units per inch): a red square top-left, a blue
// ellipse outline bottom-right, a green diagonal polyline.
std::vector<BYTE> SampleWmf(bool placeable) {
  WmfWriter w;
  w.Record(0x020B, {0, 0})           // SetWindowOrg(y, x)
      .Record(0x020C, {1440, 1440})  // SetWindowExt(y, x)
      .Record(0x02FC, {0 /*BS_SOLID*/, 0x00FF, 0x0000, 0})  // red brush
      .Record(0x012D, {0})
      .Record(0x02FA, {5 /*PS_NULL*/, 0, 0, 0, 0})
      .Record(0x012D, {1})
      .Record(0x041B, {700, 700, 100, 100})  // Rectangle(bottom, right, top, left)
      .Record(0x02FA, {0, 60, 0, 0x0000, 0x00FF})  // blue pen, 60 units
      .Record(0x012D, {2})
      .Record(0x02FC, {1 /*BS_NULL*/, 0, 0, 0})
      .Record(0x012D, {3})
      .Record(0x0418, {1340, 1340, 760, 760})  // Ellipse
      .Record(0x02FA, {0, 30, 0, 0xFF00, 0x0000})
      .Record(0x012D, {4})
      .Record(0x0325, {3, 100, 1340, 720, 720, 1340, 100})  // Polyline
      .Record(0x9999, {1, 2, 3})                           // unknown: skipped
      // Font: height -220, weight 700, "DejaVu Sans"; then black text.
      .Record(0x02FB, {-220, 0, 0, 0, 700, 0, 0, 0, 0, 'D' | 'e' << 8, 'j' | 'a' << 8, 'V' | 'u' << 8,
                       ' ' | 'S' << 8, 'a' | 'n' << 8, 's', 0})
      .Record(0x012D, {5})
      .Record(0x0209, {0, 0})                               // SetTextColor(black)
      .Record(0x0102, {1})                                  // SetBkMode(TRANSPARENT)
      .Record(0x0521, {4, 'K' | 'a' << 8, 'v' | 'o' << 8, 180, 760});  // TextOut(count, text, y, x)
  return w.Bytes(placeable, RECT{0, 0, 1440, 1440}, 1440);
}

// 100 x 50 mm: a green filled ellipse on the left half, a magenta triangle
// on the right, a black Bezier across.
std::vector<BYTE> SampleEmf() {
  EmfWriter e(RECT{0, 0, 10000, 5000});
  e.Record(17, {8})                       // SetMapMode(MM_ANISOTROPIC)
      .Record(9, {1000, 500})             // window extent
      .Record(11, {378, 189})             // viewport extent (pixels)
      .Record(39, {1, 0, 0x00C000, 0})    // brush 1 green
      .Record(37, {1})
      .Record(38, {2, 5, 0, 0, 0})        // pen 2: PS_NULL
      .Record(37, {2})
      .Record(42, {20, 20, 480, 480})     // Ellipse
      .Record(39, {3, 0, 0xFF00FF, 0})
      .Record(37, {3})
      .Record16(86, {0, 0, 0, 0, 3}, {550, 450, 750, 50, 950, 450})  // Polygon16
      .Record(38, {4, 0, 8, 0, 0})        // pen 4: solid black, 8 units
      .Record(37, {4})
      .Record16(85, {0, 0, 0, 0, 4}, {20, 250, 300, 0, 700, 500, 980, 250})  // PolyBezier16
      .Record(18, {1});  // SetBkMode(TRANSPARENT)
  // A font of 80 units, then "EMF" at (100, 400): the record's text is UTF-16 at offset 76.
  std::initializer_list<DWORD> font = {5, DWORD(-80), 0, 0, 0, 400, 0, 0, 'D' | 'e' << 16, 'j' | 'a' << 16,
                                       'V' | 'u' << 16, ' ' | 'S' << 16, 'a' | 'n' << 16, 's', 0, 0, 0, 0, 0, 0,
                                       0, 0, 0, 0};  // the face fills 32 characters
  e.Record(82, font);
  e.Record(37, {5})
      .Record(84, {0, 0, 0, 0, 1, 0, 0, 100, 400, 3, 76, 0, 0, 0, 0, 0, 0, 'E' | 'M' << 16, 'F'});
  return e.Bytes();
}

TEST(MetafileTest, PlainWindowsMetafileIsOneInchSquare) {
  const std::string path = WriteTestFile("plain.wmf", SampleWmf(false));
  CWMF wmf;
  ASSERT_EQ(wmf.LoadFile(path.c_str()), 0);
  EXPECT_EQ(wmf.GetUnitsPerInch(), 254);
  EXPECT_EQ(wmf.GetWidth(), 254);
  EXPECT_FALSE(wmf.IsEnhanced());
  EXPECT_EQ(wmf.GetSize(), SampleWmf(false).size());
}

TEST(MetafileTest, PlaceableSizeCountingItsHeaderIsReadWithinTheFile) {
  std::vector<BYTE> bytes = SampleWmf(true);
  const DWORD words = static_cast<DWORD>(bytes.size() / 2);
  bytes[22 + 6] = static_cast<BYTE>(words), bytes[22 + 7] = static_cast<BYTE>(words >> 8);
  bytes[22 + 8] = static_cast<BYTE>(words >> 16), bytes[22 + 9] = 0;
  const std::string path = WriteTestFile("counted.wmf", bytes);
  CWMF wmf;
  ASSERT_EQ(wmf.LoadFile(path.c_str()), 0);
  EXPECT_EQ(wmf.GetSize(), bytes.size() - 22);
  EXPECT_EQ(wmf.GetUnitsPerInch(), 1440);
}

TEST(MetafileTest, RefusedAndUnreadableFiles) {
  std::vector<BYTE> disk = SampleWmf(false);
  disk[0] = 2;  // a disk metafile
  CWMF wmf;
  EXPECT_EQ(wmf.LoadFile(WriteTestFile("disk.wmf", disk).c_str()), 3);
  EXPECT_EQ(wmf.LoadFile(WriteTestFile("short.emf", {1, 0, 0, 0}).c_str()), 4);
  EXPECT_EQ(wmf.GetWidth(), 2540) << "fallback size";
  EXPECT_EQ(wmf.GetUnitsPerInch(), 254);
}

// Sizes and bounds are checked against the file and the int range before
// anything is allocated or worked out from them.
TEST(MetafileTest, HeadersThatClaimMoreThanTheFileOrTheIntRangeAreRefused) {
  std::vector<BYTE> huge = SampleWmf(false);
  huge[6] = huge[7] = huge[8] = 0xFF;  // 2^31 - 2 bytes of records
  huge[9] = 0x7F;
  std::vector<BYTE> longEmf = SampleEmf();
  longEmf[48] = longEmf[49] = longEmf[50] = 0xFF;  // nBytes far past the file
  std::vector<BYTE> wideEmf = SampleEmf();
  for (int i = 0; i < 4; ++i) {
    wideEmf[24 + i] = i == 3 ? 0x80 : 0;  // frame left INT_MIN...
    wideEmf[32 + i] = i == 3 ? 0x7F : 0xFF;  // ...right INT_MAX: a width that is no int
  }
  const struct {
    const char* name;
    std::vector<BYTE> bytes;
    int result;
  } cases[] = {{"size.wmf", huge, 4}, {"size.emf", longEmf, 4}, {"frame.emf", wideEmf, 3}};
  for (const auto& c : cases) {
    CWMF metafile;
    EXPECT_EQ(metafile.LoadFile(WriteTestFile(c.name, c.bytes).c_str()), c.result) << c.name;
    EXPECT_EQ(metafile.GetBits(), nullptr) << c.name;
  }
}

// A bitmap record (a 2 x 2 red picture stretched onto 200 x 200 at the
// origin) as values after its type and size, which `damage` may change,
// then a green ellipse.
std::vector<BYTE> EmfWithBitmap(const std::function<void(std::vector<DWORD>&)>& damage) {
  std::vector<DWORD> values = {0, 0, 0, 0,                             // bounds
                               0, 0, 0, 0, 2, 2,                       // destination, source, source size
                               80, 40, 120, 16, 0, 0x00CC0020, 200, 200,  // info, bits, usage, rop, dest size
                               40, 2, 2, 1 | (24 << 16), 0, 16, 0, 0, 0, 0,  // BITMAPINFOHEADER
                               0x00FF0000, 0x0000FF00, 0x00FF0000, 0x0000FF00};  // two rows of red
  damage(values);
  EmfWriter f(RECT{0, 0, 10000, 5000});
  f.Record(17, {8}).Record(9, {1000, 500}).Record(11, {378, 189});
  f.RecordValues(81, values);
  // Then a green ellipse, which must be drawn whatever the bitmap was.
  f.Record(39, {1, 0, 0x00C000, 0}).Record(37, {1}).Record(38, {2, 5, 0, 0, 0}).Record(37, {2});
  f.Record(42, {600, 100, 900, 400});
  return f.Bytes();
}

// A damaged record is skipped, or ends the play, but never makes the player
// read outside the metafile or draw a bitmap from bytes it does not hold.
TEST(MetafileTest, DamagedRecordsAndEmbeddedBitmapsAreSkipped) {
  const struct {
    const char* name;
    std::function<void(std::vector<DWORD>&)> damage;
    bool bitmapDrawn;
  } cases[] = {
      {"intact", [](std::vector<DWORD>&) {}, true},
      {"bits past the record", [](std::vector<DWORD>& v) { v[13] = 1000; }, false},
      {"info past the record", [](std::vector<DWORD>& v) { v[10] = 0xFFFFFFF0u; }, false},
      {"more rows than bits", [](std::vector<DWORD>& v) { v[20] = 100; }, false},
      {"compressed bitmap", [](std::vector<DWORD>& v) { v[22] = 1; }, false},
  };
  for (const auto& c : cases) {
    Canvas canvas(400, 200);
    CWMF emf;
    ASSERT_EQ(emf.LoadFile(WriteTestFile("bitmap.emf", EmfWithBitmap(c.damage)).c_str()), 0) << c.name;
    const RECT all{0, 0, 400, 200};
    emf.Play(canvas.Dc(), &all);
    EXPECT_EQ(canvas.Pixel(20, 20) == RGB(255, 0, 0), c.bitmapDrawn) << c.name;
    EXPECT_EQ(canvas.Pixel(300, 100), RGB(0, 0xC0, 0)) << c.name << ": the record after it";
  }
  // A record whose size runs past the end ends the play: what came before it
  // is drawn, nothing after.
  std::vector<BYTE> cut = SampleEmf();
  const std::size_t firstRecord = LoadLE32(cut.data() + 4);
  for (std::size_t at = firstRecord; at + 8 <= cut.size(); at += LoadLE32(cut.data() + at + 4)) {
    if (LoadLE32(cut.data() + at) == 85) {  // the Bezier: claims a megabyte
      cut[at + 6] = 0x10;
      break;
    }
  }
  Canvas canvas(400, 200);
  CWMF emf;
  ASSERT_EQ(emf.LoadFile(WriteTestFile("cut.emf", cut).c_str()), 0);
  const RECT all{0, 0, 400, 200};
  emf.Play(canvas.Dc(), &all);
  EXPECT_EQ(canvas.Pixel(90, 93), RGB(0, 0xC0, 0)) << "the ellipse before the damaged record";
}

// The metafile played onto a 400 x 200 canvas, and the colour at (300, 100):
// inside the ellipse at (600, 100, 900, 400) the test files end with. An
// unreadable file gives a colour no pixel has.
COLORREF PixelInTheEllipse(const EmfWriter& f, const char* file) {
  Canvas canvas(400, 200);
  CWMF emf;
  if (emf.LoadFile(WriteTestFile(file, f.Bytes()).c_str()) != 0) return 0xFFFFFFFFu;
  const RECT all{0, 0, 400, 200};
  emf.Play(canvas.Dc(), &all);
  return canvas.Pixel(300, 100);
}

// A brush record of a pattern style names a bitmap or memory of the program
// that wrote the file: its slot stays empty, selecting it keeps the brush
// before, and the hatch value is never followed.
TEST(MetafileTest, PatternStylesOfBrushRecordsAreNotMade) {
  for (const DWORD style : {3u /*BS_PATTERN*/, 5u /*BS_DIBPATTERN*/, 6u /*BS_DIBPATTERNPT*/, 8u /*8X8*/}) {
    EmfWriter f(RECT{0, 0, 10000, 5000});
    f.Record(17, {8}).Record(9, {1000, 500}).Record(11, {378, 189});
    f.Record(39, {1, 0, 0x00C000, 0}).Record(37, {1}).Record(38, {2, 5, 0, 0, 0}).Record(37, {2});
    f.Record(39, {3, style, 0xFF0000, 1}).Record(37, {3});
    f.Record(42, {600, 100, 900, 400});
    EXPECT_EQ(PixelInTheEllipse(f, "pattern.emf"), RGB(0, 0xC0, 0)) << style;
  }
  WmfWriter w;
  w.Record(0x020B, {0, 0}).Record(0x020C, {1440, 1440});
  w.Record(0x02FC, {0, 0x00FF, 0x0000, 0}).Record(0x012D, {0});  // red brush 0
  w.Record(0x02FA, {5, 0, 0, 0, 0}).Record(0x012D, {1});         // null pen 1
  w.Record(0x02FC, {6 /*BS_DIBPATTERNPT*/, 0, 0, 1}).Record(0x012D, {2});
  w.Record(0x041B, {700, 700, 100, 100});
  Canvas canvas(200, 200);
  CWMF wmf;
  ASSERT_EQ(wmf.LoadFile(WriteTestFile("pattern.wmf", w.Bytes(false, RECT{0, 0, 1440, 1440}, 1440)).c_str()), 0);
  const RECT all{0, 0, 200, 200};
  wmf.Play(canvas.Dc(), &all);
  EXPECT_EQ(canvas.Pixel(50, 50), RGB(255, 0, 0));
}

// A font of any stored height is made: heights whose scaled length no int
// holds are drawn at the largest length, and the records after them play.
TEST(MetafileTest, FontsOfHeightsNoIntHoldsAreMadeAndPlayGoesOn) {
  const DWORD heights[] = {0x80000000u, 0x7FFFFFFFu, 0x80000001u, DWORD(-80)};
  for (const DWORD height : heights) {
    EmfWriter f(RECT{0, 0, 10000, 5000});
    f.Record(17, {8}).Record(9, {1000, 500}).Record(11, {378, 189});
    f.Record(82, {5, height, 0, 0, 0, 400, 0, 0, 'D' | 'e' << 16, 'j' | 'a' << 16, 'V' | 'u' << 16,
                  ' ' | 'S' << 16, 'a' | 'n' << 16, 's', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    f.Record(37, {5}).Record(18, {1});
    f.Record(84, {0, 0, 0, 0, 1, 0, 0, 100, 400, 3, 76, 0, 0, 0, 0, 0, 0, 'E' | 'M' << 16, 'F'});
    f.Record(39, {1, 0, 0x00C000, 0}).Record(37, {1}).Record(38, {2, 5, 0, 0, 0}).Record(37, {2});
    f.Record(42, {600, 100, 900, 400});
    EXPECT_EQ(PixelInTheEllipse(f, "font.emf"), RGB(0, 0xC0, 0)) << height << ": the ellipse after the text";
  }
}

TEST(MetafileTest, EnhancedMetafileRendersAtScreenResolution) {
  const std::string path = WriteTestFile("sample.emf", SampleEmf());
  CWMF emf;
  ASSERT_EQ(emf.LoadFile(path.c_str()), 0);
  EXPECT_TRUE(emf.IsEnhanced());
  EXPECT_EQ(emf.GetUnitsPerInch(), 2560);
  HGLOBAL block = nullptr;
  ASSERT_EQ(emf.RenderToDib(nullptr, &block), 0);
  CDIB dib;
  ASSERT_EQ(dib.Attach(block), 0);
  EXPECT_EQ(dib.GetWidth(), 375);   // 10001 x 96 / 2560
  EXPECT_EQ(dib.GetHeight(), 187);  // 5001 x 96 / 2560
  EXPECT_EQ(dib.GetPixel(90, 93), RGB(0, 0xC0, 0));
  EXPECT_EQ(dib.GetPixel(280, 130), RGB(0xFF, 0, 0xFF));
  EXPECT_EQ(dib.GetPixel(370, 5), RGB(255, 255, 255));
}

TEST(MetafileTest, BothKindsDrawTheirShapes) {
  Canvas canvas(400, 200);
  CWMF wmf, emf;
  ASSERT_EQ(wmf.LoadFile(WriteTestFile("shapes.wmf", SampleWmf(true)).c_str()), 0);
  ASSERT_EQ(emf.LoadFile(WriteTestFile("shapes.emf", SampleEmf()).c_str()), 0);
  const RECT left{0, 0, 200, 200}, right{200, 50, 400, 150};
  wmf.Play(canvas.Dc(), &left);
  emf.Play(canvas.Dc(), &right);
  canvas.Save("metafiles.png");
  EXPECT_EQ(canvas.Pixel(50, 50), RGB(255, 0, 0)) << "red square";
  EXPECT_EQ(canvas.Pixel(145, 145), RGB(255, 255, 255)) << "inside the ellipse outline";
  EXPECT_EQ(canvas.Pixel(105, 145), RGB(0, 0, 255)) << "ellipse outline";
  EXPECT_EQ(canvas.Pixel(245, 100), RGB(0, 0xC0, 0)) << "green ellipse";
  EXPECT_EQ(canvas.Pixel(350, 130), RGB(255, 0, 255)) << "magenta triangle";
  auto darkIn = [&canvas](int l, int t, int r, int b) {
    int dark = 0;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) dark += GetGValue(canvas.Pixel(x, y)) < 80 && GetRValue(canvas.Pixel(x, y)) < 80;
    return dark;
  };
  EXPECT_GT(darkIn(100, 20, 200, 80), 20) << "the metafile's text";
  EXPECT_GT(darkIn(215, 125, 265, 150), 10) << "the enhanced metafile's text";
}

TEST(MetafileTest, PartDrawsUprightAndRecordRoundTrips) {
  CVwWmfParts part;
  ASSERT_TRUE(part.LoadFile(WriteTestFile("part.wmf", SampleWmf(true)).c_str()));
  const DRECT frame{0, 0, 100, 100};
  part.SetFrameDRect(&frame);
  part.SetAngle(30);
  const Bytes stored = StoreToMemory([&](CArchive& ar) { part.Serialize(ar); });
  CVwWmfParts loaded;
  LoadFromMemory(stored, 1280, [&](CArchive& ar) { loaded.Serialize(ar); });
  EXPECT_EQ(StoreToMemory([&](CArchive& ar) { loaded.Serialize(ar); }), stored);
  EXPECT_EQ(loaded.GetMetafile()->GetSize(), part.GetMetafile()->GetSize());
  std::unique_ptr<CVwParts> clone(part.Clone(0));
  EXPECT_EQ(StoreToMemory([&](CArchive& ar) { clone->Serialize(ar); }), stored);
  EXPECT_EQ(part.CanMirror(), 0);
  EXPECT_EQ(CVwWmfParts().ShouldDiscard(), 1);
}

}  // namespace
