// The image-loader modules through the program's binding: each format
// decodes to the packed bitmap the program expects, and files of another
// kind or missing files answer failure codes.

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/runtime/GlobalMemory.h"
#include "platform/imaging/ImageLoaderLibraries.h"
#include "platform/imaging/LoaderResult.h"
#include "platform/imaging/PackedDib.h"
#include "testing/TestOutput.h"
#include "testing/TurnedJpeg.h"

#include <jpeglib.h>

namespace {

std::string TestPath(const std::string& name) { return testing_support::TestOutputPath(name); }

// The decoded block's header and the blue, green, red bytes of pixel (x, y)
// counted from the top.
struct Decoded {
  DibHeader header;
  std::vector<BYTE> block;
  const BYTE* Pixel(int x, int y) const {
    const DWORD table = DibTableLength(header);
    const size_t stride = DibStride(header.width, header.bitCount);
    const BYTE* row = block.data() + 40 + 4 * table + (header.height - 1 - y) * stride;
    return header.bitCount == 24 ? row + 3 * x : block.data() + 40 + 4 * row[x];
  }
};

Decoded Take(HGLOBAL dib) {
  Decoded d;
  const auto* p = static_cast<const BYTE*>(GlobalLock(dib));
  d.header = ReadDibHeader(p);
  d.block.assign(p, p + GlobalSize(dib));
  GlobalUnlock(dib);
  GlobalFree(dib);
  return d;
}

void WritePng(const std::string& path, int w, int h, const std::vector<BYTE>& rgba) {
  FILE* f = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, rgba.data() + 4 * w * y);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

// A width x height JPEG at quality 95; fill(y, row) sets the red, green,
// blue bytes of row y.
template <class Fill>
void WriteJpeg(const std::string& path, int width, int height, Fill&& fill) {
  FILE* f = std::fopen(path.c_str(), "wb");
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<BYTE> row(static_cast<size_t>(width) * 3);
  while (c.next_scanline < c.image_height) {
    fill(static_cast<int>(c.next_scanline), row.data());
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
}

// A 16 x 16 JPEG, light in its top half and dark below.
void WriteRowsJpeg(const std::string& path) {
  WriteJpeg(path, 16, 16, [](int y, BYTE* row) { std::fill(row, row + 16 * 3, y < 8 ? 250 : 10); });
}

// A picture of smooth gradients with a little detail, the kind a photo has.
void WriteGradientJpeg(const std::string& path, int width, int height) {
  WriteJpeg(path, width, height, [&](int y, BYTE* row) {
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<BYTE>(x * 255 / width);
      row[3 * x + 1] = static_cast<BYTE>(y * 255 / height);
      row[3 * x + 2] = static_cast<BYTE>(128 + 60 * ((x / 16 + y / 16) % 2));
    }
  });
}

// The file decoded by libjpeg alone at scale n/8: blue, green, red rows,
// top first, with no padding.
struct PlainDecode {
  int width = 0, height = 0;
  std::vector<BYTE> bgr;
};
PlainDecode DecodeWithLibjpeg(const std::string& path, unsigned scale) {
  PlainDecode out;
  FILE* f = std::fopen(path.c_str(), "rb");
  jpeg_decompress_struct d{};
  jpeg_error_mgr err{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, f);
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_EXT_BGR;
  d.scale_num = scale;
  d.scale_denom = 8;
  jpeg_start_decompress(&d);
  out.width = static_cast<int>(d.output_width);
  out.height = static_cast<int>(d.output_height);
  out.bgr.resize(static_cast<size_t>(out.width) * out.height * 3);
  while (d.output_scanline < d.output_height) {
    JSAMPROW rows[1] = {out.bgr.data() + static_cast<size_t>(d.output_scanline) * out.width * 3};
    jpeg_read_scanlines(&d, rows, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  std::fclose(f);
  return out;
}

// A 2 x 2 GIF of four colours, the last of them transparent.
void WriteTwoByTwoGif(const std::string& path) {
  int error = 0;
  GifFileType* g = EGifOpenFileName(path.c_str(), false, &error);
  GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {1, 2, 3}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifPutScreenDesc(g, 2, 2, 2, 0, map);
  GraphicsControlBlock gcb{};
  gcb.TransparentColor = 3;
  GifByteType ext[4];
  const size_t n = EGifGCBToExtension(&gcb, ext);
  EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
  EGifPutImageDesc(g, 0, 0, 2, 2, false, nullptr);
  GifPixelType rows[2][2] = {{1, 2}, {3, 0}};
  EGifPutLine(g, rows[0], 2);
  EGifPutLine(g, rows[1], 2);
  EGifCloseFile(g, &error);
  GifFreeMapObject(map);
}

// A grey TIFF of more rows than the loader reads in one band, darker at
// the top, stored in the given orientation.
constexpr int kTallWidth = 64, kTallHeight = 2100;
BYTE TallGrey(int yFromTop) { return static_cast<BYTE>(yFromTop * 255 / (kTallHeight - 1)); }

void WriteTallTiff(const std::string& path, uint16_t orientation) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kTallWidth);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, kTallHeight);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(t, TIFFTAG_ORIENTATION, orientation);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 7);
  std::vector<BYTE> row(kTallWidth);
  for (int r = 0; r < kTallHeight; ++r) {
    std::fill(row.begin(), row.end(), TallGrey(orientation == ORIENTATION_TOPLEFT ? r : kTallHeight - 1 - r));
    TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(r), 0);
  }
  TIFFClose(t);
}

