/*
 * Lets the user tune a picture's levels, blur, tint and mosaic and shows the outcome on a copy. A
 * control's handler writes the new value into m_pAdjust, brings the related controls into step and
 * calls Refresh, which drops m_working; the next OnPaint builds it anew from m_pDib. Since a level
 * stands in an edit, a spin and a slider at once, m_bWriting keeps the page's own writes from
 * being taken for typing. OnKillActive checks the typed values once more before the page may be
 * left.
 */
#include "app/sheets/picture/DibBright.h"

#include <algorithm>
#include <cmath>

#include "app/res/resource.h"
#include "app/sheets/shared/PageSupport.h"
#include "app/sheets/shared/SheetNumbers.h"
#include "platform/framework/documents/Document.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/frames/PaintDC.h"

namespace {

// The level sliders run from 0 to 200, so a level is its position less 100: -30 stands at 70.
constexpr int kLevelOffset = 100;
constexpr double kMinGamma = 0.01;
constexpr double kMaxGamma = 5.00;
constexpr int kBlurLevels[] = {0, 25, 50, 100};
constexpr int kMosaicSizes[] = {4, 8, 16, 24, 32};
// A COLORREF holds blue, green, red from the high byte down: this is red C0, green 80, blue 40.
constexpr COLORREF kSepia = 0x4080C0;

// Hundredths as whole numbers for the spin and the slider. The two differ where the product falls
// just short: 0.29 * 100 is a little under 29 in floating point, so this gives 29 and
// GammaTruncated 28.
int GammaHalfUp(double gamma) { return static_cast<int>(std::floor(gamma * 100 + 0.5)); }
int GammaTruncated(double gamma) { return static_cast<int>(gamma * 100); }

// A level as its box holds it whole, digits after an optional '-': the
// "-" that typing a negative level passes through, or an emptied box, is
// no level, not 0.
bool ReadLevel(const CString& text, long long* level) {
  return IsIntegerText(text) && ParseInteger(text.str(), *level);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDibBright, CDibPage)
ON_EN_CHANGE(IDC_BRIGHTNESS, &CDibBright::OnBrightnessChange)
ON_EN_CHANGE(IDC_CONTRAST, &CDibBright::OnContrastChange)
ON_EN_CHANGE(IDC_GAMMA, &CDibBright::OnGammaChange)
ON_NOTIFY(UDN_DELTAPOS, IDC_GAMMA_SPIN, &CDibBright::OnGammaSpin)
ON_BN_CLICKED(IDC_ADJ_BLUR_NONE, &CDibBright::OnBlur)
ON_BN_CLICKED(IDC_ADJ_BLUR_LOW, &CDibBright::OnBlur)
ON_BN_CLICKED(IDC_ADJ_BLUR_MEDIUM, &CDibBright::OnBlur)
ON_BN_CLICKED(IDC_ADJ_BLUR_HIGH, &CDibBright::OnBlur)
ON_BN_CLICKED(IDC_SPOT_NONE, &CDibBright::OnSpotColor)
ON_BN_CLICKED(IDC_SPOT_MONO, &CDibBright::OnSpotColor)
ON_BN_CLICKED(IDC_SPOT_SEPIA, &CDibBright::OnSpotColor)
ON_BN_CLICKED(IDC_SPOT_COLOR, &CDibBright::OnSpotColor)
ON_BN_CLICKED(IDC_SPOT_COLOR_BUTTON, &CDibBright::OnSpotColorButton)
ON_BN_CLICKED(IDC_MOSAIC, &CDibBright::OnMosaic)
ON_CONTROL_RANGE(BN_CLICKED, IDC_MOSAIC_4, IDC_MOSAIC_32, &CDibBright::OnMosaicRadio)
ON_BN_CLICKED(IDC_ADJ_RESET, &CDibBright::OnResetButton)
ON_WM_HSCROLL()
ON_WM_PAINT()
END_MESSAGE_MAP()

CDibBright::CDibBright() : CDibPage(IDD_DIB_BRIGHT) { m_spotButton.m_color = 0; }

// Brightness and contrast travel as text, so a lone minus or an empty box gets through the
// transfer and is judged by ReadLevel. The radio values are indexes within their groups, counted
// from the first button.
void CDibBright::DoDataExchange(CDataExchange* dx) {
  CDibPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_CONTRAST, m_strContrast);
  DDX_Text(dx, IDC_BRIGHTNESS, m_strBrightness);
  DDX_Radio(dx, IDC_ADJ_BLUR_NONE, m_nBlur);
  DDX_Radio(dx, IDC_SPOT_NONE, m_nSpotColor);
  DDX_Text(dx, IDC_GAMMA, m_dGamma);
  DDX_Check(dx, IDC_MOSAIC, m_bMosaic);
  DDX_Radio(dx, IDC_MOSAIC_4, m_nMosaicRadio);
}

