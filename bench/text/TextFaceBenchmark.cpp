// Lays out and draws a disc-label face of 40 text parts at the printer's
// 1440 dpi: titles straight, shadowed, on arcs round the disc and in
// envelopes, and a track list of 20 lines. The time per part is reported,
// and its ratio to the same text drawn with HarfBuzz and bare cairo in the
// same run: each line shaped by HarfBuzz in the same face and size, and its
// glyphs' outlines placed as the part places them (turned with the part,
// each turned to the tangent round the disc, squeezed along an envelope),
// filled with the colour or a gradient, under a shadow and outlined where
// the part is.

#include <benchmark/benchmark.h>

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <hb.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "app/text/disclabel/RodurevTextParts.h"
#include "bench/support/BaselineRatio.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/api/Gdi.h"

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

// The face, its HarfBuzz font and its cairo font, found through fontconfig
// as the text layer finds it.
class BareFont {
 public:
  BareFont() {
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result;
    m_pattern = FcFontMatch(nullptr, wanted, &result);
    FcPatternDestroy(wanted);
    FcChar8* file = nullptr;
    if (m_pattern == nullptr || FcPatternGetString(m_pattern, FC_FILE, 0, &file) != FcResultMatch) return;
    hb_blob_t* blob = hb_blob_create_from_file(reinterpret_cast<const char*>(file));
    hb_face_t* face = hb_face_create(blob, 0);
    m_font = hb_font_create(face);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    m_cairo = cairo_ft_font_face_create_for_pattern(m_pattern);
  }
  ~BareFont() {
    if (m_cairo) cairo_font_face_destroy(m_cairo);
    if (m_font) hb_font_destroy(m_font);
    if (m_pattern) FcPatternDestroy(m_pattern);
  }
  BareFont(const BareFont&) = delete;
  BareFont& operator=(const BareFont&) = delete;
  bool Ready() const { return m_font != nullptr && m_cairo != nullptr; }

  // The line shaped at `pixels` per em; glyph positions from the pen's start.
  std::vector<cairo_glyph_t> Shape(const std::string& line, double pixels) const {
    const int scale = static_cast<int>(pixels * 64);
    hb_font_set_scale(m_font, scale, scale);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, line.data(), static_cast<int>(line.size()), 0, -1);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(m_font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
    std::vector<cairo_glyph_t> glyphs(count);
    double x = 0, y = 0;
    for (unsigned i = 0; i < count; ++i) {
      glyphs[i] = {info[i].codepoint, x + position[i].x_offset / 64.0, y - position[i].y_offset / 64.0};
      x += position[i].x_advance / 64.0;
      y -= position[i].y_advance / 64.0;
    }
    hb_buffer_destroy(buffer);
    return glyphs;
  }
  cairo_font_face_t* CairoFace() const { return m_cairo; }

 private:
  FcPattern* m_pattern = nullptr;
  hb_font_t* m_font = nullptr;
  cairo_font_face_t* m_cairo = nullptr;
};

