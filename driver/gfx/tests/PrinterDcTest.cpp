// A page drawn into a printer context of our driver becomes the spool
// record stream that reaches the printer's port.

#include <gtest/gtest.h>

#include <cstring>

#include "driver/gfx/tests/GfxFixture.h"
#include "driver/gfx/tests/GlyphCoverage.h"
#include "platform/gdi/devicecontext/DeviceContext.h"
#include "platform/gdi/bitmaps/DibFormat.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/print/dc/PrinterDevice.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

class PrinterDcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_printer.Install(KAVELO_GFX_JOB_MODULE, TestDevMode(), KAVELO_GFX_DRIVER);
    const std::string module(KAVELO_GFX_JOB_MODULE);
    m_jobModule = LoadLibraryW(Utf8ToUtf16(m_printer.Folder() + module.substr(module.find_last_of('/'))).c_str());
    ASSERT_NE(m_jobModule, nullptr);
    m_log = reinterpret_cast<PFN_TestJobModuleLog>(GetProcAddress(m_jobModule, "TestJobModuleLog"))();
    m_log->Clear();
  }
  void TearDown() override {
    if (m_jobModule) FreeLibrary(m_jobModule);
  }
  // Ends the page and the document, lets the context go and reads back
  // the record stream that reached the port.
  DecodedStream EndAndRead(HDC dc) {
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    const std::string port = m_printer.PortData();
    return DecodeSpoolStream(std::vector<std::uint8_t>(port.begin(), port.end()));
  }

  CTestPrinter m_printer;
  HMODULE m_jobModule = nullptr;
  TestJobLog* m_log = nullptr;
};

TEST_F(PrinterDcTest, APageOfARectangleADashedLineTextAndAPictureBecomesItsRecordsInOrder) {
  HDC dc = CreatePrinterDC(m_printer.Name().c_str(), nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 720);
  DOCINFOW doc{sizeof(DOCINFOW), u"disc label", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);

  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  const RECT box{100, 100, 700, 400};
  FillRect(dc, &box, blue);
  HPEN dashed = CreatePen(PS_DASH, 1, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, dashed);
  MoveToEx(dc, 100, 600, nullptr);
  LineTo(dc, 900, 600);
  SelectObject(dc, oldPen);
  int width = 0, height = 0;
  const std::vector<BYTE> glyph = GlyphCoverage(U'K', 200, &width, &height);
  ASSERT_FALSE(glyph.empty());
  ASSERT_TRUE(DcFromHandle(dc)->PaintDeviceMask(100, 800, glyph.data(), width, height, width, RGB(0, 128, 0)));
  BITMAPINFO picture{};
  picture.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  picture.bmiHeader.biWidth = 4;
  picture.bmiHeader.biHeight = 2;
  picture.bmiHeader.biPlanes = 1;
  picture.bmiHeader.biBitCount = 24;
  std::vector<BYTE> pixels(2 * 12);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<BYTE>(20 * i);
  ASSERT_NE(StretchDIBits(dc, 1000, 1000, 40, 20, 0, 0, 4, 2, pixels.data(), &picture, DIB_RGB_COLORS, SRCCOPY), 0);

  const DecodedStream stream = EndAndRead(dc);
  DeleteObject(blue);
  DeleteObject(dashed);
  EXPECT_EQ(stream.error, "");
  std::vector<std::string> listing;
  for (const DecodedRecord& record : stream.records) listing.push_back(record.text);
  const std::string kinds = SpoolKinds(stream);
  // Job header, page start, the box's brush and rectangle, the dashed pen
  // and its line, the text's colour and glyph, the picture, page end.
  EXPECT_EQ(kinds, "11 13 62 32 61 32 63 23 41 14") << ::testing::PrintToString(listing);
  std::string pen;
  for (const DecodedRecord& record : stream.records) {
    if (record.kind == 0x61) pen = record.text;
  }
  EXPECT_NE(pen.find("style 18 6"), std::string::npos) << pen;
}

