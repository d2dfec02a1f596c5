#include "app/editor/view/PartProperties.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "app/document/label/LbxDoc.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/VwBezierParts.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/drawlib/parts/VwLineParts.h"
#include "app/drawlib/parts/VwOLEParts.h"
#include "app/drawlib/parts/VwPolyParts.h"
#include "app/drawlib/parts/VwWmfParts.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/text/widetext/CDWTextParts.h"
#include "platform/ui/frames/PaintDC.h"
#include "platform/ui/frames/View.h"
#include "app/res/resource.h"
#include "app/sheets/picture/DibSheet.h"
#include "app/sheets/figure/FigureSheet.h"
#include "app/sheets/text/FontSheet.h"
#include "app/sheets/shared/PageSupport.h"
#include "app/sheets/shared/PositionPage.h"
#include "app/sheets/shared/SheetNumbers.h"

namespace {


bool IsLinePart(CVwParts* part) { return dynamic_cast<CVwLineParts*>(part) != nullptr; }
bool IsPointPart(CVwParts* part) {
  return dynamic_cast<CVwPolyParts*>(part) != nullptr || dynamic_cast<CVwBezierParts*>(part) != nullptr;
}
bool IsFigurePart(CVwParts* part) {
  return IsLinePart(part) || IsPointPart(part) || dynamic_cast<CVwFigParts*>(part) != nullptr;
}

CString Millimetres(double tenths) { return Formatted("%.1f", tenths / 10); }

// The fill picture the part keeps for fill mode 4, or null.
CVwImageItem* FillImageOf(CVwParts* part) {
  if (auto* points = dynamic_cast<CVwFigPointParts*>(part)) return points->FillImage().Get();
  if (auto* figure = dynamic_cast<CVwFigParts*>(part)) return figure->FillImage().Get();
  return nullptr;
}

// After OK a part that no longer fills with a picture lets its picture go.
void DropUnusedFillImage(CVwParts* part) {
  FIG_FILL fill{};
  if (part->GetAttribute(FigAttributeId::kFill, &fill, 0) == 0 || fill.mode == 4) return;
  if (auto* points = dynamic_cast<CVwFigPointParts*>(part)) points->SetFillImage(nullptr);
  if (auto* figure = dynamic_cast<CVwFigParts*>(part)) figure->SetFillImage(nullptr);
}

bool SameImageAttr(const IMAGE_ATTR& a, const IMAGE_ATTR& b) {
  BYTE x[IMAGE_ATTR::kSize];
  BYTE y[IMAGE_ATTR::kSize];
  a.Write(x);
  b.Write(y);
  return std::memcmp(x, y, sizeof x) == 0;
}

// What the position page showed as the sheet opened, with the exact values
// behind its rounded texts. A box counts as changed when its text says
// something else: X and Y when the text differs, the width, the height and
// the rotation when their whole tenths do (the part takes them in tenths).
// A box left as it was stands for the exact value it showed rounded, so
// that OK writes back only what the user changed.
struct Shown {
  CPartProperties::Geometry g;
  CString left, top;
  int width, height, rotation;

  Shown(const CPositionPage& page, const CPartProperties::Geometry& geometry)
      : g(geometry),
        left(page.leftText),
        top(page.topText),
        width(CPartProperties::Tenths(page.widthText)),
        height(CPartProperties::Tenths(page.heightText)),
        rotation(CPartProperties::Tenths(page.rotationText)) {}

  bool WidthTyped(const CPositionPage& page) const { return CPartProperties::Tenths(page.widthText) != width; }
  bool HeightTyped(const CPositionPage& page) const { return CPartProperties::Tenths(page.heightText) != height; }
  bool Sized(const CPositionPage& page) const { return WidthTyped(page) || HeightTyped(page); }
  bool Turned(const CPositionPage& page) const { return CPartProperties::Tenths(page.rotationText) != rotation; }
  bool Moved(const CPositionPage& page) const { return page.leftText != left || page.topText != top; }
  bool AnyChanged(const CPositionPage& page) const { return Sized(page) || Turned(page) || Moved(page); }

  // The frame's new width and height, and the box's new left and top, in
  // tenths.
  double Width(const CPositionPage& page) const {
    return WidthTyped(page) ? CPartProperties::Tenths(page.widthText) : g.frame.right - g.frame.left;
  }
  double Height(const CPositionPage& page) const {
    return HeightTyped(page) ? CPartProperties::Tenths(page.heightText) : g.frame.bottom - g.frame.top;
  }
  double Left(const CPositionPage& page) const {
    return page.leftText != left ? ReadNumber(page.leftText) * 10 : g.box.left;
  }
  double Top(const CPositionPage& page) const {
    return page.topText != top ? ReadNumber(page.topText) * 10 : g.box.top;
  }
};

}  // namespace

