#pragma once
// Helpers of the text tests: an application whose font list holds the
// screen's TrueType faces, text parts made ready to lay out, screen and
// printer contexts on pictures, and where pictures are written.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "app/text/widetext/CDWTextParts.h"
#include "app/text/disclabel/RodurevTextParts.h"
#include "app/text/glyphs/TextContext.h"
#include "platform/base/strings/CodePage.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/bitmaps/PngWriter.h"
#include "testing/InkPatches.h"
#include "testing/TestOutput.h"

// The application of a test, with the font list the main window would give
// it.
class TextTestApp {
 public:
  TextTestApp() {
    CDC screen;
    screen.Attach(CreateCompatibleDC(nullptr));
    m_fonts.Enumerate(&screen);
    screen.DeleteDC();
    m_app.m_pFontList = &m_fonts;
  }
  CLbxApp& App() { return m_app; }
  // Binds the complex-script module as start-up does.
  TextTestApp& WithScripts() {
    m_app.BindComplexScripts();
    return *this;
  }
  const CVwFontList& Fonts() const { return m_fonts; }

 private:
  CLbxApp m_app;
  CVwFontList m_fonts;
};

// The ANSI code page of a test, put back when it ends.
class CodePageScope {
 public:
  explicit CodePageScope(UINT page) : m_old(GetACP()) { m_ok = SetACP(page); }
  ~CodePageScope() { SetACP(m_old); }
  bool Ok() const { return m_ok; }

 private:
  UINT m_old;
  bool m_ok;
};

// A straight text part over the frame, in a face and size (tenths of a
// point), solid black, left to right.
inline std::unique_ptr<CRodurevTextParts> MakeText(const char* text, const char* face, WORD size,
                                                   DRECT frame = {0, 0, 1000, 300}) {
  auto part = std::make_unique<CRodurevTextParts>();
  TEXTSTYLE style;
  std::strncpy(style.face, face, TEXTSTYLE::kFaceBytes - 1);
  style.size = size;
  style.fill.kind = TEXTFILL::kSolid;
  style.fill.faceColor = 0;
  part->SetTextStyle(style);
  part->SetText(text);
  part->SetFrameDRect(&frame);
  return part;
}

// A straight wide-character text part over the frame, in a face and size,
// solid black, left to right.
inline std::unique_ptr<CCDWTextParts> MakeWide(WStringView text, const char* face, WORD size,
                                               DRECT frame = {0, 0, 1000, 300}) {
  auto part = std::make_unique<CCDWTextParts>();
  TEXTSTYLE style;
  std::strncpy(style.face, face, TEXTSTYLE::kFaceBytes - 1);
  style.size = size;
  style.fill.kind = TEXTFILL::kSolid;
  style.fill.faceColor = 0;
  part->SetTextStyle(style);
  part->SetWideText(text);
  part->SetFrameDRect(&frame);
  return part;
}

// The wide layout of a part on the context in its own font, as drawing
// builds it.
inline std::unique_ptr<WIDE_TEXT_LAYOUT> WideLayout(CCDWTextParts& part, CDC* dc, int noAlign = 1,
                                                    int toLongest = 0) {
  CFont font;
  part.CreateTextFont(dc, &font, 0);
  CSelectedFont selected(dc, &font);
  return part.BuildLayout(dc, noAlign, toLongest);
}

// Lays the part out on the context in its own font, as drawing does.
inline void LayOut(CRodurevTextParts& part, CDC* dc, int measure) {
  CFont font;
  part.CreateTextFont(dc, &font, 0);
  CFont* old = font.GetSafeHandle() != nullptr ? dc->SelectObject(&font) : nullptr;
  part.LayoutText(dc, measure, 0);
  if (old != nullptr) dc->SelectObject(old);
}

