#pragma once
// IMAGE_ATTR, the 104-byte attribute block of a picture part (also the
// IMAGE_ADJUST block of the face background): frame line, transparent
// colours, cut-out, brightness, contrast, gamma, wash-out, blur, colorize and
// mosaic. Stored byte for byte in documents, little-endian; the picture
// sheets read and hand it back whole.
//
//   0 frame line on          32 cut-out shape (16)   64 brightness
//   4 frame line colour      34 reserved (16)        68 contrast
//   8 frame line width       36 cut-out width %      72 gamma (double)
//  12 transparent on         40 cut-out height %     80 wash-out on
//  16 4 transparent colours  44 offset x %           84 blur setting
//                            48 offset y %           88 colorize on
//                            52 reserved             92 colorize colour
//                            56 rotation (64; the    96 mosaic block size
//                               face background    100 reserved
//                               turns its picture)

#include <cstddef>

#include "platform/base/types/WinTypes.h"

struct IMAGE_ATTR {
  DWORD frameLine = 0;
  COLORREF frameColor = 0;
  DWORD frameWidth = 1;
  DWORD transparentOn = 0;
  COLORREF transparent[4] = {0xFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  SHORT cutOutShape = 5;
  SHORT reserved1 = 0;
  LONG cutOutWidth = 100;
  LONG cutOutHeight = 100;
  LONG cutOutOffsetX = 0;
  LONG cutOutOffsetY = 0;
  DWORD reserved2 = 0;
  double rotation = 0;  // degrees; the face background turns its picture by it
  LONG brightness = 0;
  LONG contrast = 0;
  double gamma = 1.0;
  DWORD washOut = 0;
  LONG blur = 0;
  DWORD colorize = 0;
  COLORREF colorizeColor = 0;
  LONG mosaic = 0;
  DWORD reserved4 = 0;

  static constexpr size_t kSize = 104;
  void Read(const BYTE* p);
  void Write(BYTE* p) const;
  // Shape 5 at 100 percent with no offset, and no rotation.
  void SetCutOutDefaults();
  // The adjustments that change the processed picture, compared.
  bool SameAdjustment(const IMAGE_ATTR& other) const;
  bool IsNeutral() const;
  // The strength of the Gaussian blur the blur setting asks for, in the
  // picture's own pixels; 0 for none.
  double BlurStrength() const;
};
static_assert(sizeof(IMAGE_ATTR) == IMAGE_ATTR::kSize);
static_assert(offsetof(IMAGE_ATTR, cutOutShape) == 32);
static_assert(offsetof(IMAGE_ATTR, rotation) == 56);
static_assert(offsetof(IMAGE_ATTR, gamma) == 72);
static_assert(offsetof(IMAGE_ATTR, mosaic) == 96);

class CArchive;
CArchive& operator<<(CArchive& ar, const IMAGE_ATTR& a);
CArchive& operator>>(CArchive& ar, IMAGE_ATTR& a);