TEST(ImageLoaderLibrariesTest, PngAlphaIsLaidOverWhite) {
  const std::string path = TestPath("alpha.png");
  WritePng(path, 2, 1, {255, 0, 0, 255, 0, 0, 255, 0});
  HGLOBAL dib = nullptr;
  ASSERT_EQ(LoadPNG(path.c_str(), &dib), kLoadOk);
  const Decoded d = Take(dib);
  EXPECT_EQ(d.header.bitCount, 24);
  EXPECT_EQ(d.header.width, 2);
  EXPECT_EQ(d.Pixel(0, 0)[2], 255);
  EXPECT_EQ(d.Pixel(0, 0)[0], 0);
  EXPECT_EQ(d.Pixel(1, 0)[0], 255);
  EXPECT_EQ(d.Pixel(1, 0)[1], 255) << "transparent shows white";
}

TEST(ImageLoaderLibrariesTest, JpegDecodesTopRowFirst) {
  const std::string path = TestPath("rows.jpg");
  WriteRowsJpeg(path);
  HGLOBAL dib = nullptr;
  ASSERT_EQ(LoadJPEG(path.c_str(), &dib), kLoadOk);
  const Decoded d = Take(dib);
  EXPECT_EQ(d.header.width, 16);
  EXPECT_GT(d.Pixel(3, 2)[1], 200);
  EXPECT_LT(d.Pixel(3, 13)[1], 60);
}

// Rows go straight into the bitmap: every byte is libjpeg's own, rows
// bottom-up and their padding zero, for widths with and without padding.
TEST(ImageLoaderLibrariesTest, JpegDecodesToLibjpegsBytesExactly) {
  for (const int width : {64, 37}) {
    const std::string path = TestPath("exact-" + std::to_string(width) + ".jpg");
    WriteGradientJpeg(path, width, 23);
    const PlainDecode plain = DecodeWithLibjpeg(path, 8);
    HGLOBAL dib = nullptr;
    ASSERT_EQ(LoadJPEG(path.c_str(), &dib), kLoadOk);
    const Decoded d = Take(dib);
    ASSERT_EQ(d.header.width, width);
    ASSERT_EQ(d.header.height, 23);
    const size_t stride = DibStride(width, 24);
    ASSERT_EQ(d.block.size(), 40 + stride * 23);
    for (int y = 0; y < 23; ++y) {
      const BYTE* row = d.Pixel(0, y);
      EXPECT_TRUE(std::equal(row, row + width * 3, plain.bgr.data() + static_cast<size_t>(y) * width * 3)) << y;
      EXPECT_TRUE(std::all_of(row + width * 3, row + stride, [](BYTE b) { return b == 0; })) << y;
    }
  }
}

