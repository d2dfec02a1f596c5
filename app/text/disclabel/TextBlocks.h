#pragma once
// The blocks that describe a disc-label text part's style and layout, as the
// text sheet edits them and as documents store them byte for byte
// (little-endian):
//   TEXTFILL    104 bytes  a fill of the characters or of their shadow
//   TEXTSTYLE   280 bytes  face, size, style bits, proportions, text fill,
//                          shadow, outline (272 bytes up to version 1024)
//   TEXTLAYOUT  304 bytes  mode, envelope, arc side and arc centre
//   TEXTFORMAT   20 bytes  direction, alignment, spacing, auto-size
//                          (16 bytes in version 256)
// Reserved bytes are kept as read, so a block goes back to a file as it
// came. The last four bytes of a TEXTFILL are its image slot: in memory the
// image item of an image fill, so that a copy of the block carries it; in a
// file only whether an image item record follows (zero or non-zero).

#include <cstddef>

#include "app/text/arttext/HenkeiPrc.h"
#include "platform/base/types/WinTypes.h"

class CVwImageItem;

struct TEXTFILL {
  static constexpr std::size_t kSize = 104;
  static constexpr int kStops = 8;
  enum Kind : WORD { kSolid = 1, kHatch = 2, kGradation = 3, kImage = 4 };

  WORD kind = kSolid;
  BYTE reserved1[2] = {};
  DWORD hatch = 0;
  COLORREF faceColor = 0;
  COLORREF backColor = 0xFFFFFF;
  DWORD gradShape = 0;
  BYTE reserved2[4] = {};
  double gradAngle = 0;
  double centreX = 0;
  double centreY = 0;
  WORD stopCount = 2;
  WORD stopPos[kStops] = {0, 100};
  BYTE reserved3[2] = {};
  COLORREF stopColor[kStops] = {0, 0xFFFFFF};
  CVwImageItem* image = nullptr;

  // Reads the block; the image slot's stored value goes to *slot and the
  // image is left null.
  void Read(const BYTE* p, DWORD* slot);
  // Writes the block with the image slot non-zero exactly when an image is
  // held.
  void Write(BYTE* p) const;
};

struct TEXTSTYLE {
  static constexpr std::size_t kSize = 280;
  static constexpr std::size_t kOlderSize = 272;
  static constexpr int kFaceBytes = 32;
  enum StyleBits : WORD { kBold = 1, kItalic = 2, kUnderline = 4 };

  CHAR face[kFaceBytes] = {};
  WORD size = 0;         // tenths of a point
  WORD styleBits = 0;
  LONG proportion = 0;   // 0 natural, 1 condensed, 2 flattened
  WORD condensedRatio = 1000;  // per mille, height over width
  WORD flattenedRatio = 1000;  // per mille, width over height
  BYTE reserved1[4] = {};
  TEXTFILL fill;
  WORD shadowOn = 0;
  SHORT shadowX = 0;     // percent of the text height
  SHORT shadowY = 0;
  BYTE reserved2[2] = {};
  TEXTFILL shadowFill;
  WORD outlineOn = 0;
  WORD outlineKind = 0;  // 0..5: kind x 10 tenths of a mm; 6: the width below
  WORD outlineWidth = 0;
  BYTE reserved3[2] = {};
  COLORREF outlineColor = 0;
  BYTE reserved4[4] = {};

  // A face field without a terminating zero is used with one forced at its
  // last byte; the stored bytes of a valid block are kept as they are. The
  // image slots' stored values go to slots[0] (text) and slots[1] (shadow).
  void Read(const BYTE* p, DWORD slots[2]);
  void Write(BYTE* p) const;
  // The 272-byte block of documents up to version 1024: no proportion
  // fields (mode 0, ratios 75 and 75 after it) and an outline block 8 bytes
  // earlier.
  void ReadOlder(const BYTE* p, DWORD slots[2]);
  // The outline pen's width in tenths of a millimetre.
  int OutlineWidth() const { return outlineKind == 6 ? outlineWidth : outlineKind * 10; }
};

struct TEXTLAYOUT {
  static constexpr std::size_t kSize = 304;
  enum Mode : WORD { kStraight = 0, kArc = 1, kEnvelope = 2 };

  WORD mode = kStraight;
  BYTE reserved1[6] = {};
  ENVELOPE_BLOCK envelope{0xFFFF, 0, {}, 100};
  BYTE reserved2[4] = {};  // between the envelope's kind and its curves
  BYTE reserved3[6] = {};  // after the strength
  LONG arcSide = 0;        // 0 outside the circle, 1 inside
  BYTE reserved4[4] = {};
  double arcCentreX = 0;   // circle centre minus the frame's left-top
  double arcCentreY = 0;

  void Read(const BYTE* p);
  void Write(BYTE* p) const;
};

struct TEXTFORMAT {
  static constexpr std::size_t kSize = 20;
  static constexpr std::size_t kOlderSize = 16;
  enum Alignment : LONG { kStart = 0, kCentre = 1, kEnd = 2, kJustified = 3 };

  LONG horizontal = 1;  // 1 left to right, 0 top to bottom
  LONG alignment = kStart;
  SHORT charSpacing = 0;  // percent of the mean advance of neighbours
  SHORT lineSpacing = 0;  // percent of the line height
  WORD autoSize = 0;
  WORD reserved[3] = {};

  void Read(const BYTE* p);
  void Write(BYTE* p) const;
  // The 16-byte block of version 256: its last word is dropped.
  void ReadOlder(const BYTE* p);
};
