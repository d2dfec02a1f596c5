// The editing view's message map and its commands with their update
// rules: deleting, undo and redo, selecting, the tools, flipping and
// rotating, the grid and the blur settings. Arranging, text styles,
// imports, guides and the clipboard are in the files beside this one.

#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/VwBezierParts.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/drawlib/parts/VwLineParts.h"
#include "app/drawlib/parts/VwPolyParts.h"
#include "app/editor/dialogs/GridDialog.h"
#include "app/editor/view/LbxView.h"
#include "app/editor/view/PartProperties.h"
#include "app/editor/frame/MainFrm.h"
#include "app/editor/dialogs/SetEffectDlg.h"
#include "app/res/resource.h"
#include "app/text/disclabel/RodurevTextParts.h"
#include "app/text/textbox/VwTextParts.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/ui/frames/CmdUI.h"
#include "platform/ui/window/Messages.h"

// Routes window messages and command ids to the view's handlers; a range entry sends every id from
// its first to its last to one handler, which tells them apart by the id. Update handlers decide
// whether a command is offered, mostly from the selection of m_pCurrent, and the command handlers
// then act on that selection. A command that changes parts saves the undo state first, invalidates
// a part before and after changing it, and marks the document modified at the end. m_pCurrent may
// be null, so handlers test it or go through helpers that do.
BEGIN_MESSAGE_MAP(CLbxView, CScrollView)
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_CAPTURECHANGED()
ON_WM_RBUTTONDOWN()
ON_WM_CONTEXTMENU()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_SETCURSOR()
ON_WM_TIMER()
ON_WM_SETFOCUS()
ON_COMMAND(ID_FILE_PRINT, &CLbxView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, &CLbxView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CLbxView::OnFilePrintPreview)
ON_COMMAND(ID_CANCEL_TOOL, &CLbxView::OnCancelTool)
ON_UPDATE_COMMAND_UI(ID_CANCEL_TOOL, &CLbxView::OnUpdateAlways)
ON_COMMAND(ID_EDIT_CLEAR_PARTS, &CLbxView::OnEditClear)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR_PARTS, &CLbxView::OnUpdateEditClear)
ON_COMMAND(ID_EDIT_UNDO, &CLbxView::OnEditUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, &CLbxView::OnUpdateEditUndo)
ON_COMMAND(ID_EDIT_REDO, &CLbxView::OnEditRedo)
ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, &CLbxView::OnUpdateEditRedo)
ON_COMMAND(ID_EDIT_SELECT_ALL_PARTS, &CLbxView::OnEditSelectAll)
ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL_PARTS, &CLbxView::OnUpdateEditSelectAll)
ON_COMMAND(ID_TOOL_SELECTION, &CLbxView::OnToolSelection)
ON_UPDATE_COMMAND_UI(ID_TOOL_SELECTION, &CLbxView::OnUpdateToolSelection)
ON_COMMAND_RANGE(ID_BRING_TO_FRONT, ID_SEND_TO_BACK, &CLbxView::OnOrder)
ON_UPDATE_COMMAND_UI_RANGE(ID_BRING_TO_FRONT, ID_SEND_TO_BACK, &CLbxView::OnUpdateOrder)
ON_COMMAND_RANGE(ID_FLIP_VERTICAL, ID_FLIP_HORIZONTAL, &CLbxView::OnFlip)
ON_UPDATE_COMMAND_UI_RANGE(ID_FLIP_VERTICAL, ID_FLIP_HORIZONTAL, &CLbxView::OnUpdateFlip)
ON_COMMAND_RANGE(ID_ROTATE_RIGHT, ID_ROTATE_LEFT, &CLbxView::OnRotate90)
ON_UPDATE_COMMAND_UI_RANGE(ID_ROTATE_RIGHT, ID_ROTATE_LEFT, &CLbxView::OnUpdateRotate90)
ON_COMMAND(ID_FREE_ROTATE, &CLbxView::OnFreeRotate)
ON_UPDATE_COMMAND_UI(ID_FREE_ROTATE, &CLbxView::OnUpdateFreeRotate)
ON_COMMAND(ID_UNDO_ROTATION, &CLbxView::OnUndoRotation)
ON_UPDATE_COMMAND_UI(ID_UNDO_ROTATION, &CLbxView::OnUpdateUndoRotation)
ON_COMMAND(ID_STANDARD_RATIO, &CLbxView::OnStandardRatio)
ON_UPDATE_COMMAND_UI(ID_STANDARD_RATIO, &CLbxView::OnUpdateStandardRatio)
ON_COMMAND_RANGE(ID_ALIGN_HORIZONTAL, ID_ALIGN_VERTICAL, &CLbxView::OnAlign)
ON_UPDATE_COMMAND_UI_RANGE(ID_ALIGN_HORIZONTAL, ID_ALIGN_VERTICAL, &CLbxView::OnUpdateAlign)
ON_COMMAND_RANGE(ID_DISTRIBUTE_HORIZONTAL, ID_DISTRIBUTE_VERTICAL, &CLbxView::OnDistribute)
ON_UPDATE_COMMAND_UI_RANGE(ID_DISTRIBUTE_HORIZONTAL, ID_DISTRIBUTE_VERTICAL, &CLbxView::OnUpdateDistribute)
ON_COMMAND_RANGE(ID_BOLD, ID_SHADOW, &CLbxView::OnTextStyle)
ON_UPDATE_COMMAND_UI_RANGE(ID_BOLD, ID_SHADOW, &CLbxView::OnUpdateTextStyle)
ON_COMMAND_RANGE(ID_ALIGN_LEFT, ID_ALIGN_JUSTIFY, &CLbxView::OnTextAlign)
ON_UPDATE_COMMAND_UI_RANGE(ID_ALIGN_LEFT, ID_ALIGN_JUSTIFY, &CLbxView::OnUpdateTextAlign)
ON_COMMAND_RANGE(ID_VERTICAL_TEXT, ID_HORIZONTAL_TEXT, &CLbxView::OnTextDirection)
ON_UPDATE_COMMAND_UI_RANGE(ID_VERTICAL_TEXT, ID_HORIZONTAL_TEXT, &CLbxView::OnUpdateTextDirection)
ON_COMMAND(ID_BLUR_SETTINGS, &CLbxView::OnBlurSettings)
ON_UPDATE_COMMAND_UI(ID_BLUR_SETTINGS, &CLbxView::OnUpdateBlurSettings)
ON_COMMAND(ID_IMPORT_BACKGROUND, &CLbxView::OnImportBackground)
ON_UPDATE_COMMAND_UI(ID_IMPORT_BACKGROUND, &CLbxView::OnUpdateAlways)
ON_COMMAND(ID_IMPORT_PICTURE, &CLbxView::OnImportPicture)
ON_UPDATE_COMMAND_UI(ID_IMPORT_PICTURE, &CLbxView::OnUpdateImportPicture)
ON_COMMAND(ID_IMPORT_TEXT, &CLbxView::OnImportText)
ON_UPDATE_COMMAND_UI(ID_IMPORT_TEXT, &CLbxView::OnUpdateImportText)
ON_COMMAND(ID_TWAIN_INPUT, &CLbxView::OnTwainInput)
ON_UPDATE_COMMAND_UI(ID_TWAIN_INPUT, &CLbxView::OnUpdateAlways)
ON_COMMAND_RANGE(ID_TOOL_FIRST, ID_TOOL_LAST, &CLbxView::OnGraphicsTool)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_FIRST, ID_TOOL_LAST, &CLbxView::OnUpdateGraphicsTool)
ON_COMMAND(ID_ENLARGE, &CLbxView::OnEnlarge)
ON_UPDATE_COMMAND_UI(ID_ENLARGE, &CLbxView::OnUpdateAlways)
ON_COMMAND(ID_REDUCE, &CLbxView::OnReduce)
ON_UPDATE_COMMAND_UI(ID_REDUCE, &CLbxView::OnUpdateAlways)
ON_COMMAND(ID_EDIT_TEXT, &CLbxView::OnEditText)
ON_UPDATE_COMMAND_UI(ID_EDIT_TEXT, &CLbxView::OnUpdateEditText)
ON_COMMAND(ID_PROPERTIES, &CLbxView::OnProperties)
ON_UPDATE_COMMAND_UI(ID_PROPERTIES, &CLbxView::OnUpdateProperties)
ON_COMMAND(ID_FIGURE_SETTINGS, &CLbxView::OnLineAndFill)
ON_UPDATE_COMMAND_UI(ID_FIGURE_SETTINGS, &CLbxView::OnUpdateLineAndFill)
ON_COMMAND(ID_GRID_SETTINGS, &CLbxView::OnGridSettings)
ON_UPDATE_COMMAND_UI(ID_GRID_SETTINGS, &CLbxView::OnUpdateAlways)
ON_COMMAND(ID_SNAP_TO_GRID, &CLbxView::OnSnapToGrid)
ON_UPDATE_COMMAND_UI(ID_SNAP_TO_GRID, &CLbxView::OnUpdateSnapToGrid)
ON_COMMAND(ID_DISPLAY_GRID, &CLbxView::OnDisplayGrid)
ON_UPDATE_COMMAND_UI(ID_DISPLAY_GRID, &CLbxView::OnUpdateDisplayGrid)
ON_COMMAND(ID_CLEAR_GUIDES, &CLbxView::OnClearGuides)
ON_UPDATE_COMMAND_UI(ID_CLEAR_GUIDES, &CLbxView::OnUpdateClearGuides)
ON_COMMAND(ID_SNAP_TO_GUIDES, &CLbxView::OnSnapToGuides)
ON_UPDATE_COMMAND_UI(ID_SNAP_TO_GUIDES, &CLbxView::OnUpdateSnapToGuides)
ON_COMMAND(ID_EDIT_COPY, &CLbxView::OnEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CLbxView::OnUpdateEditCopy)
ON_COMMAND(ID_EDIT_CUT, &CLbxView::OnEditCut)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CLbxView::OnUpdateEditCopy)
ON_COMMAND(ID_EDIT_PASTE, &CLbxView::OnEditPaste)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CLbxView::OnUpdateEditPaste)
END_MESSAGE_MAP()

