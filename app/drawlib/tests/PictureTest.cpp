/*
 * Sends generated PNG, JPEG, GIF and bitmap pictures through picture parts and checks what comes
 * out at each stage. A picture enters a part as a file or as a DIB handle, the part derives a
 * working picture limited in size, and attributes may add a processed picture beside it. Several
 * tests then store the part in an archive and read it into a second part, which must show the same
 * picture or the defaults for older data. Where a test sets the working size on the application
 * object, it does so before the picture goes in, because the reduction follows from loading.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include <jpeglib.h>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/drawlib/tests/ArchiveFiles.h"
#include "app/drawlib/tests/BmpWriter.h"
#include "app/drawlib/tests/Canvas.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/archive/Archive.h"
#include "platform/imaging/ImageLoaderLibraries.h"
#include "platform/imaging/LoaderResult.h"
#include "platform/gdi/bitmaps/PngWriter.h"
#include "testing/TurnedJpeg.h"

namespace {

// A PNG of the given size with a gradient, written through the drawing
// layer's PNG writer.
std::string MakePng(const std::string& name, int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(s);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, width, height);
  cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.2, 0);
  cairo_pattern_add_color_stop_rgb(g, 1, 0, 0.3, 1);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  cairo_destroy(cr);
  // Writing an empty file first yields the path in the test directory; the PNG writer then fills
  // that file.
  const std::string path = WriteTestFile(name, {});
  WriteSurfacePng(s, path);
  // The surface is released only after the writer has read its pixels. The pattern could go
  // earlier because the cairo context holds its own reference to it.
  cairo_surface_destroy(s);
  return path;
}

// A JPEG of the given size with smooth gradients, written with libjpeg.
std::string MakeJpeg(const std::string& name, int width, int height) {
  const std::string path = WriteTestFile(name, {});
  FILE* f = std::fopen(path.c_str(), "wb");
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  // The error manager has to be in place before jpeg_create_compress, which can already report
  // errors through it. The compressor keeps only the pointer, so err must live as long as c.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set first. They also reset the
  // quality, which is why the quality of 90 comes afterwards.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
  // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
  while (c.next_scanline < c.image_height) {
    const int y = static_cast<int>(c.next_scanline);
    for (int x = 0; x < width; ++x) {
      // Each channel stays within a byte. At a width of 1400 the last column gives 1399 * 255 /
      // 1400 = 254, and blue falls from 255 at the first pixel to 1 at the last one of a 1400 by
      // 1000 picture.
      row[3 * x] = static_cast<JSAMPLE>(x * 255 / width);
      row[3 * x + 1] = static_cast<JSAMPLE>(y * 255 / height);
      row[3 * x + 2] = static_cast<JSAMPLE>(255 - (x + y) * 255 / (width + height));
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  // Finishing writes what the compressor still buffers, so it has to come before the file is
  // closed.
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
  return path;
}

// Counts the entries directly inside the temporary directory whose names begin with "~Vw". The
// caller compares the counts before and after its work, so files left there by other runs do not
// disturb the result.
int TempFilesWithPrefix() {
  int n = 0;
  const char* tmp = std::getenv("TMPDIR");
  // An unset TMPDIR and an empty one both fall back to /tmp.
  for (const auto& entry : std::filesystem::directory_iterator(tmp && *tmp ? tmp : "/tmp"))
    if (entry.path().filename().string().rfind("~Vw", 0) == 0) ++n;
  // Subdirectories are not searched, though one with the prefix in its own name would count.
  return n;
}

// A picture that came from a file keeps the file's bytes as its source, so the full picture can be
// reduced in place, stored without being encoded again and decoded anew on loading.
TEST(PictureTest, LargePngKeepsItsBytesAndWorksAtTheWorkingSize) {
  const std::string path = MakePng("large.png", 4000, 3000);
  const Bytes file = ReadFileBytes(path);
  CVwImageParts part;
  ASSERT_TRUE(part.LoadFile(path.c_str(), nullptr, nullptr));
  CVwImageItem* item = part.GetItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetFormat(), CVwImageItem::kPng);
  // The sizes must agree before the comparison below reads file.size() bytes from the item.
  ASSERT_EQ(item->GetSourceSize(), file.size());
  EXPECT_EQ(std::memcmp(item->GetSource(), file.data(), file.size()), 0);
  ASSERT_NE(part.GetWorkingDib(), nullptr);
  // No working size is set in this test, and the longer side comes out at 2300. The height follows
  // in proportion: 3000 * 2300 / 4000 = 1725.
  EXPECT_EQ(part.GetWorkingDib()->GetWidth(), 2300);
  EXPECT_EQ(part.GetWorkingDib()->GetHeight(), 1725);
  EXPECT_EQ(part.GetWorkingDib(), item->GetFullDib()) << "decodable again, so the full picture itself is reduced";

  const DRECT frame{0, 0, 400, 300};
  part.SetFrameDRect(&frame);
  // Counted before the part is stored and loaded, so a decoding file left by either step would
  // show up as a difference.
  const int tempsBefore = TempFilesWithPrefix();
  const Bytes stored = StoreToFile("large-part.bin", [&](CArchive& ar) { part.Serialize(ar); });
  // The record ends with the item: format 7, the size and the PNG's bytes.
  ASSERT_GT(stored.size(), file.size() + 8);
  // The 8 bytes are the two 32-bit fields before the PNG. Both sizes are unsigned, and the check
  // above keeps the subtraction from wrapping.
  const size_t itemAt = stored.size() - file.size() - 8;
  EXPECT_EQ(LoadLE32(stored.data() + itemAt), 7u);
  EXPECT_EQ(LoadLE32(stored.data() + itemAt + 4), file.size());
  EXPECT_TRUE(std::equal(file.begin(), file.end(), stored.begin() + itemAt + 8));

  CVwImageParts loaded;
  // The number is the version the record is read as; a later test passes 256 to reach the older
  // layout.
  LoadFromFile("large-part.bin", stored, 1280, [&](CArchive& ar) { loaded.Serialize(ar); });
  EXPECT_EQ(loaded.GetWorkingDib()->GetWidth(), 2300);
  EXPECT_EQ(loaded.GetItem()->GetSourceSize(), file.size());
  EXPECT_EQ(TempFilesWithPrefix(), tempsBefore) << "the decoding file is deleted";
}

// A JPEG is reduced in the decoder before it is resampled to the working
// size: the same size as resampling the whole picture, and within a few
// levels of it, on loading the file and on reading it back from a document.
TEST(PictureTest, LargeJpegAtTheWorkingSizeIsCloseToTheWholePictureResampled) {
  CLbxApp app;
  // Set before LoadFile, which makes the working picture. For 1400 by 1000 the limit of 300 gives
  // a height of 1000 * 300 / 1400 = 214.
  app.m_nWorkingPictureSize = 300;
  const std::string path = MakeJpeg("large.jpg", 1400, 1000);
  HGLOBAL whole = nullptr;
  ASSERT_EQ(LoadJPEG(path.c_str(), &whole), kLoadOk);
  CDIB expected;
  // Filter 2 is the cubic one. ResampleDib returns a block of its own, so the whole picture is
  // still the test's to free.
  ASSERT_EQ(expected.Attach(ResampleDib(whole, 300, 214, 2)), kLoadOk);
  GlobalFree(whole);

  CVwImageParts part;
  ASSERT_TRUE(part.LoadFile(path.c_str(), nullptr, nullptr));
  const Bytes stored = StoreToFile("large-jpeg-part.bin", [&](CArchive& ar) { part.Serialize(ar); });
  CVwImageParts loaded;
  LoadFromFile("large-jpeg-part.bin", stored, 1280, [&](CArchive& ar) { loaded.Serialize(ar); });
  // The first part was reduced while reading the file and the second while decoding the stored
  // bytes, so both routes are held to the same limits.
  for (const CVwImageParts* p : {&part, &loaded}) {
    const CDIB* working = p->GetWorkingDib();
    ASSERT_NE(working, nullptr);
    ASSERT_EQ(working->GetWidth(), 300);
    ASSERT_EQ(working->GetHeight(), 214);
    long total = 0, worst = 0;
    for (int y = 0; y < 214; ++y)
      for (int x = 0; x < 300; ++x) {
        const COLORREF a = working->GetPixel(x, y), b = expected.GetPixel(x, y);
        // The shifts pick red, green and blue out of a COLORREF. The values become long before the
        // subtraction because an unsigned difference would wrap when b is the larger.
        for (const int shift : {0, 8, 16}) {
          const long diff = std::labs(static_cast<long>((a >> shift) & 0xFF) - static_cast<long>((b >> shift) & 0xFF));
          total += diff;
          worst = std::max(worst, diff);
        }
      }
    // The mean is taken over 300 * 214 * 3 = 192600 channel values. It catches a general drift,
    // while the limit of 12 catches a single pixel that is far off.
    EXPECT_LT(static_cast<double>(total) / (300 * 214 * 3), 1.0);
    EXPECT_LE(worst, 12);
  }
}

// A photograph whose file says it is to be turned is placed upright, and
// stays upright when its document decodes it again from the file's bytes.
TEST(PictureTest, APhotographTurnedByItsFileIsPlacedUprightAndReadBackSo) {
  CLbxApp app;
  // Two by three blocks of 16 pixels make the upright picture 32 by 48, the size expected further
  // down.
  const testing_support::TestPicture shown = testing_support::BlockPicture(2, 3, 16);
  const std::string path = WriteTestFile("turned.jpg", {});
  // The same turn value arranges the stored pixels and goes into the file, so a reader that
  // honours it gets back the picture in shown.
  ASSERT_TRUE(testing_support::WriteTurnedJpeg(path, testing_support::StoredFor(shown, 8), 8));
  CVwImageParts part;
  ASSERT_TRUE(part.LoadFile(path.c_str(), nullptr, nullptr));
  // Gives the frame the picture's own shape; the last two checks of the test read that frame.
  part.FitToContent(nullptr);
  const Bytes stored = StoreToFile("turned-part.bin", [&](CArchive& ar) { part.Serialize(ar); });
  CVwImageParts loaded;
  LoadFromFile("turned-part.bin", stored, 1280, [&](CArchive& ar) { loaded.Serialize(ar); });
  for (const CVwImageParts* p : {&part, &loaded}) {
    const CDIB* picture = p->GetWorkingDib();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->GetWidth(), 32);
    ASSERT_EQ(picture->GetHeight(), 48);
    for (int by = 0; by < 3; ++by)
      for (int bx = 0; bx < 2; ++bx) {
        // Each block is sampled at its centre, where JPEG's blurring of the edges matters least.
        // Block 1, 2 is read at (24, 40).
        const std::uint32_t want = shown.At(bx * 16 + 8, by * 16 + 8);
        const COLORREF got = picture->GetPixel(bx * 16 + 8, by * 16 + 8);
        // The wanted colour has red in its high byte and a COLORREF has it in the low one, so the
        // channels are compared one by one. The tolerance of 24 allows for the lossy coding.
        EXPECT_NEAR(GetRValue(got), want >> 16, 24) << bx << ", " << by;
        EXPECT_NEAR(GetGValue(got), want >> 8 & 0xFF, 24) << bx << ", " << by;
        EXPECT_NEAR(GetBValue(got), want & 0xFF, 24) << bx << ", " << by;
      }
  }
  // Its frame has the picture's shape: 32 by 48 tenths of a millimetre.
  const DPOINT* frame = part.GetPointArray();
  // Absolute differences leave open which of the two corners lies further left or further up.
  EXPECT_DOUBLE_EQ(std::abs(frame[1].x - frame[0].x), 32);
  EXPECT_DOUBLE_EQ(std::abs(frame[1].y - frame[0].y), 48);
}

// The bitmap is 3000 wide, more than the 2300 to which the large PNG was reduced, so an unchanged
// width shows that zero means no limit.
TEST(PictureTest, WorkingSizeZeroTurnsTheReductionOff) {
  CLbxApp app;
  app.m_nWorkingPictureSize = 0;
  CVwImageParts part;
  ASSERT_TRUE(part.SetDib(MakeDib24(3000, 20, [](LONG, LONG) { return RGB(1, 2, 3); })));
  EXPECT_EQ(part.GetWorkingDib()->GetWidth(), 3000);
}

// A bitmap handed over as a handle has no file bytes to decode again. The full picture therefore
// stays at 400 by 200 and the reduced 100 by 50 one is kept beside it, unlike the PNG, where both
// are the same object.
TEST(PictureTest, BitmapWithoutSourceGetsASeparateWorkingCopy) {
  CLbxApp app;
  app.m_nWorkingPictureSize = 100;
  CVwImageParts part;
  ASSERT_TRUE(part.SetDib(MakeDib24(400, 200, [](LONG x, LONG) { return RGB(x % 256, 0, 0); })));
  EXPECT_EQ(part.GetItem()->GetFullDib()->GetWidth(), 400);
  EXPECT_EQ(part.GetWorkingDib()->GetWidth(), 100);
  EXPECT_EQ(part.GetWorkingDib()->GetHeight(), 50);
}

TEST(PictureTest, GifExtensionIsReadAsBmpAndFails) {
  // A whole 1 x 1 GIF: the GIF decoder reads it, the picture part does not.
  const std::vector<BYTE> gif{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0,
                              '!', 0xF9, 4, 1, 0, 0, 0, 0, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 'D', 1, 0, ';'};
  const std::string path = WriteTestFile("picture.gif", gif);
  HGLOBAL decoded = nullptr;
  // Shows that the bytes form a valid GIF, so the failure below comes from the part's choice of
  // reader and not from a damaged file.
  ASSERT_EQ(LoadGIF(path.c_str(), &decoded), kLoadOk) << "a real GIF";
  GlobalFree(decoded);
  CVwImageParts part;
  EXPECT_FALSE(part.LoadFile(path.c_str(), nullptr, nullptr));
  // The name decides the reader: a bitmap under that name loads.
  BmpLayout bitmap;
  // Four bytes, because a BMP row is padded to a multiple of four.
  bitmap.bits = {0x10, 0x20, 0x30, 0};
  CVwImageParts named;
  EXPECT_TRUE(named.LoadFile(WriteTestFile("bitmap.gif", MakeBmp(bitmap)).c_str(), nullptr, nullptr));
}

// Reads the part's attributes through the byte block that GetAttribute fills and unpacks them into
// a struct. Tests change the returned copy and pass it to SetAttr, so fields they do not touch
// keep their values.
IMAGE_ATTR AttrOf(CVwImageParts& part) {
  BYTE block[IMAGE_ATTR::kSize];
  // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_EQ(part.GetAttribute(CVwImageParts::kAttrImage, block, 0), 1);
  IMAGE_ATTR a;
  a.Read(block);
  return a;
}

// Packs the struct and hands the block over as an integer-sized pointer. The block lives only
// until this function returns.
void SetAttr(CVwImageParts& part, const IMAGE_ATTR& a) {
  BYTE block[IMAGE_ATTR::kSize];
  a.Write(block);
  EXPECT_EQ(part.SetAttribute(CVwImageParts::kAttrImage, reinterpret_cast<INT_PTR>(block), 0), 1);
}

TEST(PictureTest, AdjustmentsRunOnceIntoTheProcessedPicture) {
  CVwImageParts part;
  ASSERT_TRUE(part.SetDib(MakeDib24(8, 8, [](LONG, LONG) { return RGB(100, 100, 100); })));
  EXPECT_EQ(part.GetProcessedDib(), nullptr) << "neutral attributes";
  IMAGE_ATTR a = AttrOf(part);
  a.brightness = 50;
  a.transparentOn = 1;
  // The transparent colour is the picture's own, yet the pixel is still expected to be brightened:
  // 100 + 50 = 150.
  a.transparent[0] = RGB(100, 100, 100);
  SetAttr(part, a);
  ASSERT_NE(part.GetProcessedDib(), nullptr);
  EXPECT_EQ(part.GetProcessedDib()->GetPixel(0, 0), RGB(150, 150, 150));
  // Kept to compare the address: a frame line does not alter pixels, so the same object must still
  // be there afterwards.
  CDIB* processed = part.GetProcessedDib();
  a.frameLine = 1;
  SetAttr(part, a);
  EXPECT_EQ(part.GetProcessedDib(), processed) << "a frame line keeps the processed picture";
}

TEST(PictureTest, OlderAttributesAndMissingCutOutGetDefaults) {
  CVwImageParts part;
  ASSERT_TRUE(part.SetDib(MakeDib24(2, 2, [](LONG, LONG) { return RGB(9, 9, 9); })));
  const DRECT frame{0, 0, 10, 10};
  part.SetFrameDRect(&frame);
  IMAGE_ATTR a = AttrOf(part);
  // Stores a record without a cut-out shape; reading it back has to give shape 5 and a width of
  // 100.
  a.cutOutShape = 0;
  SetAttr(part, a);
  const Bytes stored = StoreToMemory([&](CArchive& ar) { part.Serialize(ar); });
  CVwImageParts loaded;
  LoadFromMemory(stored, 1280, [&](CArchive& ar) { loaded.Serialize(ar); });
  EXPECT_EQ(AttrOf(loaded).cutOutShape, 5);
  EXPECT_EQ(AttrOf(loaded).cutOutWidth, 100);

  // Version 256: a 64-byte block with one transparent colour (white).
  Bytes older = StoreToMemory([&](CArchive& ar) { static_cast<CVwRectParts&>(part).CVwRectParts::Serialize(ar); });
  // The older record is put together by hand in the order it is read: the rectangle part's data,
  // this block, then the item. The base class's Serialize was called by its qualified name,
  // because a virtual call would have written the current picture record instead.
  BYTE block[64] = {};
  StoreLE32(block + 12, 1);
  StoreLE32(block + 16, 0xFFFFFF);
  StoreLE16(block + 20, 0);
  const double gamma = 1.0;
  // The gamma sits at offset 48 as an eight-byte double. Left at zero it would not give the 1.0
  // checked at the end.
  std::memcpy(block + 48, &gamma, 8);
  older.insert(older.end(), block, block + 64);
  const Bytes item = StoreToMemory([&](CArchive& ar) { part.GetItem()->Serialize(ar); });
  older.insert(older.end(), item.begin(), item.end());
  CVwImageParts old;
  LoadFromMemory(older, 256, [&](CArchive& ar) { old.Serialize(ar); });
  const IMAGE_ATTR converted = AttrOf(old);
  EXPECT_EQ(converted.transparent[0], 0xFFFFFFu);
  // The older block has a single colour, and the next slot is filled with all bits set. That
  // differs from white, 0xFFFFFF, which leaves the high byte clear.
  EXPECT_EQ(converted.transparent[1], 0xFFFFFFFFu);
  EXPECT_EQ(converted.cutOutShape, 5);
  EXPECT_EQ(converted.gamma, 1.0);
}

TEST(PictureTest, TurningBothMirrorsByHalfATurnClearsThem) {
  CVwImageParts part;
  ASSERT_TRUE(part.SetDib(MakeDib24(2, 2, [](LONG, LONG) { return 0; })));
  const DRECT frame{0, 0, 10, 10};
  part.SetFrameDRect(&frame);
  part.Mirror(nullptr, 1);  // x
  part.Mirror(nullptr, 0);  // y
  ASSERT_EQ(part.GetMirrorFlags(), 3);
  // Mirroring in both directions equals half a turn, so a further half turn restores the picture.
  // The part records this as no mirrors and angle 0, not as flags 3 and angle 180.
  part.Rotate(180, nullptr);
  EXPECT_EQ(part.GetMirrorFlags(), 0);
  EXPECT_EQ(part.GetAngle(), 0);
}

TEST(PictureTest, SharedClonesKeepOneItem) {
  auto* part = new CVwImageParts;
  ASSERT_TRUE(part->SetDib(MakeDib24(2, 2, [](LONG, LONG) { return 0; })));
  CVwImageItem* item = part->GetItem();
  // A clone made with 1 shares the item and raises its count; one made with 0 gets an item of its
  // own.
  std::unique_ptr<CVwParts> shared(part->Clone(1));
  EXPECT_EQ(static_cast<CVwImageParts*>(shared.get())->GetItem(), item);
  EXPECT_EQ(item->m_nRefCount, 2);
  // The first part is deleted by hand in the middle of the test. The item must survive, because
  // the shared clone still refers to it and the next line reads its count.
  delete part;
  EXPECT_EQ(item->m_nRefCount, 1);
  std::unique_ptr<CVwParts> own(shared->Clone(0));
  EXPECT_NE(static_cast<CVwImageParts*>(own.get())->GetItem(), item);
}

// A stored angle of any size draws, mirrored or not: one no int holds is
// the smallest int, as the frame conversion has it, and mirroring it wraps.
TEST(PictureTest, StoredAnglesOfAnySizeDrawMirroredOrNot) {
  // The first two lie just outside the int range, which ends near 2.147e9 on either side; the last
  // is far beyond any integer type.
  for (const double angle : {3e9, -3e9, 1e300}) {
    for (const WORD mirror : {0, 1, 2}) {
      CVwImageParts part;
      ASSERT_TRUE(part.SetDib(MakeDib24(4, 4, [](LONG, LONG) { return RGB(200, 0, 0); })));
      const DRECT frame{20, 20, 80, 80};
      part.SetFrameDRect(&frame);
      // Here 1 mirrors in x and 2 in y, which Mirror takes as 1 and 0.
      if (mirror != 0) part.Mirror(nullptr, mirror == 1 ? 1 : 0);
      // A value that a double holds exactly and whose bytes are easy to find in the stored record.
      // The extreme angle is written over it there, so it reaches the part by way of loading.
      part.SetAngle(123.25);
      Bytes stored = StoreToMemory([&](CArchive& ar) { part.Serialize(ar); });
      // The angle as stored, replaced.
      double marker = 123.25;
      const auto at = std::search(stored.begin(), stored.end(), reinterpret_cast<const BYTE*>(&marker),
                                  reinterpret_cast<const BYTE*>(&marker) + sizeof marker);
      ASSERT_NE(at, stored.end());
      std::memcpy(&*at, &angle, sizeof angle);
      CVwImageParts loaded;
      LoadFromMemory(stored, 1280, [&](CArchive& ar) { loaded.Serialize(ar); });
      Canvas canvas(100, 100);
      loaded.Draw(canvas.Dc(), nullptr);
      // The frame runs from 20 to 80, so (50, 50) is its centre and stays covered at every angle
      // and with either mirror.
      EXPECT_EQ(canvas.Pixel(50, 50), RGB(200, 0, 0)) << angle << " mirror " << mirror;
    }
  }
}

// A picture turned, cut out and with a transparent colour, on white: a
// look at the drawing and a few pixels that tell.
TEST(PictureTest, DrawsTurnedCutOutAndTransparent) {
  Canvas canvas(600, 200);
  // A chequered picture of 10-pixel squares, with the yellow one in the first corner. Drawn at 160
  // by 160, each square is 16 pixels wide.
  auto picture = [](LONG x, LONG y) { return (x / 10 + y / 10) % 2 ? RGB(30, 60, 200) : RGB(250, 200, 0); };
  CDIB dib;
  ASSERT_EQ(dib.Attach(MakeDib24(100, 100, picture)), 0);
  dib.DrawWithAttributes(canvas.Dc(), 20, 20, 180, 180, nullptr, 0, 45, FALSE, TRUE, FALSE, FALSE);
  IMAGE_ATTR heart;
  heart.cutOutShape = 8;
  dib.DrawWithAttributes(canvas.Dc(), 220, 20, 380, 180, &heart, 0, 0, FALSE, TRUE, FALSE, FALSE);
  IMAGE_ATTR clear;
  clear.cutOutShape = 0;
  clear.transparentOn = 1;
  clear.transparent[0] = RGB(250, 200, 0);
  dib.DrawWithAttributes(canvas.Dc(), 420, 20, 580, 180, &clear, 0, 0, FALSE, TRUE, FALSE, FALSE);
  canvas.Save("pictures.png");
  // This point is about 110 from the centre along the diagonal, where a square of side 160 turned
  // by 45 degrees reaches only 80.
  EXPECT_EQ(canvas.Pixel(22, 22), RGB(255, 255, 255)) << "a turned picture leaves the frame's corners";
  EXPECT_NE(canvas.Pixel(100, 100), RGB(255, 255, 255));
  EXPECT_EQ(canvas.Pixel(230, 175), RGB(255, 255, 255)) << "outside the heart";
  EXPECT_EQ(canvas.Pixel(300, 24), RGB(255, 255, 255)) << "the notch of the heart";
  EXPECT_NE(canvas.Pixel(300, 120), RGB(255, 255, 255));
  EXPECT_EQ(canvas.Pixel(422, 22), RGB(255, 255, 255)) << "the transparent colour lets white through";
  // Column 441 is 21 pixels into the frame, or 13 in the picture, and so in the second square. It
  // is blue, which shows that only the chosen colour was left out.
  EXPECT_EQ(canvas.Pixel(441, 22), RGB(30, 60, 200));
}

}  // namespace