// Where the tests leave what they write: a folder of the run's test
// output.
inline std::string TestOutputFile(const std::string& name) {
  const std::filesystem::path dir = testing_support::TestOutputFolder() / "text";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// A white picture with a device context on it at a resolution, mapped as
// the editing view maps a page (254 logical units to the inch) with the
// logical point `origin` at its left-top corner.
class TextPicture {
 public:
  TextPicture(double widthUnits, double heightUnits, int dpi, DPOINT origin = {0, 0}, bool printer = false) {
    const int w = static_cast<int>(widthUnits * dpi / 254.0 + 0.5);
    const int h = static_cast<int>(heightUnits * dpi / 254.0 + 0.5);
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    m_dc.Attach(CreateImageDC(m_surface, dpi));
    const RECT all{0, 0, w, h};
    m_dc.FillSolidRect(&all, RGB(255, 255, 255));
    m_dc.SetMapMode(MM_ANISOTROPIC);
    m_dc.SetWindowExt(254, 254);
    m_dc.SetViewportExt(dpi, dpi);
    m_dc.SetWindowOrg(static_cast<int>(origin.x), static_cast<int>(origin.y));
    m_dc.m_bPrinting = printer;
  }
  ~TextPicture() {
    m_dc.DeleteDC();
    cairo_surface_destroy(m_surface);
  }
  TextPicture(const TextPicture&) = delete;
  TextPicture& operator=(const TextPicture&) = delete;

  CDC* Dc() { return &m_dc; }
  cairo_surface_t* Surface() const { return m_surface; }
  int Width() const { return cairo_image_surface_get_width(m_surface); }
  int Height() const { return cairo_image_surface_get_height(m_surface); }
  COLORREF At(int x, int y) const {
    cairo_surface_flush(m_surface);
    const auto* row = cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // Pixels darker than white by more than a little.
  int Inked(int l, int t, int r, int b) const {
    int n = 0;
    for (int y = std::max(t, 0); y < std::min(b, Height()); ++y)
      for (int x = std::max(l, 0); x < std::min(r, Width()); ++x) {
        const COLORREF c = At(x, y);
        n += GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 200;
      }
    return n;
  }
  int Inked() const { return Inked(0, 0, Width(), Height()); }

 private:
  cairo_surface_t* m_surface;
  CDC m_dc;
};

// The number of separate patches of ink: letters that join make fewer
// than letters apart.
inline int InkBlobs(const TextPicture& picture) {
  return testing_support::CountInkPatches(picture.Width(), picture.Height(),
                                          [&](int x, int y) { return picture.Inked(x, y, x + 1, y + 1) != 0; });
}

// Share of pixels whose channels differ by more than `level`.
inline double DifferingShare(cairo_surface_t* a, cairo_surface_t* b, int level) {
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  const int w = cairo_image_surface_get_width(a);
  const int h = cairo_image_surface_get_height(a);
  if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return 1;
  int differing = 0;
  for (int y = 0; y < h; ++y) {
    const auto* ra = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
    const auto* rb = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
    for (int x = 0; x < w; ++x) {
      for (int shift : {0, 8, 16}) {
        const int ca = static_cast<int>((ra[x] >> shift) & 0xFF);
        const int cb = static_cast<int>((rb[x] >> shift) & 0xFF);
        if (std::abs(ca - cb) > level) {
          ++differing;
          break;
        }
      }
    }
  }
  return static_cast<double>(differing) / (w * h);
}

// Compares a picture with its reference beside the tests (or writes the
// reference when asked to).
inline void ExpectLikeReference(const TextPicture& picture, const std::string& name) {
  const char* data = std::getenv("KAVELO_TEST_DATA");
  ASSERT_NE(data, nullptr) << "KAVELO_TEST_DATA names the reference pictures";
  const std::string reference = std::string(data) + "/" + name;
  const char* update = std::getenv("KAVELO_UPDATE_REFERENCES");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(WriteSurfacePng(picture.Surface(), reference));
    return;
  }
  cairo_surface_t* expected = cairo_image_surface_create_from_png(reference.c_str());
  ASSERT_EQ(cairo_surface_status(expected), CAIRO_STATUS_SUCCESS) << reference;
  cairo_surface_t* converted = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(expected),
                                                          cairo_image_surface_get_height(expected));
  cairo_t* cr = cairo_create(converted);
  cairo_set_source_surface(cr, expected, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  EXPECT_LT(DifferingShare(picture.Surface(), converted, 64), 0.01) << name;
  cairo_surface_destroy(converted);
  cairo_surface_destroy(expected);
}

// Ink per cell of a grid, as a share of the cell: where things are drawn,
// whatever the resolution.
inline std::vector<double> InkGrid(const TextPicture& picture, int cells) {
  std::vector<double> grid;
  for (int gy = 0; gy < cells; ++gy) {
    for (int gx = 0; gx < cells; ++gx) {
      const int l = picture.Width() * gx / cells;
      const int r = picture.Width() * (gx + 1) / cells;
      const int t = picture.Height() * gy / cells;
      const int b = picture.Height() * (gy + 1) / cells;
      grid.push_back(static_cast<double>(picture.Inked(l, t, r, b)) / ((r - l) * (b - t)));
    }
  }
  return grid;
}