namespace {

// Copies the selection into a vector, so a caller such as OnEditClear can remove parts while it
// loops without walking a list that may change under it. A null face gives an empty vector, which
// lets callers loop without a check of their own. The pointers are borrowed; the container keeps
// the parts.
std::vector<CVwParts*> Selected(const CVwPartsContainer* face) {
  std::vector<CVwParts*> parts;
  if (face == nullptr) return parts;
  const CPtrList& selection = face->GetSelection();
  for (POSITION pos = selection.GetHeadPosition(); pos != nullptr;) {
    // GetNext returns the element at pos and moves pos on, so the loop header has no step of its
    // own.
    parts.push_back(static_cast<CVwParts*>(selection.GetNext(pos)));
  }
  return parts;
}

// Null when the view has no window yet or its parent frame is of another class, so callers must
// test the result.
CMainFrame* FrameOf(const CWnd* view) {
  return view->m_hWnd != nullptr ? dynamic_cast<CMainFrame*>(view->GetParentFrame()) : nullptr;
}

void RefreshBars(const CWnd* view) {
  if (CMainFrame* frame = FrameOf(view)) frame->UpdateFontBar();
}

// Marks a button on the edit bar and starts no tool. Without a frame, or before the bar has its
// window, nothing happens.
void ShowEditBarTool(const CWnd* view, UINT id) {
  CMainFrame* frame = FrameOf(view);
  if (frame != nullptr && frame->m_wndEditBar.m_hWnd != nullptr) frame->m_wndEditBar.SelectTool(id);
}

}  // namespace

