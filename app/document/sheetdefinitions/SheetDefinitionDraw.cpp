/*
 * Draws the small diagrams of a sheet that choosers show. PrepareDC maps the sheet into a device
 * rectangle with the logical origin at its centre, and DrawSheet and DrawLayout expect that
 * origin. The layout diagram draws the sheet's border around the centre, then moves the origin to
 * the sheet's corner so that record positions can be used directly. A turned sheet is drawn from a
 * rotated copy. Both diagrams run between SaveDC and RestoreDC, so the caller's origin and objects
 * come back.
 */
#include <algorithm>
#include <cmath>

#include "app/document/sheetdefinitions/SheetDefinition.h"
#include "platform/base/types/MulDiv.h"
#include "platform/gdi/devicecontext/DC.h"

namespace {

constexpr COLORREF kMarkColor = 0xFF6060;  // the blue of marked labels and of the disc diagram

// Cuts towards zero, so 2.9 gives 2 and -2.9 gives -2. The value must fit an int, as lengths that
// pass HasSheetLengths do.
int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

// The sheet's width and height as the diagrams scale them (tenths for
// definitions in inches).
double DiagramScale(LONG unit) { return unit == sheet_unit::kInch ? 10.0 : 1.0; }

// One label of the diagram: its own outline, margin, shape and decorations.
struct DiagramLabel {
  double x, y, w, h;
  DWORD margin;
  LONG shape;
  // Points into the visited record, so it is valid only while the sheet's record lists stay
  // unchanged.
  const std::vector<FORMDATA_DECO>* decorations;
  bool freeLayout;
};

// The visiting order is the label numbering behind the selected index and the marks: rows outside,
// columns inside. With two rows of three columns, index 4 is the second row's second label. A
// decoration-only sheet has no visits.
template <class Visit>
void ForEachLabel(const CSheetDefinition& sheet, Visit visit) {
  if (sheet.layoutKind == sheet_layout::kFixed) {
    for (const FORMDATA_FIXED& r : sheet.fixedRecords) {
      for (const double y : r.verticalPositions) {
        for (const double x : r.horizontalPositions) {
          visit(DiagramLabel{x, y, r.width, r.height, r.margin, r.shape, &r.decorations, false});
        }
      }
    }
  } else if (sheet.layoutKind == sheet_layout::kFree) {
    for (const FORMDATA_FREE& r : sheet.freeRecords) {
      visit(DiagramLabel{r.x, r.y, r.width, r.height, r.margin, r.shape, &r.decorations, true});
    }
  }
}

// Orders the corners, which a rotation may have swapped: left 30 and right 10 become left 10 and
// right 30.
DRECT Normalized(const FORMDATA_DECO& d) {
  return DRECT{std::min(d.left, d.right), std::min(d.top, d.bottom), std::max(d.left, d.right),
               std::max(d.top, d.bottom)};
}

}  // namespace

void CSheetDefinition::PrepareDC(CDC* dc, const RECT& area, const DPOINT* offset) const {
  const int W = Trunc(width);
  const int H = Trunc(height);
  // The order matters: extents count only in a scalable mode, and isotropic mapping needs the
  // window extent before the viewport extent to fit the scale correctly.
  dc->SetMapMode(MM_ISOTROPIC);
  if (unit == sheet_unit::kInch) {
    dc->SetWindowExt(10 * W, 10 * H);
  } else {
    dc->SetWindowExt(W, H);
  }
  dc->SetWindowOrg(0, 0);
  dc->SetViewportExt(area.right - area.left, area.bottom - area.top);
  dc->SetViewportOrg((area.left + area.right) / 2, (area.top + area.bottom) / 2);
  // Moving the window origin by the negated offset moves the picture by the offset itself: with x
  // = 20 the origin becomes -20, and logical 0 lands 20 logical units right of the centre.
  if (offset != nullptr) dc->OffsetWindowOrg(-Trunc(offset->x), -Trunc(offset->y));
}

// Shifts the origin by half the sheet: at a width of 2100, logical 1050 falls on the centre and
// logical 0 on the left edge. The caller needs the returned origin to undo the shift.
POINT CSheetDefinition::GetCenter(CDC* dc) const {
  const POINT previous = dc->GetWindowOrg();
  dc->OffsetWindowOrg(Trunc(width) / 2, Trunc(height) / 2);
  return previous;
}

void CSheetDefinition::DrawLabelShape(CDC* dc, const DRECT& rect, int code, CBrush* brush) {
  const int l = Trunc(rect.left);
  const int t = Trunc(rect.top);
  const int r = Trunc(rect.right);
  const int b = Trunc(rect.bottom);
  // A line has no interior, so it returns before a brush is selected and ignores the one passed
  // in.
  if (code == sheet_shape::kLine) {
    dc->MoveTo(l, t);
    dc->LineTo(r, b);
    return;
  }
  // The hollow brush leaves the interior untouched, so what was drawn beneath an unfilled outline
  // stays visible.
  CBrush* previous = brush != nullptr ? dc->SelectObject(brush)
                                      : static_cast<CBrush*>(dc->SelectStockObject(HOLLOW_BRUSH));
  if (code == sheet_shape::kDisc || code == sheet_shape::kEllipse) {
    dc->Ellipse(l, t, r, b);
  } else if (code == sheet_shape::kRoundedRect) {
    dc->RoundRect(l, t, r, b, (r - l) / 5, (b - t) / 5);
  } else {
    // A polygon runs through all four corners, whereas the GDI Rectangle call leaves out the right
    // and bottom edges.
    const POINT corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    dc->Polygon(corners, 4);
  }
  dc->SelectObject(previous);
}

