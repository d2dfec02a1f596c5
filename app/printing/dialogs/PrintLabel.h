#pragma once
// CPrintLabel: the print dialog of a disc label (dialog 690, "Print"). The
// user picks a printer the printer-settings interface drives, the copies,
// the disc media, a colour correction, an optional print-confirmation
// pattern, the tray and the print position, or prints through the printer
// set-up dialog (Manual Print) or on plain paper (Test Print). Print makes
// the printer current, remembers the settings in the document and the
// profile, and ends with IDOK for the framework's print loop.

#include "app/printing/dialogs/PrintDlg.h"
#include "app/sheets/palette/ColorButton.h"
#include "platform/ui/controlclasses/ComboBox.h"
#include "platform/ui/controlclasses/SliderCtrl.h"
#include "platform/ui/controlclasses/SpinButtonCtrl.h"

class CPrintLabel : public CPrintDlg {
 public:
  explicit CPrintLabel(CPrintDialog* printDialog, CWnd* parent = nullptr);

  void ApplyPrinterDefaults(CVwTvq* tvq) override;
  // The print-position text of the chosen printer's offsets.
  void UpdatePositionInfo();

  CComboBox m_printers;
  CComboBox m_mediaTypes;
  CSliderCtrl m_correction;
  CSpinButtonCtrl m_copiesSpin;
  int m_nCopies = 1;
  CString m_strPositionInfo;
  // 0 none, 1 density pattern, 2 position pattern.
  int m_nPatternKind = 0;
  // 0 first, 1 second, 2 third.
  int m_nPatternPosition = 0;
  CColorButton m_colorButton;
  COLORREF m_crPattern = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  void OnPrinterChange();
  void OnMediaChange();
  void OnPatternKind(UINT id);
  void OnPatternColor();
  void OnTray();
  void OnAdjustPosition();
  void OnManualPrint();
  void OnTestPrint();
  void OnSupportPage();

  // Copies, Print, the media and Test Print need an opened printer.
  void EnablePrinterControls(BOOL enable) override;
  void EnablePatternControls(int kind);
  // The disc media of the printer, the current one selected.
  void FillDiscMedia();

  DECLARE_MESSAGE_MAP()
};
