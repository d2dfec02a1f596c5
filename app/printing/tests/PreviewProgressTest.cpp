// The preview and progress dialogs, and the printed header and footer.

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <limits>
#include <string>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "app/printing/HeaderFooter.h"
#include "app/printing/dialogs/PreviewDlg.h"
#include "app/printing/ProgressDlg.h"
#include "app/printing/res/PrintingIds.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/api/GdiObject.h"
#include "platform/ui/application/WinApp.h"
#include "platform/ui/testing/Driver.h"
#include "testing/TestOutput.h"

using ui::testing::Driver;

namespace {

TEST(PreviewDialog, ThePictureFitsItsFrameCentred) {
  const struct {
    int w, h;
    CRect drawn;
  } cases[] = {
      {400, 100, CRect(12, 87, 212, 137)},  // 200 x 50, centred vertically
      {100, 400, CRect(87, 12, 137, 212)},
      {300, 300, CRect(12, 12, 212, 212)},
      {3, 2, CRect(12, 45, 212, 178)},  // 200 / 1.5 = 133.33 rounds to 133
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CPreviewDlg::DrawnRect(CRect(0, 0, 224, 224), c.w, c.h), c.drawn) << c.w << "x" << c.h;
  }
}

TEST(ProgressDialog, StepsPumpTheQueueAndCancelIsKept) {
  CWinApp framework("ProgressTest");
  CLbxApp app;
  CProgressDlg plain(nullptr, nullptr, 0, 10, nullptr);
  ASSERT_TRUE(IsWindow(plain.m_hWnd));
  EXPECT_TRUE(plain.IsWindowVisible()) << "modeless, shown at once";
  EXPECT_EQ(Driver::Text(plain.m_hWnd), "Ondix Kavelo");
  EXPECT_EQ(Driver::Text(GetDlgItem(plain.m_hWnd, IDC_PROGRESS_TEXT)), "Please wait a while.");

  CProgressDlg progress("Collage", "Placing pictures", 5, 20, nullptr);
  EXPECT_EQ(Driver::Text(progress.m_hWnd), "Collage");
  EXPECT_EQ(Driver::Text(GetDlgItem(progress.m_hWnd, IDC_PROGRESS_TEXT)), "Placing pictures");
  EXPECT_EQ(progress.m_progress.GetPos(), 5);
  progress.StepBy(4);
  progress.StepBy(-2);
  EXPECT_EQ(progress.m_progress.GetPos(), 7) << "a negative step moves the bar back";
  // A click on Cancel waiting in the queue is dispatched by the next step.
  HWND cancel = GetDlgItem(progress.m_hWnd, IDCANCEL);
  PostMessageW(progress.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
  progress.StepBy(1);
  EXPECT_TRUE(progress.m_bCancel);
  EXPECT_FALSE(progress.IsWindowVisible()) << "closed, the object still readable";
  // A quit message stops the pump and stays for the program's loop.
  PostQuitMessage(3);
  plain.StepBy(1);
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
}

// The header and footer drawn on a page of 800 x 600 pixels (one logical
// unit a pixel) in a face of the screen's font list.
class HeaderFooterDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 600);
    dc.Attach(CreateImageDC(surface, 254));
    dc.FillSolidRect(0, 0, 800, 600, RGB(255, 255, 255));
    CDC screen;
    screen.Attach(CreateCompatibleDC(nullptr));
    fonts.Enumerate(&screen);
    screen.DeleteDC();
    app.m_pFontList = &fonts;
    ASSERT_GE(fonts.FindIndex("DejaVu Sans"), 0);
    record.faceName = "DejaVu Sans";
    record.pointSize = 100;
    record.headerOffset = 20;
    record.footerOffset = 20;
  }
  void TearDown() override {
    dc.DeleteDC();
    cairo_surface_destroy(surface);
  }
  // The columns that hold ink within the rows.
  std::pair<int, int> InkColumns(int top, int bottom) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int left = 800, right = -1;
    for (int y = top; y < bottom; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
      for (int x = 0; x < 800; ++x) {
        if ((row[x] & 0xFFFFFF) != 0xFFFFFF) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    }
    return {left, right};
  }

  CLbxApp app;
  CVwFontList fonts;
  cairo_surface_t* surface = nullptr;
  CDC dc;
  CHeaderFooter record;
};

