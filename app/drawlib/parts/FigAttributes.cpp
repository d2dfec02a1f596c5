/*
 * Stores the attribute records of figures in an archive, reads them back, and builds the settings
 * keys of the gradation stops. Each reader takes the fields in exactly the order its writer puts
 * them, with no version or length to go by, so a change on one side must be made on the other. A
 * fill ends with its gradation, through the gradation's own functions. Only the arrow reader
 * corrects a value or derives one.
 */
#include "app/drawlib/parts/FigAttributes.h"

#include "app/drawlib/geometry/GeometryArchive.h"

namespace {

// Stores an int as the DWORD with the same bits, and ReadInt casts it back: -1 goes out as
// 0xFFFFFFFF and returns as -1.
DWORD Dw(int v) { return static_cast<DWORD>(v); }

int ReadInt(CArchive& ar) {
  DWORD v = 0;
  ar >> v;
  return static_cast<int>(v);
}

DWORD ReadDword(CArchive& ar) {
  DWORD v = 0;
  ar >> v;
  return v;
}

int ArrowAngleKind(int angle) {
  switch (angle) {
    case 15: return 0;
    case 30: return 1;
    case 45: return 2;
    case 60: return 3;
    default: return 4;
  }
}

}  // namespace

CArchive& WriteFigPen(CArchive& ar, const FIG_PEN* pen) { return ar << Dw(pen->style) << pen->width << pen->color; }

CArchive& ReadFigPen(CArchive& ar, FIG_PEN* pen) {
  pen->style = ReadInt(ar);
  ar >> pen->width;
  pen->color = ReadDword(ar);
  return ar;
}

CArchive& WriteFigArrow(CArchive& ar, const FIG_ARROW* arrow) {
  return ar << Dw(arrow->shape) << Dw(arrow->position) << Dw(arrow->angle) << Dw(arrow->lengthKind) << arrow->length;
}

CArchive& ReadFigArrow(CArchive& ar, FIG_ARROW* arrow) {
  arrow->shape = ReadInt(ar);
  arrow->position = ReadInt(ar);
  arrow->angle = ReadInt(ar);
  arrow->lengthKind = ReadInt(ar);
  ar >> arrow->length;
  // The range is mended before the kind is derived: a stored 95 becomes 30 and so kind 1, not 4,
  // while 75 stays and gives kind 4.
  if (arrow->angle < 1 || arrow->angle > 80) arrow->angle = 30;
  arrow->angleKind = ArrowAngleKind(arrow->angle);
  return ar;
}

CArchive& WriteFigGrad(CArchive& ar, const FIG_GRAD* grad) {
  ar << Dw(grad->shape) << Dw(grad->dibSize) << grad->angle;
  WriteDPoint(ar, grad->offsetX, grad->offsetY);
  ar << Dw(grad->stopCount);
  // Both loops write all eight entries, whatever stopCount says, so the record is always 36 + 64 =
  // 100 bytes.
  for (int pos : grad->stopPos) ar << Dw(pos);
  for (COLORREF color : grad->stopColor) ar << color;
  return ar;
}

CArchive& ReadFigGrad(CArchive& ar, FIG_GRAD* grad) {
  grad->shape = ReadInt(ar);
  grad->dibSize = ReadInt(ar);
  ar >> grad->angle;
  DPOINT offset{};
  ReadDPoint(ar, &offset);
  grad->offsetX = offset.x;
  grad->offsetY = offset.y;
  grad->stopCount = ReadInt(ar);
  for (int& pos : grad->stopPos) pos = ReadInt(ar);
  for (COLORREF& color : grad->stopColor) color = ReadDword(ar);
  return ar;
}

CArchive& WriteFigFill(CArchive& ar, const FIG_FILL* fill) {
  ar << Dw(fill->mode) << Dw(fill->hatch) << fill->faceColor << fill->backColor;
  // Written in every fill mode, so a solid fill keeps its gradation and the record its length.
  return WriteFigGrad(ar, &fill->grad);
}

CArchive& ReadFigFill(CArchive& ar, FIG_FILL* fill) {
  fill->mode = ReadInt(ar);
  fill->hatch = ReadInt(ar);
  fill->faceColor = ReadDword(ar);
  fill->backColor = ReadDword(ar);
  return ReadFigGrad(ar, &fill->grad);
}

CArchive& WriteFigShape(CArchive& ar, const FIG_SHAPE* shape) {
  WriteDPoint(ar, shape->roundness.x, shape->roundness.y);
  WriteDPoint(ar, shape->arcPoint1.x, shape->arcPoint1.y);
  WriteDPoint(ar, shape->arcPoint2.x, shape->arcPoint2.y);
  return ar << Dw(shape->cornerCount) << Dw(shape->isStar) << shape->ratio;
}

CArchive& ReadFigShape(CArchive& ar, FIG_SHAPE* shape) {
  ReadDPoint(ar, &shape->roundness);
  ReadDPoint(ar, &shape->arcPoint1);
  ReadDPoint(ar, &shape->arcPoint2);
  shape->cornerCount = ReadInt(ar);
  shape->isStar = ReadInt(ar);
  ar >> shape->ratio;
  return ar;
}

CArchive& WriteFourDwords(CArchive& ar, const DWORD values[4]) {
  return ar << values[0] << values[1] << values[2] << values[3];
}

CArchive& ReadFourDwords(CArchive& ar, DWORD values[4]) { return ar >> values[0] >> values[1] >> values[2] >> values[3]; }

CString FigGradStopPosKey(int i) {
  CString key;
  key.Format("FigGradColorPos%d", i);
  return key;
}

CString FigGradStopColorKey(int i) {
  // The format below would give FigGradColorTbl0 for stop 0, a different spelling.
  if (i == 0) return CString("FigGradColortbl0");
  CString key;
  key.Format("FigGradColorTbl%d", i);
  return key;
}