// A count of zero or more asks for more than n selected parts; a negative one asks for exactly
// one. With three parts selected, 0 gives TRUE and -1 gives FALSE. TRUE also proves that
// m_pCurrent is not null and the selection not empty, which the update handlers rely on before
// they call GetHead.
BOOL CLbxView::CheckSelectionCount(int n) {
  if (m_pCurrent == nullptr) return FALSE;
  const int count = static_cast<int>(m_pCurrent->GetSelection().GetCount());
  return n >= 0 ? count > n : count == 1;
}

// One locked part is enough for TRUE. An empty selection or a null face gives FALSE, so callers
// that need a selection must check that separately.
BOOL CLbxView::SelectionHasLocked() {
  for (CVwParts* part : Selected(m_pCurrent)) {
    if (part->IsLocked()) return TRUE;
  }
  return FALSE;
}

BOOL CLbxView::SelectionHasExcluded() {
  for (CVwParts* part : Selected(m_pCurrent)) {
    if (part->ExcludeFromRubberBand()) return TRUE;
  }
  return FALSE;
}

// TRUE when at least one unlocked part is a polygon, Bezier, line or figure part, or of a class
// derived from these. A locked line beside a text gives FALSE; add an unlocked polygon and it
// gives TRUE.
BOOL CLbxView::SelectionHasFigures() {
  for (CVwParts* part : Selected(m_pCurrent)) {
    if (part->IsLocked()) continue;
    if (part->IsKindOf(RUNTIME_CLASS(CVwPolyParts)) || part->IsKindOf(RUNTIME_CLASS(CVwBezierParts)) ||
        part->IsKindOf(RUNTIME_CLASS(CVwLineParts)) || part->IsKindOf(RUNTIME_CLASS(CVwFigParts))) {
      return TRUE;
    }
  }
  return FALSE;
}

