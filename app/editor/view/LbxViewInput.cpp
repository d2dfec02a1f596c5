// The editing view's mouse and keyboard: every position goes to the tool
// manager in logical units, with the program's own follow-ups around it
// (new texts and picture frames, the context menu, the wheel, auto-scroll).

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/editor/view/LbxView.h"
#include "app/editor/frame/MainFrm.h"
#include "app/res/resource.h"
#include "app/text/widetext/CDWTextParts.h"
#include "app/text/disclabel/RodurevTextParts.h"
#include "app/text/textbox/VwTextParts.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/system/registry/Registry.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/resources/AfxResource.h"
#include "platform/ui/frames/Menu.h"
#include "platform/ui/window/Messages.h"

namespace {

// Turns the view's mouse and key messages into logical positions and passes them to the tool
// manager. Most follow-up work hangs on the button release, where a new text opens its sheet, a
// new picture its chooser, and a frame that is too small is given up. m_bFinishingDrag stays set
// during the release, so that a dialog opened there does not count as a lost drag. Modifier keys
// and the auto-scroll timer post a mouse move of their own, which keeps a drag up to date while
// the pointer rests.
CMainFrame* FrameOf(const CWnd* view) {
  return view->m_hWnd != nullptr ? dynamic_cast<CMainFrame*>(view->GetParentFrame()) : nullptr;
}

// Sets a flag for the life of a scope, however the scope is left.
class FlagScope {
 public:
  // The old value is read before the flag is set, and the destructor restores that value, not
  // FALSE. A scope nested in another therefore leaves the flag TRUE for the outer one.
  explicit FlagScope(BOOL& flag) : m_flag(flag), m_was(flag) { flag = TRUE; }
  ~FlagScope() { m_flag = m_was; }
  // A copy would restore the flag a second time when it is destroyed.
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  BOOL& m_flag;
  BOOL m_was;
};

// A null part gives null, so callers can pass a part that may be missing without testing it first.
template <class T>
T* As(CVwParts* part) {
  return dynamic_cast<T*>(part);
}

}  // namespace

void CLbxView::OnLButtonDown(UINT flags, CPoint point) {
  const DPOINT logical = ToLogical(point);
  CVwTool* tool = m_toolManager.GetCurrentTool();
  if (m_pCurrent != nullptr && m_toolManager.GetCurrentKind() == CVwTool::kRectangle &&
      As<CVwTextParts>(tool->GetPart()) != nullptr) {
    // With the text-box tool a press on a text box edits that box instead
    // of making a new one.
    CVwParts* found = nullptr;
    const CObList& parts = m_pCurrent->GetParts();
    // The walk stops at the first text box in list order that the point hits.
    for (POSITION pos = parts.GetHeadPosition(); pos != nullptr && found == nullptr;) {
      auto* part = static_cast<CVwParts*>(parts.GetNext(pos));
      if (As<CVwTextParts>(part) != nullptr && part->HitTest(logical.x, logical.y, &m_event)) found = part;
    }
    if (found != nullptr) {
      CVwParts* edited = m_pCurrent->GetInPlacePart();
      if (edited != nullptr) {
        edited->EndInPlaceEdit(m_pCurrent);
        // Ending the edit may already have cleared or changed the in-place part, so it is reset
        // only if it is still this one.
        if (m_pCurrent->GetInPlacePart() == edited) m_pCurrent->SetInPlacePart(nullptr);
        // A box that should not be kept is removed after it has stopped being the in-place part,
        // so the face does not go on pointing to it.
        if (edited->ShouldDiscard()) m_pCurrent->RemovePart(edited, 1);
        m_surface.ActivateView();
      }
      // A press on another box starts editing it and ends here. A press on the box just edited
      // only closes it and goes on to the tool.
      if (found != edited) {
        found->BeginInPlaceEdit(m_pCurrent, &m_event);
        if (!m_bContinueParts) SetCapture();
        return;
      }
    }
  }
  m_toolManager.OnLButtonDown(m_pCurrent, flags, logical.x, logical.y);
  // A press that started in-place editing has returned before this and leaves the paste point
  // unchanged.
  m_ptPaste = logical;
  m_bPasteRestart = TRUE;
}

