#pragma once
// The attribute records of line and figure parts: pen, arrow heads, fill
// with its gradation, and the figure's shape settings, with their archive
// forms. The records are plain data; colours are COLORREF (0xFFFFFFFF draws
// nothing), lengths logical units, angles degrees.
//
// Archive forms (little-endian, no version test in any of them):
//   FIG_PEN    16 bytes  DWORD style, double width, DWORD colour
//   FIG_ARROW  24 bytes  DWORD shape, DWORD position, DWORD angle,
//                        DWORD length kind, double length (no angle kind)
//   FIG_GRAD  100 bytes  DWORD shape, DWORD bitmap size, double angle,
//                        double offset x, double offset y, DWORD stop count,
//                        8 DWORD positions, 8 DWORD colours (all eight)
//   FIG_FILL  116 bytes  DWORD mode, DWORD hatch, DWORD face colour,
//                        DWORD back colour, FIG_GRAD
//   FIG_SHAPE  64 bytes  DPOINT roundness, DPOINT arc point 1 and 2,
//                        DWORD corner count, DWORD star flag, double ratio
//   four DWORDs 16 bytes

#include "app/drawlib/geometry/Geometry.h"
#include "platform/framework/archive/Archive.h"

struct FIG_PEN {
  int style;       // 0 no line, 1 solid, 2..5 dash patterns
  double width;    // 0 draws the thinnest line
  COLORREF color;

  bool operator==(const FIG_PEN&) const = default;
};

struct FIG_ARROW {
  int shape;       // 0 open, 1 filled triangle, 2 notched, 3 round dot
  int position;    // bit 1: head at the start; bit 2: head at the end
  int angleKind;   // 0..3: 15, 30, 45, 60 degrees; 4: the explicit angle
  int angle;       // explicit opening angle, 1..80 degrees
  int lengthKind;  // 0..2: one to three times the pen width (at least 5); 3: explicit
  double length;   // explicit head length
};

inline constexpr int kFigGradStops = 8;

struct FIG_GRAD {
  int shape;       // 0 linear, 1 radial, 2 square, 3 conical
  int dibSize;     // side of the gradation bitmap in pixels
  double angle;
  double offsetX;  // centre, percent of the frame's width
  double offsetY;  // centre, percent of the frame's height
  int stopCount;   // stops in use, 2..8
  int stopPos[kFigGradStops];         // percent, ascending
  COLORREF stopColor[kFigGradStops];

  bool operator==(const FIG_GRAD&) const = default;
};

struct FIG_FILL {
  int mode;        // 0 none, 1 solid, 2 hatch, 3 gradation, 4 image
  int hatch;
  COLORREF faceColor;
  COLORREF backColor;
  FIG_GRAD grad;

  bool operator==(const FIG_FILL&) const = default;
};

struct FIG_SHAPE {
  DPOINT roundness;   // percent of the width and height
  DPOINT arcPoint1;   // directions of length 1000 bounding arc figures
  DPOINT arcPoint2;
  int cornerCount;
  int isStar;
  double ratio;       // inner radius of a star, percent of the outer
};

// Sizes of the archive forms.
inline constexpr UINT kFigPenBytes = 16;
inline constexpr UINT kFigArrowBytes = 24;
inline constexpr UINT kFigGradBytes = 100;
inline constexpr UINT kFigFillBytes = 116;
inline constexpr UINT kFigShapeBytes = 64;
inline constexpr UINT kFourDwordsBytes = 16;
static_assert(kFigGradBytes == 4 + 4 + 8 + 8 + 8 + 4 + 4 * kFigGradStops * 2);
static_assert(kFigFillBytes == 4 * 4 + kFigGradBytes);
static_assert(kFigShapeBytes == 3 * sizeof(DPOINT) + 4 + 4 + 8);

CArchive& WriteFigPen(CArchive& ar, const FIG_PEN* pen);
CArchive& ReadFigPen(CArchive& ar, FIG_PEN* pen);
CArchive& WriteFigArrow(CArchive& ar, const FIG_ARROW* arrow);
// An angle outside 1..80 reads as 30; the angle kind follows from the angle
// (15, 30, 45, 60 give 0..3, anything else the explicit kind 4).
CArchive& ReadFigArrow(CArchive& ar, FIG_ARROW* arrow);
CArchive& WriteFigGrad(CArchive& ar, const FIG_GRAD* grad);
CArchive& ReadFigGrad(CArchive& ar, FIG_GRAD* grad);
CArchive& WriteFigFill(CArchive& ar, const FIG_FILL* fill);
CArchive& ReadFigFill(CArchive& ar, FIG_FILL* fill);
CArchive& WriteFigShape(CArchive& ar, const FIG_SHAPE* shape);
CArchive& ReadFigShape(CArchive& ar, FIG_SHAPE* shape);
CArchive& WriteFourDwords(CArchive& ar, const DWORD values[4]);
CArchive& ReadFourDwords(CArchive& ar, DWORD values[4]);

// The keys under which the settings keep the fields of the default records
// for new parts (section "Settings").
namespace FigSettingsKey {
inline constexpr const char* kSection = "Settings";
inline constexpr const char* kPenStyle = "FigPenStyle";
inline constexpr const char* kPenWidth = "FigPenWidth";
inline constexpr const char* kPenColor = "FigPenColor";
inline constexpr const char* kArrowShape = "FigArrowShape";
inline constexpr const char* kArrowPos = "FigArrowPos";
inline constexpr const char* kArrowAngleKind = "FigArrowAnglePos";
inline constexpr const char* kArrowAngle = "FigArrowAngle";
inline constexpr const char* kArrowLengthKind = "FigArrowLength";
inline constexpr const char* kArrowLength = "FigArrowLengthVal";
inline constexpr const char* kFillMode = "FigFillMode";
inline constexpr const char* kFillHatch = "FigFillHatch";
inline constexpr const char* kFillFaceColor = "FigFillFaceColor";
inline constexpr const char* kFillBackColor = "FigFillBackColor";
inline constexpr const char* kGradShape = "FigGradShape";
inline constexpr const char* kGradDibSize = "FigGradDibSize";
inline constexpr const char* kGradAngle = "FigGradAngle";
inline constexpr const char* kGradOffsetX = "FigGradOffsetX";
inline constexpr const char* kGradOffsetY = "FigGradOffsetY";
inline constexpr const char* kGradColorNum = "FigGradColorNum";
inline constexpr const char* kRoundnessX = "FigRoundnessX";
inline constexpr const char* kRoundnessY = "FigRoundnessY";
inline constexpr const char* kPolyNum = "FigPolyNum";
inline constexpr const char* kIsStar = "FigIsStar";
inline constexpr const char* kPolyRatio = "FigPolyRatio";
}  // namespace FigSettingsKey

// The keys of stop i (0..7) of the default gradation. The first stop
// colour's key is spelled with a lower-case t ("FigGradColortbl0"), as the
// settings have always had it.
CString FigGradStopPosKey(int i);
CString FigGradStopColorKey(int i);
