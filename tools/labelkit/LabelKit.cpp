/*
 * Each builder here makes one label part with new, sets its geometry and attributes, and returns
 * the raw pointer without keeping it, so the caller takes the part over. Pens and fills are
 * records built on the spot and handed to the part through SetPartAttribute. The document host
 * prints each message before its base class answers it.
 */
#include "tools/labelkit/LabelKit.h"

#include <cstdio>

#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/drawlib/parts/VwLineParts.h"
#include "app/text/disclabel/RodurevTextParts.h"

int ToolDocumentHost::MessageBox(LPCSTR text, UINT type) {
  std::fprintf(stderr, "%s: %s\n", m_program.c_str(), text);
  return CToolDocumentHost::MessageBox(text, type);
}

FIG_FILL SolidFill(COLORREF colour) {
  FIG_FILL fill{};
  fill.mode = 1;
  fill.faceColor = colour;
  // Only the second stop needs a position: the zeroed record already puts the first at 0.
  fill.grad.stopCount = 2;
  fill.grad.stopPos[1] = 100;
  return fill;
}

CVwFigParts* Figure(const DRECT& frame, int shape, const FIG_FILL& fill, COLORREF line, double width) {
  auto* figure = new CVwFigParts;
  figure->SetFrameDRect(&frame);
  figure->SetShape(shape);
  SetPartAttribute(figure, FigAttributeId::kPen,
                   FIG_PEN{line == 0xFFFFFFFF ? 0 : 1, width, line == 0xFFFFFFFF ? 0 : line});
  SetPartAttribute(figure, FigAttributeId::kFill, fill);
  return figure;
}

CVwLineParts* Line(DPOINT a, DPOINT b, COLORREF colour, double width) {
  auto* line = new CVwLineParts;
  line->AddPoint(a);
  // The end goes in as an offset from a: a line from (10, 20) to (50, 20) passes 40 and 0.
  line->MovePoint(nullptr, 1, b.x - a.x, b.y - a.y);
  SetPartAttribute(line, FigAttributeId::kPen, FIG_PEN{1, width, colour});
  return line;
}

CRodurevTextParts* Text(const char* text, DPOINT centre, WORD size, COLORREF colour, double halfWidth,
                        double halfHeight) {
  auto* part = new CRodurevTextParts;
  TEXTSTYLE& style = part->StyleInPlace();
  std::snprintf(style.face, sizeof style.face, "%s", "Arial");
  style.size = size;
  style.fill.kind = TEXTFILL::kSolid;
  style.fill.faceColor = colour;
  part->Format().alignment = TEXTFORMAT::kCentre;
  part->SetText(text);
  // Size 100 gives 100 * 0.3528 * 0.6 = 21.17, so the frame is 42.3 high, 1.2 times the text's
  // 35.28.
  if (halfHeight <= 0) halfHeight = size * 0.3528 * 0.6;
  const DRECT frame{centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth, centre.y + halfHeight};
  part->SetFrameDRect(&frame);
  return part;
}
