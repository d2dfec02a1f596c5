#pragma once
// CPrintDlg: what the disc-label and jacket print dialogs share: the label
// document, the framework's print dialog of the job, the printer-settings
// wrapper of the chosen printer (owned), and whether OK still writes the
// dialog's own settings (cleared when the dialog hid itself for Manual
// Print or Test Print, so that OK keeps what the user set there). Both
// dialogs run before the framework's print loop and answer IDOK to print.

#include "app/printing/VwTvq.h"
#include "driver/ui/settings/DriverDevMode.h"
#include "platform/ui/dialogs/Dialog.h"

class CComboBox;
class CLbxDoc;
class CPrintDialog;

// Says, in a message box, that the settings of the printer could not be
// opened and why (CVwTvq::OpenFailure), so that nothing prints on it.
void TellSettingsFailure(const CString& printer, const CVwTvq& tvq);

class CPrintDlg : public CDialog {
 public:
  CPrintDlg(UINT templateId, CPrintDialog* printDialog, CWnd* parent = nullptr);
  ~CPrintDlg() override;

  // The printer set-up dialog calls it on its parent after it opened the
  // wrapper on another printer: the print settings the dialog starts with.
  virtual void ApplyPrinterDefaults(CVwTvq* tvq);

  CVwTvq* Tvq() { return &m_tvq; }

  CLbxDoc* m_pDocument = nullptr;
  CPrintDialog* m_pPrintDialog;
  CVwTvq m_tvq;
  BOOL m_bOwnSettings = FALSE;

 protected:
  BOOL OnInitDialog() override;

  // Steps both dialogs take the same way.
  // The printers the settings interface serves, and "Other Printer"; FALSE
  // when there is none (the caller disables what needs one and says so).
  BOOL FillPrinterList(CComboBox* printers);
  // Opens the wrapper on the printer (CVwTvq::OpenByName); TRUE when it
  // opened. A printer the interface serves whose settings could not be
  // opened is told, with why, and what prints is disabled: it never prints
  // on its defaults in place of the settings the dialog makes.
  BOOL OpenPrinter(const CString& printer);
  // Copies, Print and the printer's own settings need an opened printer.
  virtual void EnablePrinterControls(BOOL enable) = 0;
  // Selects and opens the printer of the job's print dialog, else the one
  // used last, else the first; FALSE (after the message) when the printer
  // defaults cannot be had, and the dialog is cancelled.
  BOOL SelectStartingPrinter(CComboBox* printers);
  // The selected printer line's text, or empty.
  static CString SelectedText(CComboBox* combo);
  // Validates the dialog's values; on failure brings the copies into the
  // driver's range (kFewestCopies..kMostCopies) and shows them again.
  BOOL ValidateCopies(int* copies);
  // Copies typed outside the driver's range are taken as the nearest it
  // prints and said so at the box: too many as they are typed (a slip of
  // the keyboard never asks for 999999), none (empty or 0) as the box is
  // left for another control than a button that prints (Print, Test Print,
  // Manual Print), whose check of the copies tells the range and prints
  // nothing.
  void OnCopiesChange();
  void OnCopiesKillFocus();
  void KeepCopiesInRange(bool leaving);
  // Manual Print's set-up: validates the copies, makes the chosen printer
  // (with the copies) current and runs the printer set-up dialog. TRUE when
  // it ended with OK and the printer is current again; when it was
  // cancelled the dialog ends with IDCANCEL.
  BOOL RunPrinterSetup(CComboBox* printers, int* copies);
  // The last step of Print: the dialog stays when the printer defaults
  // cannot be had, ends with IDOK when the job has a printer context, else
  // says it cannot print and ends with IDCANCEL.
  void FinishPrint();
  // The dialog hides itself for another dialog, the main window in front.
  void HideForOtherDialog();

  DECLARE_MESSAGE_MAP()
};
