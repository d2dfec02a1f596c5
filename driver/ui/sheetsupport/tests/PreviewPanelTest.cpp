// The settings preview panel painted into its control: the sketch of the
// page, the caption lines of the current settings and the changed ones.
// The panels are written as pictures to look at.

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "driver/ui/sheetsupport/preview/PreviewDrawing.h"
#include "driver/ui/sheetsupport/preview/PreviewPanel.h"
#include "driver/ui/sheetsupport/settings/PrintModeRules.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/bitmaps/PngWriter.h"
#include "platform/gdi/text/output/GdiText.h"
#include "platform/ui/backend/WindowSurfaces.h"
#include "testing/TestOutput.h"

namespace {

constexpr int kControl = 3931;

struct Panel {
  Panel() {
    window = CreateWindowExW(0, u"#32770", u"Preview", WS_POPUP | WS_VISIBLE, 0, 0, 230, 370, nullptr, nullptr,
                             nullptr, nullptr);
    control = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 10, 10, 210, 350, window,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kControl)), nullptr, nullptr);
  }
  ~Panel() { DestroyWindow(window); }
  COLORREF Pixel(int x, int y) const {
    cairo_surface_t* surface = ui::WindowSurfaces::Instance().SurfaceOf(window);
    cairo_surface_flush(surface);
    const auto* row = cairo_image_surface_get_data(surface) + (y + 10) * cairo_image_surface_get_stride(surface);
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x + 10];
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
  }
  void Save(const std::string& name) const {
    WriteSurfacePng(ui::WindowSurfaces::Instance().SurfaceOf(window), testing_support::TestOutputPath(name));
  }
  // The sketch's layout in the panel's control, as the painting works it out.
  PreviewLayout SketchLayout(SheetContext* context) const {
    PreviewLayout layout{};
    layout.frame = {0, 0, 210, 350};
    HDC dc = GetDC(control);
    layout.hdc = dc;
    ComputeSketchLayout(context, &layout, FALSE);
    ReleaseDC(control, dc);
    return layout;
  }
  HWND window, control;
};

}  // namespace

TEST(PreviewPanel, PaintsTheSketchAndTheSettingLines) {
  SheetTestContext sheet;
  CDriverSettings* settings = sheet.Settings();
  settings->CDevModeFields::SetLayoutMode(1);
  settings->CDevModeFields::SetOrientation(1);
  ComputeChangedSettingsMask(sheet.Context());
  sheet.State()->changedSettingsMask |= 0x08 | 0x02;
  Panel panel;
  PaintSettingsPreview(panel.window, sheet.Context(), kControl);
  panel.Save("preview-panel-one-up.png");
  // The panel bitmap reaches the control moved by (1, 1).
  const PreviewLayout layout = panel.SketchLayout(sheet.Context());
  const RECT& page = layout.cells[0][0];
  const RECT& image = layout.image[0];
  ASSERT_GT(page.right - page.left, 20);
  ASSERT_GT(image.right - image.left, 10);
  EXPECT_NE(panel.Pixel(image.left + 8, image.bottom - 4),
            GetSysColor(COLOR_WINDOW))
      << "the page picture fills the image rectangle";
  EXPECT_EQ(panel.Pixel(page.right + 3, (page.top + page.bottom) / 2 + 1), RGB(128, 128, 128)) << "the shadow";
  // The separator bar: two grey rows across the panel, below the sketch.
  std::vector<int> grey;
  for (int y = 0; y < 349; ++y) {
    if (panel.Pixel(6, y) == RGB(128, 128, 128)) grey.push_back(y);
  }
  ASSERT_EQ(grey.size(), 2u);
  EXPECT_EQ(grey[1], grey[0] + 1);
  EXPECT_GT(grey[0], static_cast<int>(layout.area.bottom)) << "the changed settings stay below the sketch";
}

