/*
 * Runs the template sheet modally over the application's forms and passes back the file, form and
 * face chosen.
 */
#include "app/browser/BrowserChoosers.h"

#include "app/browser/ViewerSheet.h"
#include "app/document/FormData.h"
#include "app/document/LbxApp.h"
#include "app/res/resource.h"

BOOL ChooseTemplate(const FORMDATA* current, int label, CString* file, const FORMDATA** form, int* chosenLabel) {
  CViewerSheet sheet(IDS_SELECT_TEMPLATE);
  for (const auto& candidate : CLbxApp::GetCurrent()->m_listForms) sheet.m_arrForms.push_back(candidate.get());
  sheet.m_pForm = current;
  sheet.m_nFace = label;
  // The outputs are written only when both tests pass; otherwise they stay untouched.
  if (sheet.DoModal() != IDOK || sheet.m_nResult != CViewerSheet::kAccepted) return FALSE;
  *file = sheet.m_strPath;
  *form = sheet.m_pForm;
  *chosenLabel = sheet.m_nFace;
  return TRUE;
}
