#pragma once
// CPrintSetupDlg: the printer set-up dialog of Manual Print and Printer
// Settings: the window layer's print set-up dialog with the program's
// template (692, "Printer Settings") and a hook. For a printer the
// printer-settings interface drives, the template's own paper size and
// source lists (1601, 1602) replace the standard ones, and the orientation
// buttons and the driver's Properties work on the wrapper's settings; a
// change of printer reopens the wrapper and gives it the print dialog's
// defaults; a printer whose settings could not be opened is told and cannot
// be taken. Its controls have What's This? help popups (F1 or the context
// menu).

#include "platform/ui/controlclasses/ComboBox.h"
#include "platform/ui/printing/PrintDialog.h"

class CVwTvq;

// A control's help popup: its text and where it shows (-1, -1: at the
// control's lower-left corner; 0, 0: at the pointer).
struct SetupContextHelp {
  int control;
  UINT text;
  int x;
  int y;
  int flag;
};
extern const SetupContextHelp SetupContextHelpTable[26];

class CPrintSetupDlg : public CPrintDialog {
  DECLARE_DYNAMIC(CPrintSetupDlg)

 public:
  explicit CPrintSetupDlg(BOOL printSetupOnly = TRUE, DWORD flags = CPrintDialog::kDefaultFlags, CWnd* parent = nullptr);

  // Set by the caller after construction; not owned.
  CVwTvq* m_pTvq = nullptr;
  // The printer the dialog showed last.
  CString m_strDeviceName;

  static UINT_PTR SetupHookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  void InitSettings();
  // Shows the wrapper's lists or the standard ones; with refill, the
  // wrapper's lists are filled again.
  void ShowWrapperControls(BOOL refill);
  // The wrapper's current source, size and orientation in the dialog.
  void SyncSelections();
  void CheckPrinterChange();
  // A printer the interface serves whose settings could not be opened is
  // told, with why, and OK is disabled while it is the chosen one: the
  // framework would make it current with its defaults in place of them.
  void TellSettingsFailure();
  // The driver's settings dialog on the wrapper's settings; FALSE leaves
  // the button to the dialog itself.
  BOOL OnProperties();
  void ShowContextHelp();

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnHelpInfo(HELPINFO* info);
  void OnContextMenu(CWnd* wnd, CPoint point);
  void OnPaperSizeChange();
  void OnPaperSourceChange();

  BOOL IsWrapperSupported() const;
  CString SelectedText(int id) const;
  // The template's paper size or source list (IDC_PAPER_SIZE or
  // IDC_PAPER_SOURCE) as a combo box object, subclassed on first use: the
  // object GetDlgItem answers for a control is a plain window, never to be
  // taken for a combo box. Null when the template has no such control.
  CComboBox* PaperCombo(int id) const;

  mutable CComboBox m_paperSizes;
  mutable CComboBox m_paperSources;
  // Remembers a row of the help table for the next popup.
  void RememberHelpRow(const SetupContextHelp& row, POINT pointer, BOOL pending);

  DECLARE_MESSAGE_MAP()
};