void CLbxView::OnMouseMove(UINT flags, CPoint point) {
  if (m_pCurrent == nullptr) return;
  // TrackPointer gets client pixels, while the tool gets logical units.
  TrackPointer(point.x, point.y);
  const DPOINT logical = ToLogical(point);
  m_toolManager.OnMouseMove(m_pCurrent, flags, logical.x, logical.y);
}

// Measures from the new part's first point to the release. A part without points is not judged and
// counts as large enough.
BOOL CLbxView::FrameTooSmall(CRodurevTextParts* text, CVwParts* part, DPOINT release) {
  CVwParts* created = text != nullptr ? static_cast<CVwParts*>(text) : part;
  if (created == nullptr || created->GetPointCount() == 0) return FALSE;
  const DPOINT first = created->GetPointArray()[0];
  const double width = std::fabs(release.x - first.x);
  const double height = std::fabs(release.y - first.y);
  DPOINT half{};
  m_event.GetHandleSize(&half, created);
  // Each side must be at least four times the handle size, and one short side is enough to refuse.
  // With a handle size of 5, a width of 19 is too small and 20 passes.
  return 4 * half.x > width || 4 * half.y > height;
}

// The order matters: the size is checked first, then a new text asks for its sheet before the tool
// sees the release, so that a cancel can still change how the release is taken. A new picture
// passes the release on itself, inside FinishNewPicture.
void CLbxView::OnLButtonUp(UINT flags, CPoint point) {
  const FlagScope finishing(m_bFinishingDrag);
  const DPOINT logical = ToLogical(point);
  CVwTool* tool = m_toolManager.GetCurrentTool();
  // The part being created is read before the release is passed on, since the release may change
  // the tool's state.
  CVwParts* inCreation = m_toolManager.GetCurrentKind() == CVwTool::kRectangle ? tool->GetPart() : nullptr;
  auto* newText = As<CRodurevTextParts>(inCreation);
  auto* newPicture = As<CVwImageParts>(inCreation);
  BOOL sheetAccepted = FALSE;
  BOOL sheetCancelled = FALSE;
  // A click without a drag skips the size check, the sheet and the chooser.
  if ((newText != nullptr || newPicture != nullptr) && !tool->IsUnmoved() &&
      FrameTooSmall(newText, newPicture, logical)) {
    AfxMessageBox(AfxLoadStringOr(IDS_BLOCK_TOO_SMALL, "The block size is too small."), MB_OK);
    // The drag's feedback goes before the release ends the creation.
    const DPOINT d{tool->GetLastPoint().x - tool->GetPressPoint().x, tool->GetLastPoint().y - tool->GetPressPoint().y};
    inCreation->DrawHandleFeedback(&m_event, tool->GetHandle(), d.x, d.y);
    // With the flag set, the release reaches the tool as a click without a drag.
    tool->SetUnmoved(TRUE);
    m_toolManager.OnLButtonUp(m_pCurrent, flags, logical.x, logical.y);
    return;
  }
  if (newText != nullptr && !tool->IsUnmoved()) {
    sheetAccepted = OpenTextSheet(newText);
    sheetCancelled = !sheetAccepted;
    if (sheetCancelled) tool->SetUnmoved(TRUE);
    InvalidateView();
  }
  if (newPicture != nullptr && !tool->IsUnmoved()) {
    FinishNewPicture(newPicture, logical);
  } else {
    m_toolManager.OnLButtonUp(m_pCurrent, flags, logical.x, logical.y);
    if (sheetCancelled && m_pCurrent != nullptr) {
      // The empty texts are gathered first and removed afterwards, because removing parts during
      // the walk could change the selection list being walked.
      std::vector<CVwParts*> empty;
      const CPtrList& selection = m_pCurrent->GetSelection();
      for (POSITION pos = selection.GetHeadPosition(); pos != nullptr;) {
        auto* text = As<CRodurevTextParts>(static_cast<CVwParts*>(selection.GetNext(pos)));
        if (text != nullptr && text->GetText().IsEmpty()) empty.push_back(text);
      }
      for (CVwParts* part : empty) m_pCurrent->RemovePart(part, 1);
      m_toolManager.OnRButtonDown(m_pCurrent, 0, 0, 0);
    }
  }
  ShowSelectionText();
  if (CMainFrame* frame = FrameOf(this)) frame->UpdateFontBar();
  // OpenTextSheet forced autoSize to 1 for the layout. The saved value returns only after the
  // release and the redraw request, and only when the new text is the single selected part.
  if (sheetAccepted && m_pCurrent != nullptr && m_pCurrent->GetSelection().GetCount() == 1) {
    auto* text = As<CRodurevTextParts>(static_cast<CVwParts*>(m_pCurrent->GetSelection().GetHead()));
    if (text != nullptr) {
      text->Invalidate(&m_event, 1);
      text->Format().autoSize = m_wSavedAutoSize;
    }
  }
}

