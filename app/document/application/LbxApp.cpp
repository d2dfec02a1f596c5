/*
 * Keeps the application-wide state of the label designer: profile settings, colours, the open
 * faces, the sheet definitions and the test print sample. LoadFormDefinitions fills the list of
 * forms, and ApplyDiscDiameters and FindJacketForm copy entries out of it, so the list must be
 * loaded before they can find anything. The sheet type chooses the paper that jackets are fitted
 * to, both in the list and in the open document.
 */
#include "app/document/application/LbxApp.h"

#include <cerrno>
#include <optional>

#include "app/document/faces/ChildDoc.h"
#include "app/document/faces/ChildView.h"
#include "app/document/faces/TestPrintDoc.h"
#include "platform/base/strings/UserLanguage.h"
#include "platform/framework/documents/DocumentHost.h"
#include "platform/framework/files/FileException.h"
#include "platform/system/files/KaveloFolders.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/modules/ModuleSearch.h"

CLbxApp* CLbxApp::s_pCurrent = nullptr;

namespace {

// Centres of the disc in each tray, in tenths of a millimetre.
constexpr DPOINT kTrayCentres[] = {{1410.0, 1390.0}, {750.0, 675.0}};
constexpr DPOINT kA4{2100.0, 2970.0};
constexpr DPOINT kLetter{2159.0, 2794.0};

}  // namespace

CLbxApp::CLbxApp(Unregistered) : m_strProgramFolder(ExecutableFolder().c_str()) { m_profile.SetProfileName("Kavelo"); }

CLbxApp::CLbxApp() : CLbxApp(Unregistered{}) { s_pCurrent = this; }

CLbxApp::~CLbxApp() {
  // The arrays hold plain pointers, so the objects behind them are deleted by hand.
  DeleteFaces();
  delete m_pSampleDoc;
  for (INT_PTR i = 0; i < m_arrTestFaces.GetSize(); ++i) delete m_arrTestFaces[i];
  m_arrTestFaces.RemoveAll();
  ReleaseScriptEntryPoints(&m_script);
  // An application made later may have become current meanwhile, and its registration must stay.
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

void CLbxApp::BindComplexScripts() {
  // Gives back what an earlier call bound, so binding again does not keep the old module loaded.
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

CProfileStore CLbxApp::DesignerProfile() {
  CProfileStore profile;
  profile.SetRegistryKey(kCompany);
  profile.SetProfileName(kProfileName);
  return profile;
}

std::string CLbxApp::DesignerSettingsFailure() {
  return RegistryHiveFailureInWords(HKEY_CURRENT_USER, "the designer's print settings");
}

UINT CLbxApp::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) const {
  return m_profile.GetProfileInt(section, entry, defaultValue);
}

CString CLbxApp::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue) const {
  return CString(std::string_view(m_profile.GetProfileString(section, entry, defaultValue)));
}

BOOL CLbxApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int value) {
  return m_profile.WriteProfileInt(section, entry, value);
}

BOOL CLbxApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value) {
  return m_profile.WriteProfileString(section, entry, value);
}

void CLbxApp::SetColorPattern(int index) {
  // -1 asks for the stored pattern. A stored value too large for int turns negative in the cast
  // and is caught by the range check below.
  if (index == -1) index = static_cast<int>(GetProfileInt("Config", "ColorPattern", 1));
  // A stored pattern outside the table is the standard one.
  if (index < 0 || index > 5) index = 1;
  m_crViewBack = kViewBackPatterns[index];
  m_crGrid = 0xD0D0D0;
  m_crGuide = 0xFF0000;
  m_crRuler = 0xD8D8D8;
}

void CLbxApp::DeleteFaces() {
  for (INT_PTR i = 0; i < m_arrFaces.GetSize(); ++i) delete m_arrFaces[i];
  // Emptying the arrays after the deletes leaves no dangling pointers, so the destructor can call
  // this again after an earlier call.
  m_arrFaces.RemoveAll();
  for (INT_PTR i = 0; i < m_arrFaceViews.GetSize(); ++i) delete m_arrFaceViews[i];
  m_arrFaceViews.RemoveAll();
}

