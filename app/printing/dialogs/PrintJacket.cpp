/*
 * Runs the print dialog of a jacket on the shared steps of CPrintDlg. The lists show what m_tvq
 * offers, and a choice is written to m_tvq first, after which the lists that depend on it are
 * filled again; the chosen settings live there, not in the dialog's members. OnOK makes that
 * wrapper the current printer and stores its values in the document, where OnInitDialog finds the
 * line options again. The list handlers ignore changes that come while the window is not visible.
 */
#include "app/printing/dialogs/PrintJacket.h"

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/printing/LabelKindSettings.h"
#include "app/printing/res/PrintingIds.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/dialogs/DataExchange.h"

BEGIN_MESSAGE_MAP(CPrintJacket, CPrintDlg)
ON_CBN_SELCHANGE(IDC_PRINTER, &CPrintJacket::OnPrinterChange)
ON_CBN_SELCHANGE(IDC_MEDIA_TYPE, &CPrintJacket::OnMediaChange)
ON_CBN_SELCHANGE(IDC_QUALITY, &CPrintJacket::OnQualityChange)
ON_CBN_SELCHANGE(IDC_PAPER_SOURCE, &CPrintJacket::OnSourceChange)
ON_CBN_SELCHANGE(IDC_PAPER_SIZE, &CPrintJacket::OnSizeChange)
ON_BN_CLICKED(IDC_MANUAL_PRINT, &CPrintJacket::OnManualPrint)
END_MESSAGE_MAP()

CPrintJacket::CPrintJacket(CPrintDialog* printDialog, CWnd* parent) : CPrintDlg(IDD_PRINT_JACKET, printDialog, parent) {}

void CPrintJacket::ApplyPrinterDefaults(CVwTvq* tvq) {
  // No document is passed, unlike in OnInitDialog, so a newly chosen printer gets only the paper
  // size and orientation from here.
  ApplyJacketSettings(tvq, nullptr, m_nPaperSize, m_nOrientation);
}

void CPrintJacket::DoDataExchange(CDataExchange* dx) {
  CPrintDlg::DoDataExchange(dx);
  DDX_Control(dx, IDC_PRINTER, m_printers);
  DDX_Control(dx, IDC_MEDIA_TYPE, m_mediaTypes);
  DDX_Control(dx, IDC_QUALITY, m_qualities);
  DDX_Control(dx, IDC_PAPER_SOURCE, m_sources);
  DDX_Control(dx, IDC_PAPER_SIZE, m_sizes);
  DDX_Control(dx, IDC_COPIES_SPIN, m_copiesSpin);
  DDX_Text(dx, IDC_COPIES, m_nCopies);
  DDV_MinMaxInt(dx, m_nCopies, kFewestCopies, kMostCopies);
  DDX_Check(dx, IDC_CUTOFF_LINE, m_bCutoffLine);
  DDX_Check(dx, IDC_FOLD_LINE, m_bFoldLine);
}

BOOL CPrintJacket::OnInitDialog() {
  // Runs first because its data exchange attaches the control members; before it m_copiesSpin has
  // no window.
  CPrintDlg::OnInitDialog();
  m_copiesSpin.SetRange32(kFewestCopies, kMostCopies);
  CLbxApp* app = CLbxApp::GetCurrent();
  m_nPaperFilter = app->m_nSheetType;
  m_nPaperSize = JacketPaperSize(app->m_nSheetType, app->m_profile);
  m_nOrientation = JacketOrientation(m_pDocument);
  for (CComboBox* combo : {&m_printers, &m_mediaTypes, &m_qualities, &m_sources, &m_sizes}) combo->ResetContent();
  if (!FillPrinterList(&m_printers)) {
    EnablePrinterControls(FALSE);
    AfxMessageBox(IDS_NO_DISC_PRINTER);
  }
  if (m_printers.GetCount() > 0 && !SelectStartingPrinter(&m_printers)) return TRUE;
  if (m_tvq.IsSupportedPrinter()) {
    ApplyJacketSettings(&m_tvq, m_pDocument, m_nPaperSize, m_nOrientation);
    FillSettingLists();
    m_nCopies = m_tvq.GetCopies();
  }
  const BOOL available = FoldLinesAvailable();
  const LONG* remembered = m_pDocument ? m_pDocument->jacketPrintState.values : nullptr;
  // -1 marks a line option the document does not hold yet. Unless both are there, the cutoff line
  // starts on, and the fold line starts on only when the sheet can have any.
  if (remembered && remembered[4] != -1 && remembered[5] != -1) {
    m_bCutoffLine = remembered[4];
    m_bFoldLine = remembered[5];
  } else {
    m_bCutoffLine = TRUE;
    m_bFoldLine = available;
  }
  if (CWnd* fold = GetDlgItem(IDC_FOLD_LINE)) fold->EnableWindow(available);
  UpdateData(FALSE);
  return TRUE;
}

