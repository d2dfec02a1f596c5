// Lays out and draws a disc-label face of 40 text parts at the printer's
// 1440 dpi: titles straight, shadowed, on arcs round the disc and in
// envelopes, and a track list of 20 lines. The time per part is reported,
// and its ratio to the same glyphs drawn with bare cairo (a face of the same
// strings at the same sizes with cairo_show_text) measured in the same run.

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/document/LbxApp.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "app/text/RodurevTextParts.h"
#include "bench/support/BaselineRatio.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/DcFactory.h"
#include "platform/gdi/Gdi.h"

namespace {

constexpr int kDpi = 1440;
constexpr int kFaceUnits = 1200;  // a 120 mm disc label
constexpr int kTrackLines = 20;

struct FacePart {
  std::unique_ptr<CRodurevTextParts> part;
  double x;  // where bare cairo starts the text, logical units
  double y;
};

std::unique_ptr<CRodurevTextParts> Text(const std::string& text, WORD size, DRECT frame) {
  auto part = std::make_unique<CRodurevTextParts>();
  TEXTSTYLE style;
  std::strncpy(style.face, "DejaVu Sans", TEXTSTYLE::kFaceBytes - 1);
  style.size = size;
  style.fill.kind = TEXTFILL::kSolid;
  part->SetTextStyle(style);
  part->SetText(text.c_str());
  part->SetFrameDRect(&frame);
  part->Format().autoSize = 1;
  return part;
}

std::vector<FacePart> MakeFace() {
  std::vector<FacePart> face;
  // The track list: one part of 20 lines.
  std::string tracks;
  for (int i = 1; i <= kTrackLines; ++i) tracks += std::to_string(i) + ". Track title number " + std::to_string(i) + "\n";
  tracks.pop_back();
  face.push_back({Text(tracks, 80, {-300, -250, 300, 250}), -300, -250});
  // Titles: straight, some shadowed, some turned.
  for (int i = 0; i < 27; ++i) {
    const double y = -560 + i * 40;
    auto part = Text("Title " + std::to_string(i) + " of the label", 120, {-500, y, 0, y + 40});
    TEXTSTYLE s = part->GetTextStyle();
    if (i % 3 == 0) {
      s.shadowOn = 1;
      s.shadowX = s.shadowY = 8;
      s.shadowFill.kind = TEXTFILL::kSolid;
      s.shadowFill.faceColor = RGB(160, 160, 160);
    }
    if (i % 4 == 1) s.styleBits = TEXTSTYLE::kBold | TEXTSTYLE::kUnderline;
    part->SetTextStyle(s);
    if (i % 5 == 2) part->SetAngle(20);
    face.push_back({std::move(part), -500, y});
  }
  // Arcs round the disc, over the top and along the bottom.
  for (int i = 0; i < 8; ++i) {
    const double r = 560 - i * 30;
    auto part = Text("Round the disc " + std::to_string(i), 140, {-r, -20, r, 20});
    part->SetDiscCentred(TRUE);
    part->Format().autoSize = 0;
    part->Format().alignment = TEXTFORMAT::kCentre;
    if (i % 2 == 1) {
      TEXTSTYLE s = part->GetTextStyle();
      s.outlineOn = 1;
      part->SetTextStyle(s);
    }
    part->InitLayout(nullptr);
    face.push_back({std::move(part), -r, -r});
  }
  // Envelopes with gradations.
  for (int i = 0; i < 4; ++i) {
    const double y = 300 + i * 60;
    auto part = Text("ENVELOPE " + std::to_string(i), 160, {-250, y, 250, y + 60});
    part->Format().autoSize = 0;
    part->Layout().mode = TEXTLAYOUT::kEnvelope;
    part->Layout().envelope.preset = static_cast<WORD>(28 + i);
    TEXTSTYLE s = part->GetTextStyle();
    s.fill.kind = TEXTFILL::kGradation;
    s.fill.stopColor[0] = RGB(255, 0, 0);
    s.fill.stopColor[1] = RGB(0, 0, 255);
    part->SetTextStyle(s);
    face.push_back({std::move(part), -250, y});
  }
  return face;
}

class Surface {
 public:
  Surface() {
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

// The same strings at the same pixel sizes, straight, with bare cairo.
void DrawBareCairo(const std::vector<FacePart>& face, cairo_surface_t* surface, int side) {
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_source_rgb(cr, 0, 0, 0);
  const double scale = kDpi / 254.0;
  for (const FacePart& f : face) {
    const double pixels = f.part->LineHeight() * scale;
    cairo_set_font_size(cr, pixels);
    const std::string text = static_cast<LPCSTR>(f.part->GetText());
    double y = side / 2.0 + f.y * scale + pixels;
    std::size_t start = 0;
    while (start <= text.size()) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      cairo_move_to(cr, side / 2.0 + f.x * scale, y);
      cairo_show_text(cr, text.substr(start, end - start).c_str());
      y += pixels;
      start = end + 1;
    }
  }
  cairo_surface_flush(surface);
  cairo_destroy(cr);
}

void BM_TextFacePrinter1440(benchmark::State& state) {
  CLbxApp app;
  CVwFontList fonts;
  {
    CDC screen;
    screen.Attach(CreateCompatibleDC(nullptr));
    fonts.Enumerate(&screen);
    screen.DeleteDC();
  }
  app.m_pFontList = &fonts;
  const std::vector<FacePart> face = MakeFace();
  for (const FacePart& f : face) {
    if (!f.part->IsInitialised()) f.part->InitLayout(nullptr);
  }

  Surface surface, bare;
  CDC dc;
  dc.Attach(CreateImageDC(surface.Get(), kDpi));
  dc.m_bPrinting = TRUE;
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(254, 254);
  dc.SetViewportExt(kDpi, kDpi);
  dc.SetViewportOrg(surface.Side() / 2, surface.Side() / 2);
  for (const FacePart& f : face) f.part->Draw(&dc, nullptr);  // fonts and glyphs realised before timing
  DrawBareCairo(face, bare.Get(), bare.Side());
  BaselineRatio ratio(state);
  for (auto _ : state) {
    ratio.Baseline([&] { DrawBareCairo(face, bare.Get(), bare.Side()); });
    ratio.Subject([&] {
      for (const FacePart& f : face) f.part->Draw(&dc, nullptr);
    });
  }
  const double parts = static_cast<double>(face.size());
  state.counters["parts"] = parts;
  state.counters["ms/part"] = ratio.MeanSubjectSeconds() / parts * 1e3;
  state.counters["bare_cairo_ms/part"] = ratio.MeanBaselineSeconds() / parts * 1e3;
  ratio.Report("ratio_to_bare_cairo");
  dc.DeleteDC();
}

BENCHMARK(BM_TextFacePrinter1440)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
