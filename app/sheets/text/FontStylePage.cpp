#include "app/sheets/text/FontStylePage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "app/res/resource.h"
#include "app/sheets/shared/PageSupport.h"
#include "app/sheets/shared/SheetNumbers.h"
#include "app/sheets/text/FontSheet.h"
#include "platform/framework/documents/Document.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/controlclasses/BoxNote.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr int kSliderMiddle = 50;

int ClampSpacing(long long value) {
  return static_cast<int>(std::clamp<long long>(value, CFontStylePage::kMinSpacing, CFontStylePage::kMaxSpacing));
}

// The integer a spacing box holds whole (digits after an optional '-'), or
// none while it holds what typing one passes through, "" or "-".
std::optional<long long> WholeSpacing(const CString& text) {
  long long value = 0;
  if (!IsIntegerText(text) || !ParseInteger(text.str(), value)) return std::nullopt;
  return value;
}

CString Decimal(int value) {
  CString text;
  text.Format("%d", value);
  return text;
}

// The size field's number, when it is a size the page takes: the whole
// text is the number, so that 45a0 is no size, not 45 points.
bool SizeInRange(const CString& text, double* points) {
  return ParseReal(text.str(), *points) && *points >= CFontStylePage::kMinSize && *points <= CFontStylePage::kMaxSize;
}

// A size in points as the part takes it, in tenths of a point, truncated;
// the small addition keeps a typed tenth from falling below itself in
// binary (10.3 is 102.99999...).
WORD SizeTenths(double points) { return static_cast<WORD>(points * 10 + 1e-9); }

}  // namespace

CString FontSizeText(int tenths) {
  CString text;
  if (tenths % 10 == 0) {
    text.Format("%d", tenths / 10);
  } else {
    text.Format("%.1f", tenths / 10.0);
  }
  return text;
}

CString FontSizeRangeMessage() {
  CString format;
  format.LoadString(IDS_FONT_SIZE_RANGE);
  CString message;
  message.Format(format, CFontStylePage::kMinSize, CFontStylePage::kMaxSize);
  return message;
}

BEGIN_MESSAGE_MAP(CFontStylePage, CFontSheetPage)
  ON_CBN_SELCHANGE(IDC_FONT_FACE, &CFontStylePage::OnFaceChange)
  ON_CBN_SELCHANGE(IDC_FONT_SIZE, &CFontStylePage::OnSizeSelect)
  ON_CBN_EDITCHANGE(IDC_FONT_SIZE, &CFontStylePage::OnSizeEdit)
  ON_BN_CLICKED(IDC_BOLD, &CFontStylePage::OnChange)
  ON_BN_CLICKED(IDC_ITALIC, &CFontStylePage::OnChange)
  ON_BN_CLICKED(IDC_UNDERLINE, &CFontStylePage::OnChange)
  ON_BN_CLICKED(IDC_VERTICAL, &CFontStylePage::OnChange)
  ON_BN_CLICKED(IDC_HORIZONTAL, &CFontStylePage::OnChange)
  ON_CBN_SELCHANGE(IDC_TEXT_ALIGNMENT, &CFontStylePage::OnChange)
  ON_BN_CLICKED(IDC_AUTO_SIZE, &CFontStylePage::OnAutoSize)
  ON_EN_CHANGE(IDC_CHAR_SPACING, &CFontStylePage::OnCharSpacingEdit)
  ON_EN_CHANGE(IDC_LINE_SPACING, &CFontStylePage::OnLineSpacingEdit)
  ON_BN_CLICKED(IDC_RETURN_TO_EVEN, &CFontStylePage::OnReturnToEven)
END_MESSAGE_MAP()

CFontStylePage::CFontStylePage(CFontSheet* sheet) : CFontSheetPage(IDD_FONT_STYLE_PAGE, sheet) {}

