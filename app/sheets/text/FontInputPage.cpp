/*
 * Takes the sheet's text from a rich-edit box and keeps it twice: as plain UTF-16 in m_text and as
 * an RTF block in m_hEditData. While the page is visible, each change in the box runs through
 * UpdateFromControls and FetchText into m_text and then refreshes the preview. The RTF is taken
 * from the box only in ValidateText, once the text has been accepted. "Auto Arch" goes into the
 * sheet when the page is left or validated, and the distortion page reads it there.
 */
#include "app/sheets/text/FontInputPage.h"

#include <algorithm>

#include "app/document/application/LbxApp.h"
#include "app/res/resource.h"
#include "app/sheets/text/FontSheet.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/strings/CodePage.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/resources/AfxResource.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/window/CommCtrl.h"

namespace {

// "Please enter characters between 1 - 1024."
CString LengthMessage() {
  CString format;
  format.LoadString(IDS_TEXT_LENGTH_RANGE);
  CString message;
  message.Format(format, CFontInputPage::kMaxCharacters);
  return message;
}

// A text of nothing but spaces and line breaks shows nothing: its part
// would be placed as an empty frame.
bool ShowsNothing(const WCHAR* text) {
  // An empty text also counts as showing nothing, as the loop does not run. U+3000 is the
  // ideographic space.
  for (; *text != 0; ++text) {
    if (*text != u' ' && *text != u'\t' && *text != u'\r' && *text != u'\n' && *text != u'\u3000') return false;
  }
  return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(CFontInputPage, CFontSheetPage)
  ON_EN_CHANGE(IDC_TEXT_INPUT, &CFontInputPage::OnTextChange)
  ON_EN_MAXTEXT(IDC_TEXT_INPUT, &CFontInputPage::OnTextFull)
  ON_EN_SETFOCUS(IDC_TEXT_INPUT, &CFontInputPage::OnTextFocus)
  ON_BN_CLICKED(IDC_AUTO_ARCH, &CFontInputPage::OnAutoArch)
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CFontInputPage::CFontInputPage(CFontSheet* sheet) : CFontSheetPage(IDD_FONT_INPUT_PAGE, sheet) {}

CFontInputPage::~CFontInputPage() {
  if (m_hEditData != nullptr) GlobalFree(m_hEditData);
}

// Clears the whole array first and copies at most 1024 units into its 1025, so a terminating zero
// remains however long the text is. A null pointer leaves the text empty.
void CFontInputPage::SetText(const WCHAR* text) {
  std::fill(std::begin(m_text), std::end(m_text), WCHAR{0});
  if (text == nullptr) return;
  for (int i = 0; i < kMaxCharacters && text[i] != 0; ++i) m_text[i] = text[i];
}

// The page takes the handle over and frees it later, so the caller must not free it as well.
// Setting the handle already held keeps it alive.
void CFontInputPage::SetEditData(HGLOBAL block) {
  if (m_hEditData != nullptr && m_hEditData != block) GlobalFree(m_hEditData);
  m_hEditData = block;
}

void CFontInputPage::DoDataExchange(CDataExchange* dx) {
  CFontSheetPage::DoDataExchange(dx);
  DDX_Check(dx, IDC_AUTO_ARCH, m_bAutoArch);
}

BOOL CFontInputPage::OnInitDialog() {
  CFontSheetPage::OnInitDialog();
  SetUpPreview();
  m_box.SubclassDlgItem(IDC_TEXT_INPUT, this);
  const CLbxApp* app = CLbxApp::GetCurrent();
  m_box.LoadRichEditLibrary(app != nullptr ? app->m_hRichEdit : nullptr);
  m_box.SetDefaultFont();
  m_box.LimitTextEx(kMaxCharacters);
  // A rich-edit control sends EN_CHANGE only when its event mask asks for it; without this line
  // OnTextChange would not run.
  m_box.AddEventMask(ENM_CHANGE);
  m_box.StreamRtf(CRichEditCtrlEx::kStreamIn, m_hEditData, m_text);
  UpdateData(FALSE);
  m_bInitialised = TRUE;
  m_nCaretToEnd = 1;
  return TRUE;
}

BOOL CFontInputPage::OnSetActive() {
  ActivatePreview(false);
  m_bAutoArch = m_pSheet->autoArch != 0;
  // Distorted text cannot be arched.
  const CFontHenkeiPage& distortion = m_pSheet->DistortionPage();
  // Until the distortion page has been initialised its radio value is just the default, so the
  // sheet's own layout mode decides.
  const bool distorted = distortion.IsInitialised() ? !distortion.IsNotDistorting()
                                                    : m_pSheet->textLayout.mode == TEXTLAYOUT::kEnvelope;
  GetDlgItem(IDC_AUTO_ARCH)->EnableWindow(!distorted);
  UpdateData(FALSE);
  return CFontSheetPage::OnSetActive();
}

BOOL CFontInputPage::OnKillActive() {
  UpdateData(TRUE);
  m_pSheet->autoArch = m_bAutoArch ? 1 : 0;
  return CFontSheetPage::OnKillActive();
}

void CFontInputPage::FetchText() {
  WCHAR box[kMaxCharacters + 1] = {};
  // The size handed over is in bytes, 2050 for 1025 two-byte units, and not a count of characters.
  m_box.GetTextW(box, static_cast<int>(sizeof box));
  // Counting starts at 1 because a text without breaks is one line. Vertical tabs are turned into
  // CR before the test, so "a", VT, "b", CR, "c" counts as three lines.
  int lines = 1;
  for (WCHAR& c : box) {
    if (c == 0) break;
    if (c == 11) c = 13;
    if (c == 13) ++lines;
  }
  if (lines > kMaxLines) {
    AfxMessageBox(IDS_LINE_BUFFER_FULL);
    m_box.SetTextW(m_text);
    // Returns before the copy, so m_text still holds the text from before the refused change.
    return;
  }
  std::copy(std::begin(box), std::end(box), m_text);
}

void CFontInputPage::UpdateFromControls(BOOL withText) {
  UpdateData(TRUE);
  if (withText) FetchText();
}

BOOL CFontInputPage::ValidateText() {
  UpdateFromControls(TRUE);
  // The search covers all 1025 units; if no zero is found the length comes out as 1025 and the
  // text is refused.
  const auto length = std::find(m_text, m_text + kMaxCharacters + 1, WCHAR{0}) - m_text;
  if (length > kMaxCharacters || ShowsNothing(m_text)) {
    AfxMessageBox(LengthMessage());
    // The box to type into is shown, whichever page OK came from.
    m_pSheet->SetActivePage(this);
    m_box.SetFocus();
    return FALSE;
  }
  // Done only after the checks, so a refused OK leaves the earlier RTF block in place. SetEditData
  // frees that block when the new one takes over.
  SetEditData(m_box.StreamRtf(CRichEditCtrlEx::kStreamOut, nullptr, nullptr));
  m_pSheet->autoArch = m_bAutoArch ? 1 : 0;
  return TRUE;
}

void CFontInputPage::OnTextChange() {
  if (!IsWindowVisible()) return;
  UpdateFromControls(TRUE);
  InvalidatePreview();
}

void CFontInputPage::OnTextFull() {
  // The balloon takes wide strings, and the converted message must live until SendMessage returns.
  const WString message = AnsiToWide(LengthMessage().GetString());
  EDITBALLOONTIP note{sizeof(EDITBALLOONTIP), nullptr, message.c_str(), TTI_NONE};
  m_box.SendMessage(EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&note));
}

void CFontInputPage::OnTextFocus() {
  // The caret is moved on one focus only; afterwards the flag is cleared and the user's own caret
  // position is kept.
  if (!m_nCaretToEnd) return;
  const auto end = static_cast<long>(std::find(m_text, m_text + kMaxCharacters, WCHAR{0}) - m_text);
  m_box.SetSelRange(end, end);
  m_nCaretToEnd = 0;
}

void CFontInputPage::OnAutoArch() { UpdateData(TRUE); }

void CFontInputPage::OnContextMenu(CWnd* window, CPoint point) {
  CMenu menu;
  if (!menu.Attach(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_RICHEDIT_POPUP)))) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (popup != nullptr && m_box.PrepareContextMenu(window, point, popup)) {
    // The chosen item comes back to this page as a command, which OnCommand passes to the box.
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
  }
}

BOOL CFontInputPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Edit commands are offered to the box first, but only once it is attached to its window.
  if (m_box.m_hWnd != nullptr && m_box.DoEditCommand(LOWORD(wParam))) return TRUE;
  return CFontSheetPage::OnCommand(wParam, lParam);
}
