#pragma once
// The drawing context of the parts: a CFDC set up from a part's attribute
// records (pen, arrow heads, fill with its gradation, fill picture). It also
// gives the defaults of new parts' records, the style of drag outlines and
// the print-gamma correction of single colours.

#include "app/drawlib/dc/FDC.h"
#include "app/drawlib/parts/FigAttributes.h"

class CVwFDC : public CFDC {
 public:
  // Raises CResourceException for a null handle.
  explicit CVwFDC(HDC hdc);
  ~CVwFDC() override;

  // Copies the records into the context and validates them. A missing
  // record leaves nothing of its kind drawn; the arrow record counts only
  // with a pen, the fill image only with a fill. The fill image is the
  // packed bitmap of fill mode 4 (not owned).
  void SetAttributes(const FIG_PEN* pen, const FIG_ARROW* arrow, const FIG_FILL* fill, HGLOBAL fillImage);
  // Dotted white hairline, no heads, no fill: drag outlines drawn with the
  // exclusive-or pen.
  void SetTrackingStyle();
};

// Writes the defaults of new parts into each record given.
void InitFigAttributes(FIG_PEN* pen, FIG_ARROW* arrow, FIG_FILL* fill);
// The colour as the printer should get it under the application's print
// gamma; the fourth byte is cleared.
COLORREF ApplyPrintGamma(COLORREF color);
// The length of an arrow head for the pen: one, two or three times the pen
// width (at least 5), or the arrow's explicit length.
double ArrowHeadLength(const FIG_PEN& pen, const FIG_ARROW& arrow);
// The opening angle of an arrow head in degrees.
double ArrowHeadAngle(const FIG_ARROW& arrow);