BOOL CDibBright::OnInitDialog() {
  const IMAGE_ATTR& a = *m_pAdjust;
  // The inverse of kBlurLevels: 0, 25 and 50 give 0, 1 and 2, while 100 gives 4 and is clamped to
  // 3.
  m_nBlur = std::clamp(static_cast<int>(a.blur / 25), 0, 3);
  m_nSpotColor = std::clamp(static_cast<int>(a.colorize), 0, 3);
  m_spotButton.m_color = a.colorizeColor;
  // The inverse of kMosaicSizes, in two ranges because the sizes step by 4 and then by 8: 8 gives
  // 8 / 4 = 2, 16 gives 16 / 8 + 1 = 3, 32 gives 5. Sizes under 4 count as off, larger ones as 32.
  m_nMosaic = std::clamp(a.mosaic < 16 ? static_cast<int>(a.mosaic / 4) : static_cast<int>(a.mosaic / 8 + 1), 0, 5);
  m_bMosaic = m_nMosaic > 0;
  // With the mosaic off the first radio is still chosen, so ticking the box has a size to start
  // from.
  m_nMosaicRadio = m_nMosaic > 0 ? m_nMosaic - 1 : 0;
  m_strBrightness = Formatted("%d", static_cast<int>(a.brightness));
  m_strContrast = Formatted("%d", static_cast<int>(a.contrast));
  m_dGamma = a.gamma;
  CDibPage::OnInitDialog();
  m_spotButton.SubclassDlgItem(IDC_SPOT_COLOR_BUTTON, this);
  for (const int slider : {IDC_BRIGHTNESS_SLIDER, IDC_CONTRAST_SLIDER}) {
    SendDlgItemMessage(slider, TBM_SETRANGEMIN, FALSE, 0);
    SendDlgItemMessage(slider, TBM_SETRANGEMAX, FALSE, 2 * kLevelOffset);
    SendDlgItemMessage(slider, TBM_SETLINESIZE, 0, 1);
    SendDlgItemMessage(slider, TBM_SETPAGESIZE, 0, 10);
    SendDlgItemMessage(slider, TBM_SETTICFREQ, 10, 0);
  }
  for (const int spin : {IDC_BRIGHTNESS_SPIN, IDC_CONTRAST_SPIN}) SendDlgItemMessage(spin, UDM_SETRANGE32, -100, 100);
  SendDlgItemMessage(IDC_BRIGHTNESS_SLIDER, TBM_SETPOS, TRUE, a.brightness + kLevelOffset);
  SendDlgItemMessage(IDC_BRIGHTNESS_SPIN, UDM_SETPOS32, 0, a.brightness);
  SendDlgItemMessage(IDC_CONTRAST_SLIDER, TBM_SETPOS, TRUE, a.contrast + kLevelOffset);
  SendDlgItemMessage(IDC_CONTRAST_SPIN, UDM_SETPOS32, 0, a.contrast);
  // The gamma slider and spin count in hundredths, 1 to 500 for 0.01 to 5.00.
  SendDlgItemMessage(IDC_GAMMA_SLIDER, TBM_SETRANGEMIN, FALSE, 1);
  SendDlgItemMessage(IDC_GAMMA_SLIDER, TBM_SETRANGEMAX, FALSE, 500);
  SendDlgItemMessage(IDC_GAMMA_SLIDER, TBM_SETLINESIZE, 0, 1);
  SendDlgItemMessage(IDC_GAMMA_SLIDER, TBM_SETPAGESIZE, 0, 25);
  SendDlgItemMessage(IDC_GAMMA_SLIDER, TBM_SETTICFREQ, 25, 0);
  SendDlgItemMessage(IDC_GAMMA_SLIDER, TBM_SETPOS, TRUE, GammaTruncated(m_dGamma));
  SendDlgItemMessage(IDC_GAMMA_SPIN, UDM_SETRANGE32, 1, 500);
  SendDlgItemMessage(IDC_GAMMA_SPIN, UDM_SETPOS32, 0, GammaHalfUp(m_dGamma));
  // Four characters are enough for the longest plain form, such as 5.00. The limit holds for
  // typing, not for text set by the program.
  SendDlgItemMessage(IDC_GAMMA, EM_LIMITTEXT, 4, 0);
  EnableControls(this, {IDC_MOSAIC_4, IDC_MOSAIC_8, IDC_MOSAIC_16, IDC_MOSAIC_24, IDC_MOSAIC_32}, m_nMosaic > 0);
  ShowSpotButton();
  UpdateData(FALSE);
  return TRUE;
}

