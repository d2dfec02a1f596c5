/*
 * Runs the print dialog of a disc label: media, copies, colour correction, a test pattern and the
 * print position. OnInitDialog opens a starting printer, applies the label settings to m_tvq and
 * then fills the media list and the copies from it. Print, Manual Print and Test Print all lead to
 * OnOK, the last two by a posted IDOK after they hid the dialog; OnOK then leaves the printer
 * settings alone because m_bOwnSettings is FALSE. Pattern, correction and tray go to the
 * application object on all three ways.
 */
#include "app/printing/dialogs/PrintLabel.h"

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/printing/LabelKindSettings.h"
#include "app/printing/dialogs/PrintTestDlg.h"
#include "app/printing/res/PrintingIds.h"
#include "app/res/resource.h"
#include "app/sheets/palette/PaletteDialog.h"
#include "app/shell/MessageBoxDlg.h"
#include "app/shell/TraySizeDlg.h"
#include "platform/system/processes/ShellExecute.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/window/HtmlHelp.h"
#include "platform/ui/application/WaitCursor.h"
#include "platform/ui/application/WinApp.h"

namespace {

constexpr LONG kPlainPaper = 1;
constexpr LONG kSheetFeeder = 7;
// Windows paper numbers (DMPAPER_A4, DMPAPER_LETTER), not sheet types: in OnTestPrint sheet type 0
// becomes paper 9 and sheet type 1 becomes paper 1.
constexpr LONG kA4 = 9, kLetter = 1;

}  // namespace

BEGIN_MESSAGE_MAP(CPrintLabel, CPrintDlg)
ON_CBN_SELCHANGE(IDC_PRINTER, &CPrintLabel::OnPrinterChange)
ON_CBN_SELCHANGE(IDC_MEDIA_TYPE, &CPrintLabel::OnMediaChange)
ON_CONTROL_RANGE(BN_CLICKED, IDC_PATTERN_NONE, IDC_PATTERN_POSITION, &CPrintLabel::OnPatternKind)
ON_BN_CLICKED(IDC_PATTERN_COLOR, &CPrintLabel::OnPatternColor)
ON_BN_CLICKED(IDC_TRAY, &CPrintLabel::OnTray)
ON_BN_CLICKED(IDC_ADJUST_POSITION, &CPrintLabel::OnAdjustPosition)
ON_BN_CLICKED(IDC_MANUAL_PRINT, &CPrintLabel::OnManualPrint)
ON_BN_CLICKED(IDC_TEST_PRINT, &CPrintLabel::OnTestPrint)
ON_COMMAND(IDC_SUPPORT_PAGE, &CPrintLabel::OnSupportPage)
END_MESSAGE_MAP()

CPrintLabel::CPrintLabel(CPrintDialog* printDialog, CWnd* parent) : CPrintDlg(IDD_PRINT_LABEL, printDialog, parent) {
  CLbxApp::GetCurrent()->m_crTestPrint = 0;
}

void CPrintLabel::ApplyPrinterDefaults(CVwTvq* tvq) { ApplyDiscLabelSettings(tvq, nullptr); }

void CPrintLabel::DoDataExchange(CDataExchange* dx) {
  CPrintDlg::DoDataExchange(dx);
  DDX_Control(dx, IDC_PRINTER, m_printers);
  DDX_Control(dx, IDC_MEDIA_TYPE, m_mediaTypes);
  DDX_Control(dx, IDC_CORRECTION, m_correction);
  DDX_Control(dx, IDC_COPIES_SPIN, m_copiesSpin);
  DDX_Text(dx, IDC_COPIES, m_nCopies);
  DDV_MinMaxInt(dx, m_nCopies, kFewestCopies, kMostCopies);
  DDX_Text(dx, IDC_PRINT_POSITION_TEXT, m_strPositionInfo);
  // DDX_Radio counts from the first button of the group, so 0 is IDC_PATTERN_NONE itself, and -1
  // means that no button is checked.
  DDX_Radio(dx, IDC_PATTERN_NONE, m_nPatternKind);
  DDX_Radio(dx, IDC_PATTERN_FIRST, m_nPatternPosition);
}