// Reduced in the decoder to the smallest eighth that still covers the
// picture fitted within the box, never below it; whole when the box is no
// smaller than the picture or not given.
TEST(ImageLoaderLibrariesTest, JpegToFitDecodesAtTheSmallestScaleCoveringTheBox) {
  const std::string path = TestPath("fit-640x480.jpg");
  WriteGradientJpeg(path, 640, 480);
  const struct {
    LONG boxWidth, boxHeight;
    LONG width, height;
  } cases[] = {{150, 150, 160, 120},   // fitted 150 x 113: a quarter
               {80, 80, 80, 60},       // an eighth exactly
               {1000, 100, 160, 120},  // the height limits the fit: 134 x 100
               {400, 400, 400, 300},   // five eighths
               {639, 479, 640, 480},   // nothing smaller covers it
               {2000, 2000, 640, 480},
               {0, 0, 640, 480}};
  for (const auto& c : cases) {
    HGLOBAL dib = nullptr;
    ASSERT_EQ(LoadJPEGToFit(path.c_str(), c.boxWidth, c.boxHeight, &dib), kLoadOk);
    const Decoded d = Take(dib);
    EXPECT_EQ(d.header.width, c.width) << c.boxWidth << " x " << c.boxHeight;
    EXPECT_EQ(d.header.height, c.height) << c.boxWidth << " x " << c.boxHeight;
  }
}

// The reduced decode is the whole picture averaged down: within a few
// levels of the full decode averaged over the same blocks.
TEST(ImageLoaderLibrariesTest, JpegToFitIsCloseToTheFullDecodeAveragedDown) {
  const std::string path = TestPath("fit-close.jpg");
  WriteGradientJpeg(path, 640, 480);
  HGLOBAL dib = nullptr;
  ASSERT_EQ(LoadJPEGToFit(path.c_str(), 150, 150, &dib), kLoadOk);
  const Decoded reduced = Take(dib);
  ASSERT_EQ(reduced.header.width, 160);
  const PlainDecode full = DecodeWithLibjpeg(path, 8);
  long total = 0, worst = 0, count = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 4; ++dy)
          for (int dx = 0; dx < 4; ++dx) sum += full.bgr[(static_cast<size_t>(4 * y + dy) * 640 + 4 * x + dx) * 3 + c];
        const long diff = std::labs(reduced.Pixel(x, y)[c] - (sum + 8) / 16);
        total += diff;
        worst = std::max(worst, diff);
        ++count;
      }
  EXPECT_LT(static_cast<double>(total) / count, 1.5);
  EXPECT_LE(worst, 24);
}

// A photograph whose file says it is turned or mirrored comes upright, as
// viewers show it: at every orientation, in either byte order of its Exif
// block, whole and reduced in the decoder (the box met by the picture as
// shown, not as stored).
TEST(ImageLoaderLibrariesTest, JpegComesTheWayUpItsExifOrientationSays) {
  using testing_support::TestPicture;
  // 2 x 3 blocks of 32 pixels, each of its own colour.
  const TestPicture shown = testing_support::BlockPicture(2, 3, 32);
  struct Decode {
    const char* name;
    LONG boxWidth, boxHeight;  // 0: the whole picture
    LONG width, height;
  };
  // Fitted within 24 x 96 the picture is 24 x 36: three eighths of it.
  const Decode decodes[] = {{"whole", 0, 0, 64, 96}, {"reduced", 24, 96, 24, 36}};
  // 0: no Exif block at all.
  for (int orientation = 0; orientation <= 8; ++orientation) {
    for (const bool bigEndian : {false, true}) {
      const std::string path = TestPath("turned-" + std::to_string(orientation) + (bigEndian ? "-mm" : "-ii") + ".jpg");
      ASSERT_TRUE(testing_support::WriteTurnedJpeg(path, testing_support::StoredFor(shown, orientation), orientation,
                                                   bigEndian));
      for (const Decode& decode : decodes) {
        SCOPED_TRACE(std::string(decode.name) + " orientation " + std::to_string(orientation) +
                     (bigEndian ? " Motorola" : " Intel"));
        HGLOBAL dib = nullptr;
        ASSERT_EQ(decode.boxWidth > 0 ? LoadJPEGToFit(path.c_str(), decode.boxWidth, decode.boxHeight, &dib)
                                      : LoadJPEG(path.c_str(), &dib),
                  kLoadOk);
        const Decoded d = Take(dib);
        ASSERT_EQ(d.header.width, decode.width);
        ASSERT_EQ(d.header.height, decode.height);
        // The middle of every block has the block's colour.
        const int side = decode.width / 2;
        for (int by = 0; by < 3; ++by)
          for (int bx = 0; bx < 2; ++bx) {
            const std::uint32_t want = shown.At(bx * 32 + 16, by * 32 + 16);
            const BYTE* got = d.Pixel(bx * side + side / 2, by * side + side / 2);
            const int wanted[3] = {static_cast<int>(want & 0xFF), static_cast<int>(want >> 8 & 0xFF),
                                   static_cast<int>(want >> 16)};
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], wanted[c], 24) << "block " << bx << ", " << by;
          }
      }
    }
  }
}

