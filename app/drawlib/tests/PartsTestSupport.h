#pragma once
// Helpers of the parts tests: a view on an image surface that prepares its
// device context as the editing view does (anisotropic mapping, 254 logical
// units per inch scaled by the zoom, the logical origin at the page's
// centre), sinks with a chosen detail mode, and small part classes that
// answer the hooks the container tests need.

#include <cairo.h>

#include <memory>
#include <vector>

#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/parts/VwRectParts.h"
#include "app/drawlib/view/VwView.h"
#include "platform/framework/tests/ArchiveTestSupport.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/devicecontext/DcFactory.h"

class TestView : public CVwView {
 public:
  // At zoom 10 % on a 96 dpi screen 254 logical units are 10 pixels, so the
  // whole 8000-unit page fits a surface of 320 pixels.
  explicit TestView(int side = 320, int zoomPercent = 10, int dpi = 96)
      : m_dpi(dpi), m_zoom(zoomPercent), m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side)) {
    CDC dc;
    dc.Attach(CreateImageDC(m_surface, m_dpi));
    const RECT all{0, 0, side, side};
    dc.FillSolidRect(&all, RGB(255, 255, 255));
  }
  ~TestView() override { cairo_surface_destroy(m_surface); }
  TestView(const TestView&) = delete;
  TestView& operator=(const TestView&) = delete;

  CDC* GetClientDC() override {
    auto* dc = new CDC;
    dc->Attach(CreateImageDC(m_surface, m_dpi));
    return dc;
  }
  void ReleaseClientDC(CDC* dc) override { delete dc; }
  void OnPrepareDC(CDC* dc) override {
    CVwEventDefine sink;
    const double resolution = sink.GetResolution();
    DPOINT page{};
    sink.GetPageSize(&page);
    const int r = RoundHalfAway(resolution);
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(r, r);
    dc->SetViewportExt(RoundHalfAway(m_dpi * m_zoom / 100.0), RoundHalfAway(m_dpi * m_zoom / 100.0));
    dc->SetWindowOrg(-RoundHalfAway(page.x / 2), -RoundHalfAway(page.y / 2));
    dc->SetViewportOrg(-m_scroll.x, -m_scroll.y);
  }
  HWND SetCapture() override {
    m_captured = true;
    return nullptr;
  }
  BOOL ReleaseCapture() override {
    m_captured = false;
    return TRUE;
  }
  void InvalidateRect(const RECT* rect, BOOL) override { m_invalidated.push_back(rect ? *rect : RECT{-1, -1, -1, -1}); }
  void InvalidateRgn(const CRgn* rgn, BOOL) override {
    RECT box{};
    rgn->GetRgnBox(&box);
    m_invalidated.push_back(box);
  }

  std::vector<uint32_t> Snapshot() const {
    cairo_surface_flush(m_surface);
    const int w = cairo_image_surface_get_width(m_surface);
    const int h = cairo_image_surface_get_height(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    std::vector<uint32_t> out;
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      for (int x = 0; x < w; ++x) out.push_back(row[x] & 0xFFFFFF);
    }
    return out;
  }
  cairo_surface_t* Surface() const { return m_surface; }

  POINT m_scroll{0, 0};
  bool m_captured = false;
  std::vector<RECT> m_invalidated;

 private:
  int m_dpi;
  int m_zoom;
  cairo_surface_t* m_surface;
};

// A sink whose detail mode the test chooses.
class DetailSink : public CVwEventDefine {
 public:
  explicit DetailSink(int detail, CVwView* view = nullptr) : m_detail(detail) { SetView(view); }
  int IsDetailEditing(CVwParts*) override { return m_detail; }
  int m_detail;
};

// A rectangle part that answers the container's hooks as the test sets
// them; registered so that it also goes through archives.
class CTestHookParts : public CVwRectParts {
  DECLARE_SERIAL(CTestHookParts)
 public:
  int ShouldDiscard() override { return m_discard; }
  int ExcludeFromRubberBand() override { return m_exclude; }
  int SetAttribute(int id, INT_PTR value, int) override {
    if (!m_takesAttributes) return 0;
    m_lastAttribute = {id, value};
    return 1;
  }
  int BeginInPlaceEdit(CVwPartsContainer*, CVwEventDefine*) override { return ++m_editRequests; }
  void Serialize(CArchive& ar) override {
    CVwRectParts::Serialize(ar);
    if (ar.IsStoring()) {
      ar << static_cast<DWORD>(m_discard);
    } else {
      DWORD discard = 0;
      ar >> discard;
      m_discard = static_cast<int>(discard);
    }
  }

  int m_discard = 0;
  int m_exclude = 0;
  int m_takesAttributes = 1;
  std::pair<int, INT_PTR> m_lastAttribute{0, 0};
  int m_editRequests = 0;
};

inline CVwRectParts* MakeRect(double l, double t, double r, double b, double angle = 0) {
  auto* part = new CVwRectParts;
  const DRECT frame{l, t, r, b};
  part->SetFrameDRect(&frame);
  if (angle != 0) part->SetAngle(angle);
  return part;
}

// The frame of a rectangle part: its two points.
inline DRECT FrameOf(CVwParts* part) {
  const DPOINT* p = part->GetPointArray();
  return {p[0].x, p[0].y, p[1].x, p[1].y};
}