void CLbxView::OnUpdateAlways(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }

// Changes what the edit bar shows and leaves the tool manager alone; switching the real tool goes
// through m_toolManager.SetTool.
void CLbxView::SetCurrentTool(UINT id) { ShowEditBarTool(this, id); }

// Works in two stages: while a part is edited in place, the command ends that editing and returns
// with the tool unchanged. Without such a part, the tool manager gets an Escape key press and
// decides what to cancel.
void CLbxView::OnCancelTool() {
  if (m_pCurrent == nullptr) return;
  if (CVwParts* part = m_pCurrent->GetInPlacePart()) {
    part->EndInPlaceEdit(m_pCurrent);
    // Ending the edit may already have cleared or replaced the container's in-place part, so it is
    // reset here if it still names this one. This comes before RemovePart, so that the container
    // does not go on pointing at a part it has removed.
    if (m_pCurrent->GetInPlacePart() == part) m_pCurrent->SetInPlacePart(nullptr);
    if (part->ShouldDiscard()) m_pCurrent->RemovePart(part, 1);
    return;
  }
  m_toolManager.OnKeyDown(m_pCurrent, VK_ESCAPE, 1, 0);
}

// Removes the unlocked parts of the selection as a single undo step. The bars and the views are
// refreshed at the end even when nothing was selected.
void CLbxView::OnEditClear() {
  if (m_pCurrent == nullptr) return;
  const std::vector<CVwParts*> parts = Selected(m_pCurrent);
  if (!parts.empty()) {
    // Must come before the first removal, or undo would bring back a state that already lacks
    // parts.
    m_event.SaveUndoState();
    BOOL changed = FALSE;
    for (CVwParts* part : parts) {
      if (part->IsLocked()) continue;
      // Handles, frame and repaint area are dealt with while the part is still on the face; after
      // RemovePart the pointer is not used again.
      m_event.DrawPartHandles(nullptr, part);
      DPOINT frame[4];
      part->GetDrawFrame(frame, 0);
      DRECT box{};
      // The frame is four points, so a turned part needs the upright rectangle around them. The
      // extra 5 on the sides takes in what is drawn just outside the frame.
      BoundingDRect(&box, frame, 4);
      InflateDRectXY(&box, 5, 5);
      m_event.InvalidateDRect(&box, TRUE);
      m_pCurrent->RemovePart(part, 1);
      changed = TRUE;
    }
    if (changed) SetDocumentModified();
  }
  RefreshBars(this);
  // A null sender means that no view is skipped, so this one is updated too.
  if (CLbxDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr, 3, nullptr);
}

