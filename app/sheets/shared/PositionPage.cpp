#include "app/sheets/shared/PositionPage.h"

#include "app/res/resource.h"
#include "app/sheets/shared/PageSupport.h"
#include "app/sheets/shared/SheetNumbers.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/strings/UserLanguage.h"
#include "platform/framework/documents/Document.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

// Sizes above this many millimetres are cut down to it.
constexpr double kMaxSize = 800.0;
// The rotation controls work in tenths of a degree.
constexpr int kMaxRotationTenths = 3599;
// The position and size spins only serve as arrows: they sit in the middle
// of their range and go back there after every step.
constexpr int kArrowMiddle = 50;

WString LocaleText(LCTYPE type) {
  WCHAR buffer[32] = {};
  const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 32);
  return n > 1 ? WString(buffer, static_cast<size_t>(n - 1)) : WString();
}

int Tenths(const CString& text) { return static_cast<int>(ReadNumber(text) * 10); }

void AskForANumber() { AfxMessageBox(AfxLoadStringOr(IDS_ENTER_NUMBER, "Please enter a number."), MB_OK); }

}  // namespace

// What is typed is checked when the page is left: a value that is no number
// yet (2-, 1e, 34, or a lone minus) is what typing one passes through, and a
// message in the middle of it would take the next key.
BEGIN_MESSAGE_MAP(CPositionPage, CPropertyPage)
ON_EN_CHANGE(IDC_ROTATION, &CPositionPage::OnRotationChange)
ON_NOTIFY_RANGE(UDN_DELTAPOS, IDC_POS_LEFT_SPIN, IDC_POS_TOP_SPIN, &CPositionPage::OnPositionSpin)
ON_NOTIFY_RANGE(UDN_DELTAPOS, IDC_POS_WIDTH_SPIN, IDC_POS_WIDTH_SPIN, &CPositionPage::OnSizeSpin)
ON_NOTIFY_RANGE(UDN_DELTAPOS, IDC_POS_HEIGHT_SPIN, IDC_POS_HEIGHT_SPIN, &CPositionPage::OnSizeSpin)
ON_NOTIFY(UDN_DELTAPOS, IDC_ROTATION_SPIN, &CPositionPage::OnRotationSpin)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

CPositionPage::CPositionPage() : CPropertyPage(IDD_POSITION_PAGE) {}

void CPositionPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_POS_LEFT, leftText);
  DDX_Text(dx, IDC_POS_TOP, topText);
  DDX_Text(dx, IDC_POS_WIDTH, widthText);
  DDX_Text(dx, IDC_POS_HEIGHT, heightText);
  DDX_Text(dx, IDC_ROTATION, rotationText);
}

void CPositionPage::ShowControl(int id, BOOL show) {
  if (CWnd* control = GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

BOOL CPositionPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  for (const int spin : {IDC_POS_LEFT_SPIN, IDC_POS_TOP_SPIN}) {
    SendDlgItemMessage(spin, UDM_SETRANGE32, 0, 100);
    SendDlgItemMessage(spin, UDM_SETPOS32, 0, kArrowMiddle);
  }
  if (sizeEditable) {
    for (const int spin : {IDC_POS_WIDTH_SPIN, IDC_POS_HEIGHT_SPIN}) {
      SendDlgItemMessage(spin, UDM_SETRANGE32, 0, 100);
      SendDlgItemMessage(spin, UDM_SETPOS32, 0, kArrowMiddle);
    }
  } else {
    SetDlgItemText(IDC_POS_WIDTH_TEXT, widthText);
    SetDlgItemText(IDC_POS_HEIGHT_TEXT, heightText);
  }
  for (const int id : {IDC_POS_WIDTH, IDC_POS_HEIGHT, IDC_POS_WIDTH_SPIN, IDC_POS_HEIGHT_SPIN}) ShowControl(id, sizeEditable);
  for (const int id : {IDC_POS_WIDTH_TEXT, IDC_POS_HEIGHT_TEXT}) ShowControl(id, !sizeEditable);
  if (rotationEnabled) {
    const int tenths = Tenths(rotationText);
    SendDlgItemMessage(IDC_ROTATION_SPIN, UDM_SETRANGE32, 0, kMaxRotationTenths);
    SendDlgItemMessage(IDC_ROTATION_SPIN, UDM_SETPOS32, 0, tenths);
    SendDlgItemMessage(IDC_ROTATION_SLIDER, TBM_SETRANGEMIN, FALSE, 0);
    SendDlgItemMessage(IDC_ROTATION_SLIDER, TBM_SETRANGEMAX, FALSE, kMaxRotationTenths);
    SendDlgItemMessage(IDC_ROTATION_SLIDER, TBM_SETPOS, TRUE, tenths);
  } else {
    for (const int id : {IDC_POS_ROTATE_LABEL, IDC_ROTATION_SLIDER, IDC_ROTATION, IDC_ROTATION_SPIN, IDC_POS_DEGREES,
                         IDC_POS_ZERO, IDC_POS_359}) {
      if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);
    }
  }
  UpdateData(FALSE);
  return TRUE;
}