bool CLbxApp::LoadFormDefinitions(std::string* error) {
  m_listForms.clear();
  const std::string path = JoinPath(m_strProgramFolder.str(), "Kavelo.sft");
  std::optional<std::string> reason;  // why the file that is there cannot be read
  try {
    CFileException openError;
    // A missing definition file is no failure: the method then returns true. Other open errors
    // arrive in openError, while errors during reading are thrown and caught below.
    if (!ReadSheetDefinitionFile(path.c_str(), m_listForms, &openError) && openError.m_nErrno != ENOENT) {
      reason = openError.SystemReason();
    }
  } catch (CFileException* e) {
    reason = e->SystemReason();
    e->Delete();
    // Entries read before the error are dropped, so no half-read list stays behind.
    m_listForms.clear();
  }
  if (reason) {
    if (error) *error = "cannot read " + path + (reason->empty() ? "" : ": " + *reason);
    return false;
  }
  for (const auto& form : m_listForms) FitJacketToPaper(form.get(), TRUE);
  return true;
}

DPOINT CLbxApp::TrayDiscCentre(int tray) { return kTrayCentres[tray == 0 ? 0 : 1]; }

// Makes a disc label's sheet from the first label form in the list. A negative tray or diameter
// stands for the application's current setting; without a label form, out stays untouched.
void CLbxApp::ApplyDiscDiameters(FORMDATA* out, int tray, int outer, int inner) const {
  if (tray < 0) tray = m_nTray;
  if (outer < 0) outer = m_nExternal;
  if (inner < 0) inner = m_nBore;
  const FORMDATA* label = nullptr;
  for (const auto& form : m_listForms) {
    if (form->definition.groupName == sheet_group::kLabel) {
      label = form.get();
      break;
    }
  }
  if (label == nullptr) return;
  *out = *label;
  const DPOINT centre = TrayDiscCentre(tray);
  // Diameters come in millimetres, the sheet is in tenths. Outer 116 and inner 43 give O = 1160
  // and I = 430, and a hole from 365 to 795 within the label; in tray 0 the label's corner lies at
  // 830, 810.
  const double O = outer * 10.0;
  const double I = inner * 10.0;
  const FORMDATA_DECO hole{sheet_shape::kHole, (O - I) / 2, (O - I) / 2, (O + I) / 2, (O + I) / 2};
  CSheetDefinition& sheet = out->definition;
  for (FORMDATA_FIXED& r : sheet.fixedRecords) {
    r.width = r.height = O;
    for (double& x : r.horizontalPositions) x = centre.x - O / 2;
    for (double& y : r.verticalPositions) y = centre.y - O / 2;
    // The form was copied afresh from the list above, so repeated calls do not pile up holes and
    // the list's own entry stays without this one.
    r.decorations.push_back(hole);
  }
  for (FORMDATA_FREE& r : sheet.freeRecords) {
    r.width = r.height = O;
    r.x = centre.x - O / 2;
    r.y = centre.y - O / 2;
    r.decorations.push_back(hole);
  }
}

void CLbxApp::FindJacketForm(FORMDATA* out, int kind) const {
  // An unknown kind is treated as 0, the plain jacket.
  if (kind < 0 || kind > 2) kind = 0;
  for (const auto& form : m_listForms) {
    const CSheetDefinition& sheet = form->definition;
    if (sheet.groupName != sheet_group::kJacket) continue;
    const bool backCover = sheet.productName == sheet_group::kStandardBackCover;
    const bool doubleFold = sheet.productName == sheet_group::kDoubleFold;
    // Kind 0 takes the first jacket that is neither a back cover nor a double fold. When nothing
    // matches, out keeps its former contents.
    if ((kind == 1 && backCover) || (kind == 2 && doubleFold) || (kind == 0 && !backCover && !doubleFold)) {
      *out = *form;
      return;
    }
  }
}

DPOINT CLbxApp::GetJacketPaperSize(BOOL portrait) const {
  const DPOINT paper = (m_nSheetType == 1 || m_nSheetType == 2) ? kLetter : kA4;
  // Landscape swaps the sides: A4 becomes 2970 by 2100.
  return portrait ? paper : DPOINT{paper.y, paper.x};
}