// A TIFF whose orientation says its stored rows are shown turned or
// mirrored comes the right way up, pixel for pixel, at every orientation.
TEST(ImageLoaderLibrariesTest, TiffComesTheWayUpItsOrientationSays) {
  const testing_support::TestPicture shown = testing_support::BlockPicture(2, 3, 2);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const testing_support::TestPicture stored = testing_support::StoredFor(shown, orientation);
    const std::string path = TestPath("turned-" + std::to_string(orientation) + ".tif");
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, stored.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, stored.height);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, orientation);
    for (int y = 0; y < stored.height; ++y) {
      std::vector<BYTE> row(stored.rgb.begin() + y * stored.width * 3, stored.rgb.begin() + (y + 1) * stored.width * 3);
      TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0);
    }
    TIFFClose(t);
    HGLOBAL dib = nullptr;
    ASSERT_EQ(LoadTIFF(path.c_str(), &dib), kLoadOk);
    const Decoded d = Take(dib);
    ASSERT_EQ(d.header.width, shown.width);
    ASSERT_EQ(d.header.height, shown.height);
    for (int y = 0; y < shown.height; ++y)
      for (int x = 0; x < shown.width; ++x) {
        const BYTE* got = d.Pixel(x, y);
        EXPECT_EQ(static_cast<std::uint32_t>(got[2]) << 16 | got[1] << 8 | got[0], shown.At(x, y)) << x << ", " << y;
      }
  }
}

TEST(ImageLoaderLibrariesTest, TiffDecodesColours) {
  const std::string path = TestPath("two.tif");
  {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 2);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    BYTE top[6] = {255, 0, 0, 0, 255, 0};
    BYTE bottom[6] = {0, 0, 255, 9, 9, 9};
    TIFFWriteScanline(t, top, 0, 0);
    TIFFWriteScanline(t, bottom, 1, 0);
    TIFFClose(t);
  }
  HGLOBAL dib = nullptr;
  ASSERT_EQ(LoadTIFF(path.c_str(), &dib), kLoadOk);
  const Decoded d = Take(dib);
  EXPECT_EQ(d.Pixel(0, 0)[2], 255);
  EXPECT_EQ(d.Pixel(1, 0)[1], 255);
  EXPECT_EQ(d.Pixel(0, 1)[0], 255);
  EXPECT_EQ(d.Pixel(1, 1)[0], 9);
}

// Bands of rows are read one after the other; a file stored bottom-up gives
// the same picture as one stored top-down.
TEST(ImageLoaderLibrariesTest, TiffStoredEitherWayUpGivesTheSamePictureBandByBand) {
  for (const uint16_t orientation : {ORIENTATION_TOPLEFT, ORIENTATION_BOTLEFT}) {
    const std::string path = TestPath(orientation == ORIENTATION_TOPLEFT ? "tall-top.tif" : "tall-bottom.tif");
    WriteTallTiff(path, orientation);
    HGLOBAL dib = nullptr;
    ASSERT_EQ(LoadTIFF(path.c_str(), &dib), kLoadOk);
    const Decoded d = Take(dib);
    for (int y : {0, 1, 1023, 1024, 1025, 2047, 2048, kTallHeight - 1}) EXPECT_EQ(d.Pixel(5, y)[0], TallGrey(y)) << y;
  }
}

