/*
 * Answers the drawing tools' callbacks for the editing view, which GetLbxView looks up afresh each
 * time and which may be absent. Positions and offsets go through the guides, then the grid, then
 * the page limits of the base class. Handle squares are painted by inversion, so the same call
 * draws and erases them and both calls must find the part in the same state. Undo works on whole
 * copies of the face: SaveUndoState stores one before a change, Undo and Redo write a stored copy
 * back through CopyFace, and Trim holds the lists to the view's depth.
 */
#include "app/editor/view/LbxEvent.h"

#include <algorithm>
#include <cmath>

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/dc/VwClientDC.h"
#include "app/drawlib/geometry/Geometry.h"
#include "app/drawlib/parts/VwBezierParts.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwGroupParts.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/drawlib/parts/VwWmfParts.h"
#include "app/editor/view/LbxView.h"
#include "app/editor/view/ViewCursors.h"
#include "app/res/resource.h"
#include "app/text/disclabel/RodurevTextParts.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/ui/window/Messages.h"

namespace {

// The handle colours are XORed with what lies beneath, so the screen shows a different colour from
// the one written here. A COLORREF is 0xBBGGRR: over white, 0x00FFFF leaves 0xFF0000, which is
// blue, 0xFF00FF leaves green and 0xFFFF00 leaves red.
constexpr COLORREF kHandleWhite = 0xFFFFFF;
constexpr COLORREF kHandleLocked = 0x808080;
constexpr COLORREF kHandleGroup = 0x00FFFF;
constexpr COLORREF kHandleRadius = 0xFF00FF;
constexpr COLORREF kHandleAutoArch = 0x00FFFF;
constexpr COLORREF kHandleArc = 0xFFFF00;
// The scroll step of auto-scroll, in pixels.
constexpr int kAutoScrollStep = 5;
// Logical units (0.1 mm) in a millimetre.
constexpr double kUnitsPerMillimetre = 10;
// What a new text laid round the disc keeps clear of the rim: 1 mm.
constexpr double kRimMargin = 10;


}  // namespace

CLbxEvent::CLbxEvent() = default;

CLbxEvent::~CLbxEvent() = default;

// Gives null when the sink has no view or its view is not a CLbxViewSurface; callers here test for
// that before they use the result.
CLbxView* CLbxEvent::GetLbxView() const {
  auto* surface = dynamic_cast<CLbxViewSurface*>(GetView());
  return surface != nullptr ? surface->GetLbxView() : nullptr;
}

CVwPartsContainer* CLbxEvent::CurrentFace() const {
  CLbxView* view = GetLbxView();
  return view != nullptr ? view->GetCurrentFace() : nullptr;
}

// Depends on the tool in use as well as on the part: with tools other than select and rotate the
// answer is FALSE. A null part asks about the tool alone, and metafile parts have no detail
// editing.
int CLbxEvent::IsDetailEditing(CVwParts* part) {
  CLbxView* view = GetLbxView();
  if (view == nullptr) return FALSE;
  const int kind = view->GetToolManager()->GetCurrentKind();
  if (kind != CVwTool::kSelect && kind != CVwTool::kRotate) return FALSE;
  return part == nullptr || !part->IsKindOf(RUNTIME_CLASS(CVwWmfParts));
}

DPOINT* CLbxEvent::GetHandleSize(DPOINT* out, CVwParts*) {
  *out = {4, 4};
  // The size is set in device units and then converted, so handles keep their size on the screen
  // at any zoom.
  SizeDPtoLP(out);
  return out;
}

void CLbxEvent::ClampPointToPage(DPOINT* point) {
  if (CLbxView* view = GetLbxView()) {
    // The grid is tried only when no guide took the point, so a guide near a grid line wins. The
    // page limit comes last because a snap may have moved the point off the page.
    if (!view->SnapPointToGuides(point)) view->SnapPointToGrid(point);
  }
  CLbxDrawSink::ClampPointToPage(point);
}

void CLbxEvent::ClampRectToPage(DRECT* margins, const DRECT* rect) { CLbxDrawSink::ClampRectToPage(margins, rect); }

