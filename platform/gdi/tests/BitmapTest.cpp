/*
 * Checks the bitmap and blit calls by drawing into contexts and reading pixels or bitmap bits
 * back. TestDib packs a list of colours, top row first, into the byte layout of a DIB, so that
 * most expectations can be written as colours. The tests build their own contexts and share no
 * drawing state. Bitmaps are taken out of their context, or the context is deleted, before the
 * bitmap itself is deleted.
 */
#include <gtest/gtest.h>

#include <climits>

#include <cstring>

#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/tests/GdiTestSupport.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// A packed DIB built from colours given top row first.
struct TestDib {
  TestDib(int w, int h, WORD bpp, bool topDown, const std::vector<COLORREF>& pixels,
          const std::vector<COLORREF>& palette = {})
      : width(w), height(h) {
    // Header and colours share one buffer because a BITMAPINFO is read as a header with its
    // palette directly behind it; there is room for the 256 entries of an 8-bit DIB.
    info.resize(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    // A negative height marks rows stored from the top down, a positive one rows stored from the
    // bottom up.
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    *header = BITMAPINFOHEADER{40, w, topDown ? -h : h, 1, bpp, BI_RGB, 0, 0, 0,
                               static_cast<DWORD>(palette.size()), 0};
    auto* colors = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
    for (size_t i = 0; i < palette.size(); ++i) {
      // An RGBQUAD begins with blue while a COLORREF has red in its lowest byte, so the channels
      // are taken apart and put in the other order.
      colors[i] = RGBQUAD{GetBValue(palette[i]), GetGValue(palette[i]), GetRValue(palette[i]), 0};
    }
    // DIB rows end on a four-byte boundary: five pixels of 24 bits use 15 bytes and take up 16.
    DWORD rowBytes = DibRowBytes(w, bpp);
    bits.assign(rowBytes * h, 0);
    for (int y = 0; y < h; ++y) {
      // In a bottom-up DIB of height 3, row 0 of the colour list goes to stored row 2.
      BYTE* row = bits.data() + rowBytes * (topDown ? y : h - 1 - y);
      for (int x = 0; x < w; ++x) {
        COLORREF c = pixels[y * w + x];
        // A colour that is not in the palette falls back to entry 0, and of two equal entries the
        // later one is used.
        int index = 0;
        for (size_t i = 0; i < palette.size(); ++i)
          if (palette[i] == c) index = static_cast<int>(i);
        switch (bpp) {
          // The leftmost pixel has the highest bit: pixel 5 with index 1 sets 1 << 2, which is
          // 0x04. The OR relies on the buffer having been filled with zeros.
          case 1: row[x / 8] |= static_cast<BYTE>(index << (7 - x % 8)); break;
          // Two pixels share a byte, the even column in the high half.
          case 4: row[x / 2] |= static_cast<BYTE>(index << (x % 2 ? 0 : 4)); break;
          case 8: row[x] = static_cast<BYTE>(index); break;
          case 16: {
            // Five bits for each channel with red on top and the highest bit unused: pure red
            // becomes 31 << 10, which is 0x7C00, stored low byte first.
            WORD v = static_cast<WORD>(((GetRValue(c) >> 3) << 10) | ((GetGValue(c) >> 3) << 5) | (GetBValue(c) >> 3));
            row[2 * x] = static_cast<BYTE>(v);
            row[2 * x + 1] = static_cast<BYTE>(v >> 8);
            break;
          }
          case 24:
            row[3 * x] = GetBValue(c);
            row[3 * x + 1] = GetGValue(c);
            row[3 * x + 2] = GetRValue(c);
            break;
          // The fourth byte of the pixel stays 0.
          case 32:
            row[4 * x] = GetBValue(c);
            row[4 * x + 1] = GetGValue(c);
            row[4 * x + 2] = GetRValue(c);
            break;
        }
      }
    }
  }
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
  int width, height;
  std::vector<BYTE> info;
  std::vector<BYTE> bits;
};

// Colour a goes where x + y is odd and b where it is even. A 5 x 3 checker looks the same when
// flipped either way, so only a corner that differs from b tells the orientation.
std::vector<COLORREF> Checker(int w, int h, COLORREF a, COLORREF b, COLORREF corner) {
  std::vector<COLORREF> p(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[static_cast<size_t>(y * w + x)] = (x + y) % 2 ? a : b;
  p[0] = corner;  // marks the top-left pixel
  return p;
}

struct DibCase {
  WORD bpp;
  bool topDown;
};

class DibDepths : public ::testing::TestWithParam<DibCase> {};

TEST_P(DibDepths, StretchDIBitsDrawsEveryDepthUpright) {
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 255, 0);
  std::vector<COLORREF> palette;
  if (GetParam().bpp == 1) palette = {red, blue};
  // Depths above 8 bits carry the colour in the pixel itself and get no palette.
  if (GetParam().bpp == 4 || GetParam().bpp == 8) palette = {red, blue, green};
  // With two palette entries there is no green, so at one bit the corner is the blue the checker
  // has there anyway.
  COLORREF corner = GetParam().bpp == 1 ? blue : green;
  TestDib dib(5, 3, GetParam().bpp, GetParam().topDown, Checker(5, 3, red, blue, corner), palette);
  ImageDc image(20, 12);
  // This mode picks source pixels without mixing them, so doubling 5 x 3 to 10 x 6 turns a source
  // pixel into a 2 x 2 block of exactly its colour.
  SetStretchBltMode(image.hdc, COLORONCOLOR);
  int lines = StretchDIBits(image.hdc, 0, 0, 10, 6, 0, 0, 5, 3, dib.bits.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
  // The result counts the source scan lines, not the 6 rows drawn.
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(image.At(0, 0), corner);
  EXPECT_EQ(image.At(1, 1), corner);
  EXPECT_EQ(image.At(2, 0), red);   // source (1, 0)
  EXPECT_EQ(image.At(2, 2), blue);  // source (1, 1)
  EXPECT_EQ(image.At(9, 5), blue);  // source (4, 2)
  // Column 10 is the first one right of the destination 0..9 and must keep the background.
  EXPECT_EQ(image.At(10, 5), kWhite);
}

// Depths 1, 8 and 24 run in both row orders, the others bottom-up only.
INSTANTIATE_TEST_SUITE_P(Formats, DibDepths,
                         ::testing::Values(DibCase{1, false}, DibCase{4, false}, DibCase{8, false}, DibCase{16, false},
                                           DibCase{24, false}, DibCase{32, false}, DibCase{8, true},
                                           DibCase{24, true}, DibCase{1, true}));

// Draws with XOR, AND, XOR. On a transparent pixel the image is black and the mask white, so the
// destination D passes through all three steps unchanged. On a picture pixel S the mask is black:
// D ^ S is cut to 0 and the last XOR leaves S.
TEST(Blits, MaskingSequenceShowsImageAndKeepsTransparentPixels) {
  const COLORREF transparent = kWhite, red = RGB(220, 20, 30), teal = RGB(0, 128, 128);
  // The picture: a red frame with a teal centre, white (transparent) corners.
  std::vector<COLORREF> picture(64, red), blackened(64), mask(64);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      COLORREF& p = picture[static_cast<size_t>(y * 8 + x)];
      if (x >= 3 && x <= 4 && y >= 3 && y <= 4) p = teal;
      if ((x < 2 || x > 5) && (y < 2 || y > 5)) p = transparent;
    }
  for (size_t i = 0; i < 64; ++i) {
    blackened[i] = picture[i] == transparent ? kBlack : picture[i];
    mask[i] = picture[i] == transparent ? kWhite : kBlack;
  }
  TestDib image(8, 8, 24, false, blackened);
  TestDib maskDib(8, 8, 1, false, mask, {kBlack, kWhite});

  ImageDc target(32, 32);
  std::vector<COLORREF> background;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // The products reach at most 31 * 8 = 248, so they fit a byte and no two positions share a
      // colour; a pixel shifted by one place would be noticed.
      COLORREF c = RGB(x * 8, y * 8, 77);
      SetPixel(target.hdc, x, y, c);
      background.push_back(c);
    }
  SetStretchBltMode(target.hdc, COLORONCOLOR);
  StretchDIBits(target.hdc, 4, 4, 16, 16, 0, 0, 8, 8, image.bits.data(), image.Info(), DIB_RGB_COLORS, SRCINVERT);
  StretchDIBits(target.hdc, 4, 4, 16, 16, 0, 0, 8, 8, maskDib.bits.data(), maskDib.Info(), DIB_RGB_COLORS, SRCAND);
  StretchDIBits(target.hdc, 4, 4, 16, 16, 0, 0, 8, 8, image.bits.data(), image.Info(), DIB_RGB_COLORS, SRCINVERT);
  // Mismatches are summed up, so a failure gives one message instead of up to 1024.
  int wrong = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      COLORREF expected = background[static_cast<size_t>(y * 32 + x)];
      if (x >= 4 && x < 20 && y >= 4 && y < 20) {
        // Undoes the offset of 4 and the doubling: target (11, 10) comes from picture (3, 3), a
        // teal pixel.
        COLORREF p = picture[static_cast<size_t>(((y - 4) / 2) * 8 + (x - 4) / 2)];
        if (p != transparent) expected = p;
      }
      wrong += target.At(x, y) != expected;
    }
  EXPECT_EQ(wrong, 0);
  WriteDcPng(target.hdc, TestOutputPath("gdi_masking.png"));
}

