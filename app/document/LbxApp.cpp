#include "app/document/LbxApp.h"

CLbxApp* CLbxApp::s_pCurrent = nullptr;

CLbxApp::CLbxApp() { s_pCurrent = this; }

CLbxApp::~CLbxApp() {
  ReleaseScriptEntryPoints(&m_script);
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

void CLbxApp::BindComplexScripts() {
  ReleaseScriptEntryPoints(&m_script);
  m_script = BindScriptEntryPoints();
}

CLbxApp* CLbxApp::GetCurrent() {
  if (s_pCurrent != nullptr) return s_pCurrent;
  // Stands in for the missing application without becoming current, so an
  // application made later still takes over.
  static CLbxApp freshApplication{Unregistered{}};
  return &freshApplication;
}
