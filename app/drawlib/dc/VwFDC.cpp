/*
 * Fills the drawing members of CFDC from a part's pen, arrow and fill records, or from the fixed
 * tracking style. SetAttributes switches line, heads and fill off, copies the records it was given
 * and ends with ValidateAttributes, which needs the copied members in place. The free functions
 * work without a context.
 */
#include "app/drawlib/dc/VwFDC.h"

#include <algorithm>
#include <cmath>

#include "app/document/application/LbxApp.h"

namespace {

constexpr double kArrowAngles[4] = {15.0, 30.0, 45.0, 60.0};
constexpr int kArrowLengthExplicit = 3;
// The widest pen a part draws with, in its units (a metre): wider than any
// sheet, and still a whole number of device pixels after scaling. A stored
// width beyond it (or one that is not a number) is drawn at it.
constexpr double kWidestPen = 100000.0;

double DrawnPenWidth(double stored) {
  // The test is negated so that NaN, which fails every comparison, gives 0 just as zero and
  // negative widths do.
  if (!(stored > 0.0)) return 0.0;
  return std::min(stored, kWidestPen);
}

}  // namespace

CVwFDC::CVwFDC(HDC hdc) : CFDC(hdc) {}

CVwFDC::~CVwFDC() = default;

double ArrowHeadLength(const FIG_PEN& pen, const FIG_ARROW& arrow) {
  // With the floor of 5, a pen of width 2 and length kind 2 gives a head of 15; an explicit length
  // ignores the pen.
  const double b = std::max(pen.width, 5.0);
  switch (arrow.lengthKind) {
    case 0: return b;
    case 2: return 3.0 * b;
    case kArrowLengthExplicit: return arrow.length;
    default: return 2.0 * b;
  }
}

double ArrowHeadAngle(const FIG_ARROW& arrow) {
  if (arrow.angleKind >= 0 && arrow.angleKind < 4) return kArrowAngles[arrow.angleKind];
  return arrow.angle;
}

void CVwFDC::SetAttributes(const FIG_PEN* pen, const FIG_ARROW* arrow, const FIG_FILL* fill, HGLOBAL fillImage) {
  // Only these three are reset here; the other members keep the values of an earlier call until a
  // record replaces them.
  m_nLineKind = kLineNone;
  m_dwArrowPos = 0;
  m_nFillMode = kFillNone;
  if (pen != nullptr) {
    m_nLineKind = pen->style;
    m_dLineWidth = DrawnPenWidth(pen->width);
    m_crLine = pen->color;
    if (arrow != nullptr) {
      m_dwArrowPos = static_cast<DWORD>(arrow->position);
      m_nArrowShape = arrow->shape;
      m_dArrowAngle = ArrowHeadAngle(*arrow);
      m_dArrowLength = ArrowHeadLength(*pen, *arrow);
    }
  }
  if (fill != nullptr) {
    m_nFillMode = fill->mode;
    m_nHatch = fill->hatch;
    if (fill->mode == kFillSolid || fill->mode == kFillHatch) m_crFace = fill->faceColor;
    if (fill->mode == kFillHatch) m_crBack = fill->backColor;
    const FIG_GRAD& grad = fill->grad;
    m_nGradShape = grad.shape;
    m_nGradDibSize = grad.dibSize;
    m_dGradAngle = grad.angle;
    m_dGradOffsetX = grad.offsetX;
    m_dGradOffsetY = grad.offsetY;
    m_nStopCount = grad.stopCount;
    // At most kMaxStops stops are copied, whatever count the record claims.
    const int stops = std::min(grad.stopCount, kMaxStops);
    for (int i = 0; i < stops; ++i) {
      m_nStopPos[i] = grad.stopPos[i];
      m_crStop[i] = grad.stopColor[i];
    }
    if (fillImage != nullptr) m_hFillImage = fillImage;
  }
  ValidateAttributes();
}

void CVwFDC::SetTrackingStyle() {
  m_dLineWidth = 0.0;
  m_nLineKind = 2;
  // With all 24 colour bits set, an exclusive-or pen inverts what lies beneath, and a second pass
  // restores it.
  m_crLine = 0xFFFFFF;
  m_dwArrowPos = 0;
  m_nFillMode = kFillNone;
}

void InitFigAttributes(FIG_PEN* pen, FIG_ARROW* arrow, FIG_FILL* fill) {
  if (pen != nullptr) *pen = {1, 0.0, 0};
  if (arrow != nullptr) *arrow = {0, 0, 1, 30, 1, 15.0};
  if (fill != nullptr) {
    *fill = {};
    fill->backColor = 0xFFFFFF;
    fill->grad.dibSize = 256;
    fill->grad.stopCount = 2;
    fill->grad.stopPos[1] = 100;
    fill->grad.stopColor[1] = 0xFFFFFF;
  }
}

COLORREF ApplyPrintGamma(COLORREF color) {
  const double gamma = CLbxApp::GetCurrent()->m_dPrintGamma;
  auto corrected = [gamma](int c) {
    // The half makes the truncating cast round: with gamma 2, level 100 gives 160.19 and becomes
    // 160, while 0 and 255 stay as they are.
    return std::clamp(static_cast<int>(255.0 * std::pow(c / 255.0, 1.0 / gamma) + 0.5), 0, 255);
  };
  return RGB(corrected(GetRValue(color)), corrected(GetGValue(color)), corrected(GetBValue(color)));
}