BOOL CPrintJacket::FoldLinesAvailable() const {
  if (!m_pDocument) return FALSE;
  const CSheetDefinition& sheet = m_pDocument->sheet.definition;
  // One fixed record is enough; free records count only when at least one has decorations, so
  // three free records without any give FALSE.
  if (!sheet.fixedRecords.empty()) return TRUE;
  for (const FORMDATA_FREE& record : sheet.freeRecords) {
    if (!record.decorations.empty()) return TRUE;
  }
  return FALSE;
}

void CPrintJacket::EnablePrinterControls(BOOL enable) {
  for (const int id : {IDC_COPIES, IDC_COPIES_SPIN, IDOK, IDC_MEDIA_TYPE, IDC_QUALITY, IDC_PAPER_SOURCE, IDC_PAPER_SIZE}) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
  }
}

void CPrintJacket::EnablePrintBySizes() {
  if (CWnd* print = GetDlgItem(IDOK)) print->EnableWindow(m_sizes.GetCount() > 0);
}

void CPrintJacket::RefillQualities() {
  m_qualities.ResetContent();
  m_tvq.FillQualityCombo(&m_qualities);
  const BOOL any = m_qualities.GetCount() > 0;
  for (const int id : {IDC_QUALITY, IDC_QUALITY_LABEL}) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(any);
  }
  if (any) {
    if (LPCSTR current = m_tvq.GetCurrentQualityName()) m_qualities.SelectString(-1, current);
  }
}

void CPrintJacket::RefillSizes() {
  m_sizes.ResetContent();
  m_tvq.FillPaperSizeCombo(&m_sizes, &m_nPaperFilter);
}

// Reads the current names from m_tvq, so the settings must be applied before the call; otherwise
// the lists select what was current earlier.
void CPrintJacket::FillSettingLists() {
  m_tvq.FillMediaTypeCombo(&m_mediaTypes, FALSE);
  if (LPCSTR media = m_tvq.GetCurrentMediaTypeName()) m_mediaTypes.SelectString(-1, media);
  RefillQualities();
  m_sources.ResetContent();
  m_tvq.FillPaperSourceCombo(&m_sources, FALSE);
  if (LPCSTR source = m_tvq.GetCurrentPaperSourceName()) m_sources.SelectString(-1, source);
  RefillSizes();
  if (LPCSTR size = m_tvq.GetCurrentPaperSizeName()) m_sizes.SelectString(-1, size);
  EnablePrintBySizes();
}

void CPrintJacket::OnPrinterChange() {
  if (!IsWindowVisible()) return;
  const CString printer = SelectedText(&m_printers);
  // Picking the open printer again keeps its settings and the copies. When no supported printer is
  // open, the same line is tried again.
  if (m_tvq.IsSupportedPrinter() && printer == m_tvq.GetPrinterName()) return;
  if (OpenPrinter(printer)) {
    // Comes before FillSettingLists, whose EnablePrintBySizes turns Print off again when the
    // printer offers no paper size.
    EnablePrinterControls(TRUE);
    ApplyPrinterDefaults(&m_tvq);
    FillSettingLists();
  } else {
    EnablePrinterControls(FALSE);
  }
  m_nCopies = 1;
  SetDlgItemInt(IDC_COPIES, 1);
}

void CPrintJacket::OnMediaChange() {
  if (!IsWindowVisible()) return;
  m_tvq.SelectMediaType(SelectedText(&m_mediaTypes));
  // The quality moves to the first one before the refill, which selects whatever m_tvq has as
  // current.
  m_tvq.SetQuality(m_tvq.GetFirstQuality());
  RefillQualities();
}