// A bitmap larger than any image surface holds (32767 pixels a side) is not
// made, in any of the ways a bitmap is asked for.
TEST(Blits, BitmapsLargerThanAnySurfaceAreNotMade) {
  ImageDc screen(16, 16);
  EXPECT_EQ(CreateCompatibleBitmap(screen.hdc, 40000, 10), nullptr);
  EXPECT_EQ(CreateBitmap(10, 70000, 1, 32, nullptr), nullptr);
  const std::vector<BYTE> bits(64, 0);
  EXPECT_EQ(CreateBitmap(40000, 1, 1, 1, bits.data()), nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 40000;
  info.bmiHeader.biHeight = 1;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  // Starts out non-null so that the check after the call shows the failure has reset it to null.
  void* dibBits = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateDIBSection(screen.hdc, &info, DIB_RGB_COLORS, &dibBits, nullptr, 0), nullptr);
  EXPECT_EQ(dibBits, nullptr);
  // The width is made small again so that the height alone decides the result.
  info.bmiHeader.biWidth = 4;
  // Negating INT_MIN overflows an int, so the row count cannot be had by flipping the sign.
  info.bmiHeader.biHeight = INT_MIN;  // no top-down height has this size
  EXPECT_EQ(CreateDIBSection(screen.hdc, &info, DIB_RGB_COLORS, &dibBits, nullptr, 0), nullptr);
}

