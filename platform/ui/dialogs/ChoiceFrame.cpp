/*
 * Lets a dialog's static control hold the keyboard and hands its key presses to a handler, with
 * two free functions that do the arithmetic such a handler needs. Take has to succeed first, as
 * the focus and tab-stop methods do nothing without a window. The frame draws nothing here: a
 * focus change only invalidates the dialog's area under it.
 */
#include "platform/ui/dialogs/ChoiceFrame.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CChoiceFrame, CWnd)
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

BOOL CChoiceFrame::Take(CWnd* dialog, UINT id, KeyHandler onKey) {
  if (dialog == nullptr || !SubclassDlgItem(id, dialog)) return FALSE;
  m_onKey = std::move(onKey);
  SetTabStop(true);
  return TRUE;
}

void CChoiceFrame::SetTabStop(bool on) {
  if (m_hWnd != nullptr) ModifyStyle(on ? 0 : WS_TABSTOP, on ? WS_TABSTOP : 0);
}

BOOL CChoiceFrame::HasKeyboard() const { return m_hWnd != nullptr && ::GetFocus() == m_hWnd; }

void CChoiceFrame::TakeKeyboard() {
  if (m_hWnd != nullptr && ::GetFocus() != m_hWnd) SetFocus();
}

// The arrows are the frame's; Enter, Escape and Tab the dialog's.
UINT CChoiceFrame::OnGetDlgCode() { return DLGC_WANTARROWS; }

void CChoiceFrame::OnKeyDown(UINT key, UINT, UINT) {
  if (m_onKey) m_onKey(key);
}

void CChoiceFrame::OnSetFocus(CWnd*) { Redraw(); }

void CChoiceFrame::OnKillFocus(CWnd*) { Redraw(); }

void CChoiceFrame::Redraw() {
  CWnd* dialog = GetParent();
  if (dialog == nullptr) return;
  // The rectangle arrives in screen coordinates, while InvalidateRect wants the dialog's client
  // coordinates.
  CRect area;
  GetWindowRect(&area);
  dialog->ScreenToClient(&area);
  dialog->InvalidateRect(&area, TRUE);
}

int ChoiceAfterKey(int current, int count, int columns, int pageRows, UINT key) {
  if (count <= 0) return -1;
  columns = std::max(1, columns);
  pageRows = std::max(1, pageRows);
  int next = 0;
  switch (key) {
    case VK_LEFT: next = current - 1; break;
    case VK_RIGHT: next = current + 1; break;
    case VK_UP: next = current - columns; break;
    case VK_DOWN: next = current + columns; break;
    case VK_PRIOR: next = current - columns * pageRows; break;
    case VK_NEXT: next = current + columns * pageRows; break;
    case VK_HOME: return 0;
    case VK_END: return count - 1;
    default: return -1;
  }
  // Tested after the switch, so an unrelated key answers -1 even when nothing is chosen yet.
  if (current < 0) return 0;
  // With 10 choices in 4 columns, Down from 7 gives 11, held to 9.
  return std::clamp(next, 0, count - 1);
}

int FirstRowShowing(int row, int first, int shown) {
  shown = std::max(1, shown);
  if (row < first) return row;
  // With 3 rows shown from row 2, row 5 lies just below the last one, so the first becomes 3.
  if (row >= first + shown) return row - shown + 1;
  return first;
}
