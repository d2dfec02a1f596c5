/*
 * Prints a two-page document through a PDF device context, then reads the file back as bytes. The
 * order is StartDoc, then StartPage and EndPage for each page, then EndDoc; the second test shows
 * that page and end calls fail without a started document.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/tests/GdiTestSupport.h"

namespace {

TEST(Pdf, PrintsPagesToAFileAndActsAsAPrinter) {
  std::string path = TestOutputPath("gdi_print.pdf");
  HDC hdc = CreatePdfDC(path, 210.0, 297.0, 150);
  ASSERT_NE(hdc, nullptr);
  EXPECT_EQ(GetDeviceCaps(hdc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSX), 150);
  // 210 mm at 150 dpi are 210 / 25.4 * 150 = 1240.2 pixels; 297 mm are 1753.9, rounded to 1754.
  EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), 1240);
  EXPECT_EQ(GetDeviceCaps(hdc, PHYSICALHEIGHT), 1754);
  DOCINFOA info{sizeof(DOCINFOA), "test", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(hdc, &info), 0);
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(hdc), 0);
    SetMapMode(hdc, MM_LOMETRIC);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 200));
    SelectObject(hdc, brush);
    Ellipse(hdc, 100, -100, 1100, -1100);
    // Takes the brush out of the context before it is deleted.
    SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    ASSERT_GT(EndPage(hdc), 0);
  }
  ASSERT_GT(EndDoc(hdc), 0);
  DeleteDC(hdc);
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  std::string pdf = content.str();
  // Searching backward from position 0 can match only at the very start.
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
  EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
}

TEST(Pdf, PagesOutsideADocumentFail) {
  HDC hdc = CreatePdfDC(TestOutputPath("gdi_unused.pdf"), 100.0, 100.0, 72);
  EXPECT_EQ(StartPage(hdc), SP_ERROR);
  EXPECT_EQ(EndDoc(hdc), SP_ERROR);
  DeleteDC(hdc);
}

}  // namespace
