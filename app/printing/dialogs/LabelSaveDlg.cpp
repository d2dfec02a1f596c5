/*
 * Stores a named diameter pair in the first free profile slot, reading the profile afresh each
 * time OK is pressed.
 */
#include "app/printing/dialogs/LabelSaveDlg.h"

#include <cstdlib>

#include "app/document/application/LbxApp.h"
#include "app/printing/res/PrintingIds.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

CString Entry(LPCSTR format, int slot) {
  CString name;
  name.Format(format, slot);
  return name;
}

}  // namespace

CLabelSaveDlg::CLabelSaveDlg(CWnd* parent) : CDialog(IDD_LABEL_SAVE, parent) {}

void CLabelSaveDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_SAVE_INNER, m_strInner);
  DDX_Text(dx, IDC_SAVE_OUTER, m_strOuter);
  DDX_Text(dx, IDC_SAVE_NAME, m_strName);
  // The check applies to the control exchanged last, so it has to follow the exchange of the name
  // directly.
  DDV_MaxChars(dx, m_strName, 255);
}

void CLabelSaveDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  CLbxApp* app = CLbxApp::GetCurrent();
  for (int slot = 0; slot < kDiameterSlots; ++slot) {
    const int inner = static_cast<int>(app->GetProfileInt("Printings", Entry("LblInfInner%02d", slot), -1));
    const int outer = static_cast<int>(app->GetProfileInt("Printings", Entry("LblInfOuter%02d", slot), -1));
    // One diameter other than -1 is enough to make the slot used; the name plays no part in it.
    if (inner != -1 || outer != -1) continue;
    app->WriteProfileString("Printings", Entry("LblInfName%02d", slot), m_strName);
    app->WriteProfileInt("Printings", Entry("LblInfInner%02d", slot), std::atoi(m_strInner));
    app->WriteProfileInt("Printings", Entry("LblInfOuter%02d", slot), std::atoi(m_strOuter));
    EndDialog(IDOK);
    return;
  }
  // Reached only when no slot was free. EndDialog has not been called, so the dialog stays open
  // with the typed name.
  AfxMessageBox(IDS_SLOTS_FULL);
}