// Setting an edit's text sends its change notice before the call returns, so the flag need only
// span the transfer. It is a plain bool, not a counter: a caller that had set it finds it cleared
// afterwards.
void CDibBright::WriteControls() {
  m_bWriting = true;
  UpdateData(FALSE);
  m_bWriting = false;
}

// Freeing the copy is what makes OnPaint apply the settings again; a repaint without it reuses the
// finished picture.
void CDibBright::Refresh() {
  m_working.Free();
  RefreshPreview();
}

void CDibBright::ShowSpotButton() { ShowControls(this, {IDC_SPOT_COLOR_BUTTON}, m_nSpotColor == 3); }

// Touches the controls alone. The caller sets the block and the members, and holds m_bWriting,
// since the new text raises a change notice.
void CDibBright::SetLevel(int slider, int spin, int edit, int value) {
  SetDlgItemText(edit, Formatted("%d", value));
  SendDlgItemMessage(spin, UDM_SETPOS32, 0, value);
  SendDlgItemMessage(slider, TBM_SETPOS, TRUE, value + kLevelOffset);
}

void CDibBright::OnHScroll(UINT, UINT, CScrollBar* bar) {
  // A null bar means the window's own scroll bar, not one of the sliders.
  if (bar == nullptr) return;
  const HWND from = reinterpret_cast<CWnd*>(bar)->m_hWnd;
  const int id = ::GetDlgCtrlID(from);
  // The position is asked of the slider because the message carries one only for thumb movements,
  // not for arrow or page steps.
  const int position = static_cast<int>(::SendMessageW(from, TBM_GETPOS, 0, 0));
  if (id == IDC_BRIGHTNESS_SLIDER || id == IDC_CONTRAST_SLIDER) {
    const bool brightness = id == IDC_BRIGHTNESS_SLIDER;
    LONG& level = brightness ? m_pAdjust->brightness : m_pAdjust->contrast;
    const int value = position - kLevelOffset;
    // A slider can report again without having moved, as when a drag ends; stopping here spares
    // rebuilding the picture.
    if (value == level) return;
    level = value;
    (brightness ? m_strBrightness : m_strContrast) = Formatted("%d", value);
    SendDlgItemMessage(brightness ? IDC_BRIGHTNESS_SPIN : IDC_CONTRAST_SPIN, UDM_SETPOS32, 0, value);
    WriteControls();
    Refresh();
  } else if (id == IDC_GAMMA_SLIDER) {
    const double gamma = position / 100.0;
    // Exact comparison serves for repeats: position 125 gives the same quotient, 1.25, each time.
    if (gamma == m_dGamma) return;
    m_dGamma = gamma;
    m_pAdjust->gamma = gamma;
    SendDlgItemMessage(IDC_GAMMA_SPIN, UDM_SETPOS32, 0, GammaHalfUp(gamma));
    WriteControls();
    Refresh();
  }
}