CPartProperties::CPartProperties(CLbxDoc* doc, CVwPartsContainer* container, CVwEventDefine* events, CWnd* parent)
    : m_pDoc(doc), m_pContainer(container), m_pEvents(events), m_pParent(parent) {}

int CPartProperties::Tenths(const CString& text) {
  // A hair toward the text's own sign, so that "2.3" is 23 tenths and not
  // the 22.999... its binary value gives.
  const double value = ReadNumber(text) * 10;
  return static_cast<int>(value + (value < 0 ? -1e-6 : 1e-6));
}

CPartProperties::Geometry CPartProperties::Measure(CVwParts* part, bool unturned) {
  Geometry g{};
  BoundingDRect(&g.frame, part->GetPointArray(), part->GetPointCount());
  g.centre = {(g.frame.left + g.frame.right) / 2, (g.frame.top + g.frame.bottom) / 2};
  g.angle = unturned ? 0 : part->GetAngle();
  DRectToCorners(g.frame.left, g.frame.top, g.frame.right, g.frame.bottom, g.turned);
  RotateDPoints(g.angle * std::numbers::pi / 180, g.centre.x, g.centre.y, g.turned, 4);
  BoundingDRect(&g.box, g.turned, 4);
  return g;
}

BOOL CPartProperties::OnProperties() {
  if (m_pContainer == nullptr) return FALSE;
  const CPtrList& selection = m_pContainer->GetSelection();
  if (selection.GetCount() != 1) return FALSE;
  auto* part = static_cast<CVwParts*>(selection.GetHead());
  if (part->IsLocked()) return FALSE;
  return ShowPartProperties(part);
}

BOOL CPartProperties::ShowPartProperties(CVwParts* part) {
  CPositionPage page;
  const Geometry g = Measure(part, IsLinePart(part));
  const int r0 = static_cast<int>(g.angle * 10);
  page.rotationText = Formatted("%.1f", ((3600 - r0) % 3600) / 10.0);
  page.widthText = Millimetres(g.frame.right - g.frame.left);
  page.heightText = Millimetres(g.frame.bottom - g.frame.top);
  page.leftText = Millimetres(g.box.left);
  page.topText = Millimetres(g.box.top);

  if (dynamic_cast<CVwImageParts*>(part) != nullptr) return EditPictureProperties(part, page);
  if (dynamic_cast<CVwWmfParts*>(part) != nullptr) return EditMetafileProperties(part, page);
  if (auto* narrow = dynamic_cast<CRodurevTextParts*>(part)) {
    // A narrow text (from an older document) is edited as the wide text
    // it becomes in its place.
    if (dynamic_cast<CCDWTextParts*>(part) == nullptr && m_pContainer != nullptr) {
      auto* wide = new CCDWTextParts(*narrow, 0, 0);
      if (m_pContainer->ReplacePart(part, wide) == 0) {
        delete wide;
        return FALSE;
      }
      part = wide;
    }
    if (dynamic_cast<CCDWTextParts*>(part) != nullptr) return EditTextProperties(part, page);
    return FALSE;
  }
  if (IsFigurePart(part)) return EditFigureProperties(part, page);
  return FALSE;
}

void CPartProperties::ResizeFrame(CVwParts* part, const Geometry& g, double angle, double width, double height) {
  DPOINT corners[4];
  DRectToCorners(g.frame.left, g.frame.top, g.frame.right + width - (g.frame.right - g.frame.left),
                 g.frame.bottom + height - (g.frame.bottom - g.frame.top), corners);
  DPOINT oldCorner = {g.frame.right, g.frame.bottom};
  if (angle != 0) {
    RotateDPoints(angle * std::numbers::pi / 180, g.centre.x, g.centre.y, corners, 4);
    oldCorner = g.turned[2];
  }
  DPOINT corner = corners[2];
  if (m_pEvents != nullptr) m_pEvents->ClampPointToPage(&corner);
  // A size the page's edge cuts down is not the one typed: say so.
  if (corner.x != corners[2].x || corner.y != corners[2].y) TellValueAdjusted();
  part->MovePoint(m_pEvents, 4, corner.x - oldCorner.x, corner.y - oldCorner.y);
}