void CSheetDefinition::DrawSheet(CDC* dc, const RECT& /*area*/) const {
  const int saved = dc->SaveDC();
  dc->SetBkMode(TRANSPARENT);
  const double scale = DiagramScale(unit);
  const int r = std::min(Trunc(width * scale), Trunc(height * scale)) / 2;
  CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
  CBrush ring(kMarkColor);
  CBrush hole(RGB(255, 255, 255));
  dc->SelectObject(&pen);
  dc->SelectObject(&ring);
  dc->Ellipse(-r, -r, r, r);
  // The inset is taken from the diameter on each side: a radius of 580 gives 1160 x 36 / 116 = 360
  // and leaves a hole of radius 220.
  const int inset = MulDiv(2 * r, 36, 116);
  dc->SelectObject(&hole);
  dc->Ellipse(-r + inset, -r + inset, r - inset, r - inset);
  // Takes the local pen and brushes out of the context before their destructors run.
  dc->RestoreDC(saved);
}

void CSheetDefinition::DrawLayout(CDC* dc, const RECT& /*area*/, BOOL asDefined, BOOL inward, BOOL direction,
                                  const int* selected, const std::vector<BYTE>* marks) const {
  if (asDefined) {
    DrawLayoutAsDefined(dc, inward, selected, marks);
    return;
  }
  // Rotation changes positions and sizes, so it works on a copy and this definition stays as it
  // is.
  CSheetDefinition turned(*this);
  turned.Rotate(direction);
  turned.DrawLayoutAsDefined(dc, FALSE, selected, marks);
}

void CSheetDefinition::DrawLayoutAsDefined(CDC* dc, BOOL inward, const int* selected,
                                           const std::vector<BYTE>* marks) const {
  const int saved = dc->SaveDC();
  const int oldBkMode = dc->SetBkMode(TRANSPARENT);

  const double scale = DiagramScale(unit);
  const double w = width * scale;
  const double h = height * scale;
  const int left = -Trunc(w / 2);
  const int top = -Trunc(h / 2);
  // Built from the left edge rather than from half the width, so an odd size keeps its full
  // length: 2101 runs from -1050 to 1051.
  const int right = left + Trunc(w);
  const int bottom = top + Trunc(h);
  dc->MoveTo(left, top);
  dc->LineTo(right, top);
  dc->LineTo(right, bottom);
  dc->LineTo(left, bottom);
  dc->LineTo(left, top);
  dc->OffsetWindowOrg(Trunc(w / 2), Trunc(h / 2));

  CPen decorationPen(PS_DOT, 0, RGB(0, 0, 0));
  CPen outlinePen(PS_DOT, 0, RGB(0, 0, 0));
  CPen selectedPen(PS_SOLID, 0, RGB(0, 0, 0));
  CBrush markBrush(kMarkColor);

  // A missing or too short list of marks means that the label is not marked.
  const auto marked = [&](int index) {
    return marks != nullptr && index >= 0 && index < static_cast<int>(marks->size()) &&
           (*marks)[static_cast<std::size_t>(index)] != 0;
  };

  if (layoutKind == sheet_layout::kFixed || layoutKind == sheet_layout::kFree) {
    int index = 0;
    ForEachLabel(*this, [&](const DiagramLabel& label) {
      const double m = label.margin / 100.0;
      CPen* callerPen = dc->SelectObject(&outlinePen);
      // Without a margin this dotted outline would coincide with the grown one below.
      if (label.margin != 0) {
        DrawLabelShape(dc, DRECT{label.x, label.y, label.x + label.w, label.y + label.h}, label.shape);
      }
      dc->SelectObject(selected != nullptr && *selected == index ? &selectedPen : callerPen);
      DrawLabelShape(dc, DRECT{label.x - m, label.y - m, label.x + label.w + m, label.y + label.h + m}, label.shape,
                     marked(index) ? &markBrush : nullptr);

      // Decorations are relative to their label, so the origin moves to the label's corner and is
      // put back from this saved value before the next label.
      const POINT origin = dc->GetWindowOrg();
      dc->OffsetWindowOrg(-Trunc(label.x), -Trunc(label.y));
      dc->SelectObject(&decorationPen);
      for (const FORMDATA_DECO& deco : *label.decorations) {
        const DRECT own = label.freeLayout ? Normalized(deco) : DRECT{deco.left, deco.top, deco.right, deco.bottom};
        DrawLabelShape(dc, own, deco.kind);
        // With no margin the second outline would fall exactly on the first.
        if (label.margin == 0) continue;
        const DRECT moved = inward ? DRECT{own.left + m, own.top + m, own.right - m, own.bottom - m}
                                   : DRECT{own.left - m, own.top + m, own.right + m, own.bottom - m};
        DrawLabelShape(dc, moved, deco.kind);
      }
      dc->SetWindowOrg(origin.x, origin.y);
      // Needed before the next label, which takes whatever pen is selected at its start as the
      // caller's.
      dc->SelectObject(callerPen);
      ++index;
    });
  } else {
    CPen* callerPen = dc->SelectObject(&decorationPen);
    for (const FORMDATA_DECO& deco : decoRecords) {
      // The whole sheet is label 0, so its mark fills every decoration; the selected index has no
      // effect here.
      DrawLabelShape(dc, DRECT{deco.left, deco.top, deco.right, deco.bottom}, deco.kind,
                     marked(0) ? &markBrush : nullptr);
    }
    dc->SelectObject(callerPen);
  }
  dc->SetBkMode(oldBkMode);
  dc->RestoreDC(saved);
}
