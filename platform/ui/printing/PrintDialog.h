#pragma once
// CPrintDialog: the print dialog and the print set-up dialog for the
// framework's classes. Its object is the dialog window's own while the
// dialog runs, so a class derived from it handles the dialog's messages in
// its message map before the dialog does; the controls' notifications reach
// OnChildNotify once the dialog has acted on them (another printer chosen,
// say). OK and Cancel are the dialog's own: OnOK and OnCancel leave them to
// it. m_pd's DEVMODE and DEVNAMES blocks are the caller's to free (the
// application's print-dialog call hands its own in and takes them back).

#include "platform/framework/types/String.h"
#include "platform/print/DevMode.h"
#include "platform/ui/commondialogs/CommDlg.h"
#include "platform/ui/dialogs/Dialog.h"

class CPrintDialog : public CDialog {
  DECLARE_DYNAMIC(CPrintDialog)

 public:
  static constexpr DWORD kDefaultFlags =
      PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION;

  explicit CPrintDialog(BOOL printSetupOnly, DWORD flags = kDefaultFlags, CWnd* parent = nullptr);
  ~CPrintDialog() override;

  PRINTDLGA m_pd{};

  // IDOK or IDCANCEL.
  INT_PTR DoModal() override;
  // The default printer's settings into m_pd, without a dialog (m_pd's
  // blocks must be null).
  BOOL GetDefaults();

  CString GetDeviceName() const;
  CString GetDriverName() const;
  CString GetPortName() const;
  // The chosen settings; the block stays locked, as the framework's callers
  // expect.
  LPDEVMODEA GetDevMode() const;
  // A printer context of the chosen printer and settings, kept in m_pd.hDC
  // (a context made before is deleted first); null when none can be made.
  HDC CreatePrinterDC();
  HDC GetPrinterDC() const { return m_pd.hDC; }

  int GetCopies() const;
  BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) ? TRUE : FALSE; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) ? TRUE : FALSE; }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) ? TRUE : FALSE; }
  BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
  int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
  int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }

  void OnOK() override;
  void OnCancel() override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL HandleInitDialog(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
