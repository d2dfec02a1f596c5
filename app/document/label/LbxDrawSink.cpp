/*
 * Decides which helper lines label drawing adds: the screen shows them by default, while paper
 * needs both the jacket label kind and the matching print option.
 */
#include "app/document/label/LbxDrawSink.h"

#include "app/document/application/LbxApp.h"
#include "platform/gdi/devicecontext/DC.h"

BOOL CLbxDrawSink::WantsLabelFrame(CDC* dc) {
  if (!dc->IsPrinting()) return TRUE;
  return CLbxApp::GetCurrent()->m_nLabelKind == CLbxApp::kLabelJacket && m_bPrintCutoffLine != 0;
}

BOOL CLbxDrawSink::WantsLabelGuides(CDC* dc) {
  if (!dc->IsPrinting()) return m_bOffScreen == 0;
  return CLbxApp::GetCurrent()->m_nLabelKind == CLbxApp::kLabelJacket && m_bPrintFoldLine != 0;
}

BOOL CLbxDrawSink::WantsExactFrame(CVwParts*) { return FALSE; }