BOOL CPrintLabel::OnInitDialog() {
  CPrintDlg::OnInitDialog();
  CLbxApp* app = CLbxApp::GetCurrent();
  m_correction.SetRange(-3, 3);
  m_correction.SetTicFreq(3);
  // After SetRange, because a trackbar clips the position to its range: with the default 0 to 100
  // a correction of -2 would become 0.
  m_correction.SetPos(DiscLabelColorCorrection(app->m_profile));
  m_colorButton.SubclassDlgItem(IDC_PATTERN_COLOR, this);
  m_colorButton.m_color = m_crPattern;
  EnablePatternControls(m_nPatternKind);
  m_copiesSpin.SetRange32(kFewestCopies, kMostCopies);
  if (!FillPrinterList(&m_printers)) {
    EnablePrinterControls(FALSE);
    AfxMessageBox(IDS_NO_DISC_PRINTER);
  }
  if (m_printers.GetCount() > 0 && !SelectStartingPrinter(&m_printers)) return TRUE;
  ApplyDiscLabelSettings(&m_tvq, m_pDocument);
  FillDiscMedia();
  // A printer that did not open has no copies of its own: one, as a
  // printer chosen in the list starts with (the set-up dialog of Manual
  // Print is then the way to another printer).
  m_nCopies = m_tvq.IsSupportedPrinter() ? m_tvq.GetCopies() : 1;
  UpdatePositionInfo();
  UpdateData(FALSE);
  return TRUE;
}

void CPrintLabel::EnablePrinterControls(BOOL enable) {
  for (const int id : {IDC_COPIES, IDC_COPIES_SPIN, IDOK, IDC_MEDIA_TYPE, IDC_TEST_PRINT}) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
  }
}

void CPrintLabel::EnablePatternControls(int kind) {
  // A kind outside 0 to 2, such as -1 for no button checked, changes nothing.
  if (kind < 0 || kind > 2) return;
  auto enable = [this](int id, bool on) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on);
  };
  enable(IDC_PATTERN_POSITION_LABEL, kind == 1);
  for (const int id : {IDC_PATTERN_FIRST, IDC_PATTERN_SECOND, IDC_PATTERN_THIRD}) enable(id, kind == 1);
  enable(IDC_PATTERN_COLOR_LABEL, kind == 2);
}

void CPrintLabel::FillDiscMedia() {
  m_tvq.FillMediaTypeCombo(&m_mediaTypes, TRUE);
  if (LPCSTR current = m_tvq.GetCurrentMediaTypeName()) m_mediaTypes.SelectString(-1, current);
}

void CPrintLabel::UpdatePositionInfo() {
  if (!m_pDocument) {
    // Without a document there is no position to adjust, so the button goes.
    if (CWnd* button = GetDlgItem(IDC_ADJUST_POSITION)) button->ShowWindow(SW_HIDE);
    return;
  }
  ApplyDiscLabelPrintPosition(CLbxApp::GetCurrent()->m_profile, m_tvq, m_pDocument);
  const FACE_SETTINGS& settings = m_pDocument->settings;
  CString format;
  // Offsets are kept in tenths: 15 and -5 are shown as 1.5 and -0.5. One offset other than 0 is
  // enough for both to be shown.
  if (settings.printOffsetX == 0 && settings.printOffsetY == 0) {
    m_strPositionInfo.LoadString(IDS_POSITION_NONE);
  } else if (format.LoadString(IDS_POSITION_OFFSETS)) {
    m_strPositionInfo.Format(format, settings.printOffsetX / 10.0, settings.printOffsetY / 10.0);
  }
  SetDlgItemText(IDC_PRINT_POSITION_TEXT, m_strPositionInfo);
}