void CLbxApp::FitJacketToPaper(FORMDATA* form, BOOL portrait) const {
  CSheetDefinition& sheet = form->definition;
  // Disc labels and jacket templates keep the size from their definition.
  if (sheet.groupName != sheet_group::kJacket || sheet.sheetUse == "Template") return;
  const DPOINT paper = GetJacketPaperSize(portrait);
  sheet.width = paper.x;
  sheet.height = paper.y;
}

void CLbxApp::SetSheetType(int sheetType) {
  m_nSheetType = sheetType;
  // Listed forms are fitted as portrait, but the open document keeps its own orientation. Its
  // views are updated only after the new size is set.
  for (const auto& form : m_listForms) FitJacketToPaper(form.get(), TRUE);
  if (m_pDocument != nullptr) {
    FitJacketToPaper(&m_pDocument->sheet, m_pDocument->sheet.orientation != 0);
    m_pDocument->UpdateAllViews(nullptr);
  }
}

int CLbxApp::RegionSheetType() {
  // Letter, and Legal where that is the region's paper, lay out as Letter;
  // every other paper as A4.
  WCHAR paper[4] = {};
  // The returned length includes the closing null, so 2 means a one-digit code; a longer code that
  // merely begins with 1 or 5 is not mistaken for Letter or Legal.
  const bool letter = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IPAPERSIZE, paper, 4) == 2 &&
                      (paper[0] == u'1' || paper[0] == u'5');
  return letter ? 1 : 0;
}

int CLbxApp::StartingSheetType(const CProfileStore& profile) {
  // The region's paper only serves as the default when the profile holds no sheet type.
  return static_cast<int>(profile.GetProfileInt("Config", "SheetType", RegionSheetType()));
}

void CLbxApp::TakeOpenedLabel(CLbxDoc* doc, BOOL onJacketPaper) {
  const bool jacket = doc->sheet.definition.groupName == sheet_group::kJacket;
  m_nLabelKind = jacket ? kLabelJacket : kLabelDisc;
  // The label kind is set in either case; the sheet is resized only for a jacket whose caller asks
  // for it.
  if (jacket && onJacketPaper) FitJacketToPaper(&doc->sheet, doc->sheet.orientation != 0);
}

BOOL CLbxApp::LoadSampleDocument(int n) {
  const CString path = CString(JoinPath(m_strProgramFolder.str(), n == 1 ? "Sample1.kvt" : "Sample2.kvt"));
  // Reading a document can change the application's diameters and document version, so the user's
  // values are kept here and put back after the sample is opened.
  const int outer = m_nExternal;
  const int inner = m_nBore;
  delete m_pSampleDoc;
  // Set only while the sample is being opened, and cleared before the result is looked at.
  m_bSkipInnerCheck = TRUE;
  m_pSampleDoc = new CTestPrintDoc;
  const BOOL opened = m_pSampleDoc->OnOpenDocument(path);
  m_bSkipInnerCheck = FALSE;
  m_nDocVersion = kVersionCurrent;
  // This must come before ApplyDiscDiameters, which reads these two fields as its defaults for
  // sample 1.
  m_nExternal = outer;
  m_nBore = inner;
  // An opened file is not enough: without any test face there is nothing to print.
  if (!opened || m_arrTestFaces.IsEmpty()) {
    // Without its sample the test print ends here, with a word why.
    delete m_pSampleDoc;
    m_pSampleDoc = nullptr;
    AfxGetDocumentHost()->MessageBox("The test print sample " + path + " cannot be read.", MB_OK | MB_ICONWARNING);
    return FALSE;
  }
  if (n == 1) {
    ApplyDiscDiameters(&m_pSampleDoc->sheet);
  } else {
    // Sample 2 has fixed diameters of 116 and 43 mm; only the tray follows the current setting.
    ApplyDiscDiameters(&m_pSampleDoc->sheet, -1, 116, 43);
  }
  return TRUE;
}