TEST_F(HeaderFooterDrawing, AlignmentsOffsetsAndThePrintableArea) {
  const RECT page{0, 0, 800, 600};
  const RECT printable{100, 0, 600, 600};
  // Size 100 (10 pt) is a character height of 35 tenths of a millimetre.
  const std::unique_ptr<CFont> font = record.CreateFont(35);
  ASSERT_NE(font, nullptr);
  LOGFONTA logFont{};
  font->GetLogFont(&logFont);
  EXPECT_EQ(logFont.lfHeight, -35);

  record.headerAlign = 0;
  record.headerText = "Header";
  record.Draw(&dc, page, printable);
  EXPECT_EQ(InkColumns(0, 600).second, -1) << "alignment 0 draws no header";

  record.headerAlign = 7;  // any other value is left
  record.footerAlign = 3;
  record.footerText = "Footer";
  record.Draw(&dc, page, printable);
  const auto header = InkColumns(20, 60);
  const auto footer = InkColumns(540, 580);
  EXPECT_GE(header.first, 100);
  EXPECT_LT(header.first, 110) << "left at the printable area's left";
  EXPECT_LE(footer.second, 600) << "right at the printable area's right";
  EXPECT_GT(footer.second, 580);
  EXPECT_EQ(InkColumns(0, 15).second, -1) << "moved down by its offset";

  cairo_surface_write_to_png(surface, testing_support::TestOutputPath("header-footer.png").c_str());
  dc.FillSolidRect(0, 0, 800, 600, RGB(255, 255, 255));
  record.faceName = "No Such Face Here";
  record.Draw(&dc, page, printable);
  EXPECT_EQ(InkColumns(0, 600).second, -1) << "a face the font list does not know draws nothing";
}

// Offsets and sizes as a damaged document may hold them (any 32-bit value),
// and pages at the edges of the range, are drawn without overflow: text
// moved off the page is not seen.
TEST_F(HeaderFooterDrawing, OffsetsAndSizesOfADamagedDocumentDrawWithoutOverflow) {
  constexpr LONG kMin = std::numeric_limits<LONG>::min();
  constexpr LONG kMax = std::numeric_limits<LONG>::max();
  struct Case {
    const char* name;
    LONG headerOffset, footerOffset, size;
    RECT page, printable;
    bool inked;
  };
  const RECT page{0, 0, 800, 600};
  const RECT printable{100, 0, 600, 600};
  const Case cases[] = {
      // The offsets of the document the fuzzer found, in its sheet.
      {"offsets past the page", 1766203502, 1952999273, 0, {-1079, -1397, 1080, 1397}, {-1079, -1397, 1080, 1397},
       false},
      {"the largest offsets", kMax, kMax, 100, page, printable, false},
      {"the least offsets", kMin, kMin, 100, page, printable, false},
      {"a page at the edges of the range", 20, 20, 100, {kMin, kMin, kMax, kMax}, {kMin, kMin, kMax, kMax}, false},
      {"a left margin wider than the range", 20, 20, 100, {kMin, 0, 800, 600}, {100, 0, 800, 600}, false},
      // Glyphs hundreds of millions of units high: the header's hang below
      // the page from its top, the footer's stand above it.
      {"the largest size", 20, 20, kMax, page, printable, false},
  };
  record.headerAlign = 2;
  record.headerText = "Header";
  record.footerAlign = 3;
  record.footerText = "Footer";
  for (const Case& c : cases) {
    dc.FillSolidRect(0, 0, 800, 600, RGB(255, 255, 255));
    record.headerOffset = c.headerOffset;
    record.footerOffset = c.footerOffset;
    record.pointSize = c.size;
    record.Draw(&dc, c.page, c.printable);
    EXPECT_EQ(InkColumns(0, 600).second >= 0, c.inked) << c.name;
  }
}

}  // namespace
