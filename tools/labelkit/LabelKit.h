#pragma once
// What the tools that write label documents of their own (the test-print
// samples, the browser's templates) build them from: a document host that
// reports the document's messages on standard error, and the parts of a
// label in one call each.

#include <string>

#include "app/document/application/ToolDocumentHost.h"
#include "app/drawlib/geometry/Geometry.h"
#include "app/drawlib/parts/FigAttributes.h"
#include "app/drawlib/parts/VwParts.h"

class CVwFigParts;
class CVwLineParts;
class CRodurevTextParts;

// Reports each of the document's messages as "<program>: <text>" on
// standard error, and answers every question with no.
class ToolDocumentHost : public CToolDocumentHost {
 public:
  explicit ToolDocumentHost(std::string program) : m_program(std::move(program)) {}
  int MessageBox(LPCSTR text, UINT type) override;

 private:
  std::string m_program;
};

template <class Record>
void SetPartAttribute(CVwParts* part, int id, const Record& record) {
  part->SetAttribute(id, reinterpret_cast<INT_PTR>(&record), 0);
}

FIG_FILL SolidFill(COLORREF colour);
// A figure of the shape in the frame; a line colour of 0xFFFFFFFF draws no
// outline.
CVwFigParts* Figure(const DRECT& frame, int shape, const FIG_FILL& fill, COLORREF line, double width);
CVwLineParts* Line(DPOINT a, DPOINT b, COLORREF colour, double width);
// A straight Arial text centred on a point, its size in tenths of a point.
// Its frame reaches halfWidth each side, and halfHeight up and down (0: a
// little taller than the text; a tenth of a point is 0.03528 mm).
CRodurevTextParts* Text(const char* text, DPOINT centre, WORD size, COLORREF colour, double halfWidth = 450,
                        double halfHeight = 0);
