// Fills and strokes a disc label at printer resolution: a 120 mm ring with a
// band of 360 coloured sectors (the way gradients reach the drawing layer),
// into a 1440 dpi image surface. Reports megapixels of label per second and
// the time as a ratio to the same label drawn with bare cairo (the same
// ellipses, sectors and strokes, without antialiasing as the drawing layer
// paints whole pixels) measured in the same run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <cairo.h>

#include "bench/support/BaselineRatio.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/api/Gdi.h"

namespace {

constexpr int kDpi = 1440;
constexpr int kDiscUnits = 1200;  // 120 mm in 0.1 mm
constexpr int kHoleUnits = 150;   // 15 mm hole

int SidePixels() { return static_cast<int>(std::ceil(kDiscUnits / 254.0 * kDpi)) + 2; }

void DrawDiscLabel(HDC hdc) {
  const int r = kDiscUnits / 2, hole = kHoleUnits / 2;
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RECT page{-r - 10, -r - 10, r + 10, r + 10};
  FillRect(hdc, &page, white);
  // The ring.
  HBRUSH base = CreateSolidBrush(RGB(230, 236, 250));
  HPEN outline = CreatePen(PS_SOLID, 5, RGB(20, 20, 90));
  SelectObject(hdc, base);
  SelectObject(hdc, outline);
  Ellipse(hdc, -r, -r, r, r);
  SelectObject(hdc, white);
  Ellipse(hdc, -hole, -hole, hole, hole);
  // The band: sectors between radius 200 and 560, one colour each.
  SelectObject(hdc, GetStockObject(NULL_PEN));
  const int sectors = 360;
  for (int i = 0; i < sectors; ++i) {
    double a0 = 2 * M_PI * i / sectors, a1 = 2 * M_PI * (i + 1) / sectors;
    std::vector<POINT> pts;
    for (int k = 0; k <= 4; ++k) {
      double a = a0 + (a1 - a0) * k / 4;
      pts.push_back(POINT{static_cast<LONG>(std::lround(560 * std::cos(a))), static_cast<LONG>(std::lround(-560 * std::sin(a)))});
    }
    for (int k = 4; k >= 0; --k) {
      double a = a0 + (a1 - a0) * k / 4;
      pts.push_back(POINT{static_cast<LONG>(std::lround(200 * std::cos(a))), static_cast<LONG>(std::lround(-200 * std::sin(a)))});
    }
    HBRUSH band = CreateSolidBrush(RGB(255 * i / sectors, 80, 255 - 255 * i / sectors));
    HGDIOBJ old = SelectObject(hdc, band);
    Polygon(hdc, pts.data(), static_cast<int>(pts.size()));
    SelectObject(hdc, old);
    DeleteObject(band);
  }
  // Stroked rings over the band.
  SelectObject(hdc, GetStockObject(NULL_BRUSH));
  SelectObject(hdc, outline);
  Ellipse(hdc, -560, -560, 560, 560);
  Ellipse(hdc, -200, -200, 200, 200);
  SelectObject(hdc, GetStockObject(BLACK_PEN));
  SelectObject(hdc, white);
  DeleteObject(outline);
  DeleteObject(base);
}

// The same label with bare cairo, in the same logical units.
void DrawDiscLabelCairo(cairo_surface_t* surface, int side) {
  const double r = kDiscUnits / 2, hole = kHoleUnits / 2;
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(cr, side / 2, side / 2);
  cairo_scale(cr, kDpi / 254.0, kDpi / 254.0);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, -r - 10, -r - 10, 2 * r + 20, 2 * r + 20);
  cairo_fill(cr);
  cairo_set_line_width(cr, 5);
  auto ellipse = [&](double radius, double red, double green, double blue, bool fill) {
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, radius, 0, 2 * M_PI);
    if (fill) {
      cairo_set_source_rgb(cr, red, green, blue);
      cairo_fill_preserve(cr);
    }
    cairo_set_source_rgb(cr, 20 / 255.0, 20 / 255.0, 90 / 255.0);
    cairo_stroke(cr);
  };
  ellipse(r, 230 / 255.0, 236 / 255.0, 250 / 255.0, true);
  ellipse(hole, 1, 1, 1, true);
  const int sectors = 360;
  for (int i = 0; i < sectors; ++i) {
    double a0 = 2 * M_PI * i / sectors, a1 = 2 * M_PI * (i + 1) / sectors;
    cairo_new_path(cr);
    for (int k = 0; k <= 4; ++k) {
      double a = a0 + (a1 - a0) * k / 4;
      cairo_line_to(cr, std::lround(560 * std::cos(a)), std::lround(-560 * std::sin(a)));
    }
    for (int k = 4; k >= 0; --k) {
      double a = a0 + (a1 - a0) * k / 4;
      cairo_line_to(cr, std::lround(200 * std::cos(a)), std::lround(-200 * std::sin(a)));
    }
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, (255 * i / sectors) / 255.0, 80 / 255.0, (255 - 255 * i / sectors) / 255.0);
    cairo_fill(cr);
  }
  ellipse(560, 0, 0, 0, false);
  ellipse(200, 0, 0, 0, false);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
}

void BM_DiscLabel1440(benchmark::State& state) {
  const int side = SidePixels();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
  HDC hdc = CreateImageDC(surface, kDpi);
  SetMapMode(hdc, MM_ANISOTROPIC);
  SetWindowExtEx(hdc, 254, 254, nullptr);
  SetViewportExtEx(hdc, kDpi, kDpi, nullptr);
  SetViewportOrgEx(hdc, side / 2, side / 2, nullptr);
  cairo_surface_t* bare = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
  DrawDiscLabel(hdc);  // touches every page of both surfaces before timing
  DrawDiscLabelCairo(bare, side);
  BaselineRatio ratio(state);
  for (auto _ : state) {
    ratio.Baseline([&] { DrawDiscLabelCairo(bare, side); });
    ratio.Subject([&] { DrawDiscLabel(hdc); });
  }
  const double megapixels = static_cast<double>(side) * side / 1e6;
  state.counters["MPixels/s"] =
      benchmark::Counter(megapixels * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  ratio.Report("x_bare_cairo");
  DeleteDC(hdc);
  cairo_surface_destroy(bare);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_DiscLabel1440)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