BOOL CPositionPage::OnSetActive() {
  if (autoArch != nullptr) positionEditable = *autoArch == 0;
  for (const int id : {IDC_POS_LEFT, IDC_POS_TOP, IDC_POS_LEFT_SPIN, IDC_POS_TOP_SPIN}) ShowControl(id, positionEditable);
  for (const int id : {IDC_POS_LEFT_TEXT, IDC_POS_TOP_TEXT}) ShowControl(id, !positionEditable);
  if (!positionEditable) {
    SetDlgItemText(IDC_POS_LEFT_TEXT, leftText);
    SetDlgItemText(IDC_POS_TOP_TEXT, topText);
  }
  return CPropertyPage::OnSetActive();
}

BOOL CPositionPage::CheckNumber(const CString& text, BOOL decimalPoint, BOOL thousands, BOOL minus, BOOL plus) {
  if (IsNumberText(text, decimalPoint, thousands, minus, plus)) return TRUE;
  AskForANumber();
  return FALSE;
}

bool CPositionPage::IsNumberText(const CString& text, BOOL decimalPoint, BOOL thousands, BOOL minus, BOOL plus) {
  const WString digits = LocaleText(LOCALE_SNATIVEDIGITS);
  const WString separator = thousands ? LocaleText(LOCALE_STHOUSAND) : WString();
  const WString negative = minus ? LocaleText(LOCALE_SNEGATIVESIGN) : WString();
  const WString positive = plus ? LocaleText(LOCALE_SPOSITIVESIGN) : WString();
  for (const char16_t c : AnsiToWide(text.GetString())) {
    const bool allowed = digits.find(c) != WString::npos || (decimalPoint && c == u'.') ||
                         separator.find(c) != WString::npos || negative.find(c) != WString::npos ||
                         positive.find(c) != WString::npos;
    if (!allowed) return false;
  }
  return true;
}

void CPositionPage::OnRotationChange() {
  if (!IsWindowVisible()) return;
  UpdateData(TRUE);
  // The slider follows a rotation that is a number; until then it stays.
  double degrees = 0;
  if (!IsNumberText(rotationText, TRUE, FALSE, FALSE, FALSE) || !ParseReal(rotationText.str(), degrees)) return;
  const int tenths = Tenths(rotationText);
  if (tenths != static_cast<int>(SendDlgItemMessage(IDC_ROTATION_SLIDER, TBM_GETPOS, 0, 0))) {
    SendDlgItemMessage(IDC_ROTATION_SLIDER, TBM_SETPOS, TRUE, tenths);
    SendDlgItemMessage(IDC_ROTATION_SPIN, UDM_SETPOS32, 0, tenths);
  }
}

void CPositionPage::OnPositionSpin(UINT id, NMHDR* header, LRESULT* result) {
  const auto* spin = reinterpret_cast<const NMUPDOWN*>(header);
  *result = 0;
  if (spin->iDelta == 0) return;
  const int edit = id == IDC_POS_LEFT_SPIN ? IDC_POS_LEFT : IDC_POS_TOP;
  CString text;
  GetDlgItemText(edit, text);
  SetDlgItemText(edit, Formatted("%.1f", ReadNumber(text) + spin->iDelta * 0.1));
  SendDlgItemMessage(id, UDM_SETPOS32, 0, kArrowMiddle);
}

void CPositionPage::OnSizeSpin(UINT id, NMHDR* header, LRESULT* result) {
  const auto* spin = reinterpret_cast<const NMUPDOWN*>(header);
  *result = 0;
  if (spin->iDelta == 0) return;
  const int edit = id == IDC_POS_WIDTH_SPIN ? IDC_POS_WIDTH : IDC_POS_HEIGHT;
  CString text;
  GetDlgItemText(edit, text);
  const int tenths = Tenths(text) + spin->iDelta;
  SetDlgItemText(edit, Formatted("%.1f", tenths >= 0 ? tenths / 10.0 : ReadNumber(text)));
  SendDlgItemMessage(id, UDM_SETPOS32, 0, kArrowMiddle);
}

void CPositionPage::OnRotationSpin(NMHDR* header, LRESULT* result) {
  const auto* spin = reinterpret_cast<const NMUPDOWN*>(header);
  *result = 0;
  if (spin->iDelta == 0) return;
  CString text;
  GetDlgItemText(IDC_ROTATION, text);
  int tenths = Tenths(text);
  if (tenths + spin->iDelta >= 0 && tenths + spin->iDelta <= kMaxRotationTenths) tenths += spin->iDelta;
  SetDlgItemText(IDC_ROTATION, Formatted("%.1f", tenths / 10.0));
}

