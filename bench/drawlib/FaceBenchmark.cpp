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

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/drawlib/dc/VwFDC.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "bench/support/BaselineRatio.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/DcFactory.h"

namespace {

constexpr int kParts = 300;
constexpr int kFaceUnits = 1200;  // a 120 mm disc label

// A part and what bare cairo needs to draw the same figure.
struct FacePart {
  std::unique_ptr<CVwFigParts> part;
  DRECT frame;
  int shape;
  double angle;  // after mirroring
  FIG_PEN pen;
  FIG_FILL fill;
};

std::vector<FacePart> MakeFace() {
  std::vector<FacePart> face;
  unsigned seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(range));
  };
  for (int i = 0; i < kParts; ++i) {
    auto part = std::make_unique<CVwFigParts>();
    const double x = next(kFaceUnits) - kFaceUnits / 2, y = next(kFaceUnits) - kFaceUnits / 2;
    const double w = 40 + next(200), h = 40 + next(200);
    const DRECT frame = {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
    part->SetFrameDRect(&frame);
    const int shapes[3] = {CVwFigParts::kRectangle, CVwFigParts::kRoundRect, CVwFigParts::kEllipse};
    part->SetShape(shapes[i % 3]);
    FIG_SHAPE shape = part->ShapeRecord();
    shape.roundness = {30, 30};
    part->SetAttribute(FigAttributeId::kShape, reinterpret_cast<INT_PTR>(&shape), 0);
    const FIG_PEN pen = {1 + i % 5, static_cast<double>(next(8)), RGB(next(256), next(256), next(256))};
    part->SetAttribute(FigAttributeId::kPen, reinterpret_cast<INT_PTR>(&pen), 0);
    FIG_FILL fill = part->Fill();
    fill.mode = 1 + i % 3;
    fill.hatch = i % 6;
    fill.faceColor = RGB(next(256), next(256), next(256));
    fill.backColor = RGB(next(256), next(256), next(256));
    fill.grad.shape = i % 4;
    fill.grad.angle = next(360);
    fill.grad.offsetX = fill.grad.offsetY = 50;
    part->SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
    if (i % 4 != 0) part->SetAngle(next(360));
    if (i % 7 == 0) part->Mirror(nullptr, i % 2);
    const double angle = part->GetAngle();
    face.push_back({std::move(part), frame, shapes[i % 3], angle, pen, fill});
  }
  return face;
}

void SetColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// An 8-pixel hatch tile: lines of the hatch colour on the background.
cairo_pattern_t* HatchPattern(int hatch, COLORREF line, COLORREF back) {
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
  cairo_t* cr = cairo_create(tile);
  SetColor(cr, back);
  cairo_paint(cr);
  SetColor(cr, line);
  for (int k = 0; k < 8; ++k) {
    if (hatch == 0 || hatch == 4) cairo_rectangle(cr, k, 4, 1, 1);
    if (hatch == 1 || hatch == 4) cairo_rectangle(cr, 4, k, 1, 1);
    if (hatch == 2 || hatch == 5) cairo_rectangle(cr, k, 7 - k, 1, 1);
    if (hatch == 3 || hatch == 5) cairo_rectangle(cr, k, k, 1, 1);
  }
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_surface_destroy(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  return pattern;
}

// The gradation across a frame of w x h centred on the origin.
cairo_pattern_t* GradationPattern(const FIG_GRAD& grad, double w, double h) {
  cairo_pattern_t* pattern;
  if (grad.shape == 1 || grad.shape == 2) {
    const double cx = w * (grad.offsetX - 50) / 100, cy = h * (grad.offsetY - 50) / 100;
    pattern = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::hypot(w, h) / 2);
  } else {
    const double a = grad.angle * M_PI / 180, reach = (std::fabs(w * std::cos(a)) + std::fabs(h * std::sin(a))) / 2;
    pattern = cairo_pattern_create_linear(-reach * std::cos(a), reach * std::sin(a), reach * std::cos(a),
                                          -reach * std::sin(a));
  }
  for (int s = 0; s < grad.stopCount && s < kFigGradStops; ++s) {
    const COLORREF c = grad.stopColor[s];
    cairo_pattern_add_color_stop_rgb(pattern, grad.stopPos[s] / 100.0, GetRValue(c) / 255.0, GetGValue(c) / 255.0,
                                     GetBValue(c) / 255.0);
  }
  return pattern;
}

void FigurePath(cairo_t* cr, const FacePart& p) {
  const double w = p.frame.right - p.frame.left, h = p.frame.bottom - p.frame.top;
  cairo_new_path(cr);
  if (p.shape == CVwFigParts::kRectangle) {
    cairo_rectangle(cr, -w / 2, -h / 2, w, h);
    return;
  }
  const double rx = p.shape == CVwFigParts::kEllipse ? w / 2 : w * 0.15, ry = p.shape == CVwFigParts::kEllipse ? h / 2 : h * 0.15;
  const double cx = w / 2 - rx, cy = h / 2 - ry;
  const double corners[4][3] = {{cx, cy, 0}, {-cx, cy, M_PI / 2}, {-cx, -cy, M_PI}, {cx, -cy, 3 * M_PI / 2}};
  for (const auto& c : corners) {
    cairo_save(cr);
    cairo_translate(cr, c[0], c[1]);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, c[2], c[2] + M_PI / 2);
    cairo_restore(cr);
  }
  cairo_close_path(cr);
}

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
    FigurePath(cr, p);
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

void DrawFace(benchmark::State& state, int dpi, bool printing) {
  const std::vector<FacePart> face = MakeFace();
  const int side = static_cast<int>(std::ceil(kFaceUnits / 254.0 * dpi)) + 2;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
  cairo_surface_t* bare = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
  cairo_t* cr = cairo_create(bare);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);  // the pens' own ends and joins
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  CDC dc;
  dc.Attach(CreateImageDC(surface, dpi));
  dc.m_bPrinting = printing;
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(254, 254);
  dc.SetViewportExt(dpi, dpi);
  dc.SetViewportOrg(side / 2, side / 2);
  for (const FacePart& p : face) p.part->Draw(&dc, nullptr);  // touches the surfaces before timing
  DrawFaceCairo(cr, face, dpi, side);
  BaselineRatio ratio(state);
  for (auto _ : state) {
    ratio.Baseline([&] {
      DrawFaceCairo(cr, face, dpi, side);
      cairo_surface_flush(bare);
    });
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
void BM_FacePrinter1440(benchmark::State& state) { DrawFace(state, 1440, true); }

BENCHMARK(BM_FaceScreen96)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FacePrinter1440)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