// A value typed is taken as soon as its text is a number in range; what
// typing one passes through (2-, 1e, a lone minus, an emptied box) is taken
// by nothing until it is one, and leaving the page refuses it with its
// message: a message in the middle of the typing would take the next key.
void CDibBright::TakeTypedLevel(int edit, int slider, LONG* level) {
  // Notices that come while the page is still hidden, as when its edits are first filled, are not
  // typing either.
  if (!IsWindowVisible() || m_bWriting) return;
  UpdateData(TRUE);
  const CString& text = edit == IDC_BRIGHTNESS ? m_strBrightness : m_strContrast;
  long long value = 0;
  if (!ReadLevel(text, &value)) return;
  // The slider stands for the last level taken. Typing -25 takes nothing at the minus, then -2,
  // then -25, each with its own redraw.
  const int shown = static_cast<int>(SendDlgItemMessage(slider, TBM_GETPOS, 0, 0)) - kLevelOffset;
  // The range is tested on the long long, so a very long number is turned away before the cast
  // could cut it down to something that fits.
  if (value < -100 || value > 100 || value == shown) return;
  *level = static_cast<LONG>(value);
  SendDlgItemMessage(slider, TBM_SETPOS, TRUE, value + kLevelOffset);
  Refresh();
}

void CDibBright::OnBrightnessChange() { TakeTypedLevel(IDC_BRIGHTNESS, IDC_BRIGHTNESS_SLIDER, &m_pAdjust->brightness); }

void CDibBright::OnContrastChange() { TakeTypedLevel(IDC_CONTRAST, IDC_CONTRAST_SLIDER, &m_pAdjust->contrast); }

void CDibBright::MoveGamma(double gamma) {
  SendDlgItemMessage(IDC_GAMMA_SPIN, UDM_SETPOS32, 0, GammaTruncated(gamma));
  SendDlgItemMessage(IDC_GAMMA_SLIDER, TBM_SETPOS, TRUE, GammaTruncated(gamma));
}

// Reads its own edit rather than calling UpdateData, so a half-typed gamma is passed over and the
// other members stay as they are. The edit is not written back, which leaves the user's text and
// caret alone.
void CDibBright::OnGammaChange() {
  if (!IsWindowVisible() || m_bWriting) return;
  CString text;
  GetDlgItemText(IDC_GAMMA, text);
  double gamma = 0;
  // On the way to 0.5 the first 0 lies below 0.01 and is skipped; the finished number is taken.
  if (!ParseReal(text.str(), gamma) || gamma == m_dGamma || gamma < kMinGamma || gamma > kMaxGamma) return;
  m_dGamma = gamma;
  SendDlgItemMessage(IDC_GAMMA_SPIN, UDM_SETPOS32, 0, GammaHalfUp(m_dGamma));
  SendDlgItemMessage(IDC_GAMMA_SLIDER, TBM_SETPOS, TRUE, GammaTruncated(m_dGamma));
  m_pAdjust->gamma = m_dGamma;
  Refresh();
}

void CDibBright::OnGammaSpin(NMHDR* header, LRESULT* result) {
  const auto* spin = reinterpret_cast<const NMUPDOWN*>(header);
  *result = 0;
  // Steps from the exact gamma in the member, not from the spin's whole position: a delta of 5 at
  // 1.00 gives 1.05. At either limit the clamp returns the old value and nothing more happens.
  const double gamma = std::clamp(m_dGamma + spin->iDelta / 100.0, kMinGamma, kMaxGamma);
  if (gamma == m_dGamma) return;
  m_dGamma = gamma;
  m_pAdjust->gamma = gamma;
  MoveGamma(gamma);
  WriteControls();
  // WriteControls has just cleared the flag, so it is set again. This text must come after the
  // transfer, which writes the same edit: it fixes two decimals, so 1.1 shows as 1.10.
  m_bWriting = true;
  SetDlgItemText(IDC_GAMMA, Formatted("%.2f", gamma));
  m_bWriting = false;
  Refresh();
}