void CLbxEvent::SnapOffset(DPOINT* offset, const DRECT* bounds, int mode) {
  // The key step is worked out first; the call below then reaches this class's own
  // ClampOffsetToPage, which lets guides and grid adjust the offset again before the page limits
  // it.
  if (CLbxView* view = GetLbxView()) view->SnapKeyStep(offset, *bounds, mode);
  ClampOffsetToPage(offset, bounds);
}

void CLbxEvent::ClampOffsetToPage(DPOINT* offset, const DRECT* bounds) {
  if (CLbxView* view = GetLbxView()) {
    // The snapping functions judge where the bounds would land, so they get the rectangle already
    // moved by the offset, and correct the offset itself.
    const DRECT moved{bounds->left + offset->x, bounds->top + offset->y, bounds->right + offset->x,
                      bounds->bottom + offset->y};
    if (!view->SnapOffsetToGuides(offset, moved)) view->SnapOffsetToGrid(offset, moved);
  }
  CLbxDrawSink::ClampOffsetToPage(offset, bounds);
}

void CLbxEvent::AutoScroll(CVwToolManager*, UINT, double x, double y) {
  CLbxView* view = GetLbxView();
  if (view == nullptr || view->m_hWnd == nullptr) return;
  DPOINT device{x, y};
  // The tools work in logical units, while the comparison with the window's edges needs device
  // pixels.
  PointLPtoDP(&device);
  CRect client;
  view->GetClientRect(&client);
  // Taking one pixel off each side makes the window's outermost pixels count as outside, so a drag
  // can still scroll when the window touches the screen's edge and the pointer cannot go farther.
  client.DeflateRect(1, 1);
  if (client.PtInRect(CPoint(TruncateToInt(device.x), TruncateToInt(device.y)))) {
    SetAutoScrollTimer(0);
    return;
  }
  const CPoint before = view->GetDeviceScrollPosition();
  if (device.x <= client.left) {
    // The new position travels in the high 16 bits of the message parameter. Without the lower
    // limit of 0, a position of 3 less the step of 5 would arrive as 65534 instead of -2.
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, std::max(0, before.x - kAutoScrollStep)), 0);
  } else if (device.x > client.right) {
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, before.x + kAutoScrollStep), 0);
  }
  if (device.y <= client.top) {
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, std::max(0, before.y - kAutoScrollStep)), 0);
  } else if (device.y > client.bottom) {
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, before.y + kAutoScrollStep), 0);
  }
  // Scrolling repaints the view here, which takes the drag's feedback
  // away: the repaint happens now, before the tool draws its new feedback,
  // so that the screen shows that feedback alone.
  if (view->GetDeviceScrollPosition() != before) view->UpdateWindow();
  // The timer stays on while the pointer is outside, since a pointer held still sends no mouse
  // messages to scroll by. The early return above turns it off once the pointer is back inside.
  SetAutoScrollTimer(1);
}

