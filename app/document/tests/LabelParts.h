#pragma once
// Parts to put on labels in the tests: figures and backgrounds of one
// colour, placed in label coordinates (tenths of a millimetre from the
// label's centre).

#include "app/drawlib/parts/FigAttributes.h"
#include "app/drawlib/geometry/Geometry.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"

inline CVwFigParts* MakeFigure(const DRECT& frame, COLORREF fillColour, int shape = CVwFigParts::kRectangle) {
  auto* figure = new CVwFigParts;
  figure->SetFrameDRect(&frame);
  figure->SetShape(shape);
  const FIG_PEN pen{0, 0.0, 0};
  FIG_FILL fill{};
  fill.mode = 1;
  fill.faceColor = fillColour;
  fill.grad.stopCount = 2;
  fill.grad.stopPos[1] = 100;
  figure->SetAttribute(FigAttributeId::kPen, reinterpret_cast<INT_PTR>(&pen), 0);
  figure->SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
  return figure;
}

// A background of one colour over the label rectangle.
inline CRODurevBackGround* MakeBackground(const DRECT& label, COLORREF colour) {
  auto* background = new CRODurevBackGround;
  background->m_fill.paint.kind = 0;
  background->m_fill.paint.color = colour;
  background->SetFrameRect(&label);
  return background;
}