void CLbxView::OnCaptureChanged(CWnd* window) {
  // A modal window disables the frame, which takes the mouse from a tool
  // in the middle of a drag (a double click's Properties dialog, a
  // message box): the button-up goes to that window, so the drag ends
  // here, its outlines taken off the screen. Neither a tool letting go
  // itself nor a dialog the release of a drag opens is that.
  if (window != this && !m_bFinishingDrag && !m_event.IsReleasingMouse()) m_toolManager.OnCaptureLost(m_pCurrent);
  CScrollView::OnCaptureChanged(window);
}

// With the select tool, a double click counts on a selected part, or on an unselected text box
// while something else is selected; that box then becomes the whole selection first. Elsewhere it
// is ignored.
void CLbxView::OnLButtonDblClk(UINT flags, CPoint point) {
  const DPOINT logical = ToLogical(point);
  if (m_toolManager.GetCurrentKind() != CVwTool::kSelect) {
    m_toolManager.OnLButtonDblClk(m_pCurrent, flags, logical.x, logical.y);
    return;
  }
  if (m_pCurrent == nullptr) return;
  CVwParts* hit = m_pCurrent->HitTestParts(logical.x, logical.y, &m_event);
  if (hit == nullptr) return;
  if (m_pCurrent->IsSelected(hit)) {
    m_toolManager.OnLButtonDblClk(m_pCurrent, flags, logical.x, logical.y);
    // When the double click opened a text box for editing and m_bContinueParts is set, the
    // text-box tool is armed with a fresh template.
    if (As<CVwTextParts>(m_pCurrent->GetInPlacePart()) != nullptr &&
        m_toolManager.GetCurrentKind() != CVwTool::kRectangle && m_bContinueParts) {
      m_toolManager.SetTool(m_pCurrent, CVwTool::kRectangle, new CVwTextParts, nullptr, nullptr);
    }
  } else if (!m_pCurrent->GetSelection().IsEmpty() && As<CVwTextParts>(hit) != nullptr) {
    DeselectAll();
    m_pCurrent->Select(hit, 0);
    m_event.DrawPartHandles(nullptr, hit);
    m_toolManager.OnLButtonDblClk(m_pCurrent, flags, logical.x, logical.y);
  }
}

// While a text box is being edited, a right press just ends the edit and goes back to the select
// tool.
void CLbxView::OnRButtonDown(UINT flags, CPoint point) {
  const DPOINT logical = ToLogical(point);
  if (m_pCurrent != nullptr && As<CVwTextParts>(m_pCurrent->GetInPlacePart()) != nullptr) {
    EndEditAndSelectTool();
    return;
  }
  m_toolManager.OnRButtonDown(m_pCurrent, flags, logical.x, logical.y);
  // The kind is read after the first right press, which may have changed the tool. A template
  // still held is deleted, and DropTemplate follows at once so that the second press does not meet
  // the deleted part.
  if (m_toolManager.GetCurrentKind() == CVwTool::kRectangle) {
    auto* rect = static_cast<CVwRectTool*>(m_toolManager.GetCurrentTool());
    if (rect->GetPart() != nullptr) {
      delete rect->GetPart();
      rect->DropTemplate();
    }
  }
  m_toolManager.OnRButtonDown(m_pCurrent, flags, logical.x, logical.y);
}

