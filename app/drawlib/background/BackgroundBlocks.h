#pragma once
// The fill and frame blocks of the face background, stored byte for byte
// (little-endian, natural alignment).
//
// BG_FILL (112 bytes): WORD kind (0 solid, 1 hatch, 2 gradation, 3 picture),
// 2 unused, DWORD hatch style, colour, back colour, gradation kind, 4
// unused, double angle, centre x, centre y, WORD stop count, 9 WORD stop
// positions, 8 DWORD stop colours, DWORD tile, tile size (0 default, 1
// small, 2 smaller), alternate.
// BG_FRAME (104 bytes): DWORD width (0.1 mm), WORD kind, 2 unused, DWORD
// hatch style, colour, back colour, gradation kind, three doubles, WORD stop
// count, 9 WORD positions, 8 DWORD colours, 4 unused.

#include "platform/base/types/WinTypes.h"

class CArchive;

// The gradation and colours both blocks share, at the same relative layout.
struct BG_PAINT {
  WORD kind = 0;
  DWORD hatch = 0;
  COLORREF color = 0xFFFFFF;
  COLORREF backColor = 0;
  DWORD gradKind = 0;
  double angle = 0;
  double centreX = 0;
  double centreY = 0;
  WORD stopCount = 2;
  WORD stopPos[9] = {0, 100, 0, 0, 0, 0, 0, 0, 0};
  COLORREF stopColor[8] = {0xFFFFFF, 0, 0, 0, 0, 0, 0, 0};
};

struct BG_FILL {
  BG_PAINT paint;
  WORD unused1 = 0;
  DWORD unused2 = 0;
  DWORD tile = 0;
  DWORD tileSize = 0;
  DWORD alternate = 0;
  static constexpr size_t kSize = 112;
  void Read(const BYTE* p);
  void Write(BYTE* p) const;
};

struct BG_FRAME {
  DWORD width = 1;
  BG_PAINT paint;
  WORD unused1 = 0;
  DWORD unused2 = 0;
  static constexpr size_t kSize = 104;
  BG_FRAME();
  void Read(const BYTE* p);
  void Write(BYTE* p) const;
};

CArchive& operator<<(CArchive& ar, const BG_FILL& f);
CArchive& operator>>(CArchive& ar, BG_FILL& f);
CArchive& operator<<(CArchive& ar, const BG_FRAME& f);
CArchive& operator>>(CArchive& ar, BG_FRAME& f);