// Changes the radius of a new text's arc by moving its handle 8 along the line from the disc's
// centre. It reads the arc as already laid out, so InitLayout has to come first.
void CLbxEvent::PlaceNewArcOnDisc(CRodurevTextParts* text) {
  // Only a text whose circle stays on the disc centre, on a disc label.
  const CLbxApp* app = CLbxApp::GetCurrent();
  if (!text->ExcludeFromRubberBand() || app->m_nLabelKind != CLbxApp::kLabelDisc) return;
  // Laid round the disc by itself, the text's line is the half circle
  // whose diameter is the text's straight width: a long text falls off the
  // disc, a short one into its hole. Its line goes on the ring between the
  // hole and the rim instead: on the middle of the ring, or farther out
  // when the text needs a longer half circle, but never over the rim.
  TEXT_ARC_BAND band{};
  DPOINT bulge{};
  if (!text->GetArcBand(&band, 0)) return;
  text->GetArcHandlePoint(&bulge, 0);
  // The handle's distance from the centre is the present radius. The test below also turns away a
  // NaN, and it keeps the later division by this value from dividing by zero.
  const double now = std::hypot(bulge.x, bulge.y);
  if (!(now > 0)) return;
  // Half the band, with what outlines and shadows add across the line.
  const DRECT effects = text->GetEffectMargins(nullptr, 0);
  const double halfBand = (band.outerRadius - band.innerRadius) / 2 +
                          (text->IsHorizontal() ? std::max(effects.top, effects.bottom)
                                                : std::max(effects.left, effects.right));
  // Bore and outer size are diameters in millimetres, so a quarter of their sum is the mean of the
  // two radii. With 20 and 120 that is 35 mm, or 350 units, halfway between the hole's edge at 100
  // and the rim at 600.
  const double middle = (app->m_nBore + app->m_nExternal) / 4.0 * kUnitsPerMillimetre;
  const double outermost = app->m_nExternal / 2.0 * kUnitsPerMillimetre - halfBand - kRimMargin;
  // The text's straight width is the diameter it came with; a little more
  // than its length over pi holds it.
  const double needed = 2 * now / kPi + halfBand;
  // The middle of the ring is the lower limit. With middle 350 and outermost 560, a needed radius
  // of 348 becomes 350, 539 stays, and 667 becomes 560.
  const double radius = std::max(middle, std::min(needed, outermost));
  // MovePoint gets a displacement, not a target, hence the -1. Going from radius 800 to 560 makes
  // k = -0.3, and the handle moves back by three tenths of its distance in the same direction.
  const double k = radius / now - 1;
  text->MovePoint(this, 8, bulge.x * k, bulge.y * k);
}

int CLbxEvent::GetToolAfterCancel(CVwToolManager*) { return CVwTool::kSelect; }

// Finishes a part just created and names the next tool. The creating tool stays active only when
// the view's m_bContinueParts is set.
int CLbxEvent::GetToolAfterCreate(CVwToolManager* manager, CVwPartsContainer* container, CVwParts* part) {
  CLbxView* view = GetLbxView();
  const int continueParts = view != nullptr ? view->m_bContinueParts : 0;
  const auto prepareText = [&] {
    auto* text = dynamic_cast<CRodurevTextParts*>(part);
    if (text == nullptr) return;
    text->InitLayout(this);
    PlaceNewArcOnDisc(text);
  };
  switch (manager->GetCurrentKind()) {
    case CVwTool::kPoint:
      // While the point tool is placing, the part gets no text layout and the select tool follows
      // even when m_bContinueParts is set.
      if (manager->IsPlacing()) return CVwTool::kSelect;
      prepareText();
      return continueParts ? CVwTool::kPoint : CVwTool::kSelect;
    case CVwTool::kRectangle:
      prepareText();
      // In-place editing starts after prepareText, so that the editor opens on a text that already
      // has its layout and place.
      if (part != nullptr && part->HasInPlaceEditor()) part->BeginInPlaceEdit(container, this);
      return continueParts ? CVwTool::kRectangle : CVwTool::kSelect;
    default:
      return CVwTool::kSelect;
  }
}

void CLbxEvent::OnEditRequest(CVwPartsContainer*) {
  if (CLbxView* view = GetLbxView(); view != nullptr && view->m_hWnd != nullptr) {
    // Sent as a command so that it takes the same route as the menu item. SendMessage returns
    // after the command has been handled.
    view->SendMessage(WM_COMMAND, MAKEWPARAM(ID_PROPERTIES, 0), 0);
  }
}

int CLbxEvent::OnPreButtonDown(CVwToolManager*, CVwPartsContainer*, UINT, double, double) { return 0; }

