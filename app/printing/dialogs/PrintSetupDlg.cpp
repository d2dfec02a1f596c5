/*
 * Steers the system's print set-up dialog from a hook and from message overrides. WM_INITDIALOG
 * reaches the hook, which fills the template's lists from the wrapper; later notifications pass
 * through OnChildNotify, which compares the shown printer with m_strDeviceName and reopens the
 * wrapper when they differ. The lists, the orientation buttons and Properties then write into that
 * wrapper. With a null or unsupporting wrapper the standard lists show instead. The help popups
 * share one process-wide record, filled by F1 or the context menu and cleared by ShowContextHelp.
 */
#include "app/printing/dialogs/PrintSetupDlg.h"

#include "app/printing/VwTvq.h"
#include "app/printing/dialogs/PrintDlg.h"
#include "app/printing/res/PrintingIds.h"
#include "app/res/resource.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/print/WinSpool.h"
#include "platform/ui/resources/AfxResource.h"
#include "platform/ui/controlclasses/ComboBox.h"
#include "platform/ui/window/HtmlHelp.h"
#include "platform/ui/frames/Menu.h"
#include "platform/ui/application/WinApp.h"

namespace {

// Ids the hook matches against LOWORD(wParam) and GetDlgItem looks up, so the template's controls
// have to carry the same numbers.
constexpr int kOk = 1, kProperties = 1025, kPortrait = 1056, kLandscape = 1057;
constexpr int kStandardSize = 1137, kStandardSource = 1138;
constexpr LONG kA4 = 9;

// The popup that is due: one for the whole process, cleared after each.
struct HelpPopupState {
  // A copy of the table's row, so that pointer coordinates can be written into it while the table
  // stays constant.
  SetupContextHelp row{};
  // TRUE from the moment the context menu picks a row; OnHelpInfo takes no row of its own while it
  // is set.
  BOOL pending = FALSE;
};
HelpPopupState g_popup;

}  // namespace

// Both searches stop at the first match. The context menu matches by rectangle, so the row of a
// control that encloses others belongs after the rows of those inside it.
const SetupContextHelp SetupContextHelpTable[26] = {
    {1, IDS_HELP_OK, -1, -1, 0},
    {2, IDS_HELP_CANCEL, -1, -1, 0},
    {1038, IDS_HELP_HELP, -1, -1, 0},
    {1025, IDS_HELP_PROPERTIES, -1, -1, 0},
    {1093, IDS_HELP_PRINTERS, -1, -1, 0},
    {1136, IDS_HELP_PRINTERS, -1, -1, 0},
    {1095, IDS_HELP_PRINTER_INFO, -1, -1, 0},
    {1099, IDS_HELP_PRINTER_INFO, -1, -1, 0},
    {1094, IDS_HELP_PRINTER_INFO, -1, -1, 0},
    {1098, IDS_HELP_PRINTER_INFO, -1, -1, 0},
    {1097, IDS_HELP_PRINTER_INFO, -1, -1, 0},
    {1101, IDS_HELP_PRINTER_INFO, -1, -1, 0},
    {1096, IDS_HELP_PRINTER_INFO, -1, -1, 0},
    {1100, IDS_HELP_PRINTER_INFO, -1, -1, 0},
    {1075, IDS_HELP_PRINTERS, 0, 0, 0},
    {1089, IDS_HELP_PAPER_SIZE, -1, -1, 0},
    {1137, IDS_HELP_PAPER_SIZE, -1, -1, 0},
    {1601, IDS_HELP_PAPER_SIZE, -1, -1, 0},
    {1090, IDS_HELP_PAPER_SOURCE, -1, -1, 0},
    {1138, IDS_HELP_PAPER_SOURCE, -1, -1, 0},
    {1602, IDS_HELP_PAPER_SOURCE, -1, -1, 0},
    {1073, IDS_HELP_GROUP, 0, 0, 0},
    {1056, IDS_HELP_ORIENTATION, -1, -1, 0},
    {1057, IDS_HELP_ORIENTATION, -1, -1, 0},
    {1084, IDS_HELP_ORIENTATION, -1, -1, 0},
    {1072, IDS_HELP_ORIENTATION, 0, 0, 0},
};

IMPLEMENT_DYNAMIC(CPrintSetupDlg, CPrintDialog)

BEGIN_MESSAGE_MAP(CPrintSetupDlg, CPrintDialog)
ON_WM_HELPINFO()
ON_WM_CONTEXTMENU()
ON_CBN_SELCHANGE(IDC_PAPER_SIZE, &CPrintSetupDlg::OnPaperSizeChange)
ON_CBN_SELCHANGE(IDC_PAPER_SOURCE, &CPrintSetupDlg::OnPaperSourceChange)
END_MESSAGE_MAP()

