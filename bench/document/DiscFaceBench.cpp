// Draws a full disc face as a printer of 1440 dpi gets it: a picture
// background with a soft outer edge, 30 parts and the hole, through the
// label document's drawing. The baseline, measured in the same iterations,
// is bare cairo painting the same picture scaled into a disc of the same
// size: what any drawing of the face must do at least. Each benchmark
// reports the peak memory the process reached, and the face reports its
// time as a ratio to the baseline's.
//
// The same face as a 32-pixel sheet thumbnail (the browser's and the file
// preview's size) is measured against bare cairo painting the picture into
// a disc of that size: a thumbnail should cost what its few pixels cost,
// not what the soft edge costs at full size.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <sys/resource.h>

#include <cmath>
#include <memory>

#include "app/document/faces/FacePicture.h"
#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/document/label/LbxDrawSink.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/parts/FigAttributes.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "bench/support/BaselineRatio.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/imaging/PackedDib.h"

namespace {

constexpr int kDpi = 1440;
constexpr int kPictureSide = 1600;
constexpr int kParts = 30;
constexpr double kDiscUnits = 1160.0;  // a 116 mm disc

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// A photograph-like picture: smooth colour ramps with some texture.
HGLOBAL MakePicture() {
  HGLOBAL block = NewPackedDib(kPictureSide, kPictureSide, 24);
  auto* bits = static_cast<BYTE*>(GlobalLock(block)) + kDibHeaderSize;
  const int stride = ((kPictureSide * 24 + 31) / 32) * 4;
  for (int y = 0; y < kPictureSide; ++y) {
    for (int x = 0; x < kPictureSide; ++x) {
      BYTE* p = bits + y * stride + 3 * x;
      p[0] = static_cast<BYTE>(x * 255 / kPictureSide);
      p[1] = static_cast<BYTE>(y * 255 / kPictureSide);
      p[2] = static_cast<BYTE>(128 + 100 * std::sin((x + y) / 40.0));
    }
  }
  GlobalUnlock(block);
  return block;
}

void FillFace(CLbxDoc& doc) {
  CVwPartsContainer* label = doc.containers.front().get();
  auto* background = new CRODurevBackGround;
  const DRECT frame{-kDiscUnits / 2, -kDiscUnits / 2, kDiscUnits / 2, kDiscUnits / 2};
  background->SetFrameRect(&frame);
  background->SetImage(MakePicture());
  label->SetBackground(background);
  label->SetBlur(FACE_BLUR{1, 1, 0, 30});
  for (int i = 0; i < kParts; ++i) {
    auto* part = new CVwFigParts;
    const double a = i * 2 * kPi / kParts;
    const double r = 280 + (i % 3) * 90;
    const DRECT box{std::cos(a) * r - 45, std::sin(a) * r - 30, std::cos(a) * r + 45, std::sin(a) * r + 30};
    part->SetFrameDRect(&box);
    part->SetShape(i % 2 == 0 ? CVwFigParts::kEllipse : CVwFigParts::kRoundRect);
    const FIG_PEN pen{1, 4.0, RGB(20, 20, 20)};
    FIG_FILL fill = part->Fill();
    fill.mode = i % 3 == 0 ? 3 : 1;
    fill.faceColor = RGB(static_cast<BYTE>(i * 8), 120, static_cast<BYTE>(255 - i * 8));
    part->SetAttribute(FigAttributeId::kPen, reinterpret_cast<INT_PTR>(&pen), 0);
    part->SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
    part->SetAngle(i * 12.0);
    label->AddPart(part);
  }
}

// The picture scaled into the disc with bare cairo, on a white page.
class BareCairoDisc {
 public:
  explicit BareCairoDisc(int side = static_cast<int>(std::lround(kDiscUnits * kDpi / 254.0)))
      : m_side(side),
        m_picture(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPictureSide, kPictureSide)),
        m_target(cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_side, m_side)) {}
  ~BareCairoDisc() {
    cairo_surface_destroy(m_target);
    cairo_surface_destroy(m_picture);
  }
  BareCairoDisc(const BareCairoDisc&) = delete;
  BareCairoDisc& operator=(const BareCairoDisc&) = delete;

  void Draw() {
    cairo_t* cr = cairo_create(m_target);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_arc(cr, m_side / 2.0, m_side / 2.0, m_side / 2.0, 0, 2 * kPi);
    cairo_clip(cr);
    cairo_scale(cr, static_cast<double>(m_side) / kPictureSide, static_cast<double>(m_side) / kPictureSide);
    cairo_set_source_surface(cr, m_picture, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(m_target);
  }

 private:
  int m_side;
  cairo_surface_t* m_picture;
  cairo_surface_t* m_target;
};

void BM_BaselineCairoDisc(benchmark::State& state) {
  BareCairoDisc disc;
  for (auto _ : state) disc.Draw();
  state.counters["peak_MiB"] = PeakMiB();
}

void BM_DiscFace1440(benchmark::State& state) {
  CLbxApp app;
  app.LoadFormDefinitions();
  auto doc = std::make_unique<CLbxDoc>();
  doc->m_bAutoDelete = FALSE;
  if (!doc->OnNewDocument() || doc->containers.empty()) {
    state.SkipWithError("no disc label: Kavelo.sft is not beside the benchmark");
    return;
  }
  FillFace(*doc);
  FacePictureOptions options;
  options.dpi = kDpi;
  options.printing = true;
  options.label = 0;
  CFacePicture picture;
  BareCairoDisc disc;
  BaselineRatio ratio(state);
  for (auto _ : state) {
    ratio.Baseline([&] { disc.Draw(); });
    bool drawn = false;
    ratio.Subject([&] { drawn = picture.Render(*doc, options); });
    if (!drawn) {
      state.SkipWithError("the face did not draw");
      break;
    }
  }
  ratio.Report("x_baseline");
  state.counters["pixels"] = static_cast<double>(picture.Width()) * picture.Height();
  state.counters["peak_MiB"] = PeakMiB();
}

void BM_DiscThumbnail(benchmark::State& state) {
  constexpr int kThumbnail = 32;
  CLbxApp app;
  app.LoadFormDefinitions();
  auto doc = std::make_unique<CLbxDoc>();
  doc->m_bAutoDelete = FALSE;
  if (!doc->OnNewDocument() || doc->containers.empty()) {
    state.SkipWithError("no disc label: Kavelo.sft is not beside the benchmark");
    return;
  }
  FillFace(*doc);
  CLbxDrawSink sink;
  BareCairoDisc disc(kThumbnail);
  BaselineRatio ratio(state);
  for (auto _ : state) {
    ratio.Baseline([&] { disc.Draw(); });
    bool drawn = false;
    ratio.Subject([&] { drawn = doc->RenderSheetThumbnail(kThumbnail, kThumbnail, 1, &sink) != nullptr; });
    if (!drawn) {
      state.SkipWithError("the thumbnail did not draw");
      break;
    }
  }
  ratio.Report("x_baseline");
}

}  // namespace

BENCHMARK(BM_DiscThumbnail)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_BaselineCairoDisc)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DiscFace1440)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
