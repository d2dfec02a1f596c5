#pragma once
// CPrintJacket: the print dialog of a jacket (dialog 691, "Print"): the
// printer, copies, media, quality, paper source and size, and whether the
// cutoff and fold lines are printed. Print makes the printer current,
// remembers the settings in the document (and, when the sheet type leaves
// the paper open, in the profile with the document's sheet resized), and
// ends with IDOK; the view then reads the two line options.

#include "app/printing/dialogs/PrintDlg.h"
#include "platform/ui/controlclasses/ComboBox.h"
#include "platform/ui/controlclasses/SpinButtonCtrl.h"

class CPrintJacket : public CPrintDlg {
 public:
  explicit CPrintJacket(CPrintDialog* printDialog, CWnd* parent = nullptr);

  void ApplyPrinterDefaults(CVwTvq* tvq) override;

  CComboBox m_printers;
  CComboBox m_mediaTypes;
  CComboBox m_qualities;
  CComboBox m_sources;
  CComboBox m_sizes;
  CSpinButtonCtrl m_copiesSpin;
  int m_nCopies = 1;
  BOOL m_bCutoffLine = FALSE;
  BOOL m_bFoldLine = FALSE;
  // The application's sheet type: 0 A4, 1 Letter, 2 either.
  int m_nPaperFilter = 0;
  // A Windows paper number (1 Letter, 9 A4) and 1 portrait or 2 landscape.
  int m_nPaperSize = 9;
  int m_nOrientation = 2;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  void OnPrinterChange();
  void OnMediaChange();
  void OnQualityChange();
  void OnSourceChange();
  void OnSizeChange();
  void OnManualPrint();

  // The five lists of the chosen printer, the current values selected.
  void FillSettingLists();
  void RefillQualities();
  void RefillSizes();
  // Copies, Print and the four setting lists need an opened printer.
  void EnablePrinterControls(BOOL enable) override;
  void EnablePrintBySizes();
  // TRUE when the sheet has layout records of which fold lines can be
  // printed.
  BOOL FoldLinesAvailable() const;

  DECLARE_MESSAGE_MAP()
};
