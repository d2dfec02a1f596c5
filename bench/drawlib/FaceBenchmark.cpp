// Draws a face of 300 figure parts (rectangles, rounded rectangles and
// ellipses, turned and mirrored, with solid, hatch and gradation fills) the
// way the view and the printer draw a label: at screen resolution (96 dpi,
// 64-pixel gradation bitmaps) and at printer resolution (1440 dpi, the
// stored 256-pixel gradation bitmaps). The time of one iteration is the
// time per face, and it is reported as a ratio to the same scene drawn with
// bare cairo in the same run: the same shapes turned the same way, filled
// with a colour, a repeated 8-pixel hatch tile or a cairo gradient, and
// stroked with the same widths and dashes, without antialiasing as the
// drawing layer paints whole pixels. Cairo has no square or conical
// gradient; those parts take its radial and linear ones, which cost the
// same per pixel.
//
// The view keeps the gradation bitmaps it made for the next paint of the
// same face, so a repaint (BM_FaceScreen96) stretches them; the first
// paint of a face (BM_FaceScreen96FirstPaint) colours every one of them
// first, as it does each time the face is zoomed or its parts change.

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/drawlib/dc/GradationBitmapCache.h"
#include "app/drawlib/dc/VwFDC.h"
#include "bench/drawlib/FaceScene.h"
#include "bench/support/BaselineRatio.h"
#include "bench/support/CairoFigures.h"
#include "platform/gdi/devicecontext/DC.h"

namespace {

using face_scene::AttachFace;
using face_scene::FacePart;
using face_scene::FaceSide;
using face_scene::kParts;
using face_scene::MakeFace;

void DrawFaceCairo(cairo_t* cr, const std::vector<FacePart>& face, int dpi, int side) {
  static constexpr double kDashes[5][6] = {{}, {1, 1}, {3, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};
  static constexpr int kDashCounts[5] = {0, 2, 2, 4, 6};
  const double scale = dpi / 254.0;
  for (const FacePart& p : face) {
    cairo_identity_matrix(cr);
    cairo_pattern_t* hatch = nullptr;
    if (p.fill.mode == 2) {
      hatch = HatchPattern(p.fill.hatch, p.fill.backColor, p.fill.faceColor);
      cairo_set_source(cr, hatch);  // the tile stays on device pixels
    }
    cairo_translate(cr, side / 2.0 + scale * (p.frame.left + p.frame.right) / 2,
                    side / 2.0 + scale * (p.frame.top + p.frame.bottom) / 2);
    cairo_scale(cr, scale, scale);
    cairo_rotate(cr, -p.angle * M_PI / 180);
    FigurePath(cr, p.shape, p.frame.right - p.frame.left, p.frame.bottom - p.frame.top);
    cairo_pattern_t* gradation = nullptr;
    if (p.fill.mode == 1) SetColor(cr, p.fill.faceColor);
    if (p.fill.mode == 3) {
      gradation = GradationPattern(p.fill.grad, p.frame.right - p.frame.left, p.frame.bottom - p.frame.top);
      cairo_set_source(cr, gradation);
    }
    cairo_fill_preserve(cr);
    double width = p.pen.width;
    if (width * scale <= 1) width = 1 / scale;  // the thinnest line is one pixel wide
    std::vector<double> dashes;
    for (int k = 0; k < kDashCounts[p.pen.style - 1]; ++k) dashes.push_back(kDashes[p.pen.style - 1][k] * width);
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
    cairo_set_line_width(cr, width);
    SetColor(cr, p.pen.color);
    cairo_stroke(cr);
    if (hatch) cairo_pattern_destroy(hatch);
    if (gradation) cairo_pattern_destroy(gradation);
  }
}

void DrawFace(benchmark::State& state, int dpi, bool printing, bool firstPaint = false) {
  const std::vector<FacePart> face = MakeFace();
  const int side = FaceSide(dpi);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
  cairo_surface_t* bare = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
  cairo_t* cr = cairo_create(bare);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);  // the pens' own ends and joins
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  CDC dc;
  AttachFace(dc, surface, dpi, printing);
  for (const FacePart& p : face) p.part->Draw(&dc, nullptr);  // touches the surfaces before timing
  DrawFaceCairo(cr, face, dpi, side);
  BaselineRatio ratio(state);
  for (auto _ : state) {
    ratio.Baseline([&] {
      DrawFaceCairo(cr, face, dpi, side);
      cairo_surface_flush(bare);
    });
    if (firstPaint) GradationBitmapCache::ForThisThread().Clear();
    ratio.Subject([&] {
      for (const FacePart& p : face) p.part->Draw(&dc, nullptr);
    });
  }
  // One iteration is one face: the reported time is the time per face.
  state.counters["parts/face"] = kParts;
  state.counters["pixels/face"] = static_cast<double>(side) * side;
  ratio.Report("x_bare_cairo");
  dc.DeleteDC();
  cairo_destroy(cr);
  cairo_surface_destroy(bare);
  cairo_surface_destroy(surface);
}

void BM_FaceScreen96(benchmark::State& state) { DrawFace(state, 96, false); }
void BM_FaceScreen96FirstPaint(benchmark::State& state) { DrawFace(state, 96, false, true); }
void BM_FacePrinter1440(benchmark::State& state) { DrawFace(state, 1440, true); }

BENCHMARK(BM_FaceScreen96)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FaceScreen96FirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FacePrinter1440)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
