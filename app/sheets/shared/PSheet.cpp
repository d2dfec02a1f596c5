/*
 * Builds property sheets without an Apply button: both constructors set the flag in the sheet
 * header before the sheet is shown, and a caption id is loaded into text first.
 */
#include "app/sheets/shared/PSheet.h"

#include "platform/framework/types/String.h"
#include "platform/ui/window/PropSheet.h"

namespace {

CString Caption(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

}  // namespace

CPSheet::CPSheet(UINT captionId, CWnd* parent, UINT selectPage) : CPropertySheet(Caption(captionId), parent, selectPage) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

CPSheet::CPSheet(LPCTSTR caption, CWnd* parent, UINT selectPage) : CPropertySheet(caption, parent, selectPage) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

BOOL CPSheet::OnInitDialog() { return CPropertySheet::OnInitDialog(); }