void CDibBright::OnBlur() {
  UpdateData(TRUE);
  // The index can be -1 when no radio of the group is checked; that counts as no blur.
  m_pAdjust->blur = m_nBlur >= 0 && m_nBlur <= 3 ? kBlurLevels[m_nBlur] : 0;
  Refresh();
}

void CDibBright::OnSpotColor() {
  UpdateData(TRUE);
  m_pAdjust->colorize = static_cast<DWORD>(m_nSpotColor);
  // Mono and sepia bring their own tint. The custom choice (3) keeps the stored colour, so going
  // to it from sepia starts with sepia; 0 keeps the colour too but turns the effect off.
  if (m_nSpotColor == 1 || m_nSpotColor == 2) {
    const COLORREF tint = m_nSpotColor == 1 ? 0 : kSepia;
    m_pAdjust->colorizeColor = tint;
    m_spotButton.m_color = tint;
    m_spotButton.Invalidate(TRUE);
  }
  ShowSpotButton();
  Refresh();
}

void CDibBright::OnSpotColorButton() {
  // A cancelled pick changes nothing; otherwise the chosen colour is read back from the button.
  if (!IsWindowVisible() || !PickColour(m_spotButton, this)) return;
  m_pAdjust->colorizeColor = m_spotButton.m_color;
  Refresh();
}

void CDibBright::ApplyMosaic() {
  // Choice 3 reads entry 2, 16 pixels; 0 and anything outside 1 to 5 switch the mosaic off.
  m_pAdjust->mosaic = m_nMosaic >= 1 && m_nMosaic <= 5 ? kMosaicSizes[m_nMosaic - 1] : 0;
  Refresh();
}

void CDibBright::OnMosaic() {
  UpdateData(TRUE);
  EnableControls(this, {IDC_MOSAIC_4, IDC_MOSAIC_8, IDC_MOSAIC_16, IDC_MOSAIC_24, IDC_MOSAIC_32}, m_bMosaic);
  // The radio's index outlives switching off, so ticking the box again brings back the last size.
  m_nMosaic = m_bMosaic ? m_nMosaicRadio + 1 : 0;
  ApplyMosaic();
}

void CDibBright::OnMosaicRadio(UINT id) {
  UpdateData(TRUE);
  // Relies on the radio ids being consecutive and in the order of kMosaicSizes: the id of 24 lies
  // 3 above the first, giving choice 4 and so 24 pixels.
  m_nMosaicRadio = static_cast<int>(id) - IDC_MOSAIC_4;
  m_nMosaic = m_nMosaicRadio + 1;
  ApplyMosaic();
}

// Sets the block and the members first, because UpdateData(FALSE) fills the controls from the
// members. The size radio keeps its place, though disabled.
void CDibBright::OnResetButton() {
  IMAGE_ATTR& a = *m_pAdjust;
  a.contrast = 0;
  a.brightness = 0;
  a.blur = 0;
  a.colorize = 0;
  a.colorizeColor = 0;
  a.mosaic = 0;
  a.gamma = 1.0;
  m_strContrast = "0";
  m_strBrightness = "0";
  m_nBlur = 0;
  m_nSpotColor = 0;
  m_spotButton.m_color = 0;
  m_nMosaic = 0;
  m_bMosaic = 0;
  m_dGamma = 1.0;
  // Held by hand over the whole stretch instead of through WriteControls, since SetLevel and the
  // gamma text below raise change notices as well.
  m_bWriting = true;
  SetLevel(IDC_BRIGHTNESS_SLIDER, IDC_BRIGHTNESS_SPIN, IDC_BRIGHTNESS, 0);
  SetLevel(IDC_CONTRAST_SLIDER, IDC_CONTRAST_SPIN, IDC_CONTRAST, 0);
  SendDlgItemMessage(IDC_GAMMA_SPIN, UDM_SETPOS32, 0, 100);
  SendDlgItemMessage(IDC_GAMMA_SLIDER, TBM_SETPOS, TRUE, 100);
  EnableControls(this, {IDC_MOSAIC_4, IDC_MOSAIC_8, IDC_MOSAIC_16, IDC_MOSAIC_24, IDC_MOSAIC_32}, FALSE);
  ShowSpotButton();
  UpdateData(FALSE);
  // After UpdateData, which would otherwise overwrite the two decimals.
  SetDlgItemText(IDC_GAMMA, "1.00");
  m_bWriting = false;
  Refresh();
}