// The selection test stands first because it also guards m_pCurrent in the next term. A single
// locked part disables the command, although OnEditClear itself would just pass over it.
void CLbxView::OnUpdateEditClear(CCmdUI* cmdUI) {
  cmdUI->Enable(CheckSelectionCount(0) && m_pCurrent->GetInPlacePart() == nullptr && !SelectionHasLocked());
}

// CanUndo is asked again here, so a call that did not pass the update handler is harmless with an
// empty history. An undo may touch parts outside the selection, hence the repaint of the whole
// view and the refresh of the font bar and selection text.
void CLbxView::OnEditUndo() {
  if (!m_event.CanUndo()) return;
  m_event.Undo();
  InvalidateView();
  RefreshBars(this);
  ShowSelectionText();
}

// Not offered while a part is being edited in place. A missing face does not disable it, since the
// history belongs to m_event and not to the face.
void CLbxView::OnUpdateEditUndo(CCmdUI* cmdUI) {
  cmdUI->Enable(m_event.CanUndo() && (m_pCurrent == nullptr || m_pCurrent->GetInPlacePart() == nullptr));
}

void CLbxView::OnEditRedo() {
  if (!m_event.CanRedo()) return;
  m_event.Redo();
  InvalidateView();
  RefreshBars(this);
  ShowSelectionText();
}

void CLbxView::OnUpdateEditRedo(CCmdUI* cmdUI) {
  cmdUI->Enable(m_event.CanRedo() && (m_pCurrent == nullptr || m_pCurrent->GetInPlacePart() == nullptr));
}

// Parts that the rubber band leaves out are deselected here when the face holds several parts. If
// such a part is the sole one on the face, it is selected after all, since nothing else could be
// meant.
void CLbxView::OnEditSelectAll() {
  if (m_pCurrent == nullptr) return;
  const CObList& parts = m_pCurrent->GetParts();
  const bool several = parts.GetCount() > 1;
  for (POSITION pos = parts.GetHeadPosition(); pos != nullptr;) {
    auto* part = static_cast<CVwParts*>(parts.GetNext(pos));
    const int changed =
        several && part->ExcludeFromRubberBand() ? m_pCurrent->Deselect(part) : m_pCurrent->Select(part, 0);
    // Handles are drawn just for parts whose state changed, as reported by Select or Deselect;
    // parts that were already selected keep theirs untouched.
    if (changed) m_event.DrawPartHandles(nullptr, part);
  }
  ShowSelectionText();
  RefreshBars(this);
}

// Compares counts: with 2 of 3 parts selected the command is offered, with 3 of 3 it is not. An
// empty face has nothing to select and disables it.
void CLbxView::OnUpdateEditSelectAll(CCmdUI* cmdUI) {
  cmdUI->Enable(m_pCurrent != nullptr && !m_pCurrent->GetParts().IsEmpty() &&
                m_pCurrent->GetSelection().GetCount() < m_pCurrent->GetParts().GetCount());
}

void CLbxView::OnToolSelection() { m_toolManager.SetTool(m_pCurrent, CVwTool::kSelect, nullptr, nullptr, nullptr); }