void CPartProperties::ApplyRotation(CVwParts* part, const CString& rotationText) {
  const int r = Tenths(rotationText);
  // The remainder keeps the sign of a negative entry; SetAngle brings the
  // angle into [0, 360).
  part->SetAngle(((3600 - r) % 3600) / 10.0);
}

void CPartProperties::Finish(CVwParts* part) {
  part->Invalidate(m_pEvents, 0);
  if (m_pDoc != nullptr) m_pDoc->SetModifiedFlag(TRUE);
}

BOOL CPartProperties::EditPictureProperties(CVwParts* part, CPositionPage& page) {
  auto* picture = static_cast<CVwImageParts*>(part);
  CDibSheet sheet(IDS_PICTURE, 0, m_pParent);
  sheet.AddPage(&page);
  sheet.m_adjust = picture->GetImageAttr();
  sheet.m_pSource = picture->GetWorkingDib();
  const Shown shown(page, Measure(part));
  if (sheet.DoModal() != IDOK) return FALSE;
  // An OK that changed nothing writes nothing back: no undo step, and the
  // document is not marked modified.
  if (SameImageAttr(sheet.m_adjust, picture->GetImageAttr()) && !shown.AnyChanged(page)) return FALSE;

  if (m_pEvents != nullptr) m_pEvents->SaveUndoState();
  part->Invalidate(m_pEvents, 0);
  BYTE block[IMAGE_ATTR::kSize];
  sheet.m_adjust.Write(block);
  part->SetAttribute(CVwImageParts::kAttrImage, reinterpret_cast<INT_PTR>(block), 0);
  const bool sized = shown.Sized(page);
  const bool turned = shown.Turned(page);
  if (sized) ResizeFrame(part, shown.g, shown.g.angle, shown.Width(page), shown.Height(page));
  if (turned) ApplyRotation(part, page.rotationText);
  if (sized || turned || shown.Moved(page)) ApplyPartPosition(part, shown.Left(page), shown.Top(page));
  Finish(part);
  return TRUE;
}

BOOL CPartProperties::EditMetafileProperties(CVwParts* part, CPositionPage& page) {
  CPSheet sheet(IDS_METAFILE_PICTURE, m_pParent);
  page.rotationEnabled = FALSE;
  sheet.AddPage(&page);
  const Shown shown(page, Measure(part));
  if (sheet.DoModal() != IDOK || !shown.AnyChanged(page)) return FALSE;

  if (m_pEvents != nullptr) m_pEvents->SaveUndoState();
  part->Invalidate(m_pEvents, 0);
  const bool sized = shown.Sized(page);
  if (sized) ResizeFrame(part, shown.g, 0, shown.Width(page), shown.Height(page));
  if (sized || shown.Moved(page)) ApplyPartPosition(part, shown.Left(page), shown.Top(page));
  Finish(part);
  return TRUE;
}

