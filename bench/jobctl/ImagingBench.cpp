// Job control's rasteriser (the imaging module) painting what a disc label
// is mostly made of, band by band over a 120 mm page at 1440 dpi: a
// photograph stretched over the disc, a picture drawn unscaled (both also
// from a bitmap's 3-byte rows), and a page of glyphs. The baseline,
// measured in the same iterations on the same pixels and bands, is pixman
// doing the same work: a nearest-pixel scaled copy, a plain copy, and a
// solid colour through each glyph's 1-bit mask. Each benchmark prints its
// time as a ratio to pixman's.

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "bench/support/BaselineRatio.h"
#include "modules/pravimg/ImagingApi.h"

namespace {

constexpr LONG kSide = 6804;  // 120 mm at 1440 dpi
constexpr LONG kBandUnits = 4;
constexpr LONG kBandRows = kBandUnits * static_cast<LONG>(kImgUnitRows);

WORD IgnoreBand(WORD, WORD, BYTE*, DWORD, void*, const ImgRect*) { return kImgOk; }

// The module's entries, bound by name as job control binds them by ordinal.
struct Imaging {
  void* library = dlopen(KAVELO_IMAGING_MODULE, RTLD_NOW | RTLD_LOCAL);
  template <class Fn>
  Fn Entry(const char* name) const {
    return library ? reinterpret_cast<Fn>(dlsym(library, name)) : nullptr;
  }
  ImgOpenFn open = Entry<ImgOpenFn>("ImgOpen");
  ImgHandleFn close = Entry<ImgHandleFn>("ImgClose");
  ImgValueFn pageStart = Entry<ImgValueFn>("ImgPageStart");
  ImgHandleFn pageEnd = Entry<ImgHandleFn>("ImgPageEnd");
  ImgValueFn bandStart = Entry<ImgValueFn>("ImgBandStart");
  ImgColourFn colour = Entry<ImgColourFn>("ImgColour");
  ImgValueFn rasterCode = Entry<ImgValueFn>("ImgRasterCode");
  ImgImageFn image = Entry<ImgImageFn>("ImgImage");
  ImgGlyphFn glyph = Entry<ImgGlyphFn>("ImgGlyph");
  bool Ready() const { return open && close && pageStart && pageEnd && bandStart && colour && rasterCode && image && glyph; }
};

// Pixels of red, green, blue, 0: a smooth photograph-like picture.
std::vector<uint32_t> Photo(int width, int height) {
  std::vector<uint32_t> words(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t r = x * 255u / width, g = (x + y) * 127u / (width + height) * 2, b = 255u - y * 255u / height;
      words[static_cast<std::size_t>(y) * width + x] = r | (g << 8) | (b << 16);
    }
  }
  return words;
}

// Renders the page band by band through the module: `draw` paints what
// falls in each band, as job control replays a band's display list.
void RenderPage(const Imaging& img, const std::function<void(ImgHandle, LONG top)>& draw) {
  const ImgOpenParams params{&IgnoreBand, nullptr, 4, 0x40000, 1440, {}};
  const ImgPageSize size{kSide, kSide, kImgUnitRows};
  ImgHandle page = img.open(&params, &size);
  img.pageStart(2, page);
  for (LONG top = 0; top < kSide; top += kBandRows) {
    img.bandStart(kBandUnits, page);
    draw(page, top);
  }
  img.pageEnd(page);
  img.close(page);
}

// pixman's half: a band buffer of the same layout, painted band by band.
void RenderBaseline(const std::function<void(pixman_image_t* band, LONG top)>& draw) {
  std::vector<uint32_t> band(static_cast<std::size_t>(kSide) * kBandRows);
  pixman_image_t* target = pixman_image_create_bits(PIXMAN_x8b8g8r8, kSide, kBandRows, band.data(), kSide * 4);
  for (LONG top = 0; top < kSide; top += kBandRows) {
    std::fill(band.begin(), band.end(), 0xFFFFFFu);
    draw(target, top);
    benchmark::DoNotOptimize(band.data());
  }
  pixman_image_unref(target);
}

