/*
 * Keeps two colour buttons and a pattern chooser in step with a text fill. Attach must come first,
 * as it binds the controls and stores the page's callback. Clicks and keys in the pattern box then
 * pass a cell to that callback, and the page decides whether it is taken. ButtonsFromFill and
 * Collect carry colours in opposite directions between the fill and the buttons.
 */
#include "app/sheets/palette/FillColorChoice.h"

#include "app/res/resource.h"
#include "app/sheets/palette/GradationPresetGrid.h"
#include "app/sheets/palette/PaletteDialog.h"
#include "platform/ui/frames/Wnd.h"

namespace {

// Index of the first stop at a position, -1 when there is none.
int StopAt(const TEXTFILL& fill, WORD position) {
  for (int i = 0; i < fill.stopCount && i < TEXTFILL::kStops; ++i) {
    if (fill.stopPos[i] == position) return i;
  }
  return -1;
}

}  // namespace

void CFillColorChoice::Attach(CWnd* page, const TEXTFILL& fill, PatternChoice choose) {
  m_start.SubclassDlgItem(IDC_START_COLOR, page);
  m_end.SubclassDlgItem(IDC_END_COLOR, page);
  // The key handler below calls m_choose without testing it, so the callback must not be empty.
  // The handler also captures this object, which must not move or go away while the box is in use.
  m_choose = std::move(choose);
  m_patternBox.Take(page, IDC_PATTERN_BOX,
                    [this](UINT key) { m_choose(PresetCellAfterKey(m_chooser.Selected(), key)); });
  CRect box;
  page->GetDlgItem(IDC_PATTERN_BOX)->GetWindowRect(&box);
  // The chooser is laid out in the page's client coordinates, the same ones that Click passes to
  // CellAt.
  page->ScreenToClient(&box);
  box.DeflateRect(1, 1);
  m_chooser.Reset();
  m_chooser.Match(fill);
  m_chooser.Layout(box);
}

void CFillColorChoice::Click(CPoint point) {
  if (m_choose && m_choose(m_chooser.CellAt(point))) m_patternBox.TakeKeyboard();
}

void CFillColorChoice::DrawPatterns(CDC* dc, const TEXTFILL& fill) const {
  m_chooser.Draw(dc, fill, m_start.m_color, m_end.m_color);
  if (m_patternBox.HasKeyboard()) DrawPresetFocus(dc, m_chooser.Box());
}

void CFillColorChoice::ButtonsFromFill(const TEXTFILL& fill, int kind) {
  if (kind == TEXTFILL::kSolid) {
    m_start.m_color = fill.faceColor;
    m_end.m_color = fill.backColor;
  } else if (kind == TEXTFILL::kGradation) {
    const int first = StopAt(fill, 0);
    const int last = StopAt(fill, 100);
    // A gradation without a stop at 0 or at 100 leaves that button's colour as it was.
    if (first >= 0) m_start.m_color = fill.stopColor[first];
    if (last >= 0) m_end.m_color = fill.stopColor[last];
  }
  // The colours may be set before the buttons have windows; there is nothing to redraw then.
  if (m_start.m_hWnd != nullptr) m_start.Invalidate();
  if (m_end.m_hWnd != nullptr) m_end.Invalidate();
}

void CFillColorChoice::Collect(TEXTFILL* fill, bool gradation) const {
  // The stops are left alone here, so returning to a gradation later finds its positions and
  // middle colours again.
  if (!gradation) {
    fill->kind = TEXTFILL::kSolid;
    fill->faceColor = m_start.m_color;
    fill->backColor = m_end.m_color;
    return;
  }
  fill->kind = TEXTFILL::kGradation;
  if (fill->stopCount < 2 || fill->stopCount > TEXTFILL::kStops) {
    fill->stopCount = 2;
    fill->stopPos[0] = 0;
    fill->stopPos[1] = 100;
  }
  // Every stop at an end takes the button's colour, duplicates included. With stops at 0, 40 and
  // 100 the one at 40 keeps its own.
  for (int i = 0; i < fill->stopCount; ++i) {
    if (fill->stopPos[i] == 0) fill->stopColor[i] = m_start.m_color;
    if (fill->stopPos[i] == 100) fill->stopColor[i] = m_end.m_color;
  }
}

void CFillColorChoice::ShowMode(CWnd* page, bool gradation, bool shown, UINT singleLabel) {
  CString label;
  label.LoadString(gradation ? IDS_START_COLOR : singleLabel);
  page->SetDlgItemText(IDC_START_COLOR_LABEL, label);
  label.LoadString(IDS_END_COLOR);
  page->SetDlgItemText(IDC_END_COLOR_LABEL, label);
  for (int id : {IDC_SET_COLOR, IDC_GRADATION, IDC_START_COLOR_LABEL, IDC_START_COLOR}) {
    page->GetDlgItem(id)->ShowWindow(shown ? SW_SHOW : SW_HIDE);
  }
  for (int id : {IDC_END_COLOR_LABEL, IDC_END_COLOR, IDC_PATTERN_BOX}) {
    page->GetDlgItem(id)->ShowWindow(shown && gradation ? SW_SHOW : SW_HIDE);
  }
}

BOOL CFillColorChoice::PickColor(CWnd* page, CColorButton* button) {
  CPaletteDialog picker(button, page);
  // The picker starts from the button's present colour, and any result other than IDOK leaves the
  // button unchanged.
  picker.m_color = button->m_color;
  if (picker.DoModal() != IDOK) return FALSE;
  button->m_color = picker.m_color;
  button->Invalidate();
  return TRUE;
}

void CFillColorChoice::RedrawPatterns(CWnd* page) const {
  const CRect box = m_chooser.Box();
  page->InvalidateRect(&box, FALSE);
}