CPrintSetupDlg::CPrintSetupDlg(BOOL printSetupOnly, DWORD flags, CWnd* parent)
    : CPrintDialog(printSetupOnly, flags, parent) {
  // The common dialog reads the set-up template and hook fields below only when these enable flags
  // are set, so all of this has to be in place before the dialog runs.
  m_pd.Flags |= PD_NONETWORKBUTTON | PD_ENABLESETUPHOOK | PD_ENABLESETUPTEMPLATE;
  m_pd.Flags &= ~PD_SHOWHELP;
  m_pd.hInstance = AfxGetResourceHandle();
  m_pd.lpSetupTemplateName = MAKEINTRESOURCEA(IDD_PRINT_SETUP);
  m_pd.lpfnSetupHook = &CPrintSetupDlg::SetupHookProc;
  // A pending row left by an earlier dialog would keep F1 from finding its own row in this one.
  g_popup = HelpPopupState{};
}

// Nonzero tells the common dialog that the message is dealt with; 0 lets its own processing
// follow.
UINT_PTR CPrintSetupDlg::SetupHookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  // Only a window already attached to its object is found, so messages that come earlier go to the
  // standard processing.
  auto* self = dynamic_cast<CPrintSetupDlg*>(CWnd::FromHandlePermanent(hwnd));
  if (!self) return 0;
  if (message == WM_INITDIALOG) {
    self->InitSettings();
    return TRUE;
  }
  if (message != WM_COMMAND) return 0;
  switch (LOWORD(wParam)) {
    case kOk:
      // The wrapper holds the settings of a printer it drives: nothing of
      // the dialog's own is taken.
      if (HIWORD(wParam) == 0 && self->IsWrapperSupported()) {
        self->EndDialog(IDOK);
        return TRUE;
      }
      return 0;
    case kProperties:
      return self->OnProperties();
    case kPortrait:
    case kLandscape:
      // The wrapper gets the DEVMODE orientation values, 1 for portrait and 2 for landscape. The 0
      // returned lets the dialog handle the click as well.
      if (self->m_pTvq) self->m_pTvq->SetOrientation(LOWORD(wParam) == kLandscape ? 2 : 1);
      return 0;
    default:
      return 0;
  }
}

// TRUE also guarantees that m_pTvq is not null, which the callers rely on when they use it
// unchecked.
BOOL CPrintSetupDlg::IsWrapperSupported() const { return m_pTvq && m_pTvq->IsSupportedPrinter(); }

// Any id other than IDC_PAPER_SOURCE means the size list. A window handle already in the member
// shows that the subclassing is done, so later calls return the same object.
CComboBox* CPrintSetupDlg::PaperCombo(int id) const {
  CComboBox& combo = id == IDC_PAPER_SOURCE ? m_paperSources : m_paperSizes;
  if (combo.m_hWnd == nullptr) {
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (control == nullptr || !combo.SubclassWindow(control)) return nullptr;
  }
  return &combo;
}

// Gives an empty string when the list is missing or has no selection.
CString CPrintSetupDlg::SelectedText(int id) const {
  CString text;
  auto* combo = PaperCombo(id);
  if (combo && combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), text);
  return text;
}

// The device name is stored first, as the printer the later checks compare with, and the wrapper
// loads its lists before the combo boxes are filled from them.
void CPrintSetupDlg::InitSettings() {
  CenterWindow(AfxGetMainWnd());
  m_strDeviceName = GetDeviceName();
  if (IsWrapperSupported()) m_pTvq->LoadAllLists();
  ShowWrapperControls(TRUE);
  SyncSelections();
  TellSettingsFailure();
}

// Runs again after each change of printer, so OK comes back when the new one opened properly. The
// :: is needed to call the free function; without it the name would mean this method.
void CPrintSetupDlg::TellSettingsFailure() {
  const bool failed = m_pTvq && !m_pTvq->OpenFailure().empty();
  if (CWnd* ok = GetDlgItem(kOk)) ok->EnableWindow(!failed);
  if (failed) ::TellSettingsFailure(m_strDeviceName, *m_pTvq);
}