// Copies the resource popup's entries into a new menu and adds those that depend on the selection.
// If the resource does not load, the added entries still appear.
void CLbxView::BuildContextMenu(CMenu* menu) {
  CMenu resource;
  resource.Attach(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_VIEW_POPUP)));
  CMenu* popup = resource.GetSafeHmenu() != nullptr ? resource.GetSubMenu(0) : nullptr;
  menu->CreatePopupMenu();
  for (int i = 0; popup != nullptr && i < popup->GetMenuItemCount(); ++i) {
    // Longer labels are cut to 127 characters and the closing null.
    char label[128] = {};
    popup->GetMenuString(static_cast<UINT>(i), label, 128, MF_BYPOSITION);
    menu->AppendMenu(MF_STRING, popup->GetMenuItemID(i), label);
  }
  const int selected = m_pCurrent != nullptr ? static_cast<int>(m_pCurrent->GetSelection().GetCount()) : 0;
  // The stacking commands need at least one selected part; editing and properties need exactly
  // one. With two parts selected, only the stacking commands are added.
  if (selected > 0) {
    menu->AppendMenu(MF_SEPARATOR, 0, static_cast<LPCSTR>(nullptr));
    menu->AppendMenu(MF_STRING, ID_BRING_TO_FRONT, AfxLoadStringOr(IDS_BRING_TO_FRONT, "Bring to Front"));
    menu->AppendMenu(MF_STRING, ID_BRING_FORWARD, AfxLoadStringOr(IDS_BRING_FORWARD, "Bring Forward"));
    menu->AppendMenu(MF_STRING, ID_SEND_BACKWARD, AfxLoadStringOr(IDS_SEND_BACKWARD, "Send Backward"));
    menu->AppendMenu(MF_STRING, ID_SEND_TO_BACK, AfxLoadStringOr(IDS_SEND_TO_BACK, "Send to Back"));
  }
  if (selected == 1) {
    menu->AppendMenu(MF_SEPARATOR, 0, static_cast<LPCSTR>(nullptr));
    if (As<CVwTextParts>(static_cast<CVwParts*>(m_pCurrent->GetSelection().GetHead())) != nullptr) {
      menu->AppendMenu(MF_STRING, ID_EDIT_TEXT, AfxLoadStringOr(IDS_EDIT_TEXT, "Edit Text"));
    }
    menu->AppendMenu(MF_STRING, ID_PROPERTIES, AfxLoadStringOr(IDS_PROPERTIES, "Properties..."));
  }
}

void CLbxView::OnContextMenu(CWnd*, CPoint point) {
  if (CWnd::GetFocus() != this) return;
  // A cleared flag suppresses one menu and is set again here, so the next request shows it.
  if (!m_event.m_bContextMenu) {
    m_event.m_bContextMenu = 1;
    return;
  }
  // Editing ends before the menu is built, since a discarded box is removed from the face and may
  // change what the menu offers.
  if (m_pCurrent != nullptr && m_pCurrent->GetInPlacePart() != nullptr) {
    CVwParts* part = m_pCurrent->GetInPlacePart();
    part->EndInPlaceEdit(m_pCurrent);
    if (m_pCurrent->GetInPlacePart() == part) m_pCurrent->SetInPlacePart(nullptr);
    if (part->ShouldDiscard()) m_pCurrent->RemovePart(part, 1);
  }
  // Windows sends -1,-1 when the menu is asked for from the keyboard. The menu then opens 5 pixels
  // inside the client corner, converted to the screen coordinates TrackPopupMenu expects.
  if (point.x == -1 && point.y == -1) {
    CRect client;
    GetClientRect(&client);
    point = CPoint(client.left + 5, client.top + 5);
    ClientToScreen(&point);
  }
  CMenu menu;
  BuildContextMenu(&menu);
  // Climbs to the first window that is not a child, so the menu's commands go to the frame and not
  // to the view.
  CWnd* owner = this;
  while (owner->GetParent() != nullptr && (owner->GetStyle() & WS_CHILD)) owner = owner->GetParent();
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, owner);
}

int CLbxView::GetWheelScrollLines() {
  UINT lines = 3;
  if (!::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) lines = 3;
  return static_cast<int>(lines);
}