// With a null dc it borrows one for the window and calls itself. To erase squares, call it again
// before the part's lock, layout, position, the zoom or the tool changes; otherwise the second
// pass covers other pixels or uses another colour, and marks stay behind.
void CLbxEvent::DrawPartHandles(CDC* dc, CVwParts* part) {
  if (part == nullptr) return;
  if (dc == nullptr) {
    if (GetView() == nullptr) return;
    CVwClientDC own(GetView());
    DrawPartHandles(own.Get(), part);
    return;
  }
  COLORREF colour = kHandleWhite;
  if (part->IsLocked()) {
    colour = kHandleLocked;
  } else if (part->IsKindOf(RUNTIME_CLASS(CVwGroupParts))) {
    colour = kHandleGroup;
  }
  auto* figure = dynamic_cast<CVwFigParts*>(part);
  auto* text = dynamic_cast<CRodurevTextParts*>(part);
  const bool showsAll = part->ShowsAllHandles(this) != 0;
  const int count = part->GetHandleCount(this);
  for (int i = 0; i < count; ++i) {
    // On a figure of shape 1, handle 8 sets the corner radius. It gets its own colour, and is left
    // out when the part is locked.
    if (figure != nullptr && showsAll && IsDetailEditing(part) && figure->GetShape() == 1 && i == 8) {
      if (part->IsLocked()) continue;
      colour = kHandleRadius;
    } else if (text != nullptr && showsAll) {
      const WORD mode = text->Layout().mode;
      // A locked text keeps the locked colour here, so an arc's handle 8 still shows, but in grey.
      if (i == 8 && !part->IsLocked() && mode != TEXTLAYOUT::kEnvelope) {
        colour = part->ExcludeFromRubberBand() ? kHandleAutoArch : kHandleArc;
      }
      if (mode == TEXTLAYOUT::kArc) {
        // An arc text shows three of its handles: 3, 7 and 8 when horizontal, 1, 5 and 8 when
        // vertical.
        const bool shown = text->IsHorizontal() ? (i == 3 || i == 7 || i == 8) : (i == 1 || i == 5 || i == 8);
        if (!shown) continue;
      } else if (i == 8 && (part->IsLocked() || text->IsMultiLine())) {
        continue;
      }
    }
    DRECT square{};
    GetHandleRect(&square, part, i);
    RECT r{};
    DRectToRect(square, &r);
    CBrush brush(colour);
    CBrush* old = dc->SelectObject(&brush);
    dc->PatBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, PATINVERT);
    // The old brush has to go back before the local one is destroyed at the end of the loop body,
    // as GDI does not delete an object that is still selected.
    dc->SelectObject(old);
  }
}

// Cases that set nothing leave the cursor as it was, for instance when a text or an image is drawn
// with the rectangle tool.
void CLbxEvent::SetToolCursor(CVwToolManager* manager, CVwPartsContainer*, UINT flags, double, double) {
  const CVwTool* tool = manager->GetCurrentTool();
  CVwParts* part = tool->GetPart();
  switch (manager->GetCurrentKind()) {
    case CVwTool::kSelect:
      if (part != nullptr) {
        switch (tool->GetState()) {
          case CVwTool::kDragging:
            SetViewCursor(kCursorCross);
            break;
          case CVwTool::kMoving:
            // Read from the flags at each call, so pressing or letting go of Ctrl during a move
            // switches the cursor.
            SetViewCursor((flags & MK_CONTROL) && AllowsCopyOnDrag() ? kCursorCopy : kCursorMove);
            break;
          case CVwTool::kRubberBand:
            SetViewCursor(kCursorArrow);
            break;
          default:
            break;
        }
      } else if (tool->GetState() == CVwTool::kIdle || tool->GetState() == CVwTool::kRubberBand) {
        SetViewCursor(kCursorArrow);
      }
      break;
    case CVwTool::kRectangle:
      if (part != nullptr && dynamic_cast<CRodurevTextParts*>(part) == nullptr &&
          !part->IsKindOf(RUNTIME_CLASS(CVwImageParts))) {
        SetViewCursor(kCursorCreate);
      }
      break;
    case CVwTool::kPoint:
      if (part != nullptr) SetViewCursor(manager->IsPlacing() ? kCursorSizeAll : kCursorCreate);
      break;
    case CVwTool::kRotate:
      if (part != nullptr) SetViewCursor(kCursorRotate);
      break;
    default:
      break;
  }
}

