/*
 * Links the browser to modal sheets: one function lets the user choose a template, the other
 * bundles page factories and sheet runners for the background sheet. Template choice and image
 * adjustment write to the caller's variables only after acceptance, so a cancelled sheet leaves
 * them unchanged.
 */
#include "app/browser/sheet/BrowserChoosers.h"

#include "app/browser/sheet/ViewerSheet.h"
#include "app/document/sheetdefinitions/FormData.h"
#include "app/document/application/LbxApp.h"
#include "app/res/resource.h"
#include "app/sheets/background/BackGroundColorPage.h"
#include "app/sheets/background/BackGroundGradationPage.h"
#include "app/sheets/background/BackGroundSheet.h"
#include "app/sheets/picture/DibSheet.h"
#include "platform/ui/application/WinApp.h"

BOOL ChooseTemplate(const FORMDATA* current, int label, CString* file, const FORMDATA** form, int* chosenLabel) {
  CViewerSheet sheet(IDS_SELECT_TEMPLATE, AfxGetMainWnd());
  // The sheet receives plain pointers; the application's list keeps owning the forms.
  for (const auto& candidate : CLbxApp::GetCurrent()->m_listForms) sheet.m_arrForms.push_back(candidate.get());
  sheet.m_pForm = current;
  sheet.m_nFace = label;
  if (sheet.DoModal() != IDOK || sheet.m_nResult != CViewerSheet::kAccepted) return FALSE;
  *file = sheet.m_strPath;
  *form = sheet.m_pForm;
  *chosenLabel = sheet.m_nFace;
  return TRUE;
}

BackgroundSheetParts AttributeSheetParts() {
  BackgroundSheetParts parts;
  // The lambdas capture nothing, which is what lets them convert to the plain function pointers of
  // the struct.
  parts.newColorPage = []() -> CPropertyPage* { return new CBackGroundColorPage; };
  parts.newGradationPage = []() -> CPropertyPage* { return new CBackGroundGradationPage; };
  parts.runOptions = [](CWnd* parent, CRODurevBackGround* background) {
    CBackGroundSheet sheet(IDS_BACKGROUND_OPTIONS, parent);
    sheet.m_pBackGround = background;
    sheet.DoModal();
  };
  parts.runImageAdjustment = [](CWnd* parent, CDIB* picture, IMAGE_ATTR* adjust) -> BOOL {
    // A background's picture is adjusted with the clipping page set.
    CDibSheet sheet(IDS_IMAGE_ADJUSTMENT, 1, parent);
    sheet.m_pSource = picture;
    // The sheet edits its own copy, which is copied back only after OK.
    sheet.m_adjust = *adjust;
    if (sheet.DoModal() != IDOK) return FALSE;
    *adjust = sheet.m_adjust;
    return TRUE;
  };
  return parts;
}