// FitLineText stops the text before the panel's right edge, or before the
// sketch on lines that reach down to it.
TEST(PreviewPanel, LongLinesEndWithDotsBeforeTheSketch) {
  SheetTestContext sheet;
  Panel panel;
  HDC dc = GetDC(panel.control);
  PreviewLayout layout{};
  layout.frame = {0, 0, 210, 350};
  layout.area = {100, 150, 180, 230};
  layout.image[0] = {120, 160, 170, 220};
  HFONT font = CreateSketchTextFont(dc, sheet.Context(), 400, FALSE);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const struct {
    const char16_t* text;
    LONG reach;
    LONG limit;  // 0: the text is left as it is
  } cases[] = {
      {u"Plain", 20, 0},
      {u"A caption far too long for the narrow panel", 20, 210 - 20 - metrics.tmMaxCharWidth},
      {u"A caption far too long for the narrow panel", 150, 120 - 20 - 2 * metrics.tmMaxCharWidth},
      {u"Short", 200, 0},
  };
  for (const auto& c : cases) {
    WCHAR text[260];
    lstrcpyW(text, c.text);
    const POINT position{20, c.reach};
    EXPECT_TRUE(FitLineText(panel.control, dc, sheet.Context(), text, 260, &layout, &position));
    SIZE size{};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    if (c.limit == 0) {
      EXPECT_EQ(std::u16string(text), std::u16string(c.text));
    } else {
      const std::u16string fitted(text);
      ASSERT_GE(fitted.size(), 3u) << "reach " << c.reach;
      EXPECT_EQ(fitted.substr(fitted.size() - 3), u"...");
      EXPECT_LE(size.cx, c.limit) << "reach " << c.reach;
      EXPECT_EQ(std::u16string(c.text).substr(0, fitted.size() - 3), fitted.substr(0, fitted.size() - 3));
    }
  }
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(panel.control, dc);
}

TEST(PreviewPanel, PostersAndFourUpSheets) {
  SheetTestContext sheet;
  CDriverSettings* settings = sheet.Settings();
  Panel panel;
  settings->CDevModeFields::SetLayoutMode(3);
  settings->SetWord874(3);  // page order 2, 0, 3, 1
  ComputeChangedSettingsMask(sheet.Context());
  PaintSettingsPreview(panel.window, sheet.Context(), kControl);
  panel.Save("preview-panel-four-up.png");
  LONG ids[4];
  GetPagePictureIds(sheet.Context(), ids);
  EXPECT_EQ(ids[0], 9052);
  EXPECT_EQ(ids[1], 9050);
  EXPECT_EQ(ids[2], 9053);
  EXPECT_EQ(ids[3], 9051);
  settings->CDevModeFields::SetLayoutMode(-2);
  settings->SetDword876(1 << 4);  // the middle tile left out
  ComputeChangedSettingsMask(sheet.Context());
  PaintSettingsPreview(panel.window, sheet.Context(), kControl);
  panel.Save("preview-panel-poster.png");
  // Nine tiles; the face of the one left out is light grey, the others'
  // white. The picture (drawn with SRCAND inside the printable areas)
  // darkens both, so the faces are counted where they show.
  const PreviewLayout layout = panel.SketchLayout(sheet.Context());
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const RECT& cell = layout.cells[i][j];
      ASSERT_GT(cell.right - cell.left, 10) << i << ", " << j;
      int grey = 0, white = 0;
      for (LONG y = cell.top + 1; y < cell.bottom; ++y) {
        for (LONG x = cell.left + 1; x < cell.right; ++x) {
          const COLORREF c = panel.Pixel(x, y);
          grey += c == RGB(192, 192, 192);
          white += c == RGB(255, 255, 255);
        }
      }
      const bool leftOut = i == 1 && j == 1;
      EXPECT_EQ(grey > 0, leftOut) << i << ", " << j << ": " << grey << " grey";
      EXPECT_EQ(white > 0, !leftOut) << i << ", " << j << ": " << white << " white";
    }
  }
  EXPECT_EQ(layout.cells[0][1].left - layout.cells[0][0].right, 2) << "tiles 2 pixels apart";
  EXPECT_EQ(layout.cells[3][0].right - layout.cells[3][0].left, 0) << "a 3 x 3 poster has no fourth row";
}

// The mode pictures are 8-bit: their key colour must be in their colour
// table, or its nearest colour shows around the printer.
TEST(PreviewPanel, TheModePictureLeavesOutItsKeyColour) {
  SheetTestContext sheet;
  sheet.State()->regionCode = 2;  // where the panel shows the mode line
  sheet.State()->messageFlag8Copy = 0x8;
  ASSERT_NE(GetModePictureId(sheet.Context()), 0);
  Panel panel;
  PaintSettingsPreview(panel.window, sheet.Context(), kControl);
  panel.Save("preview-panel-mode-picture.png");
  // The picture is drawn at a third of its size at (10, 2) of the panel
  // bitmap, which reaches the control moved by (1, 1).
  EXPECT_EQ(panel.Pixel(11 + 2, 3 + 2), GetSysColor(COLOR_WINDOW)) << "around the printer";
  EXPECT_NE(panel.Pixel(11 + 15, 3 + 20), GetSysColor(COLOR_WINDOW)) << "the printer";
}
