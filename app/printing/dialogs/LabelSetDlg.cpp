/*
 * Lets the user set a disc's inner and outer diameter by preset, typing, slider or saved pair. The
 * pair lives in m_nInner and m_nOuter; the texts, sliders and preset button are views of it that
 * each handler brings into step. Typed values are taken as they come and limited only when a field
 * loses the focus or OK is pressed, so that a half-typed number is left alone.
 */
#include "app/printing/dialogs/LabelSetDlg.h"

#include <algorithm>
#include <cstdlib>

#include "app/printing/dialogs/LabelListDlg.h"
#include "app/printing/dialogs/LabelSaveDlg.h"
#include "app/printing/res/PrintingIds.h"
#include "app/res/resource.h"
#include "app/sheets/shared/PageSupport.h"
#include "platform/framework/documents/Document.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/controlclasses/ScrollBar.h"

namespace {

CString Number(int value) {
  CString text;
  text.Format("%d", value);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CLabelSetDlg, CDialog)
ON_BN_CLICKED(IDC_DISC_8CM, &CLabelSetDlg::OnPreset8)
ON_BN_CLICKED(IDC_DISC_12CM, &CLabelSetDlg::OnPreset12)
ON_EN_CHANGE(IDC_INNER_TEXT, &CLabelSetDlg::OnTextChange)
ON_EN_CHANGE(IDC_OUTER_TEXT, &CLabelSetDlg::OnTextChange)
ON_EN_KILLFOCUS(IDC_INNER_TEXT, &CLabelSetDlg::OnTextKillFocus)
ON_EN_KILLFOCUS(IDC_OUTER_TEXT, &CLabelSetDlg::OnTextKillFocus)
ON_WM_HSCROLL()
ON_BN_CLICKED(IDC_SAVE_SETTINGS, &CLabelSetDlg::OnSaveSettings)
ON_BN_CLICKED(IDC_SETTINGS_LIST, &CLabelSetDlg::OnSettingsList)
END_MESSAGE_MAP()

CLabelSetDlg::CLabelSetDlg(CWnd* parent) : CDialog(IDD_LABEL_SET, parent) {}

void CLabelSetDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_OUTER_SLIDER, m_outerSlider);
  DDX_Control(dx, IDC_INNER_SLIDER, m_innerSlider);
  DDX_Control(dx, IDC_OUTER_SPIN, m_outerSpin);
  DDX_Control(dx, IDC_INNER_SPIN, m_innerSpin);
  DDX_Text(dx, IDC_INNER_TEXT, m_strInner);
  DDX_Text(dx, IDC_OUTER_TEXT, m_strOuter);
  DDX_Radio(dx, IDC_DISC_8CM, m_nPreset);
}

// Gives the index of the preset that both diameters match, or 2 when neither does; one matching
// diameter is not enough.
int CLabelSetDlg::PresetOf() const {
  for (int i = 0; i < 2; ++i) {
    if (m_nInner == DiscDiameterPresets[i].inner && m_nOuter == DiscDiameterPresets[i].outer) return i;
  }
  return 2;
}

// Moves the sliders at once but sets the texts only in the members, so callers follow it with
// UpdateData(FALSE).
void CLabelSetDlg::ShowPair() {
  m_innerSlider.SetPos(m_nInner);
  m_outerSlider.SetPos(m_nOuter);
  m_strInner = Number(m_nInner);
  m_strOuter = Number(m_nOuter);
}

BOOL CLabelSetDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_innerSpin.SetRange32(kInnerLowest, kInnerHighest);
  m_outerSpin.SetRange32(kOuterLowest, kOuterHighest);
  m_nPreset = PresetOf();
  // The ranges come before ShowPair because a slider limits its position to the range in force:
  // under the default 0 to 100, a position of 120 would end at 100.
  m_innerSlider.SetRange(kInnerLowest, kInnerHighest);
  m_outerSlider.SetRange(kOuterLowest, kOuterHighest);
  ShowPair();
  UpdateData(FALSE);
  return TRUE;
}

