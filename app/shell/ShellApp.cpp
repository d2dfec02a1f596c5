/*
 * Sets up the joined application object: its constructor installs the document host, and
 * UseRegistry points both bases at the same settings.
 */
#include "app/shell/ShellApp.h"

#include "app/shell/AppDocumentHost.h"
#include "platform/framework/documents/DocumentHost.h"

CLbxShellApp::CLbxShellApp(LPCTSTR appName) : CSDIWinApp(appName) {
  // Documents reach the user through the label application's host.
  m_documentHost = std::make_unique<CAppDocumentHost>();
  // Only the raw pointer is handed over; m_documentHost keeps the ownership.
  AfxSetDocumentHost(m_documentHost.get());
}

CLbxShellApp::~CLbxShellApp() = default;

CLbxShellApp* CLbxShellApp::Get() { return dynamic_cast<CLbxShellApp*>(AfxGetApp()); }

void CLbxShellApp::UseRegistry(LPCSTR company, LPCSTR profileName) {
  CWinApp::SetRegistryKey(company);
  CWinApp::SetProfileName(profileName);
  CLbxApp::m_profile.SetRegistryKey(company);
  CLbxApp::m_profile.SetProfileName(profileName);
}
