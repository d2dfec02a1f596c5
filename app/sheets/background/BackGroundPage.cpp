/*
 * Gives the two background pages their link to the sheet: Host finds it through the parent window,
 * and the background part, button updates and help requests all go through that one lookup.
 * Without a host the calls do nothing or answer null.
 */
#include "app/sheets/background/BackGroundPage.h"

#include "app/sheets/background/BackGroundPageHost.h"
#include "app/sheets/shared/PageSupport.h"
#include "platform/framework/core/FrameworkIds.h"

BEGIN_MESSAGE_MAP(CBackGroundPage, CPropertyPage)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CBackGroundPage::CBackGroundPage(UINT templateId) : CPropertyPage(templateId) {}

CBackGroundPageHost* CBackGroundPage::Host() const {
  if (m_hWnd == nullptr) return nullptr;
  // FromHandlePermanent makes no temporary wrapper, so a parent without a lasting CWnd object
  // gives null, and the cast keeps it null.
  return dynamic_cast<CBackGroundPageHost*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

CRODurevBackGround* CBackGroundPage::BackGround() const {
  CBackGroundPageHost* host = Host();
  return host != nullptr ? host->GetBackGround() : nullptr;
}

void CBackGroundPage::UpdateHostButtons() {
  if (CBackGroundPageHost* host = Host()) host->UpdateButtons(0, 0, 0, this);
}

CRect CBackGroundPage::SwatchRect() const {
  CRect r = PreviewRect(this);
  r.DeflateRect(r.Width() / 10, r.Height() / 10);
  return r;
}

BOOL CBackGroundPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDHELP || LOWORD(wParam) == ID_HELP) {
    // The request counts as handled even without a host.
    if (CBackGroundPageHost* host = Host()) host->ShowHelp();
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CBackGroundPage::OnHelpInfo(HELPINFO*) {
  if (CBackGroundPageHost* host = Host()) host->ShowHelp();
  return TRUE;
}