void CLabelSetDlg::TakePreset(int preset) {
  // Reads the radio button just clicked into m_nPreset; otherwise the UpdateData(FALSE) below
  // would put the earlier choice back.
  UpdateData(TRUE);
  m_nInner = DiscDiameterPresets[preset].inner;
  m_nOuter = DiscDiameterPresets[preset].outer;
  ShowPair();
  UpdateData(FALSE);
}

void CLabelSetDlg::OnPreset8() { TakePreset(0); }

void CLabelSetDlg::OnPreset12() { TakePreset(1); }

void CLabelSetDlg::OnTextChange() {
  // Changes reported before the dialog is visible come from filling the fields, not from typing,
  // and must not reset the preset.
  if (!IsWindowVisible()) return;
  UpdateData(TRUE);
  // The leading digits count; none reads 0.
  m_nInner = std::atoi(m_strInner);
  m_nOuter = std::atoi(m_strOuter);
  m_nPreset = 2;
  m_innerSlider.SetPos(m_nInner);
  m_outerSlider.SetPos(m_nOuter);
  UpdateData(FALSE);
}

// Limits both diameters and returns TRUE only if neither had to change. The corrected values are
// stored before the focus moves, so a focus loss caused by that move finds nothing more to
// correct. If both were out of range, the inner field gets the focus.
BOOL CLabelSetDlg::CorrectTypedDiameters() {
  UpdateData(TRUE);
  const int inner = std::clamp(m_nInner, kInnerLowest, kInnerHighest);
  const int outer = std::clamp(m_nOuter, kOuterLowest, kOuterHighest);
  const bool innerChanged = inner != m_nInner;
  const bool outerChanged = outer != m_nOuter;
  m_nInner = inner;
  m_nOuter = outer;
  m_strInner = Number(m_nInner);
  m_strOuter = Number(m_nOuter);
  UpdateData(FALSE);
  if (!innerChanged && !outerChanged) return TRUE;
  // The user sees which value was changed, and why.
  if (CWnd* field = GetDlgItem(innerChanged ? IDC_INNER_TEXT : IDC_OUTER_TEXT)) field->SetFocus();
  TellValueAdjusted();
  return FALSE;
}

void CLabelSetDlg::OnTextKillFocus() { CorrectTypedDiameters(); }

// A corrected value keeps the dialog open so the user can see it; pressing OK again then accepts
// it.
void CLabelSetDlg::OnOK() {
  if (CorrectTypedDiameters()) CDialog::OnOK();
}

void CLabelSetDlg::OnHScroll(UINT, UINT, CScrollBar* bar) {
  if (!bar) return;
  const bool inner = bar->m_hWnd == m_innerSlider.m_hWnd;
  if (!inner && bar->m_hWnd != m_outerSlider.m_hWnd) return;
  // The position is read from the slider itself, since the message carries one only for some
  // scroll codes. A position of 0 is not taken over as a diameter.
  const int position = inner ? m_innerSlider.GetPos() : m_outerSlider.GetPos();
  if (position != 0) {
    (inner ? m_nInner : m_nOuter) = position;
    m_nPreset = 2;
    (inner ? m_strInner : m_strOuter) = Number(position);
  }
  UpdateData(FALSE);
}

void CLabelSetDlg::OnSaveSettings() {
  UpdateData(TRUE);
  CLabelSaveDlg save(this);
  save.m_strInner = m_strInner;
  save.m_strOuter = m_strOuter;
  save.DoModal();
}

void CLabelSetDlg::OnSettingsList() {
  CLabelListDlg list(this);
  if (list.DoModal() != IDOK) return;
  // Saved pairs come from the profile and may lie outside the ranges, so they are limited here
  // without a message. PresetOf then selects a preset again if the pair matches one.
  m_nInner = std::clamp(list.m_nInner, kInnerLowest, kInnerHighest);
  m_nOuter = std::clamp(list.m_nOuter, kOuterLowest, kOuterHighest);
  m_nPreset = PresetOf();
  ShowPair();
  UpdateData(FALSE);
}