TEST(Blits, MemoryContextBitmapsAndGetDIBits) {
  ImageDc screen(16, 16);
  HDC mem = CreateCompatibleDC(screen.hdc);
  ASSERT_NE(mem, nullptr);
  EXPECT_EQ(GetObjectType(mem), OBJ_MEMDC);
  HBITMAP bmp = CreateCompatibleBitmap(screen.hdc, 9, 5);
  BITMAP info{};
  GetObject(bmp, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 32);
  // A bitmap compatible with a fresh memory context is monochrome.
  HBITMAP mono = CreateCompatibleBitmap(mem, 4, 4);
  GetObject(mono, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  DeleteObject(mono);

  HGDIOBJ old = SelectObject(mem, bmp);
  EXPECT_EQ(GetObjectType(old), OBJ_BITMAP);
  RECT all{0, 0, 9, 5};
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetPixel(mem, 0, 0, RGB(255, 0, 0));
  SetPixel(mem, 8, 4, RGB(0, 0, 255));
  SetPixel(mem, 4, 2, RGB(128, 128, 128));
  // A bitmap is selected into one context at a time.
  HDC other = CreateCompatibleDC(screen.hdc);
  EXPECT_EQ(SelectObject(other, bmp), nullptr);
  DeleteDC(other);

  // The offset (2, 3) moves the bitmap's last pixel (8, 4) to (10, 7).
  BitBlt(screen.hdc, 2, 3, 9, 5, mem, 0, 0, SRCCOPY);
  EXPECT_EQ(screen.At(2, 3), RGB(255, 0, 0));
  EXPECT_EQ(screen.At(10, 7), RGB(0, 0, 255));
  // GetDIBits wants a bitmap that is not selected into a context, so the former one is put back
  // first.
  SelectObject(mem, old);

  // At one bit the red and the blue corner are both expected as black, while the white inside
  // stays white.
  struct {
    WORD bpp;
    COLORREF topLeft, bottomRight;
  } cases[] = {{24, RGB(255, 0, 0), RGB(0, 0, 255)}, {32, RGB(255, 0, 0), RGB(0, 0, 255)},
               {8, RGB(255, 0, 0), RGB(0, 0, 255)}, {4, RGB(255, 0, 0), RGB(0, 0, 255)},
               {1, kBlack, kBlack}};
  for (const auto& c : cases) {
    // The space behind the header receives the palette that GetDIBits writes for depths up to 8
    // bits; the same buffer then describes the bits when they are drawn.
    std::vector<BYTE> buffer(sizeof(BITMAPINFOHEADER) + 256 * 4);
    auto* bi = reinterpret_cast<BITMAPINFO*>(buffer.data());
    bi->bmiHeader = BITMAPINFOHEADER{40, 9, 5, 1, c.bpp, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<BYTE> bits(DibRowBytes(9, c.bpp) * 5);
    ASSERT_EQ(GetDIBits(screen.hdc, bmp, 0, 5, bits.data(), bi, DIB_RGB_COLORS), 5) << c.bpp;
    // The header went in with a size of 0, so the call has filled it in: at 24 bits a row of 27
    // bytes takes 28, and five rows make 140.
    EXPECT_EQ(bi->bmiHeader.biSizeImage, bits.size());
    // Read it back by drawing it.
    ImageDc check(9, 5);
    StretchDIBits(check.hdc, 0, 0, 9, 5, 0, 0, 9, 5, bits.data(), bi, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(check.At(0, 0), c.topLeft) << c.bpp;
    EXPECT_EQ(check.At(8, 4), c.bottomRight) << c.bpp;
    EXPECT_EQ(check.At(1, 1), kWhite) << c.bpp;
  }
  // Scan lines of a bottom-up DIB count from the bottom row.
  std::vector<BYTE> buffer(sizeof(BITMAPINFOHEADER) + 16);
  auto* bi = reinterpret_cast<BITMAPINFO*>(buffer.data());
  bi->bmiHeader = BITMAPINFOHEADER{40, 9, 5, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<BYTE> row(DibRowBytes(9, 24));
  ASSERT_EQ(GetDIBits(screen.hdc, bmp, 0, 1, row.data(), bi, DIB_RGB_COLORS), 1);
  EXPECT_EQ(row[8 * 3], 255);  // the bottom row's last pixel is blue
  DeleteDC(mem);
  DeleteObject(bmp);
}

TEST(Blits, DibSectionBitsAndDrawingStayInStep) {
  BITMAPINFO bi{};
  // The height of -3 puts the top row first in memory, which is why row 0 starts at bits.
  bi.bmiHeader = BITMAPINFOHEADER{40, 4, -3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  ASSERT_NE(bits, nullptr);
  BYTE* row0 = static_cast<BYTE*>(bits);
  // Written straight into memory without a drawing call; GetPixel has to see it, just as SetPixel
  // has to show up in the memory afterwards.
  row0[0] = 255;  // blue of the top-left pixel
  HDC mem = CreateCompatibleDC(nullptr);
  SelectObject(mem, section);
  EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0, 0, 255));
  SetPixel(mem, 3, 2, RGB(1, 2, 3));
  // Four pixels of 24 bits fill 12 bytes with no padding. Pixel 3 starts at byte 9 and is stored
  // as blue, green, red, so RGB(1, 2, 3) reads 3, 2, 1.
  BYTE* row2 = static_cast<BYTE*>(bits) + 2 * DibRowBytes(4, 24);
  EXPECT_EQ(row2[9], 3);
  EXPECT_EQ(row2[10], 2);
  EXPECT_EQ(row2[11], 1);
  DIBSECTION ds{};
  EXPECT_EQ(GetObject(section, sizeof ds, &ds), static_cast<int>(sizeof ds));
  // The section reports the very memory it handed out when it was made, not a copy.
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  DeleteDC(mem);
  DeleteObject(section);
}

TEST(Blits, StretchBltMirrorsAndMonochromeSourcesTakeTextAndBackground) {
  ImageDc src(4, 1), dst(8, 4);
  SetPixel(src.hdc, 0, 0, RGB(255, 0, 0));
  SetPixel(src.hdc, 3, 0, RGB(0, 0, 255));
  // A negative width runs leftwards from x = 8 and mirrors the picture: source column 0 fills
  // columns 7 and 6, source column 3 fills 1 and 0.
  StretchBlt(dst.hdc, 8, 0, -8, 1, src.hdc, 0, 0, 4, 1, SRCCOPY);
  EXPECT_EQ(dst.At(7, 0), RGB(255, 0, 0));
  EXPECT_EQ(dst.At(6, 0), RGB(255, 0, 0));
  EXPECT_EQ(dst.At(0, 0), RGB(0, 0, 255));

  // Rows given to CreateBitmap are padded to two bytes, hence the second byte for only four
  // pixels.
  BYTE bits[2] = {0xA0, 0x00};  // pixels 0 and 2 white, 1 and 3 black
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, bits);
  HDC mem = CreateCompatibleDC(dst.hdc);
  SelectObject(mem, mono);
  // The colours of the destination context count here: 0 bits are drawn in its text colour and 1
  // bits in its background colour.
  SetTextColor(dst.hdc, RGB(0, 255, 0));
  SetBkColor(dst.hdc, RGB(255, 0, 255));
  BitBlt(dst.hdc, 0, 2, 4, 1, mem, 0, 0, SRCCOPY);
  EXPECT_EQ(dst.At(0, 2), RGB(255, 0, 255));
  EXPECT_EQ(dst.At(1, 2), RGB(0, 255, 0));
  DeleteDC(mem);
  DeleteObject(mono);
}

// A colour context blitted onto a monochrome bitmap makes a mask: the
// source's background colour becomes white (1 bits), every other colour
// black.
TEST(Blits, ColourContextsOntoMonochromeBitmapsMakeMasks) {
  ImageDc src(4, 1, RGB(255, 0, 255));
  SetPixel(src.hdc, 1, 0, RGB(0, 0, 0));
  SetPixel(src.hdc, 2, 0, RGB(255, 255, 255));
  // One step of red away from the first background colour; it must still come out black, since
  // only an exact match becomes white.
  SetPixel(src.hdc, 3, 0, RGB(254, 0, 255));
  struct {
    COLORREF sourceBk;
    BYTE bits;  // pixels 0..3 in the high nibble
  } cases[] = {{RGB(255, 0, 255), 0x80}, {RGB(255, 255, 255), 0x20}, {RGB(0, 0, 0), 0x40}};
  for (const auto& c : cases) {
    HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
    HDC mem = CreateCompatibleDC(src.hdc);
    HGDIOBJ old = SelectObject(mem, mono);
    SetBkColor(src.hdc, c.sourceBk);
    BitBlt(mem, 0, 0, 4, 1, src.hdc, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    // Filled with ones beforehand, so a cleared bit can only come from GetBitmapBits.
    BYTE bits[2] = {0xFF, 0xFF};
    GetBitmapBits(mono, sizeof bits, bits);
    // Only the high four bits belong to the four pixels; the rest of the byte is padding and is
    // masked off.
    EXPECT_EQ(bits[0] & 0xF0, c.bits) << std::hex << c.sourceBk;
    DeleteDC(mem);
    DeleteObject(mono);
  }
}

TEST(Blits, StretchedColumnsAndRowsOutsideTheSourceLeaveTheDestinationAlone) {
  // A 4 x 3 source stretched to 10 x 6 from source column -2: destination
  // columns take source columns -2 + i * 6 / 10, and those left of the
  // source keep what was there.
  std::vector<COLORREF> colors;
  // None of the twelve colours equals the background, so a column drawn where nothing belongs
  // would show.
  for (int i = 0; i < 12; ++i) colors.push_back(RGB(20 * i, 255 - 20 * i, 7 * i));
  TestDib dib(4, 3, 24, false, colors);
  const COLORREF background = RGB(9, 9, 9);
  ImageDc dst(12, 8, background);
  StretchDIBits(dst.hdc, 1, 1, 10, 6, -2, 0, 6, 3, dib.bits.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
  // The formula worked out with whole-number division before the offset is added: i = 7 gives 42 /
  // 10 = 4 and so column 2.
  const int sourceColumn[10] = {-2, -2, -1, -1, 0, 1, 1, 2, 2, 3};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 12; ++x) {
      COLORREF expected = background;
      if (x >= 1 && x < 11 && y >= 1 && y < 7 && sourceColumn[x - 1] >= 0) {
        // Evaluated from left to right, the division gives the source row: y = 4 yields 9 / 6 = 1,
        // so the index starts at 4. Taking 3 / 6 first would give 0 for all rows.
        expected = colors[static_cast<size_t>((y - 1) * 3 / 6 * 4 + sourceColumn[x - 1])];
      }
      EXPECT_EQ(dst.At(x, y), expected) << x << ", " << y;
    }
  }
}

TEST(Blits, PatBltRasterOperations) {
  ImageDc image(10, 4, RGB(10, 20, 30));
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(image.hdc, brush);
  PatBlt(image.hdc, 0, 0, 2, 4, PATCOPY);
  // XOR with the red brush changes only the red channel, 255 ^ 10 = 245, as the brush has 0 in
  // green and blue.
  PatBlt(image.hdc, 2, 0, 2, 4, PATINVERT);
  // Inverts what is there without using the brush: 10, 20, 30 become 245, 235, 225.
  PatBlt(image.hdc, 4, 0, 2, 4, DSTINVERT);
  PatBlt(image.hdc, 6, 0, 2, 4, BLACKNESS);
  PatBlt(image.hdc, 8, 0, 2, 4, WHITENESS);
  EXPECT_EQ(image.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(image.At(2, 0), RGB(255 ^ 10, 20, 30));
  EXPECT_EQ(image.At(4, 0), RGB(245, 235, 225));
  EXPECT_EQ(image.At(6, 0), kBlack);
  EXPECT_EQ(image.At(8, 0), kWhite);
  // PatBlt has no source bitmap, so an operation that needs one must be refused.
  EXPECT_FALSE(PatBlt(image.hdc, 0, 0, 1, 1, SRCCOPY));
  // The brush is replaced in the context before it is deleted, as a selected object must not be.
  SelectObject(image.hdc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
}

TEST(Blits, AllSixteenBinaryOperations) {
  // Pen 0xF0 against destination 0xCC in every channel gives the truth
  // table of the operation in each byte.
  const BYTE expected[16] = {0x00, 0x03, 0x0C, 0x0F, 0x30, 0x33, 0x3C, 0x3F,
                             0xC0, 0xC3, 0xCC, 0xCF, 0xF0, 0xF3, 0xFC, 0xFF};
  // The operation codes run from 1 to 16, so the table is read at rop - 1. R2_MASKPEN, for
  // instance, is 9 and finds 0xF0 & 0xCC = 0xC0 at index 8.
  for (int rop = R2_BLACK; rop <= R2_WHITE; ++rop) {
    // A new image for each operation, so that the destination starts as 0xCC again.
    ImageDc image(2, 2, RGB(0xCC, 0xCC, 0xCC));
    // Width 0 gives a line one pixel thick, which covers pixel (0, 0) exactly once.
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(0xF0, 0xF0, 0xF0));
    SelectObject(image.hdc, pen);
    SetROP2(image.hdc, rop);
    MoveToEx(image.hdc, 0, 0, nullptr);
    LineTo(image.hdc, 2, 0);
    BYTE v = expected[rop - 1];
    EXPECT_EQ(image.At(0, 0), RGB(v, v, v)) << rop;
    SelectObject(image.hdc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  }
}

}  // namespace