void CPrintSetupDlg::ShowWrapperControls(BOOL refill) {
  const BOOL supported = IsWrapperSupported();
  for (const int id : {IDC_PAPER_SIZE, IDC_PAPER_SOURCE}) {
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(supported ? SW_SHOW : SW_HIDE);
  }
  for (const int id : {kStandardSize, kStandardSource}) {
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(supported ? SW_HIDE : SW_SHOW);
  }
  // OnChildNotify asks for visibility only, so the lists keep their entries and selections through
  // ordinary notifications.
  if (!refill) return;
  auto* sources = PaperCombo(IDC_PAPER_SOURCE);
  auto* sizes = PaperCombo(IDC_PAPER_SIZE);
  if (sources) {
    // Emptied even for an unsupported printer, so the previous printer's entries do not linger in
    // the hidden list.
    sources->ResetContent();
    if (supported) m_pTvq->FillPaperSourceCombo(sources, TRUE);
  }
  if (sizes) {
    sizes->ResetContent();
    if (supported) m_pTvq->FillPaperSizeCombo(sizes, nullptr);
  }
}

void CPrintSetupDlg::SyncSelections() {
  if (!IsWrapperSupported()) return;
  if (auto* sources = PaperCombo(IDC_PAPER_SOURCE)) {
    if (LPCSTR current = m_pTvq->GetCurrentPaperSourceName()) sources->SelectString(-1, current);
  }
  if (auto* sizes = PaperCombo(IDC_PAPER_SIZE)) {
    if (LPCSTR current = m_pTvq->GetCurrentPaperSizeName()) sizes->SelectString(-1, current);
  }
  // The click is posted and so handled after the current message. With orientation 2, button 1057
  // is clicked, the hook sets 2 on the wrapper again, and the dialog's own processing follows.
  const int button = m_pTvq->GetOrientation() == 2 ? kLandscape : kPortrait;
  CWnd* control = GetDlgItem(button);
  PostMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(control ? control->m_hWnd : nullptr));
}

BOOL CPrintSetupDlg::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const BOOL handled = CPrintDialog::OnChildNotify(message, wParam, lParam, result);
  // The name is empty until InitSettings has run, which keeps notifications during creation from
  // counting as a change of printer.
  if (!m_strDeviceName.IsEmpty()) {
    CheckPrinterChange();
    ShowWrapperControls(FALSE);
  }
  return handled;
}

void CPrintSetupDlg::CheckPrinterChange() {
  const CString device = GetDeviceName();
  if (device == m_strDeviceName) return;
  // Stored before the wrapper is reopened, so a notification arriving meanwhile finds the names
  // equal and does not open it a second time.
  m_strDeviceName = device;
  if (m_pTvq && m_pTvq->OpenFromPrintDialog(this, nullptr)) {
    // Only a CPrintDlg parent has defaults to apply; with any other parent the wrapper keeps what
    // it opened with.
    if (auto* printDialog = dynamic_cast<CPrintDlg*>(m_pParentWnd)) printDialog->ApplyPrinterDefaults(m_pTvq);
  }
  ShowWrapperControls(TRUE);
  SyncSelections();
  TellSettingsFailure();
}

void CPrintSetupDlg::OnPaperSizeChange() {
  if (!IsWindowVisible() || !m_pTvq) return;
  m_pTvq->SelectPaperSize(SelectedText(IDC_PAPER_SIZE));
}

void CPrintSetupDlg::OnPaperSourceChange() {
  if (!IsWindowVisible() || !m_pTvq) return;
  // Read before the source changes, because the size list is rebuilt below and loses its
  // selection.
  const CString size = SelectedText(IDC_PAPER_SIZE);
  m_pTvq->SelectPaperSource(SelectedText(IDC_PAPER_SOURCE));
  auto* sizes = PaperCombo(IDC_PAPER_SIZE);
  if (!sizes) return;
  sizes->ResetContent();
  m_pTvq->FillPaperSizeCombo(sizes, nullptr);
  // Keeps the earlier size if the new source still lists it. Otherwise A4 is selected in both the
  // list and the wrapper, provided the wrapper has a name for it.
  if (sizes->SelectString(-1, size) < 0) {
    if (LPCSTR a4 = m_pTvq->GetPaperSizeName(kA4)) {
      sizes->SelectString(-1, a4);
      m_pTvq->SelectPaperSize(a4);
    }
  }
}