void CDibBright::OnPaint() {
  CPaintDC dc(this);
  CRect area = PreviewRect(this);
  dc.FillSolidRect(&area, RGB(255, 255, 255));
  if (!HasPicture()) return;
  // Works on a copy, so the document's picture stays unadjusted and each rebuild starts from the
  // source instead of piling one adjustment on another.
  if (m_working.IsEmpty() && m_working.Copy(*m_pDib)) {
    const IMAGE_ATTR& a = *m_pAdjust;
    // Each step takes the result of the one before, so the order shows: the tint colours the
    // blurred picture, and the mosaic comes last so that its block edges stay sharp.
    m_working.ApplyAdjustment(a.contrast, a.brightness, a.gamma, FALSE);
    // The blur's reach and the mosaic's blocks count in the source's
    // pixels, as on the label.
    if (const double strength = a.BlurStrength(); strength > 0) {
      m_working.GaussianBlur(strength, m_sizeSource.cx, m_sizeSource.cy);
    }
    if (a.colorize != 0) {
      m_working.Colorize(GetRValue(a.colorizeColor), GetGValue(a.colorizeColor), GetBValue(a.colorizeColor));
    }
    if (a.mosaic > 0) m_working.Mosaic(a.mosaic, m_sizeSource.cx, m_sizeSource.cy);
  }
  // With no copy to draw, the preview stays white.
  if (m_working.IsEmpty()) return;
  const CRect at = ImageRect();
  m_working.Draw(&dc, &at, TRUE, FALSE);
}

// The focus moves after the message box has closed, as the box takes it while open. Returning
// FALSE lets OnKillActive refuse in a single statement.
BOOL CDibBright::Refuse(UINT message, const char* fallback, int control) {
  AfxMessageBox(AfxLoadStringOr(message, fallback), MB_OK);
  GotoDlgCtrl(GetDlgItem(control));
  return FALSE;
}

// FALSE keeps the property sheet on this page. A typed 150 never reached the block through
// TakeTypedLevel, but it still stands in the edit and is refused here.
BOOL CDibBright::OnKillActive() {
  if (!UpdateData(TRUE)) return FALSE;
  long long contrast = 0, brightness = 0;
  if (!ReadLevel(m_strContrast, &contrast)) return Refuse(IDS_ENTER_INTEGER, "Please enter an integer.", IDC_CONTRAST);
  if (!ReadLevel(m_strBrightness, &brightness)) {
    return Refuse(IDS_ENTER_INTEGER, "Please enter an integer.", IDC_BRIGHTNESS);
  }
  if (contrast < -100 || contrast > 100) {
    return Refuse(IDS_CONTRAST_RANGE, "Please select a contrast level between  -100 and  100.", IDC_CONTRAST);
  }
  if (brightness < -100 || brightness > 100) {
    return Refuse(IDS_BRIGHTNESS_RANGE, "Please select a brightness between  -100 and 100.", IDC_BRIGHTNESS);
  }
  if (m_dGamma < kMinGamma || m_dGamma > kMaxGamma) {
    return Refuse(IDS_GAMMA_RANGE, "Please select a gamma correction value between 0.01 and 5.00.", IDC_GAMMA);
  }
  // Reached only when all three values have passed, so a refusal leaves the block as it was.
  m_pAdjust->contrast = static_cast<LONG>(contrast);
  m_pAdjust->brightness = static_cast<LONG>(brightness);
  m_pAdjust->gamma = m_dGamma;
  return TRUE;
}