void CPrintLabel::OnPrinterChange() {
  if (!IsWindowVisible()) return;
  const CString printer = SelectedText(&m_printers);
  // Picking the open printer again keeps its settings, but unlike in the jacket dialog the copies
  // still go back to 1.
  if (!(m_tvq.IsSupportedPrinter() && printer == m_tvq.GetPrinterName())) {
    if (OpenPrinter(printer)) {
      EnablePrinterControls(TRUE);
      ApplyPrinterDefaults(&m_tvq);
      FillDiscMedia();
    } else {
      EnablePrinterControls(FALSE);
    }
  }
  m_nCopies = 1;
  SetDlgItemInt(IDC_COPIES, 1);
  // Runs whether or not the printer opened, since the position is worked out with m_tvq.
  UpdatePositionInfo();
}

void CPrintLabel::OnMediaChange() {
  if (!IsWindowVisible()) return;
  m_tvq.SelectMediaType(SelectedText(&m_mediaTypes));
  CLbxApp* app = CLbxApp::GetCurrent();
  // The notice comes only while m_nShowPrtMode is set and the medium has an index above 0; closing
  // it without OK leaves the flag set, so it comes again.
  if (app->m_nShowPrtMode && m_tvq.GetDiscMediaIndex() > 0) {
    CMessageBoxDlg notice(this);
    if (notice.DoModal() == IDOK) app->m_nShowPrtMode = !notice.m_bDoNotShowAgain;
  }
}

void CPrintLabel::OnPatternKind(UINT id) {
  for (const int control : {IDC_CORRECTION_GROUP, IDC_CORRECTION}) {
    if (CWnd* window = GetDlgItem(control)) window->EnableWindow(TRUE);
  }
  // The button ids must be consecutive: the distance from the first one is the same number that
  // DDX_Radio gives m_nPatternKind.
  EnablePatternControls(static_cast<int>(id) - IDC_PATTERN_NONE);
}

void CPrintLabel::OnPatternColor() {
  CPaletteDialog palette(&m_colorButton, this);
  palette.m_color = m_crPattern;
  if (palette.DoModal() != IDOK) return;
  m_crPattern = palette.m_color;
  m_colorButton.m_color = m_crPattern;
  m_colorButton.Invalidate();
  // Handed on at once, as OnOK does not pass the colour.
  CLbxApp::GetCurrent()->m_crTestPrint = m_crPattern;
}

void CPrintLabel::OnTray() {
  CTraySizeDlg tray(this);
  tray.m_nTray = m_tvq.IsSupportedPrinter() ? m_tvq.GuessTray() : -1;
  tray.DoModal();
}

void CPrintLabel::OnAdjustPosition() {
  if (m_pDocument && m_pDocument->AdjustPrintPosition(PositionPrinter(m_tvq))) UpdatePositionInfo();
}

void CPrintLabel::OnManualPrint() {
  if (!RunPrinterSetup(&m_printers, &m_nCopies)) return;
  // The label lies on its sheet where the disc lies in the tray, which a
  // page turned a quarter would put beside the disc: it prints Portrait
  // whatever orientation the printer settings were given, and with every
  // other setting they were given.
  if (m_tvq.IsSupportedPrinter() && m_tvq.GetOrientation() != DMORIENT_PORTRAIT &&
      m_tvq.SetOrientation(DMORIENT_PORTRAIT)) {
    // RunPrinterSetup made the printer current with the other orientation, so it is made current
    // again.
    CLbxApp::GetCurrent()->SetCurrentPrinter(&m_tvq);
  }
  UpdatePositionInfo();
  PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
}