BOOL CPrintSetupDlg::OnProperties() {
  if (!IsWrapperSupported()) return FALSE;
  // The driver edits a copy, so cancelling its dialog leaves the wrapper's settings as they were.
  HGLOBAL copy = m_pTvq->CopyDevMode();
  if (!copy) return FALSE;
  HANDLE printer = nullptr;
  CString name = m_strDeviceName;
  if (!OpenPrinterA(name.GetBuffer(), &printer, nullptr)) {
    name.ReleaseBuffer();
    GlobalFree(copy);
    return FALSE;
  }
  name.ReleaseBuffer();
  auto* devMode = static_cast<DEVMODEA*>(GlobalLock(copy));
  const LONG result = DocumentPropertiesA(m_hWnd, printer, name.GetBuffer(), devMode, devMode,
                                          DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
  name.ReleaseBuffer();
  ClosePrinter(printer);
  if (result == IDOK && m_pTvq->SetDevMode(devMode)) {
    m_pTvq->LoadAllLists();
    if (auto* sizes = PaperCombo(IDC_PAPER_SIZE)) {
      sizes->ResetContent();
      m_pTvq->FillPaperSizeCombo(sizes, nullptr);
    }
    SyncSelections();
  }
  GlobalUnlock(copy);
  GlobalFree(copy);
  // Returned after Cancel too: the driver's dialog has had its turn, and FALSE would hand the
  // click on to the standard processing.
  return TRUE;
}

void CPrintSetupDlg::RememberHelpRow(const SetupContextHelp& row, POINT pointer, BOOL pending) {
  g_popup.row = row;
  // Only 0, 0 is replaced by the pointer here; -1, -1 stays for ShowContextHelp to resolve from
  // the control's rectangle.
  if (row.x == 0 && row.y == 0) {
    g_popup.row.x = pointer.x;
    g_popup.row.y = pointer.y;
  }
  g_popup.pending = pending;
}

BOOL CPrintSetupDlg::OnHelpInfo(HELPINFO* info) {
  if (info->iCtrlId > 0 && !g_popup.pending) {
    for (const SetupContextHelp& row : SetupContextHelpTable) {
      if (row.control != info->iCtrlId) continue;
      RememberHelpRow(row, info->MousePos, FALSE);
      ShowContextHelp();
      return TRUE;
    }
  }
  return static_cast<BOOL>(Default());
}

void CPrintSetupDlg::OnContextMenu(CWnd*, CPoint point) {
  g_popup = HelpPopupState{};
  for (const SetupContextHelp& row : SetupContextHelpTable) {
    CWnd* control = GetDlgItem(row.control);
    CRect rect;
    if (!control) continue;
    control->GetWindowRect(&rect);
    if (!rect.PtInRect(point)) continue;
    RememberHelpRow(row, point, TRUE);
    CMenu menu;
    if (!menu.Attach(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_PRINT_SETUP_POPUP)))) return;
    CMenu* popup = menu.GetSubMenu(0);
    // TPM_RETURNCMD makes the call return the chosen command, or 0 when the menu is dismissed,
    // instead of sending WM_COMMAND.
    const UINT command =
        popup ? static_cast<UINT>(popup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, this)) : 0;
    if (command == ID_WHATS_THIS) {
      ShowContextHelp();
    } else {
      g_popup = HelpPopupState{};
    }
    return;
  }
}

void CPrintSetupDlg::ShowContextHelp() {
  POINT at{g_popup.row.x, g_popup.row.y};
  if (at.x == -1 && at.y == -1) {
    if (CWnd* control = GetDlgItem(g_popup.row.control)) {
      CRect rect;
      control->GetWindowRect(&rect);
      at = POINT{rect.left, rect.bottom};
    }
  }
  CString face;
  if (!face.LoadString(IDS_ARIAL)) face = "Arial";
  CString font;
  // HTML Help expects face, point size, character set and style; here that gives Arial, 9 and two
  // blank fields.
  font.Format("%s, %d, %s, %s", static_cast<LPCSTR>(face), 9, " ", " ");
  HH_POPUP popup{};
  popup.cbStruct = sizeof popup;
  popup.hinst = AfxGetResourceHandle();
  popup.idString = g_popup.row.text;
  popup.pt = at;
  // For colours and margins alike, -1 asks HTML Help for its defaults.
  popup.clrForeground = static_cast<COLORREF>(-1);
  popup.clrBackground = static_cast<COLORREF>(-1);
  popup.rcMargins = RECT{-1, -1, -1, -1};
  popup.pszFont = font;
  CWinApp* app = AfxGetApp();
  HtmlHelpA(m_hWnd, app ? static_cast<LPCSTR>(app->m_strHelpFilePath) : nullptr, HH_DISPLAY_TEXT_POPUP,
            reinterpret_cast<DWORD_PTR>(&popup));
  g_popup = HelpPopupState{};
}