void CPositionPage::OnHScroll(UINT, UINT, CScrollBar* bar) {
  CWnd* slider = GetDlgItem(IDC_ROTATION_SLIDER);
  if (slider == nullptr || bar == nullptr || reinterpret_cast<CWnd*>(bar)->m_hWnd != slider->m_hWnd) return;
  const int position = static_cast<int>(slider->SendMessage(TBM_GETPOS, 0, 0));
  CString text;
  GetDlgItemText(IDC_ROTATION, text);
  if (position != Tenths(text)) SetDlgItemText(IDC_ROTATION, Formatted("%.1f", position / 10.0));
}

BOOL CPositionPage::Refuse(int id) {
  GotoDlgCtrl(GetDlgItem(id));
  return FALSE;
}

BOOL CPositionPage::OnKillActive() {
  UpdateData(TRUE);
  double left = 0, top = 0, width = 0, height = 0, rotation = 0;
  const struct {
    const CString& text;
    int id;
    BOOL minus;
    double& value;
  } numbers[] = {{leftText, IDC_POS_LEFT, TRUE, left},
                 {topText, IDC_POS_TOP, TRUE, top},
                 {widthText, IDC_POS_WIDTH, FALSE, width},
                 {heightText, IDC_POS_HEIGHT, FALSE, height},
                 {rotationText, IDC_ROTATION, FALSE, rotation}};
  for (const auto& n : numbers) {
    if (!CheckNumber(n.text, TRUE, FALSE, n.minus, FALSE)) return Refuse(n.id);
    // Digits and points that make no number ("34.40.5", "1-2", a lone
    // point or minus, nothing at all) are no value, not the number they
    // begin with.
    if (!ParseReal(n.text.str(), n.value)) {
      AskForANumber();
      return Refuse(n.id);
    }
  }
  if (rotation > 360.0 || rotation < 0.0) {
    AfxMessageBox(AfxLoadStringOr(IDS_ANGLE_RANGE, "Please set the angle between 0 and 360 degrees."), MB_OK);
    return Refuse(IDC_ROTATION);
  }
  // A size shown as a fixed text is the part's own and cannot be changed
  // here, so it is not held against the user.
  if (sizeEditable) {
    const double minimum = zeroSizeAllowed ? 0.0 : 0.1;
    if (width < minimum) {
      AfxMessageBox(Formatted(AfxLoadStringOr(IDS_WIDTH_MINIMUM, "Set the width to %.1f or wider.").GetString(), minimum), MB_OK);
      return Refuse(IDC_POS_WIDTH);
    }
    if (height < minimum) {
      AfxMessageBox(Formatted(AfxLoadStringOr(IDS_HEIGHT_MINIMUM, "Set the height to %.1f or taller.").GetString(), minimum),
                    MB_OK);
      return Refuse(IDC_POS_HEIGHT);
    }
    if (zeroSizeAllowed && width == 0.0 && height == 0.0) {
      AfxMessageBox(AfxLoadStringOr(IDS_SIZE_NOT_ZERO, "Set the width or height to 0.1 mm or more."), MB_OK);
      return Refuse(IDC_POS_WIDTH);
    }
    if (width > kMaxSize || height > kMaxSize) {
      // The sizes are cut down to the largest and the page says so, as
      // the dialogs that adjust a typed value do; the next OK takes them.
      widthText = Formatted("%.1f", width > kMaxSize ? kMaxSize : width);
      heightText = Formatted("%.1f", height > kMaxSize ? kMaxSize : height);
      SetDlgItemText(IDC_POS_WIDTH, widthText);
      SetDlgItemText(IDC_POS_HEIGHT, heightText);
      TellValueAdjusted();
      return Refuse(width > kMaxSize ? IDC_POS_WIDTH : IDC_POS_HEIGHT);
    }
  }
  // The part takes its width, height and rotation in whole tenths: one
  // typed finer is rewritten as the tenths it is taken as and the page says
  // so, as it does of a size cut down; the next OK takes them.
  struct Stepped {
    CString& text;
    int id;
    BOOL editable;
  } stepped[] = {{widthText, IDC_POS_WIDTH, sizeEditable},
                 {heightText, IDC_POS_HEIGHT, sizeEditable},
                 {rotationText, IDC_ROTATION, rotationEnabled}};
  for (const Stepped& s : stepped) {
    if (!s.editable || IsTenths(ReadNumber(s.text), Tenths(s.text))) continue;
    s.text = Formatted("%.1f", Tenths(s.text) / 10.0);
    SetDlgItemText(s.id, s.text);
    TellValueAdjusted();
    return Refuse(s.id);
  }
  return CPropertyPage::OnKillActive();
}