void CPrintLabel::OnTestPrint() {
  if (!ValidateCopies(&m_nCopies)) return;
  CLbxApp* app = CLbxApp::GetCurrent();
  if (m_printers.GetCurSel() >= 0 && m_tvq.IsSupportedPrinter()) app->SetCurrentPrinter(&m_tvq);
  // From here the dialog is hidden, so a cancelled test below has to end it; no window would be
  // left to go back to.
  HideForOtherDialog();
  m_tvq.SetPaperSource(kSheetFeeder);
  m_tvq.SetMediaType(kPlainPaper);
  INT_PTR result = IDCANCEL;
  // Sheet types 0 and 1 fix the paper, which is set once the test dialog has ended with OK; for
  // another type this method sets no paper size.
  if (app->m_nSheetType == 0 || app->m_nSheetType == 1) {
    CPrintTest1Dlg test(this);
    test.m_pTvq = &m_tvq;
    result = test.DoModal();
  } else {
    CPrintTest2Dlg test(this);
    test.m_pTvq = &m_tvq;
    result = test.DoModal();
  }
  if (result != IDOK) {
    EndDialog(IDCANCEL);
    return;
  }
  if (app->m_nSheetType == 0) m_tvq.SetPaperSize(kA4);
  if (app->m_nSheetType == 1) m_tvq.SetPaperSize(kLetter);
  m_tvq.SetupTestPrint();
  // Made current again, now with the paper size and test settings; the first call above came
  // before them.
  app->SetCurrentPrinter(&m_tvq);
  app->m_bSkipInnerCheck = TRUE;
  PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
}

// The support page: the program's help pages unless the profile names
// another address ("Printings" / "SupportPage").
void CPrintLabel::OnSupportPage() {
  CString question;
  GetDlgItemText(IDC_SUPPORT_QUESTION, question);
  // The question is the text of the dialog's own control, so changing it in the resource changes
  // this message too.
  if (MessageBox(question, nullptr, MB_YESNO | MB_ICONWARNING) != IDYES) return;
  CWaitCursor wait;
  CWinApp* framework = AfxGetApp();
  CString page = CLbxApp::GetCurrent()->GetProfileString("Printings", "SupportPage", "");
  if (page.IsEmpty() && framework) page = (HelpPagesFolder(static_cast<LPCSTR>(framework->m_strHelpFilePath)) + "/index.html").c_str();
  const auto shown = reinterpret_cast<INT_PTR>(ShellExecuteA(m_hWnd, nullptr, page, nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecute reports success with a value above 32; the others are error codes.
  if (shown <= 32) AfxMessageBox(IDS_NO_BROWSER);
}

void CPrintLabel::OnOK() {
  if (!ValidateCopies(&m_nCopies)) return;
  CLbxApp* app = CLbxApp::GetCurrent();
  // Set before the printer is looked at, so pattern, correction and gamma also hold after Manual
  // Print or Test Print and for a printer that did not open.
  app->m_nTestPrintMode = m_nPatternKind;
  const int correction = m_correction.GetPos();
  app->WriteProfileInt("Printings", "PrintCardinality", correction);
  app->m_dPrintGamma = ColorCorrectionGamma(correction);
  app->WriteProfileInt("Printings", "CardinalPos", m_nPatternPosition);
  if (m_tvq.IsSupportedPrinter()) {
    app->m_nTray = m_tvq.GuessTray();
    // FALSE after Manual Print or Test Print: the copies typed here would otherwise replace the
    // ones set there.
    if (m_bOwnSettings) {
      m_tvq.SetCopies(m_nCopies);
      app->SetCurrentPrinter(&m_tvq);
      if (m_pDocument) {
        CLbxDoc::LabelPrintState& state = m_pDocument->labelPrintState;
        state.SetPrinterName(m_tvq.GetPrinterName());
        state.values[0] = m_tvq.FindMediaType(m_tvq.GetCurrentMediaTypeName());
        state.values[1] = m_tvq.GetCopies();
      }
    }
    // Becomes the starting choice next time when the job's own printer is not in the list.
    app->m_strPrinterName = m_tvq.GetPrinterName();
    app->WriteProfileString("Printings", "DeviceName", app->m_strPrinterName);
  } else {
    // Without a supported printer there is nothing to guess the tray from, so m_nTrayUser is
    // taken.
    app->m_nTray = app->m_nTrayUser;
  }
  FinishPrint();
}