BOOL CPartProperties::EditFigureProperties(CVwParts* part, CPositionPage& page) {
  const bool line = IsLinePart(part);
  if (line || IsPointPart(part)) page.rotationEnabled = FALSE;
  if (line) page.zeroSizeAllowed = TRUE;

  CFigAttrMerger merger;
  merger.Init(m_pEvents, m_pContainer);
  FIG_PEN pen{};
  FIG_ARROW arrow{};
  FIG_FILL fill{};
  FIG_SHAPE shape{};
  if (m_pDoc != nullptr) {
    pen = m_pDoc->defaults.parts.pen;
    arrow = m_pDoc->defaults.parts.arrow;
    fill = m_pDoc->defaults.parts.fill;
    shape = m_pDoc->defaults.parts.shape;
  } else {
    InitFigAttributes(&pen, &arrow, &fill);
  }
  int closed = -1;
  int arcKind = -1;
  const int kinds = merger.CollectCommon(&pen, &arrow, &fill, &shape, &closed, &arcKind);
  const UINT caption = kinds == CFigAttrMerger::kLine                                         ? IDS_STRAIGHT_LINE
                       : kinds == CFigAttrMerger::kRectangle || kinds == CFigAttrMerger::kRoundRect ? IDS_RECTANGLE
                       : kinds == CFigAttrMerger::kEllipse                                      ? IDS_CIRCLE
                                                                                                : IDS_POLYGON_SETTINGS;
  CFigureSheet sheet(caption, m_pParent);
  sheet.m_pen = pen;
  sheet.m_arrow = arrow;
  sheet.m_fill = fill;
  sheet.m_shape = shape;
  sheet.m_nKinds = kinds;
  sheet.m_nClosed = closed;
  sheet.m_nArcKind = arcKind;
  sheet.m_state = merger.GetState();
  sheet.m_pFillImage = FillImageOf(part);
  sheet.AddLinePage();
  if (kinds != CFigAttrMerger::kLine) sheet.AddPaintPage();
  sheet.AddPage(&page);
  const Shown shown(page, Measure(part, line));
  if (sheet.DoModal() != IDOK) return FALSE;
  // An OK that changed nothing writes nothing back (a picture the part no
  // longer fills with is let go all the same).
  if (sheet.m_pen == pen && sheet.m_fill == fill && !shown.AnyChanged(page)) {
    DropUnusedFillImage(part);
    return FALSE;
  }

  if (m_pEvents != nullptr) m_pEvents->SaveUndoState();
  part->Invalidate(m_pEvents, 0);
  merger.SetState(sheet.m_state);
  merger.ApplyToSelection(sheet.m_pen, sheet.m_arrow, sheet.m_fill, sheet.m_shape, sheet.m_nClosed,
                          sheet.m_nArcKind);
  DropUnusedFillImage(part);

  const Geometry& g = shown.g;
  const bool sized = shown.Sized(page);
  if (sized) {
    const double oldW = g.frame.right - g.frame.left;
    const double oldH = g.frame.bottom - g.frame.top;
    const double width = shown.Width(page);
    const double height = shown.Height(page);
    if (kinds == CFigAttrMerger::kLine && part->GetPointCount() == 2) {
      // The end lower on the page moves (the first on a level line), away
      // from the end that stays.
      const DPOINT* p = part->GetPointArray();
      const int moving = p[1].y > p[0].y ? 1 : 0;
      double dW = width - oldW;
      const double dH = height - oldH;
      if (p[moving].x < p[1 - moving].x) dW = -dW;
      part->MovePoint(m_pEvents, moving, dW, dH);
    } else if (IsPointPart(part)) {
      // An axis without extent cannot be stretched by a factor; it stays.
      const double sx = oldW != 0 ? width / oldW : 1;
      const double sy = oldH != 0 ? height / oldH : 1;
      part->Scale(m_pEvents, sx, sy, g.box.left, g.box.top);
    } else {
      ResizeFrame(part, g, g.angle, width, height);
    }
  }
  if (shown.Turned(page)) ApplyRotation(part, page.rotationText);
  if (sized || shown.Moved(page)) ApplyPartPosition(part, shown.Left(page), shown.Top(page));
  Finish(part);
  return TRUE;
}

BOOL CPartProperties::EditTextProperties(CVwParts* part, CPositionPage& page) {
  auto* text = static_cast<CCDWTextParts*>(part);
  page.sizeEditable = FALSE;
  page.positionEditable = !text->IsDiscCentred();
  CFontSheet sheet(IDS_TEXT_SETTINGS, m_pParent);
  sheet.LoadFromPart(*text);
  // The page follows the sheet's own flag: a text laid round the disc keeps
  // its place.
  static_assert(sizeof(sheet.autoArch) == sizeof(int));
  page.autoArch = reinterpret_cast<const int*>(&sheet.autoArch);
  sheet.AddPage(&page);
  const LONG horizontal = text->Format().horizontal;
  const Shown shown(page, Measure(part));
  // Cancel, and an OK that changed nothing: the sheet frees its copies of
  // the text's records.
  if (sheet.DoModal() != IDOK || (sheet.Holds(*text) && !shown.AnyChanged(page))) return FALSE;

  part->Invalidate(m_pEvents, 0);
  if (m_pEvents != nullptr) m_pEvents->SaveUndoState();
  sheet.StoreIntoPart(text);
  if (text->Format().horizontal != horizontal) text->SwapFrameAxes(0);
  const WORD mode = text->Layout().mode;
  if ((text->Format().autoSize != 0 && mode == TEXTLAYOUT::kStraight) || mode == TEXTLAYOUT::kArc) {
    // The text is measured on the view's own context, as it is drawn (the
    // screen's without a view).
    CClientDC dc(m_pParent);
    if (auto* view = dynamic_cast<CView*>(m_pParent)) view->OnPrepareDC(&dc);
    if (mode == TEXTLAYOUT::kArc) {
      // Lays the arc text out again, so that its band has the lines the
      // sheet gave it; the narrow part's extent would only read the last
      // layout, which a wide part never fills in.
      text->GetTextExtent(&dc, FALSE);
    } else {
      text->AutoSizeFrame(&dc);
    }
  }
  const bool turned = shown.Turned(page);
  if (turned) ApplyRotation(part, page.rotationText);
  const DRECT frame = Measure(part).frame;
  const DRECT& before = shown.g.frame;
  const bool resized = frame.right - frame.left != before.right - before.left ||
                       frame.bottom - frame.top != before.bottom - before.top;
  // A text laid round the disc places itself; another keeps its box where
  // it was unless something moved it.
  if (text->SetArcLayout(0) == 0 && (resized || turned || shown.Moved(page))) {
    ApplyPartPosition(part, shown.Left(page), shown.Top(page));
  }
  Finish(part);
  return TRUE;
}