// The check mark follows the tool manager's current kind, so it stays right however the tool was
// changed. While a part is edited in place the selection tool does not count as active. The edit
// bar's button is latched separately, with the same value.
void CLbxView::OnUpdateToolSelection(CCmdUI* cmdUI) {
  cmdUI->Enable(TRUE);
  const bool on = m_toolManager.GetCurrentKind() == CVwTool::kSelect &&
                  (m_pCurrent == nullptr || m_pCurrent->GetInPlacePart() == nullptr);
  cmdUI->SetCheck(on ? 1 : 0);
  if (CMainFrame* frame = FrameOf(this); frame != nullptr && frame->m_wndEditBar.m_hWnd != nullptr) {
    frame->m_wndEditBar.SetButtonLatched(ID_TOOL_SELECTION, on);
  }
}

// Mirrors the first selected part and no other, which fits the update handler: it offers the
// command for exactly one part.
void CLbxView::OnFlip(UINT id) {
  if (m_pCurrent == nullptr || m_pCurrent->GetSelection().IsEmpty()) return;
  auto* part = static_cast<CVwParts*>(m_pCurrent->GetSelection().GetHead());
  // Tested before the undo state is saved, so a part that cannot be mirrored leaves no empty undo
  // step.
  if (!part->CanMirror()) return;
  m_event.SaveUndoState();
  // The first call covers the area the part leaves, the second the area it takes up after
  // mirroring. Dropping either would leave old drawing behind or the new one unpainted.
  part->Invalidate(&m_event, 1);
  part->Mirror(&m_event, id == ID_FLIP_VERTICAL ? 1 : 0);
  part->Invalidate(&m_event, 1);
  SetDocumentModified();
}

// The selection count is taken first because GetHead needs a face with a non-empty selection.
void CLbxView::OnUpdateFlip(CCmdUI* cmdUI) {
  const BOOL one = CheckSelectionCount(-1);
  cmdUI->Enable(one && static_cast<CVwParts*>(m_pCurrent->GetSelection().GetHead())->CanMirror() &&
                !SelectionHasLocked());
}

// Turns the selected parts, by -90 degrees for ID_ROTATE_RIGHT and by +90 otherwise. With a tool
// other than selecting or rotating active it returns before saving an undo state. The loop could
// handle several parts, though the update handler offers the command for one.
void CLbxView::OnRotate90(UINT id) {
  const int kind = m_toolManager.GetCurrentKind();
  if (m_pCurrent == nullptr || (kind != CVwTool::kSelect && kind != CVwTool::kRotate)) return;
  m_event.SaveUndoState();
  for (CVwParts* part : Selected(m_pCurrent)) {
    part->Invalidate(&m_event, 1);
    part->Rotate(id == ID_ROTATE_RIGHT ? -90.0 : 90.0, nullptr);
    part->Invalidate(&m_event, 1);
  }
  SetDocumentModified();
}

void CLbxView::OnUpdateRotate90(CCmdUI* cmdUI) { cmdUI->Enable(CheckSelectionCount(-1) && !SelectionHasLocked()); }

void CLbxView::OnFreeRotate() { m_toolManager.SetTool(m_pCurrent, CVwTool::kRotate, nullptr, nullptr, nullptr); }

// Asks more than the 90 degree turns do: parts that the rubber band leaves out cannot be rotated
// freely.
void CLbxView::OnUpdateFreeRotate(CCmdUI* cmdUI) {
  cmdUI->Enable(CheckSelectionCount(-1) && !SelectionHasLocked() && !SelectionHasExcluded());
}

// Sets the angle back to 0 however many turns led to it: a part standing at 180 returns in one go.
// It does not step back through the history but adds an undo step of its own.
void CLbxView::OnUndoRotation() {
  const int kind = m_toolManager.GetCurrentKind();
  if (m_pCurrent == nullptr || (kind != CVwTool::kSelect && kind != CVwTool::kRotate)) return;
  m_event.SaveUndoState();
  BOOL changed = FALSE;
  for (CVwParts* part : Selected(m_pCurrent)) {
    // Upright parts are skipped, so the document is not marked modified when nothing moved.
    if (part->GetAngle() == 0) continue;
    part->Invalidate(&m_event, 1);
    part->SetAngle(0);
    part->Invalidate(&m_event, 1);
    changed = TRUE;
  }
  if (changed) SetDocumentModified();
}