// Found by fuzzing: a few bytes that declare a picture of gigabytes had it
// allocated before any of its data was read. A picture beyond the readable
// bound is refused from its sizes; one whose data ends early fails there.
TEST(ImageLoaderLibrariesTest, DeclaredSizesBeyondTheBoundOrTheDataAreRefused) {
  using Loader = int (*)(LPCSTR, HGLOBAL*);
  const std::string data = std::getenv("KAVELO_TEST_DATA");
  const struct {
    const char* file;
    Loader loader;
    int result;
  } declared[] = {{"declares-4gb.gif", LoadGIF, kLoadInvalid},
                  {"declares-3gb.tif", LoadTIFF, kLoadInvalid},
                  {"declares-2gb.jpg", LoadJPEG, kLoadInvalid},
                  // Found by fuzzing: one strip the size of the whole declared
                  // picture, which was allocated and zeroed band after band.
                  {"single-strip-of-gigabytes.tif", LoadTIFF, kLoadInvalid}};
  for (const auto& c : declared) {
    HGLOBAL dib = reinterpret_cast<HGLOBAL>(1);
    EXPECT_EQ(c.loader((data + "/" + c.file).c_str(), &dib), c.result) << c.file;
    EXPECT_EQ(dib, nullptr) << c.file;
  }
  // Good files cut before their last rows.
  WriteRowsJpeg(TestPath("whole.jpg"));
  WriteTwoByTwoGif(TestPath("whole.gif"));
  WriteTallTiff(TestPath("whole.tif"), ORIENTATION_TOPLEFT);
  const struct {
    const char* file;
    Loader loader;
    size_t keep;
  } cut[] = {{"whole.jpg", LoadJPEG, 300}, {"whole.gif", LoadGIF, 40}, {"whole.tif", LoadTIFF, 60000}};
  for (const auto& c : cut) {
    std::ifstream in(TestPath(c.file), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), c.keep) << c.file;
    const std::string path = TestPath(std::string("cut-") + c.file);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(c.keep));
    HGLOBAL dib = reinterpret_cast<HGLOBAL>(1);
    EXPECT_EQ(c.loader(path.c_str(), &dib), kLoadUnreadable) << c.file;
    EXPECT_EQ(dib, nullptr) << c.file;
  }
}

TEST(ImageLoaderLibrariesTest, GifGivesAnIndexedBitmapWithTransparencyWhite) {
  const std::string path = TestPath("two.gif");
  WriteTwoByTwoGif(path);
  HGLOBAL dib = nullptr;
  ASSERT_EQ(LoadGIF(path.c_str(), &dib), kLoadOk);
  const Decoded d = Take(dib);
  EXPECT_EQ(d.header.bitCount, 8);
  EXPECT_EQ(d.Pixel(0, 0)[2], 255);
  EXPECT_EQ(d.Pixel(1, 0)[0], 255);
  EXPECT_EQ(d.Pixel(0, 1)[0], 255);
  EXPECT_EQ(d.Pixel(0, 1)[1], 255) << "the transparent index shows white";
}

TEST(ImageLoaderLibrariesTest, OtherFilesAndMissingFilesFail) {
  const std::string text = TestPath("text.txt");
  FILE* f = std::fopen(text.c_str(), "wb");
  std::fputs("not a picture at all", f);
  std::fclose(f);
  using Loader = int (*)(LPCSTR, HGLOBAL*);
  for (Loader loader : {Loader(LoadPNG), Loader(LoadJPEG), Loader(LoadTIFF)}) {
    HGLOBAL dib = reinterpret_cast<HGLOBAL>(1);
    EXPECT_EQ(loader(text.c_str(), &dib), kLoadUnsupported);
    EXPECT_EQ(dib, nullptr);
    EXPECT_EQ(loader("/nonexistent/x", &dib), kLoadUnreadable);
  }
  HGLOBAL dib = nullptr;
  EXPECT_NE(LoadGIF(text.c_str(), &dib), kLoadOk);
}

TEST(ImageLoaderLibrariesTest, ZlibEntriesRoundTrip) {
  const std::string text(5000, 'k');
  z_stream z{};
  ASSERT_EQ(Z_deflateInit(&z, -1), Z_OK);
  std::vector<BYTE> packed(6000);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = packed.data();
  z.avail_out = static_cast<uInt>(packed.size());
  ASSERT_EQ(Z_deflate(&z, Z_FINISH), Z_STREAM_END);
  packed.resize(z.total_out);
  Z_deflateEnd(&z);
  z_stream u{};
  ASSERT_EQ(Z_inflateInit(&u), Z_OK);
  std::string back(text.size(), 0);
  u.next_in = packed.data();
  u.avail_in = static_cast<uInt>(packed.size());
  u.next_out = reinterpret_cast<Bytef*>(back.data());
  u.avail_out = static_cast<uInt>(back.size());
  EXPECT_EQ(Z_inflate(&u, Z_NO_FLUSH), Z_STREAM_END);
  Z_inflateEnd(&u);
  EXPECT_EQ(back, text);
}

}  // namespace