// A wide dashed pen's dashes and gaps are multiples of its width, as the
// screen draws them, not the thin pen's pixels.
TEST_F(PrinterDcTest, AWideStyledPenHasDashesInMultiplesOfItsWidth) {
  struct Case {
    DWORD style;
    const char* dashes;
  };
  const Case cases[] = {
      {PS_DASH, "style 30 10"},
      {PS_DOT, "style 10 10"},
      {PS_DASHDOT, "style 30 10 10 10"},
      {PS_DASHDOTDOT, "style 30 10 10 10 10 10"},
  };
  HDC dc = CreatePrinterDC(m_printer.Name().c_str(), nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOW doc{sizeof(DOCINFOW), u"dashes", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  const LOGBRUSH black{BS_SOLID, RGB(0, 0, 0), 0};
  int y = 100;
  for (const Case& c : cases) {
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | c.style | PS_ENDCAP_FLAT, 10, &black, 0, nullptr);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, 100, y, nullptr);
    LineTo(dc, 900, y);
    SelectObject(dc, old);
    DeleteObject(pen);
    y += 100;
  }
  const DecodedStream stream = EndAndRead(dc);
  ASSERT_EQ(stream.error, "");
  std::vector<std::string> pens;
  for (const DecodedRecord& record : stream.records) {
    if (record.kind == 0x61) pens.push_back(record.text);
  }
  ASSERT_EQ(pens.size(), std::size(cases));
  for (std::size_t i = 0; i < pens.size(); ++i) {
    EXPECT_NE(pens[i].find(" width 10 "), std::string::npos) << pens[i];
    const std::string tail = pens[i].substr(pens[i].find("style"));
    EXPECT_EQ(tail, cases[i].dashes) << pens[i];
  }
}

// A picture of 1, 4 or 8 bits per pixel reaches the driver in the depth it
// has, with its own colours: job control tells a drawing from a photograph
// by it (a one-bit mask laid beside a photograph must not join it), where
// the printer context once handed every picture over as 32-bit pixels.
TEST_F(PrinterDcTest, APictureWithAColourTableReachesTheDriverInItsOwnDepthAndColours) {
  struct Case {
    WORD depth;
    int kind;  // the packed bitmap's kind in the record
  };
  const Case cases[] = {{1, 0}, {4, 1}, {8, 2}};
  HDC dc = CreatePrinterDC(m_printer.Name().c_str(), nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOW doc{sizeof(DOCINFOW), u"palettes", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  std::vector<std::vector<RGBQUAD>> tables;
  int y = 100;
  for (const Case& c : cases) {
    const int entries = 1 << c.depth;
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 4 * static_cast<std::size_t>(entries), 0);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = 8;
    header->biHeight = 2;
    header->biPlanes = 1;
    header->biBitCount = c.depth;
    std::vector<RGBQUAD> table;
    for (int i = 0; i < entries; ++i) {
      table.push_back(RGBQUAD{static_cast<BYTE>(40 + i), static_cast<BYTE>(200 - i / 2), static_cast<BYTE>(3 * i / 2), 0});
    }
    std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), table.data(), 4 * table.size());
    tables.push_back(table);
    const std::vector<BYTE> bits(2 * 8, 0x5A);  // two rows, as long as eight bits per pixel makes them
    ASSERT_NE(StretchDIBits(dc, 100, y, 80, 20, 0, 0, 8, 2, bits.data(), reinterpret_cast<BITMAPINFO*>(info.data()),
                            DIB_RGB_COLORS, SRCCOPY),
              0);
    y += 100;
  }

  const DecodedStream stream = EndAndRead(dc);
  const std::string port = m_printer.PortData();
  ASSERT_EQ(stream.error, "");
  std::vector<const DecodedRecord*> images;
  for (const DecodedRecord& record : stream.records) {
    if (record.kind == 0x41) images.push_back(&record);
  }
  ASSERT_EQ(images.size(), std::size(cases)) << SpoolKinds(stream);
  for (std::size_t i = 0; i < images.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(::testing::Message() << c.depth << " bits: " << images[i]->text);
    // The record's bitmap: its 28-byte head 24 bytes in, then the colours.
    const auto* bitmap = reinterpret_cast<const BYTE*>(port.data()) + images[i]->offset + 24;
    EXPECT_EQ(bitmap[0], c.kind);
    const DWORD paletteBytes = bitmap[16] | (bitmap[17] << 8) | (bitmap[18] << 16);
    ASSERT_EQ(paletteBytes, 4u << c.depth);
    for (int entry = 0; entry < (1 << c.depth); ++entry) {
      const BYTE* colour = bitmap + 28 + 4 * entry;
      const RGBQUAD& want = tables[i][static_cast<std::size_t>(entry)];
      EXPECT_TRUE(colour[0] == want.rgbBlue && colour[1] == want.rgbGreen && colour[2] == want.rgbRed)
          << "entry " << entry;
    }
  }
}

}  // namespace