void CLbxView::OnUpdateUndoRotation(CCmdUI* cmdUI) {
  cmdUI->Enable(CheckSelectionCount(-1) &&
                static_cast<CVwParts*>(m_pCurrent->GetSelection().GetHead())->GetAngle() != 0 &&
                !SelectionHasLocked());
}

// Locked parts and parts without a standard ratio are passed over, and the document counts as
// modified once at least one part was restored.
void CLbxView::OnStandardRatio() {
  if (m_pCurrent == nullptr) return;
  m_event.SaveUndoState();
  BOOL changed = FALSE;
  for (CVwParts* part : Selected(m_pCurrent)) {
    if (part->IsLocked() || !part->HasStandardRatio()) continue;
    part->Invalidate(&m_event, 1);
    part->RestoreStandardRatio();
    part->Invalidate(&m_event, 1);
    changed = TRUE;
  }
  if (changed) SetDocumentModified();
}

// Stricter than the command: a single part without a standard ratio, or a locked one, disables it.
// Selected copes with a null face, so the loop needs no guard.
void CLbxView::OnUpdateStandardRatio(CCmdUI* cmdUI) {
  BOOL all = CheckSelectionCount(0) && !SelectionHasLocked();
  for (CVwParts* part : Selected(m_pCurrent)) all = all && part->HasStandardRatio();
  cmdUI->Enable(all);
}

// Fills the dialog from the face's blur and writes the values back after OK. The edit bar shows
// the blur button while the dialog is open and returns to the selection tool afterwards, on Cancel
// as well.
void CLbxView::OnBlurSettings() {
  if (m_pCurrent == nullptr) return;
  ShowEditBarTool(this, ID_BLUR_SETTINGS);
  CSetEffectDlg dialog(this);
  dialog.m_pDoc = GetDocument();
  dialog.m_pContainer = m_pCurrent;
  const FACE_BLUR& before = m_pCurrent->GetBlur();
  dialog.m_nTarget = static_cast<int>(before.target);
  dialog.m_nPosition = static_cast<int>(before.position);
  dialog.m_nStrength = static_cast<int>(before.strength);
  if (dialog.DoModal() == IDOK) {
    m_event.SaveUndoState();
    // Starts from a copy of the current settings, so fields of FACE_BLUR that the dialog does not
    // cover keep their values.
    FACE_BLUR blur = m_pCurrent->GetBlur();
    blur.target = static_cast<DWORD>(dialog.m_nTarget);
    blur.position = static_cast<DWORD>(dialog.m_nPosition);
    blur.strength = static_cast<DWORD>(dialog.m_nStrength);
    m_pCurrent->SetBlur(blur);
    SetDocumentModified();
    // Must follow SetBlur, since the cache would otherwise be renewed from the old settings, and
    // it comes before the view is invalidated.
    if (CLbxDoc* doc = GetDocument()) doc->RefreshBackgroundCache(m_pCurrent);
    InvalidateView();
  }
  ShowEditBarTool(this, ID_TOOL_SELECTION);
}

// Blur needs something to work on, so a face with neither parts nor a background disables it.
void CLbxView::OnUpdateBlurSettings(CCmdUI* cmdUI) {
  cmdUI->Enable(m_pCurrent != nullptr && (!m_pCurrent->GetParts().IsEmpty() || m_pCurrent->HasBackground()));
}

void CLbxView::OnEnlarge() { ZoomIn(nullptr); }

void CLbxView::OnReduce() { ZoomOut(nullptr); }