void CLbxEvent::SetHoverCursor(CVwToolManager* manager, CVwPartsContainer* container, UINT, double x, double y) {
  const int kind = manager->GetCurrentKind();
  // While a part is being edited in place, its handles are not tested and the arrow is shown.
  if ((kind == CVwTool::kSelect || kind == CVwTool::kRotate) && container != nullptr &&
      container->GetInPlacePart() == nullptr) {
    int handle = 0;
    CVwParts* part = container->HitTestSelectedHandles(x, y, &handle, this);
    if (part != nullptr) {
      if (kind == CVwTool::kRotate) {
        SetViewCursor(kCursorRotate);
      } else if (handle == 8 && part->IsKindOf(RUNTIME_CLASS(CVwRectParts)) &&
                 dynamic_cast<CRodurevTextParts*>(part) == nullptr) {
        SetViewCursor(kCursorRadius);
      } else {
        SetViewCursor(kCursorCross);
      }
      return;
    }
  }
  SetViewCursor(kCursorArrow);
}

// May be called repeatedly: m_nTimer is 0 when no timer runs, so a second start or stop does
// nothing. Without a window there is nothing to kill, and the stored id is just dropped.
void CLbxEvent::SetAutoScrollTimer(int on) {
  CLbxView* view = GetLbxView();
  if (view == nullptr || view->m_hWnd == nullptr) {
    m_nTimer = 0;
    return;
  }
  if (on) {
    if (m_nTimer == 0) m_nTimer = view->SetTimer(kAutoScrollTimer, kAutoScrollMs, nullptr);
  } else if (m_nTimer != 0) {
    view->KillTimer(m_nTimer);
    m_nTimer = 0;
  }
}

// The pointer returned here passes through the tool manager as void* and comes back to AppDragMove
// and AppDragEnd, which cast it to GuideDrag. It must therefore be nothing else.
void* CLbxEvent::BeginAppDrag(CVwToolManager*, CVwPartsContainer*, UINT, double x, double y) {
  CLbxView* view = GetLbxView();
  return view != nullptr ? view->BeginGuideDrag(DPOINT{x, y}) : nullptr;
}

void CLbxEvent::AppDragMove(CVwToolManager*, void* handle, UINT, double x, double y) {
  if (CLbxView* view = GetLbxView()) view->TrackGuideDrag(static_cast<CLbxView::GuideDrag*>(handle), DPOINT{x, y});
}

void CLbxEvent::AppDragEnd(CVwToolManager*, void* handle, UINT, double x, double y) {
  if (CLbxView* view = GetLbxView()) view->EndGuideDrag(static_cast<CLbxView::GuideDrag*>(handle), DPOINT{x, y});
}

// The two containers must differ, because the destination is emptied before the source is read.
void CLbxEvent::CopyFace(CVwPartsContainer* destination, const CVwPartsContainer* source) {
  destination->DeleteAll();
  destination->SetInPlacePart(nullptr);
  // Clones share the pictures of the parts they copy.
  const CObList& parts = source->GetParts();
  std::vector<std::pair<CVwParts*, CVwParts*>> clones;
  // Walked from the tail so that the clones end up in the same order as the originals.
  for (POSITION pos = parts.GetTailPosition(); pos != nullptr;) {
    auto* part = static_cast<CVwParts*>(parts.GetPrev(pos));
    CVwParts* clone = part->Clone(1);
    if (clone == nullptr) continue;
    destination->AddPart(clone);
    clones.emplace_back(part, clone);
  }
  // The selection keeps its order: its head was selected last.
  const CPtrList& selection = source->GetSelection();
  for (POSITION pos = selection.GetTailPosition(); pos != nullptr;) {
    auto* part = static_cast<CVwParts*>(selection.GetPrev(pos));
    // The selection points at the source's own parts, so each entry is translated to its clone
    // through the pairs. A part that could not be cloned has no pair and drops out.
    for (const auto& [original, clone] : clones) {
      if (original == part) destination->Select(clone, 0);
    }
  }
  if (CRODurevBackGround* background = source->GetBackground()) {
    destination->SetBackground(static_cast<CRODurevBackGround*>(background->Clone(1)));
  }
  destination->SetBlur(source->GetBlur());
  if (const CDIB* cached = source->GetCachedImage()) {
    auto copy = std::make_unique<CDIB>();
    if (copy->Copy(*cached)) destination->SetCachedImage(std::move(copy));
  } else {
    destination->SetCachedImage(nullptr);
  }
}