void CPartProperties::ApplyPartPosition(CVwParts* part, double x, double y, const DRECT* box) {
  DRECT b{};
  if (box != nullptr) {
    b = *box;
  } else {
    const bool unturned = IsLinePart(part) || IsPointPart(part) || dynamic_cast<CVwOLEParts*>(part) != nullptr;
    b = Measure(part, unturned).box;
  }
  if (x == b.left && y == b.top) return;
  DPOINT offset{x - b.left, y - b.top};
  if (m_pEvents != nullptr) m_pEvents->ClampOffsetToPage(&offset, &b);
  part->Move(offset.x, offset.y);
}

BOOL CPartProperties::OnLineAndFill() {
  CFigureSheet sheet(IDS_POLYGON_SETTINGS, m_pParent);
  if (m_pDoc != nullptr) {
    sheet.m_pen = m_pDoc->defaults.parts.pen;
    sheet.m_arrow = m_pDoc->defaults.parts.arrow;
    sheet.m_fill = m_pDoc->defaults.parts.fill;
    sheet.m_shape = m_pDoc->defaults.parts.shape;
  } else {
    InitFigAttributes(&sheet.m_pen, &sheet.m_arrow, &sheet.m_fill);
  }
  CFigAttrMerger merger;
  merger.Init(m_pEvents, m_pContainer);
  bool figures = false;
  if (m_pContainer != nullptr) {
    for (POSITION pos = m_pContainer->GetSelection().GetHeadPosition(); pos != nullptr && !figures;) {
      auto* part = static_cast<CVwParts*>(m_pContainer->GetSelection().GetNext(pos));
      figures = !part->IsLocked() && IsFigurePart(part);
    }
  }
  if (figures) {
    sheet.m_nKinds = merger.CollectCommon(&sheet.m_pen, &sheet.m_arrow, &sheet.m_fill, &sheet.m_shape,
                                          &sheet.m_nClosed, &sheet.m_nArcKind);
    sheet.m_state = merger.GetState();
  }
  sheet.AddLinePage();
  if ((sheet.m_nKinds & CFigAttrMerger::kLine) == 0) sheet.AddPaintPage();
  const FIG_PEN pen = sheet.m_pen;
  const FIG_FILL fill = sheet.m_fill;
  if (sheet.DoModal() != IDOK) return FALSE;

  if (!figures) {
    // New figures take these; the document itself is not changed.
    if (m_pDoc != nullptr) {
      m_pDoc->defaults.parts.pen = sheet.m_pen;
      m_pDoc->defaults.parts.arrow = sheet.m_arrow;
      m_pDoc->defaults.parts.fill = sheet.m_fill;
      m_pDoc->defaults.parts.shape = sheet.m_shape;
      // The figure a drawing tool is about to make takes them at once.
      if (m_pToolPart != nullptr && IsFigurePart(m_pToolPart)) {
        GiveFigureDefaults(m_pToolPart, m_pDoc->defaults.parts);
      }
    }
    return FALSE;
  }
  // An OK that changed nothing writes nothing back.
  if (sheet.m_pen == pen && sheet.m_fill == fill) return FALSE;
  if (m_pEvents != nullptr) m_pEvents->SaveUndoState();
  merger.SetState(sheet.m_state);
  merger.ApplyToSelection(sheet.m_pen, sheet.m_arrow, sheet.m_fill, sheet.m_shape, sheet.m_nClosed, sheet.m_nArcKind);
  if (m_pDoc != nullptr) m_pDoc->SetModifiedFlag(TRUE);
  return TRUE;
}
