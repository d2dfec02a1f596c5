#pragma once
// The off-screen picture in which the document renders a label with a soft
// edge: a 24-bit packed bitmap and a coverage mask of one byte per pixel.
// The label is rendered into it band by band twice, once on white and once
// on black surroundings; the pixels that come out the same both times lie
// inside the label and are covered. Soften then blurs the mask and fades the
// picture to white where the mask falls off, which gives the label its soft
// edge, and the picture is drawn to a device context.

#include <vector>

#include "platform/base/types/WinTypes.h"

class CBitmap;
class CDC;

class CScreen {
 public:
  CScreen() = default;
  virtual ~CScreen() = default;
  CScreen(const CScreen&) = delete;
  CScreen& operator=(const CScreen&) = delete;

  // A picture of width x height, its mask, and room to compare one band of
  // bandWidth x bandHeight. FALSE, with nothing kept, when memory runs out.
  BOOL Create(int width, int height, int bandWidth, int bandHeight);
  // The band rendered in the bitmap (selected out of any context) belongs
  // `offset` lines below the top of the picture. Without compare it is
  // copied into the picture; with compare every pixel equal to the
  // picture's gets mask 255 - opacity x 2.55 (opacity held to 0..100),
  // every other 0.
  BOOL Capture(CDC* dc, CBitmap* bitmap, BOOL compare, int opacity, int offset);
  // The picture drawn into the target rectangle (copied when the sizes
  // agree to within one pixel, stretched otherwise).
  int Draw(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, UINT usage, DWORD rop);
  // Blurs the mask with strength 0..99 (larger ones as 99; the inner, outer
  // or both edges by position 0, 1, 2) and fades the picture to white by
  // it; frees the mask.
  BOOL Soften(int strength, int position);

  // The packed bitmap: header, then bottom-up rows of 24 bits.
  const std::vector<BYTE>& Picture() const { return m_picture; }
  const std::vector<BYTE>& Mask() const { return m_mask; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

 private:
  BYTE* PictureRow(int storedRow) { return m_picture.data() + kHeaderBytes + storedRow * m_stride; }

  static constexpr std::size_t kHeaderBytes = 40;
  std::vector<BYTE> m_picture;
  std::vector<BYTE> m_mask;
  std::vector<BYTE> m_scratch;
  int m_width = 0;
  int m_height = 0;
  int m_stride = 0;
};