std::unique_ptr<CVwPartsContainer> CLbxEvent::CopyOfFace(const CVwPartsContainer* source) const {
  auto copy = std::make_unique<CVwPartsContainer>(source->GetOwner());
  CopyFace(copy.get(), source);
  return copy;
}

// Drops the oldest entries, which stand at the front. With depth 3 and 5 entries, the first 2 go.
// The depth counts as at least 1, so the copy just pushed survives.
void CLbxEvent::Trim(FaceList& list) const {
  CLbxView* view = GetLbxView();
  const size_t depth = static_cast<size_t>(std::max(1, view != nullptr ? view->m_nUndoDepth : 1));
  if (list.size() > depth) list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - depth));
}

// Call it before changing the face, since it copies the face as it stands. A new change makes the
// undone states unreachable, hence the cleared redo list.
void CLbxEvent::SaveUndoState() {
  CLbxView* view = GetLbxView();
  if (view != nullptr) view->SetDocumentModified();
  CVwPartsContainer* face = CurrentFace();
  if (face == nullptr) return;
  m_undo.push_back(CopyOfFace(face));
  Trim(m_undo);
  m_redo.clear();
}

void CLbxEvent::Undo() {
  CVwPartsContainer* face = CurrentFace();
  if (face == nullptr || m_undo.empty()) return;
  // The present face is stored for Redo before CopyFace overwrites it.
  m_redo.push_back(CopyOfFace(face));
  Trim(m_redo);
  CopyFace(face, m_undo.back().get());
  m_undo.pop_back();
  // The face is no longer what was last saved.
  if (CLbxView* view = GetLbxView()) view->SetDocumentModified();
}

void CLbxEvent::Redo() {
  CVwPartsContainer* face = CurrentFace();
  if (face == nullptr || m_redo.empty()) return;
  // The copy is needed because SaveUndoState clears m_redo and would destroy the face about to be
  // put back.
  std::unique_ptr<CVwPartsContainer> copy = CopyOfFace(m_redo.back().get());
  SaveUndoState();
  CopyFace(face, copy.get());
}

void CLbxEvent::ClearUndoRedo() {
  m_undo.clear();
  m_redo.clear();
}

// Stores copies of both lists and the modified flag, and leaves the live lists as they are.
void CLbxEvent::KeepUndoState() {
  m_savedUndo.clear();
  m_savedRedo.clear();
  m_bSavedModified = 0;
  for (const auto& face : m_undo) m_savedUndo.push_back(CopyOfFace(face.get()));
  for (const auto& face : m_redo) m_savedRedo.push_back(CopyOfFace(face.get()));
  CLbxView* view = GetLbxView();
  CLbxDoc* doc = view != nullptr ? view->GetDocument() : nullptr;
  m_bSavedModified = doc != nullptr && doc->IsModified() ? 1 : 0;
}

// Needs a KeepUndoState before it: without one, the lists come back empty and the modified flag is
// cleared. The flag returns to its kept value, whatever SaveUndoState set in between. The kept
// copies stay, so the same state can be restored again.
void CLbxEvent::RestoreUndoState() {
  m_undo.clear();
  m_redo.clear();
  for (const auto& face : m_savedUndo) m_undo.push_back(CopyOfFace(face.get()));
  for (const auto& face : m_savedRedo) m_redo.push_back(CopyOfFace(face.get()));
  CLbxView* view = GetLbxView();
  if (CLbxDoc* doc = view != nullptr ? view->GetDocument() : nullptr) doc->SetModifiedFlag(m_bSavedModified);
}