// The outlines of one line's glyphs as the part places them: straight from
// the pen, each turned to the tangent of a circle of `radius` round the
// origin (centred on its top), or squeezed into a bulging envelope.
void GlyphOutlines(cairo_t* cr, const std::vector<cairo_glyph_t>& glyphs, double radius, bool envelope) {
  if (radius <= 0 && !envelope) {
    cairo_glyph_path(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    return;
  }
  const double width = glyphs.empty() ? 0 : glyphs.back().x + 1;
  for (const cairo_glyph_t& g : glyphs) {
    cairo_save(cr);
    if (radius > 0) {
      cairo_rotate(cr, (g.x - width / 2) / radius);
      cairo_translate(cr, 0, -radius);
    } else {
      cairo_translate(cr, g.x, 0);
      cairo_scale(cr, 1, 0.6 + 0.4 * std::sin(M_PI * g.x / width));
    }
    const cairo_glyph_t one{g.index, 0, g.y};
    cairo_glyph_path(cr, &one, 1);
    cairo_restore(cr);
  }
}

// The same text drawn with HarfBuzz and bare cairo.
void DrawBareCairo(const BareFont& font, const std::vector<FacePart>& face, cairo_surface_t* surface, int side) {
  cairo_t* cr = cairo_create(surface);
  cairo_set_font_face(cr, font.CairoFace());
  const double scale = kDpi / 254.0;
  for (const FacePart& f : face) {
    const TEXTSTYLE& style = f.part->GetTextStyle();
    const double pixels = f.part->LineHeight() * scale;
    const bool round = f.part->IsDiscCentred() != FALSE;
    const bool envelope = f.part->Layout().mode == TEXTLAYOUT::kEnvelope;
    cairo_identity_matrix(cr);
    cairo_set_font_size(cr, pixels);
    cairo_new_path(cr);
    const std::string text = static_cast<LPCSTR>(f.part->GetText());
    double y = pixels;
    std::size_t start = 0;
    while (start <= text.size()) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      cairo_save(cr);
      if (round) {
        cairo_translate(cr, side / 2.0, side / 2.0);
      } else {
        cairo_translate(cr, side / 2.0 + f.x * scale, side / 2.0 + f.y * scale);
        cairo_rotate(cr, -f.part->GetAngle() * M_PI / 180);
        cairo_translate(cr, 0, y);
      }
      GlyphOutlines(cr, font.Shape(text.substr(start, end - start), pixels), round ? -f.x * scale : 0, envelope);
      cairo_restore(cr);
      y += pixels;
      start = end + 1;
    }
    cairo_path_t* outlines = cairo_copy_path(cr);
    if (style.shadowOn) {
      cairo_save(cr);
      cairo_translate(cr, style.shadowX * scale, style.shadowY * scale);
      cairo_new_path(cr);
      cairo_append_path(cr, outlines);
      cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
      cairo_fill(cr);
      cairo_restore(cr);
      cairo_new_path(cr);
      cairo_append_path(cr, outlines);
    }
    cairo_pattern_t* gradient = nullptr;
    if (style.fill.kind == TEXTFILL::kGradation) {
      double x0, y0, x1, y1;
      cairo_path_extents(cr, &x0, &y0, &x1, &y1);
      gradient = cairo_pattern_create_linear(x0, 0, x1, 0);
      cairo_pattern_add_color_stop_rgb(gradient, 0, 1, 0, 0);
      cairo_pattern_add_color_stop_rgb(gradient, 1, 0, 0, 1);
      cairo_set_source(cr, gradient);
    } else {
      cairo_set_source_rgb(cr, 0, 0, 0);
    }
    if (style.outlineOn) {
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_set_line_width(cr, pixels / 20);
      cairo_stroke(cr);
    } else {
      cairo_fill(cr);
    }
    if (gradient) cairo_pattern_destroy(gradient);
    cairo_path_destroy(outlines);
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

  BareFont font;
  if (!font.Ready()) {
    state.SkipWithError("the face cannot be found for HarfBuzz");
    return;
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
  DrawBareCairo(font, face, bare.Get(), bare.Side());
  BaselineRatio ratio(state);
  for (auto _ : state) {
    ratio.Baseline([&] { DrawBareCairo(font, face, bare.Get(), bare.Side()); });
    ratio.Subject([&] {
      for (const FacePart& f : face) f.part->Draw(&dc, nullptr);
    });
  }
  const double parts = static_cast<double>(face.size());
  state.counters["parts"] = parts;
  state.counters["ms/part"] = ratio.MeanSubjectSeconds() / parts * 1e3;
  state.counters["harfbuzz_cairo_ms/part"] = ratio.MeanBaselineSeconds() / parts * 1e3;
  ratio.Report("x_harfbuzz_cairo");
  dc.DeleteDC();
}

BENCHMARK(BM_TextFacePrinter1440)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
