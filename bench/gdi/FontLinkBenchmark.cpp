// Measures and draws a Japanese title in a Latin face, whose characters are
// drawn from a linked Japanese face, against the same title in the Japanese
// face itself, measured in the same run: the ratio is what linking costs.
// BM_LinkedTitle keeps its font (the linked face and glyphs cached);
// BM_LinkedTitleNewFont realises the font anew every time, as a label with
// a new size or style does, so each call looks its linked face up again.

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <algorithm>

#include "bench/support/BaselineRatio.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/text/output/GdiText.h"

namespace {

// "Japanese disc label, second volume"
constexpr char16_t kTitle[] = u"\u65e5\u672c\u8a9e\u306e\u30c7\u30a3\u30b9\u30af\u30e9\u30d9\u30eb \u7b2c\u4e8c\u5dfb";
constexpr int kLength = static_cast<int>(std::size(kTitle)) - 1;

HFONT MakeFont(const char16_t* face, LONG height) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::copy_n(face, std::char_traits<char16_t>::length(face), lf.lfFaceName);
  return CreateFontIndirectW(&lf);
}

void MeasureAndDraw(HDC hdc) {
  SIZE size{};
  GetTextExtentPoint32W(hdc, kTitle, kLength, &size);
  benchmark::DoNotOptimize(size);
  TextOutW(hdc, 10, 10, kTitle, kLength);
}

struct Picture {
  Picture() : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1200, 120)), hdc(CreateImageDC(surface, 96)) {
    SetBkMode(hdc, TRANSPARENT);
  }
  ~Picture() {
    DeleteDC(hdc);
    cairo_surface_destroy(surface);
  }
  cairo_surface_t* surface;
  HDC hdc;
};

void BM_LinkedTitle(benchmark::State& state) {
  Picture linked, own;
  HFONT latin = MakeFont(u"DejaVu Sans", -64), japanese = MakeFont(u"IPAGothic", -64);
  SelectObject(linked.hdc, latin);
  SelectObject(own.hdc, japanese);
  MeasureAndDraw(linked.hdc);  // the first use finds and realises the linked face
  MeasureAndDraw(own.hdc);
  BaselineRatio ratio(state);
  for (auto _ : state) {
    ratio.Baseline([&] { MeasureAndDraw(own.hdc); });
    ratio.Subject([&] { MeasureAndDraw(linked.hdc); });
  }
  ratio.Report("x_japanese_face");
  SelectObject(linked.hdc, GetStockObject(SYSTEM_FONT));
  SelectObject(own.hdc, GetStockObject(SYSTEM_FONT));
  DeleteObject(latin);
  DeleteObject(japanese);
}
BENCHMARK(BM_LinkedTitle)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_LinkedTitleNewFont(benchmark::State& state) {
  Picture linked, own;
  LONG height = -40;
  auto withNewFont = [&](Picture& picture, const char16_t* face) {
    HFONT font = MakeFont(face, height);
    HGDIOBJ old = SelectObject(picture.hdc, font);
    MeasureAndDraw(picture.hdc);
    SelectObject(picture.hdc, old);
    DeleteObject(font);
  };
  BaselineRatio ratio(state);
  for (auto _ : state) {
    height = height <= -80 ? -40 : height - 1;
    ratio.Baseline([&] { withNewFont(own, u"IPAGothic"); });
    ratio.Subject([&] { withNewFont(linked, u"DejaVu Sans"); });
  }
  ratio.Report("x_japanese_face");
}
BENCHMARK(BM_LinkedTitleNewFont)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