// Acts when exactly one part is selected and it is an unlocked text box; in other cases it
// silently does nothing.
void CLbxView::OnEditText() {
  // Editing a text box starts its in-place editing, as a double click on
  // it does.
  if (!CheckSelectionCount(-1)) return;
  auto* part = static_cast<CVwParts*>(m_pCurrent->GetSelection().GetHead());
  if (dynamic_cast<CVwTextParts*>(part) != nullptr && !part->IsLocked()) part->BeginInPlaceEdit(m_pCurrent, &m_event);
}

void CLbxView::OnUpdateEditText(CCmdUI* cmdUI) {
  const BOOL one = CheckSelectionCount(-1);
  cmdUI->Enable(one && !SelectionHasLocked() &&
                dynamic_cast<CVwTextParts*>(static_cast<CVwParts*>(m_pCurrent->GetSelection().GetHead())) != nullptr);
  // The caption is set at each update along with the state, whether or not the item is enabled.
  cmdUI->SetText(AfxLoadStringOr(IDS_EDIT_TEXT, "Edit Text"));
}

// The properties object is a temporary that lives for this one statement, so nothing may keep a
// pointer to it after the sheet closes.
void CLbxView::OnProperties() {
  if (m_pCurrent == nullptr || !CheckSelectionCount(-1)) return;
  CPartProperties(GetDocument(), m_pCurrent, &m_event, this).OnProperties();
  ShowSelectionText();
  // A text's sheet may have given it another face or size: the sub bar
  // shows what the text has now.
  RefreshBars(this);
}

void CLbxView::OnUpdateProperties(CCmdUI* cmdUI) { cmdUI->Enable(CheckSelectionCount(-1) && !SelectionHasLocked()); }

// Works without a selection too. While the rectangle or point tool is active, the part held by
// that tool is handed over as well, which is how the settings can reach a part the user has yet to
// draw.
void CLbxView::OnLineAndFill() {
  if (m_pCurrent == nullptr) return;
  CPartProperties properties(GetDocument(), m_pCurrent, &m_event, this);
  const int kind = m_toolManager.GetCurrentKind();
  if (kind == CVwTool::kRectangle || kind == CVwTool::kPoint) {
    properties.SetToolPart(m_toolManager.GetCurrentTool()->GetPart());
  }
  properties.OnLineAndFill();
}

// An empty selection passes, because SelectionHasLocked is FALSE for it.
void CLbxView::OnUpdateLineAndFill(CCmdUI* cmdUI) { cmdUI->Enable(m_pCurrent != nullptr && !SelectionHasLocked()); }

void CLbxView::OnGraphicsTool(UINT id) { StartGraphicsTool(id); }

// The rectangle tool serves several buttons, so the part it holds tells which one is active. With
// another kind of tool part stays null and no button is checked.
void CLbxView::OnUpdateGraphicsTool(CCmdUI* cmdUI) {
  cmdUI->Enable(TRUE);
  CVwParts* part = m_toolManager.GetCurrentKind() == CVwTool::kRectangle ? m_toolManager.GetCurrentTool()->GetPart()
                                                                          : nullptr;
  // A cast of null gives null, so this one test covers both a missing part and a part that is not
  // a figure.
  auto* figure = dynamic_cast<CVwFigParts*>(part);
  bool on = false;
  switch (cmdUI->m_nID) {
    case ID_TOOL_LINE:
      on = part != nullptr && part->IsKindOf(RUNTIME_CLASS(CVwLineParts));
      break;
    case ID_TOOL_CIRCLE:
      on = figure != nullptr && figure->GetShape() == 3;
      break;
    case ID_TOOL_RECTANGLE:
    case ID_TOOL_ROUNDED_RECTANGLE:
      // Shapes 0 and 1 both check both buttons, so the plain and the rounded rectangle show as
      // active together.
      on = figure != nullptr && (figure->GetShape() == 0 || figure->GetShape() == 1);
      break;
    default:
      break;
  }
  cmdUI->SetCheck(on ? 1 : 0);
}
