// Lays out and draws 20 art-text parts extruded in 3D (half along paths,
// half in envelopes) on a disc label at the printer's 1440 dpi. The time per
// part is reported, and its ratio to the same strings at the same sizes
// drawn flat with bare cairo (cairo_show_text) measured in the same run.

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "app/text/arttext/ArtShared.h"
#include "app/text/glyphs/TextContext.h"
#include "app/text/arttext/VwArtTextParts.h"
#include "bench/support/BaselineRatio.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/api/Gdi.h"

namespace {

// Builds one list of parts and draws it in two ways, each on a Surface of its own so that neither
// paints over the other. The benchmark body draws both once untimed, then hands them to
// BaselineRatio within the same loop turn. Positions are tenths of a millimetre from the disc's
// centre, so the device context and DrawBareCairo must apply the same scale and centre.
constexpr int kDpi = 1440;
constexpr int kFaceUnits = 1200;  // a 120 mm disc label
constexpr int kParts = 20;
constexpr double kScale = 254.0;

struct ArtPart {
  ARTTEXTSTYLE style;
  BOOL deformed;
  double left;
  double top;
};

// Odd parts are deformed and take (i * 3) % 31 as preset, even ones take i / 2, so the ten of each
// kind get ten different presets: part 11 gets 33 % 31 = 2, part 18 gets 9.
std::vector<ArtPart> MakeFace() {
  std::vector<ArtPart> face;
  for (int i = 0; i < kParts; ++i) {
    ArtPart p{};
    ARTTEXTSTYLE& s = p.style;
    s.SetText(("Track " + std::to_string(i + 1)).c_str());
    std::strncpy(s.face, "DejaVu Sans", ARTTEXTSTYLE::kFaceBytes - 1);
    s.size = static_cast<WORD>(160 + 10 * (i % 5));
    p.deformed = i % 2;
    s.preset = static_cast<WORD>(p.deformed ? (i * 3) % 31 : (i / 2) % 10);
    s.horizontal = 1;
    s.fillKind = i % 4 == 3 ? ARTTEXTSTYLE::kGradation : ARTTEXTSTYLE::kSolid;
    s.fillColor = RGB(40 * (i % 6), 120, 200);
    s.gradation.stopCount = 2;
    s.gradation.stopPos[1] = 100;
    s.gradation.stopColor[0] = RGB(255, 0, 0);
    s.gradation.stopColor[1] = RGB(0, 0, 255);
    s.gradation.dibSize = 256;
    s.penKind = 1;
    s.penWidth = 2;
    s.threeD = 1;
    s.sideRed = 60;
    s.sideGreen = 60;
    s.sideBlue = 140;
    s.depth = 40;
    s.tiltX = 20;
    s.tiltY = -15;
    // Four columns by five rows: part 6 is in column 2 and row 1, so left is 10 and top is -330.
    p.left = -550 + 280 * (i % 4);
    p.top = -550 + 220 * (i / 4);
    face.push_back(p);
  }
  return face;
}

class Surface {
 public:
  Surface() {
    // 1200 / 254 * 1440 is 6803.1, rounded up to 6804; two spare pixels make the side 6806.
    m_side = static_cast<int>(std::ceil(kFaceUnits / 254.0 * kDpi)) + 2;
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_side, m_side);
  }
  ~Surface() { cairo_surface_destroy(m_surface); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  cairo_surface_t* Get() const { return m_surface; }
  int Side() const { return m_side; }

 private:
  int m_side;
  cairo_surface_t* m_surface;
};

void DrawBareCairo(const std::vector<ArtPart>& face, cairo_surface_t* surface, int side) {
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_source_rgb(cr, 0, 0, 0);
  const double scale = kDpi / 254.0;
  for (const ArtPart& p : face) {
    // Sizes count tenths of a point, 720 to the inch, so 160 is 56.4 units and comes out as 320
    // pixels.
    const double pixels = p.style.size * kScale / 720.0 * scale;
    cairo_set_font_size(cr, pixels);
    // cairo places text by its baseline while top is the upper edge, hence the extra step down by
    // one em.
    cairo_move_to(cr, side / 2.0 + p.left * scale, side / 2.0 + p.top * scale + pixels);
    cairo_show_text(cr, p.style.text);
  }
  cairo_surface_flush(surface);
  cairo_destroy(cr);
}

// Lays every part out from its style (measuring, preset path or envelope,
// 3D bounds) and draws it.
void LayOutAndDraw(const std::vector<ArtPart>& face, CDC* measuring, CDC* dc) {
  for (const ArtPart& p : face) {
    CVwArtTextParts part;
    part.Create(measuring, p.style, p.deformed, kScale, p.left, p.top);
    part.Draw(dc, nullptr);
  }
}

void BM_ArtText3DPrinter1440(benchmark::State& state) {
  CLbxApp app;
  CVwFontList fonts;
  CScreenMeasuringDC measuring;
  fonts.Enumerate(measuring.Get());
  app.m_pFontList = &fonts;
  const std::vector<ArtPart> face = MakeFace();

  Surface surface, bare;
  CDC dc;
  dc.Attach(CreateImageDC(surface.Get(), kDpi));
  dc.m_bPrinting = TRUE;
  // The mapping mode comes first because GDI ignores extents set in its fixed modes. 254 units
  // then cover 1440 pixels, and the origin lies in the middle.
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(254, 254);
  dc.SetViewportExt(kDpi, kDpi);
  dc.SetViewportOrg(surface.Side() / 2, surface.Side() / 2);
  LayOutAndDraw(face, measuring.Get(), &dc);  // fonts and glyphs realised before timing
  DrawBareCairo(face, bare.Get(), bare.Side());
  BaselineRatio ratio(state);
  for (auto _ : state) {
    ratio.Baseline([&] { DrawBareCairo(face, bare.Get(), bare.Side()); });
    ratio.Subject([&] { LayOutAndDraw(face, measuring.Get(), &dc); });
  }
  state.counters["parts"] = kParts;
  state.counters["ms/part"] = ratio.MeanSubjectSeconds() / kParts * 1e3;
  state.counters["bare_cairo_ms/part"] = ratio.MeanBaselineSeconds() / kParts * 1e3;
  ratio.Report("ratio_to_bare_cairo");
  dc.DeleteDC();
}

// Manual time makes the library use the time reported to it instead of the whole loop turn, which
// holds both drawings.
BENCHMARK(BM_ArtText3DPrinter1440)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
