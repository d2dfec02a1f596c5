#pragma once
// The style of an art text: its text, font, pen and fill, the measured
// metrics of its characters, the preset path or envelope it is set in and
// the parameters of its 3D extrusion. Documents store it as a block of 660
// bytes (little-endian, doubles unaligned) inside the record of the layout
// engine that uses it; it is read and written field by field, and the
// reserved bytes are kept so that a block goes back to a file as it came.
//
//   offset  width  field
//        0      2  reserved
//        2      2  preset (path 0..9, envelope 0..30)
//        4      1  upright flag (path) / envelope orientation
//        5      1  reserved
//        6      4  3D on
//       10      3  3D side colour red, green, blue; 1 reserved
//       14     24  3D depth, tilt x, tilt y (doubles, degrees for the tilts)
//       38     32  face name, NUL-terminated
//       70      2  size, tenths of a point
//       72      1  style bits (1 bold, 2 italic, 4 underline); 1 reserved
//       74      8  pen kind, pen width, pen colour
//       82     12  fill kind, hatch, fill colour, hatch colour
//       94    104  gradation (FIG_GRAD and 4 bytes after it)
//      198      8  measured text width and height
//      206      4  byte length, character count
//      210     64  text, ANSI code page, NUL-terminated
//      274    128  measured advance per character (16-bit)
//      402    256  measured descent per character (32-bit)
//      658      2  horizontal flag, reserved

#include <cstddef>

#include "app/drawlib/parts/FigAttributes.h"
#include "platform/base/types/WinTypes.h"

struct ARTTEXTSTYLE {
  static constexpr std::size_t kSize = 660;
  static constexpr int kFaceBytes = 32;
  static constexpr int kTextBytes = 64;
  static constexpr int kMaxChars = 64;
  enum StyleBits : BYTE { kBold = 1, kItalic = 2, kUnderline = 4 };
  enum FillKind : WORD { kSolid = 1, kHatch = 2, kGradation = 3 };

  BYTE reserved0[2] = {};
  WORD preset = 0;
  BYTE upright = 0;
  BYTE reserved5 = 0;
  DWORD threeD = 0;
  BYTE sideRed = 0;
  BYTE sideGreen = 0;
  BYTE sideBlue = 0;
  BYTE reserved13 = 0;
  double depth = 0;
  double tiltX = 0;
  double tiltY = 0;
  CHAR face[kFaceBytes] = {};
  WORD size = 0;
  BYTE styleBits = 0;
  BYTE reserved73 = 0;
  WORD penKind = 0;
  WORD penWidth = 0;
  COLORREF penColor = 0;
  WORD fillKind = 0;
  WORD hatch = 0;
  COLORREF fillColor = 0;
  COLORREF hatchColor = 0;
  FIG_GRAD gradation{};
  BYTE gradationTail[4] = {};
  LONG textWidth = 0;
  LONG textHeight = 0;
  SHORT byteLength = 0;
  WORD charCount = 0;
  CHAR text[kTextBytes] = {};
  SHORT advances[kMaxChars] = {};
  LONG descents[kMaxChars] = {};
  BYTE horizontal = 1;
  BYTE reserved659 = 0;

  // Reads a stored block. A character count above 64 is taken as 64, and a
  // face or text field without its terminating NUL gets one at its last
  // byte, so that no reader runs past the fields.
  void Read(const BYTE* p);
  void Write(BYTE* p) const;
  bool IsThreeD() const { return threeD != 0; }
  bool IsHorizontal() const { return horizontal != 0; }
  // Sets the text (cut to 63 bytes) with its byte length and character
  // count in the ANSI code page.
  void SetText(LPCSTR value);
};