void CFontStylePage::DoDataExchange(CDataExchange* dx) {
  CFontSheetPage::DoDataExchange(dx);
  DDX_CBString(dx, IDC_FONT_FACE, m_strFace);
  DDX_CBString(dx, IDC_FONT_SIZE, m_strSize);
  DDX_Check(dx, IDC_BOLD, m_bBold);
  DDX_Check(dx, IDC_ITALIC, m_bItalic);
  DDX_Check(dx, IDC_UNDERLINE, m_bUnderline);
  DDX_Radio(dx, IDC_VERTICAL, m_nDirection);
  DDX_CBIndex(dx, IDC_TEXT_ALIGNMENT, m_nAlignment);
  DDX_Text(dx, IDC_CHAR_SPACING, m_strCharSpacing);
  DDX_Text(dx, IDC_LINE_SPACING, m_strLineSpacing);
  DDX_Check(dx, IDC_AUTO_SIZE, m_bAutoSize);
}

BOOL CFontStylePage::OnInitDialog() {
  CFontSheetPage::OnInitDialog();
  SetUpPreview();
  if (const CVwFontList* fonts = CLbxApp::GetCurrent()->m_pFontList) fonts->FillComboBox(GetDlgItem(IDC_FONT_FACE)->m_hWnd);
  FillFontSizeComboBox(GetDlgItem(IDC_FONT_SIZE)->m_hWnd);
  for (UINT id : {IDS_ALIGN_LEFT, IDS_ALIGN_CENTER, IDS_ALIGN_RIGHT, IDS_ALIGN_JUSTIFY}) {
    CString text;
    text.LoadString(id);
    SendDlgItemMessage(IDC_TEXT_ALIGNMENT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
  }

  char face[TEXTSTYLE::kFaceBytes + 1] = {};
  std::memcpy(face, m_font.face, TEXTSTYLE::kFaceBytes);
  m_strFace = face;
  m_strSize = FontSizeText(m_font.size);
  m_bBold = (m_font.styleBits & TEXTSTYLE::kBold) != 0;
  m_bItalic = (m_font.styleBits & TEXTSTYLE::kItalic) != 0;
  m_bUnderline = (m_font.styleBits & TEXTSTYLE::kUnderline) != 0;
  m_nDirection = m_format.horizontal == 0 ? 0 : 1;
  m_nAlignment = m_format.alignment >= 1 && m_format.alignment <= 3 ? static_cast<int>(m_format.alignment) : 0;

  const struct {
    int spin, slider;
    SHORT value;
    CString* text;
  } spacings[] = {{IDC_CHAR_SPACING_SPIN, IDC_CHAR_SPACING_SLIDER, m_format.charSpacing, &m_strCharSpacing},
                  {IDC_LINE_SPACING_SPIN, IDC_LINE_SPACING_SLIDER, m_format.lineSpacing, &m_strLineSpacing}};
  for (const auto& s : spacings) {
    SendDlgItemMessage(s.spin, UDM_SETRANGE32, static_cast<WPARAM>(kMinSpacing), kMaxSpacing);
    SendDlgItemMessage(s.spin, UDM_SETPOS32, 0, s.value);
    SendDlgItemMessage(s.slider, TBM_SETRANGEMIN, FALSE, 0);
    SendDlgItemMessage(s.slider, TBM_SETRANGEMAX, FALSE, 2 * kSliderMiddle);
    SendDlgItemMessage(s.slider, TBM_SETPOS, TRUE, s.value + kSliderMiddle);
    *s.text = Decimal(s.value);
  }
  m_bAutoSize = m_format.autoSize != 0;
  ShowProportion();
  UpdateData(FALSE);
  SetDlgItemText(IDC_FONT_SIZE, m_strSize);
  m_bInitialised = TRUE;
  return TRUE;
}

void CFontStylePage::ShowProportion() {
  CString text;
  switch (m_font.proportion) {
    case 1: {
      CString format;
      GetDlgItemText(IDC_PROPORTION_TALL, format);
      text.Format(format, m_font.condensedRatio / 1000.0);
      break;
    }
    case 2: {
      CString format;
      GetDlgItemText(IDC_PROPORTION_WIDE, format);
      text.Format(format, m_font.flattenedRatio / 1000.0);
      break;
    }
    default:
      GetDlgItemText(IDC_PROPORTION_EVEN, text);
      break;
  }
  SetDlgItemText(IDC_PROPORTION, text);
}

BOOL CFontStylePage::OnSetActive() {
  ActivatePreview(true);
  UpdateEnabling();
  return CFontSheetPage::OnSetActive();
}

BOOL CFontStylePage::OnKillActive() { return Check(); }

void CFontStylePage::UpdateEnabling() {
  const bool distorted = m_pSheet->GetDistortionBlock().envelope.preset != kNoEnvelopePreset;
  GetDlgItem(IDC_FONT_SIZE)->EnableWindow(!distorted);
  const bool arcText = m_pSheet->textLayout.mode == TEXTLAYOUT::kArc && m_pSheet->autoArchAtStart == 0;
  GetDlgItem(IDC_UNDERLINE)->EnableWindow(!distorted && m_pSheet->autoArch == 0 && !arcText);
}

void CFontStylePage::CollectSettings(bool membersCurrent) {
  if (!membersCurrent) UpdateData(TRUE);
  // The face: a list entry, at most 31 characters.
  std::memset(m_font.face, 0, sizeof m_font.face);
  std::strncpy(m_font.face, m_strFace, TEXTSTYLE::kFaceBytes - 1);
  double points = 0;
  if (SizeInRange(m_strSize, &points)) m_font.size = SizeTenths(points);
  const WORD bits = TEXTSTYLE::kBold | TEXTSTYLE::kItalic | TEXTSTYLE::kUnderline;
  m_font.styleBits = static_cast<WORD>((m_font.styleBits & ~bits) | (m_bBold ? TEXTSTYLE::kBold : 0) |
                                       (m_bItalic ? TEXTSTYLE::kItalic : 0) | (m_bUnderline ? TEXTSTYLE::kUnderline : 0));
  m_format.horizontal = m_nDirection == 0 ? 0 : 1;
  if (m_nAlignment >= 0 && m_nAlignment <= 3) m_format.alignment = m_nAlignment;
  // A spacing box holding no whole integer yet keeps the spacing taken
  // before.
  for (const auto& [text, spacing] : {std::pair{&m_strCharSpacing, &m_format.charSpacing},
                                      std::pair{&m_strLineSpacing, &m_format.lineSpacing}}) {
    if (const auto typed = WholeSpacing(*text)) *spacing = static_cast<SHORT>(ClampSpacing(*typed));
  }
  m_format.autoSize = m_bAutoSize ? 1 : 0;
  std::fill(std::begin(m_format.reserved), std::end(m_format.reserved), WORD{0});
}

BOOL CFontStylePage::Check() {
  if (!IsWindowVisible()) return TRUE;
  UpdateData(TRUE);
  double points = 0;
  if (!SizeInRange(m_strSize, &points)) {
    AfxMessageBox(FontSizeRangeMessage());
    GotoDlgCtrl(GetDlgItem(IDC_FONT_SIZE));
    return FALSE;
  }
  // The part takes the size in whole tenths of a point: one typed finer is
  // shown as the size taken and said so, and the next OK takes it.
  const WORD tenths = SizeTenths(points);
  if (!IsTenths(points, tenths)) {
    m_strSize = FontSizeText(tenths);
    SetDlgItemText(IDC_FONT_SIZE, m_strSize);
    CollectSettings(true);
    TellValueAdjusted();
    GotoDlgCtrl(GetDlgItem(IDC_FONT_SIZE));
    return FALSE;
  }
  for (const auto& [id, text] :
       {std::pair{IDC_CHAR_SPACING, &m_strCharSpacing}, std::pair{IDC_LINE_SPACING, &m_strLineSpacing}}) {
    if (WholeSpacing(*text)) continue;
    AfxMessageBox(AfxLoadStringOr(IDS_ENTER_INTEGER, "Please enter an integer."), MB_OK);
    GotoDlgCtrl(GetDlgItem(id));
    return FALSE;
  }
  return TRUE;
}

void CFontStylePage::OnFaceChange() {
  CollectSettings();
  InvalidatePreview();
}

void CFontStylePage::OnSizeSelect() {
  UpdateData(TRUE);
  // The box's text follows the new entry only after this notification.
  const auto entry = static_cast<WPARAM>(SendDlgItemMessage(IDC_FONT_SIZE, CB_GETCURSEL));
  const LRESULT length = SendDlgItemMessage(IDC_FONT_SIZE, CB_GETLBTEXTLEN, entry);
  if (length >= 0) {
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendDlgItemMessage(IDC_FONT_SIZE, CB_GETLBTEXT, entry, reinterpret_cast<LPARAM>(text.data()));
    m_strSize = text.c_str();
  }
  CollectSettings(true);
  InvalidatePreview();
}

void CFontStylePage::OnSizeEdit() {
  CollectSettings();
  InvalidatePreview();
}

void CFontStylePage::OnChange() {
  CollectSettings();
  InvalidatePreview();
}

void CFontStylePage::OnAutoSize() { CollectSettings(); }

void CFontStylePage::SpacingEdited(int editId, int sliderId, CString& member) {
  if (!IsWindowVisible()) return;
  const CString before = member;
  UpdateData(TRUE);
  // A key that makes the text no integer (a letter, a decimal comma or
  // point, a sign after a digit) is refused and told at the box, as a
  // number box tells it: the box takes back the text it had, which leaves
  // it as it was, its selection too, and the spacing stays.
  if (!IsIntegerText(member)) {
    member = before;
    SetDlgItemText(editId, member);
    TellNotANumber(GetDlgItem(editId)->m_hWnd);
    return;
  }
  // "" and a lone "-" take no spacing until a digit comes.
  const auto typed = WholeSpacing(member);
  if (!typed) return;
  const int value = ClampSpacing(*typed);
  SendDlgItemMessage(sliderId, TBM_SETPOS, TRUE, value + kSliderMiddle);
  if (value != WholeSpacing(before)) {
    member = Decimal(value);
    SetDlgItemText(editId, member);
    CollectSettings(true);
    InvalidatePreview();
  }
  // A spacing past -50 to 50 is taken as the nearest it can be, and said
  // so at the box: 34,5 with its comma refused became 345, taken as 50.
  if (value != *typed) TellValueAdjustedAtBox(GetDlgItem(editId));
}

void CFontStylePage::OnCharSpacingEdit() { SpacingEdited(IDC_CHAR_SPACING, IDC_CHAR_SPACING_SLIDER, m_strCharSpacing); }

void CFontStylePage::OnLineSpacingEdit() { SpacingEdited(IDC_LINE_SPACING, IDC_LINE_SPACING_SLIDER, m_strLineSpacing); }

void CFontStylePage::OnPageScroll(UINT message, UINT, int, CScrollBar* bar) {
  if (message != WM_HSCROLL || bar == nullptr) return;
  const int id = bar->GetDlgCtrlID();
  if (id != IDC_CHAR_SPACING_SLIDER && id != IDC_LINE_SPACING_SLIDER) return;
  const int editId = id == IDC_CHAR_SPACING_SLIDER ? IDC_CHAR_SPACING : IDC_LINE_SPACING;
  const int value = static_cast<int>(SendDlgItemMessage(id, TBM_GETPOS)) - kSliderMiddle;
  CString text;
  GetDlgItemText(editId, text);
  if (value != WholeSpacing(text)) SetDlgItemText(editId, Decimal(value));
}

void CFontStylePage::OnReturnToEven() {
  UpdateData(TRUE);
  if (m_font.proportion != 0) {
    m_font.proportion = 0;
    ShowProportion();
  }
  InvalidatePreview();
}