void CPrintJacket::OnQualityChange() {
  if (!IsWindowVisible()) return;
  m_tvq.SelectQuality(SelectedText(&m_qualities));
}

void CPrintJacket::OnSourceChange() {
  if (!IsWindowVisible()) return;
  // The three texts are read before SelectPaperSource and the refills, since ResetContent drops
  // the selections.
  const CString media = SelectedText(&m_mediaTypes);
  const CString size = SelectedText(&m_sizes);
  const CString source = SelectedText(&m_sources);
  m_tvq.SelectPaperSource(source);
  // The media and size chosen stay when the new source still offers them.
  m_mediaTypes.ResetContent();
  m_tvq.FillMediaTypeCombo(&m_mediaTypes, FALSE);
  // If "Glossy" was chosen and the new source lists it, the line is selected and given to m_tvq;
  // if not, SelectString gives a negative result and the list shows m_tvq's own current medium
  // instead.
  if (m_mediaTypes.SelectString(-1, media) < 0) {
    if (LPCSTR current = m_tvq.GetCurrentMediaTypeName()) m_mediaTypes.SelectString(-1, current);
  } else {
    m_tvq.SelectMediaType(media);
  }
  RefillSizes();
  if (!size.IsEmpty()) {
    if (m_sizes.SelectString(-1, size) < 0) {
      if (LPCSTR current = m_tvq.GetCurrentPaperSizeName()) m_sizes.SelectString(-1, current);
    } else {
      m_tvq.SelectPaperSize(size);
    }
  } else {
    LPCSTR current = m_tvq.GetCurrentPaperSizeName();
    // No size was selected: the current one is shown, and when it is missing or not listed the
    // first line is taken and given to m_tvq, so that list and wrapper agree.
    if ((!current || m_sizes.SelectString(-1, current) < 0) && m_sizes.GetCount() > 0) {
      m_sizes.SetCurSel(0);
      m_tvq.SelectPaperSize(SelectedText(&m_sizes));
    }
  }
  EnablePrintBySizes();
  // Last, because source, media and size are settled only now.
  RefillQualities();
}

void CPrintJacket::OnSizeChange() {
  if (!IsWindowVisible()) return;
  m_tvq.SelectPaperSize(SelectedText(&m_sizes));
  RefillQualities();
}

void CPrintJacket::OnManualPrint() {
  if (!RunPrinterSetup(&m_printers, &m_nCopies)) return;
  // Posted rather than called, so OnOK runs after this handler has returned. RunPrinterSetup
  // cleared m_bOwnSettings, so OnOK leaves the settings made there as they are.
  PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
}

void CPrintJacket::OnOK() {
  if (!ValidateCopies(&m_nCopies)) return;
  CLbxApp* app = CLbxApp::GetCurrent();
  // Jackets have no confirmation pattern and no colour correction.
  app->m_dPrintGamma = 1.0;
  app->m_nTestPrintMode = 0;
  if (m_tvq.IsSupportedPrinter()) {
    if (m_bOwnSettings) {
      m_tvq.SetCopies(m_nCopies);
      app->SetCurrentPrinter(&m_tvq);
      if (m_nPaperFilter == 2) {
        app->WriteProfileInt("Printings", "PaperSize", m_tvq.FindPaperSize(m_tvq.GetCurrentPaperSizeName()));
        if (m_pDocument) app->ApplyJacketPaper(&m_pDocument->sheet);
      }
      if (m_pDocument) {
        CLbxDoc::JacketPrintState& state = m_pDocument->jacketPrintState;
        state.SetPrinterName(m_tvq.GetPrinterName());
        state.values[0] = m_tvq.FindPaperSource(m_tvq.GetCurrentPaperSourceName());
        state.values[1] = m_tvq.FindMediaType(m_tvq.GetCurrentMediaTypeName());
        state.values[2] = m_tvq.FindQuality(m_tvq.GetCurrentQualityName());
        state.values[3] = m_tvq.GetCopies();
        state.values[4] = m_bCutoffLine;
        state.values[5] = m_bFoldLine;
      }
    }
    // Done after Manual Print too: SelectStartingPrinter falls back on this name when the job's
    // own printer is not listed.
    app->m_strPrinterName = m_tvq.GetPrinterName();
    app->WriteProfileString("Printings", "DeviceName", app->m_strPrinterName);
  }
  FinishPrint();
}
