// Draws a face of 300 figure parts (rectangles, rounded rectangles and
// ellipses, turned and mirrored, with solid, hatch and gradation fills) the
// way the view and the printer draw a label: at screen resolution (96 dpi,
// 64-pixel gradation bitmaps) and at printer resolution (1440 dpi, the
// stored 256-pixel gradation bitmaps). The time of one iteration is the
// time per face.

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/drawlib/dc/VwFDC.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/DcFactory.h"

namespace {

constexpr int kParts = 300;
constexpr int kFaceUnits = 1200;  // a 120 mm disc label

std::vector<std::unique_ptr<CVwFigParts>> MakeFace() {
  std::vector<std::unique_ptr<CVwFigParts>> face;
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
    face.push_back(std::move(part));
  }
  return face;
}

void DrawFace(benchmark::State& state, int dpi, bool printing) {
  const std::vector<std::unique_ptr<CVwFigParts>> face = MakeFace();
  const int side = static_cast<int>(std::ceil(kFaceUnits / 254.0 * dpi)) + 2;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
  CDC dc;
  dc.Attach(CreateImageDC(surface, dpi));
  dc.m_bPrinting = printing;
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(254, 254);
  dc.SetViewportExt(dpi, dpi);
  dc.SetViewportOrg(side / 2, side / 2);
  for (const auto& part : face) part->Draw(&dc, nullptr);  // touches the surface before timing
  for (auto _ : state) {
    for (const auto& part : face) part->Draw(&dc, nullptr);
    benchmark::ClobberMemory();
  }
  // One iteration is one face: the reported time is the time per face.
  state.counters["parts/face"] = kParts;
  state.counters["pixels/face"] = static_cast<double>(side) * side;
  dc.DeleteDC();
  cairo_surface_destroy(surface);
}

void BM_FaceScreen96(benchmark::State& state) { DrawFace(state, 96, false); }
void BM_FacePrinter1440(benchmark::State& state) { DrawFace(state, 1440, true); }

BENCHMARK(BM_FaceScreen96)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FacePrinter1440)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