BOOL CLbxView::OnMouseWheel(UINT flags, short delta, CPoint point) {
  BOOL result = FALSE;
  // The framework's wheel scrolls vertically without Shift and does
  // nothing with it; Ctrl is not passed on.
  if (!(flags & MK_SHIFT)) result = CScrollView::OnMouseWheel(flags & MK_SHIFT, delta, point);
  // The division drops part notches: a delta of 240 gives 2, while 60 gives 0 and neither zooms
  // nor scrolls in the loops below.
  const int notches = delta / WHEEL_DELTA;
  if (flags & MK_CONTROL) {
    // One zoom step per notch, ending at the first step that is refused.
    for (int i = 0; i < std::abs(notches); ++i) {
      if (!(notches > 0 ? ZoomIn(nullptr) : ZoomOut(nullptr))) break;
    }
    return result;
  }
  const int bar = (flags & MK_SHIFT) ? SB_HORZ : SB_VERT;
  const bool up = notches >= 0;
  // The system's page-scroll setting arrives as -1 after the cast to int, so it counts as one line
  // per notch.
  const int lines = std::abs(GetWheelScrollLines());
  for (int n = 0; n < std::abs(notches); ++n) {
    for (int l = 0; l < lines; ++l) {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      GetScrollInfo(bar, &info, SIF_ALL);
      // The last position a scroll bar can reach. With nMax 999 and a page of 200 it is 999 - 200
      // + 1 = 800; a page larger than the range gives 0.
      const int limit = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
      // The position is read again before each line, so the wheel stops as soon as the end is
      // reached.
      if (up ? info.nPos <= info.nMin : info.nPos >= limit) return result;
      const UINT code = up ? SB_LINEUP : SB_LINEDOWN;
      if (bar == SB_HORZ) {
        OnHScroll(code, 0, nullptr);
      } else {
        OnVScroll(code, 0, nullptr);
      }
    }
  }
  return result;
}

void CLbxView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // A changed modifier can alter a running drag, so a move is posted to let the tool see the new
  // state without the pointer moving.
  if (key == static_cast<UINT>(VK_SHIFT) || key == static_cast<UINT>(VK_CONTROL)) RepostMouseMove(0);
  m_toolManager.OnKeyDown(m_pCurrent, key, repeat, flags);
  ShowSelectionText();
}

void CLbxView::OnKeyUp(UINT key, UINT, UINT) {
  if (key == static_cast<UINT>(VK_SHIFT) || key == static_cast<UINT>(VK_CONTROL)) RepostMouseMove(0);
}

// Inside the client area the cursor is left as it is. Elsewhere, such as over the scroll bars, the
// default handling gets the message with its parameters packed again.
BOOL CLbxView::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  CPoint cursor;
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  CRect client;
  GetClientRect(&client);
  if (client.PtInRect(cursor)) return FALSE;
  return CScrollView::DefWindowProc(WM_SETCURSOR, reinterpret_cast<WPARAM>(window != nullptr ? window->m_hWnd : nullptr),
                                    MAKELPARAM(hitTest, message)) != 0;
}

void CLbxView::OnTimer(UINT_PTR id) {
  // A tick still in the queue after the timer was stopped finds a zero id and is ignored.
  // Otherwise the posted move keeps a drag scrolling while the pointer rests.
  if (id == CLbxEvent::kAutoScrollTimer && m_event.GetAutoScrollTimer() != 0) RepostMouseMove(0);
}

void CLbxView::OnSetFocus(CWnd* old) {
  if (m_pCurrent != nullptr) {
    // Focus coming back to the view is passed on to an open in-place editor, so typing continues
    // there.
    if (CVwParts* part = m_pCurrent->GetInPlacePart()) part->FocusInPlaceEditor(m_pCurrent);
  }
  CScrollView::OnSetFocus(old);
}

void CLbxView::RepostMouseMove(UINT) {
  // A negative key state means the key is down, so nothing is posted unless the left button is
  // held.
  if (::GetKeyState(VK_LBUTTON) >= 0 || m_hWnd == nullptr) return;
  CPoint cursor;
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  WPARAM flags = MK_LBUTTON;
  if (::GetKeyState(VK_SHIFT) < 0) flags |= MK_SHIFT;
  if (::GetKeyState(VK_CONTROL) < 0) flags |= MK_CONTROL;
  // Posted and not called directly, so the move is handled after the current message is done, with
  // the modifiers as they are now.
  PostMessage(WM_MOUSEMOVE, flags, MAKELPARAM(cursor.x, cursor.y));
}
