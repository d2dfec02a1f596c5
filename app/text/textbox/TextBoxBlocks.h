#pragma once
// The fixed records of the text box part, as documents store them (little-
// endian, every byte kept, reserved ones included, so that a record goes
// back to a file as it came):
//   TEXTBOXLAYOUT   16 bytes  orientation, alignment, spacing
//   TEXTBOXGRAD    104 bytes  the gradation that fills the text
//   TEXTBOXSTYLE   136 bytes  one entry of the style table
//   TEXTBOXLINE     48 bytes  one entry of the line table
// In memory each is a struct whose fields sit at their stored offsets with
// no padding, so that two styles compare byte for byte as the style table
// requires.

#include <cstddef>

#include "app/drawlib/geometry/Geometry.h"
#include "platform/base/types/WinTypes.h"

struct TEXTBOXLAYOUT {
  static constexpr std::size_t kSize = 16;
  enum Orientation : LONG { kVertical = 0, kHorizontal = 1 };
  enum Alignment : LONG { kStart = 0, kCentre = 1, kEnd = 2, kJustified = 3 };
  // Where characters of different sizes sit across their line.
  enum CharacterAlignment : LONG { kFarSide = 0, kCentred = 1, kNearSide = 2 };

  LONG orientation;
  LONG alignment;
  LONG characterAlignment;
  SHORT charSpacing;  // percent of the mean advance of two neighbours
  SHORT lineSpacing;  // percent of the mean thickness of two neighbouring lines

  void Read(const BYTE* p);
  void Write(BYTE* p) const;
};

struct TEXTBOXGRAD {
  static constexpr std::size_t kSize = 104;
  static constexpr int kStops = 8;

  WORD on;
  BYTE reserved1[2];
  LONG shape;        // 0 linear, 1 to 3 the drawing context's other shapes
  double angle;      // degrees
  double centreX;    // percent of the text's bounding rectangle
  double centreY;
  LONG stopCount;
  LONG stopPos[kStops];
  COLORREF stopColor[kStops];
  BYTE reserved2[4];

  void Read(const BYTE* p);
  void Write(BYTE* p) const;
};

struct TEXTBOXSTYLE {
  static constexpr std::size_t kSize = 136;
  static constexpr int kFaceBytes = 32;
  enum SizeUnit : LONG { kTenthsOfPoint = 0, kTenthsOfMillimetre = 1, kLogicalUnits = 2 };
  enum ShapeMode : LONG { kNatural = 0, kWidthPercent = 1, kHeightPercent = 2, kWidthSize = 3 };
  enum Flags : WORD { kBold = 1, kItalic = 2, kUnderline = 4 };
  enum FillKind : LONG { kNoFill = 0, kSolid = 1, kHatched = 2 };
  // The range of sizes and width sizes the layout keeps to.
  static constexpr int kMinSize = 10;
  static constexpr int kMaxSize = 9990;

  CHAR face[kFaceBytes];
  LONG sizeUnit;
  WORD size;
  BYTE reserved1[2];
  LONG shapeMode;
  WORD widthPercent;
  WORD heightPercent;
  WORD widthSize;  // in the size unit, shape mode 3
  WORD flags;
  LONG slantMode;  // 1: italic characters lean by slantAngle, not by the font
  double slantAngle;
  LONG fillKind;
  LONG hatch;  // 0 horizontal .. 5 diagonal cross
  COLORREF fillColor;
  COLORREF hatchBackColor;
  DWORD fillExtra;  // stored and compared, not drawn
  WORD outlineOn;
  BYTE reserved2[2];
  DWORD outlineExtra;  // stored and compared, not drawn
  BYTE reserved3[4];
  WORD outlineWidth;  // tenths of a millimetre
  BYTE reserved4[2];
  COLORREF outlineColor;
  WORD shadowOn;
  SHORT shadowX;  // percent of the size
  SHORT shadowY;
  BYTE reserved5[2];
  LONG shadowFillKind;
  LONG shadowHatch;
  COLORREF shadowFillColor;
  COLORREF shadowHatchBackColor;
  DWORD shadowExtra;  // stored and compared, not drawn
  BYTE reserved6[4];

  void Read(const BYTE* p);
  void Write(BYTE* p) const;
  // All 136 bytes, the reserved ones and those after the face's terminator
  // included.
  bool SameAs(const TEXTBOXSTYLE& other) const;
};

struct TEXTBOXLINE {
  static constexpr std::size_t kSize = 48;
  // A line whose spacing was computed for it keeps it.
  static constexpr WORD kOwnSpacing = 5;

  double start;      // offset of the line along its direction
  double cross;      // position across, from the frame's top or right edge
  double thickness;  // the largest cross size of its characters
  double length;     // the end of its last character
  WORD first;        // index of its first character
  WORD count;        // its bytes, its line feed included
  WORD kind;
  BYTE reserved[2];
  double spacing;  // the character spacing it was laid out with

  void Read(const BYTE* p);
  void Write(BYTE* p) const;
};

// What a new text box is made from (CVwTextParts::InitFromTemplate); any
// pointer may be null.
struct TEXTBOXTEMPLATE {
  const DRECT* frame;
  const TEXTBOXLAYOUT* layout;
  const TEXTBOXGRAD* gradation;
  const TEXTBOXSTYLE* style;
};