// `packed`: the photograph as a bitmap stores it, 3-byte pixels blue
// first (as job control hands a bitmap's rows over), read by pixman in the
// same form.
void Copy(benchmark::State& state, int side, LONG drawn, LONG at, bool packed = false) {
  const Imaging img;
  if (!img.Ready()) {
    state.SkipWithError("the imaging module cannot be bound");
    return;
  }
  std::vector<uint32_t> photo = Photo(side, side);
  std::vector<uint32_t> rows(static_cast<std::size_t>(side) * side * 3 / 4 + 1);
  if (packed) {
    auto* bytes = reinterpret_cast<BYTE*>(rows.data());
    for (std::size_t i = 0; i < photo.size(); ++i) {
      bytes[3 * i] = static_cast<BYTE>(photo[i] >> 16);
      bytes[3 * i + 1] = static_cast<BYTE>(photo[i] >> 8);
      bytes[3 * i + 2] = static_cast<BYTE>(photo[i]);
    }
  }
  const ImgPixels pixels = packed ? ImgPixels{reinterpret_cast<const BYTE*>(rows.data()), static_cast<DWORD>(side),
                                              static_cast<DWORD>(side), static_cast<DWORD>(side) * 3, kImgBlueFirst24}
                                  : ImgPixels{reinterpret_cast<const BYTE*>(photo.data()), static_cast<DWORD>(side),
                                              static_cast<DWORD>(side), static_cast<DWORD>(side) * 4, 24};
  // pixman's r8g8b8 is blue, green, red in memory.
  pixman_image_t* source = packed ? pixman_image_create_bits(PIXMAN_r8g8b8, side, side, rows.data(), side * 3)
                                  : pixman_image_create_bits(PIXMAN_x8b8g8r8, side, side, photo.data(), side * 4);
  pixman_transform_t scale;
  pixman_transform_init_scale(&scale, pixman_double_to_fixed(static_cast<double>(side) / drawn),
                              pixman_double_to_fixed(static_cast<double>(side) / drawn));
  pixman_image_set_transform(source, &scale);
  pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
  BaselineRatio ratio(state);
  for (auto _ : state) {
    ratio.Baseline([&] {
      RenderBaseline([&](pixman_image_t* band, LONG top) {
        const LONG first = std::max(at, top), end = std::min(at + drawn, top + kBandRows);
        if (first >= end) return;
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, band, 0, first - at, 0, 0, at, first - top, drawn,
                                 end - first);
      });
    });
    ratio.Subject([&] {
      RenderPage(img, [&](ImgHandle page, LONG top) {
        if (at + drawn <= top || at >= top + kBandRows) return;
        img.rasterCode(0xCC, page);
        img.image(&pixels, at, at, drawn, drawn, page);
      });
    });
  }
  pixman_image_unref(source);
  ratio.Report("ratio_to_pixman");
}

// A 1600-pixel photograph stretched over the disc (4.25 times).
void BM_ImagingStretchedPhoto(benchmark::State& state) { Copy(state, 1600, kSide, 0); }
BENCHMARK(BM_ImagingStretchedPhoto)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A 4000-pixel picture drawn pixel for pixel in the middle of the page.
void BM_ImagingUnscaledPicture(benchmark::State& state) { Copy(state, 4000, 4000, 1400); }
BENCHMARK(BM_ImagingUnscaledPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The same two with the pixels as a bitmap's 3-byte rows.
void BM_ImagingStretchedPhotoRows(benchmark::State& state) { Copy(state, 1600, kSide, 0, true); }
BENCHMARK(BM_ImagingStretchedPhotoRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_ImagingUnscaledPictureRows(benchmark::State& state) { Copy(state, 4000, 4000, 1400, true); }
BENCHMARK(BM_ImagingUnscaledPictureRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// 3000 glyphs of 80 x 110 pixels in lines over the page.
void BM_ImagingGlyphs(benchmark::State& state) {
  const Imaging img;
  if (!img.Ready()) {
    state.SkipWithError("the imaging module cannot be bound");
    return;
  }
  constexpr int kWidth = 80, kHeight = 110, kRowBytes = kWidth / 8, kCount = 3000, kPerLine = 75;
  std::vector<BYTE> bits(static_cast<std::size_t>(kRowBytes) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int i = 0; i < kRowBytes; ++i) bits[static_cast<std::size_t>(y) * kRowBytes + i] = static_cast<BYTE>(0x3C << (y % 3));
  }
  const ImgPixels glyph{bits.data(), kWidth, kHeight, kRowBytes, 1};
  // pixman takes the mask with the first pixel in the lowest bit.
  std::vector<uint32_t> mask((kWidth + 31) / 32 * kHeight, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if ((bits[static_cast<std::size_t>(y) * kRowBytes + x / 8] >> (7 - x % 8)) & 1) {
        mask[static_cast<std::size_t>(y) * ((kWidth + 31) / 32) + x / 32] |= 1u << (x % 32);
      }
    }
  }
  pixman_image_t* maskImage = pixman_image_create_bits(PIXMAN_a1, kWidth, kHeight, mask.data(), (kWidth + 31) / 32 * 4);
  const pixman_color_t ink{0x1010, 0x1010, 0x6060, 0xFFFF};
  pixman_image_t* solid = pixman_image_create_solid_fill(&ink);
  auto place = [](int i, LONG* x, LONG* y) {
    *x = 100 + (i % kPerLine) * (kWidth + 6);
    *y = 100 + (i / kPerLine) * (kHeight + 50);
  };
  const BYTE colour[4] = {0x10, 0x10, 0x60, 0};
  BaselineRatio ratio(state);
  for (auto _ : state) {
    ratio.Baseline([&] {
      RenderBaseline([&](pixman_image_t* band, LONG top) {
        for (int i = 0; i < kCount; ++i) {
          LONG x = 0, y = 0;
          place(i, &x, &y);
          if (y + kHeight <= top || y >= top + kBandRows) continue;
          pixman_image_composite32(PIXMAN_OP_OVER, solid, maskImage, band, 0, 0, 0, 0, x, y - top, kWidth, kHeight);
        }
      });
    });
    ratio.Subject([&] {
      RenderPage(img, [&](ImgHandle page, LONG top) {
        img.colour(colour, 0, page);
        for (int i = 0; i < kCount; ++i) {
          LONG x = 0, y = 0;
          place(i, &x, &y);
          if (y + kHeight <= top || y >= top + kBandRows) continue;
          img.glyph(&glyph, x, y, 0, page);
        }
      });
    });
  }
  pixman_image_unref(solid);
  pixman_image_unref(maskImage);
  ratio.Report("ratio_to_pixman");
}
BENCHMARK(BM_ImagingGlyphs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
