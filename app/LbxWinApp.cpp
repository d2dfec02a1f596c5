#include "app/LbxWinApp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AboutDlg.h"
#include "app/SelectFormDlg.h"
#include "app/SelectTypeDlg.h"
#include "app/browser/sheet/BrowserChoosers.h"
#include "app/browser/sheet/ViewerSheet.h"
#include "app/document/application/DocumentPaths.h"
#include "app/document/label/LbxDoc.h"
#include "app/document/label/LbxTempDoc.h"
#include "app/document/application/PrinterModels.h"
#include "app/document/application/ScriptEntryPoints.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/printing/VwTvq.h"
#include "app/printing/dialogs/PrintSetupDlg.h"
#include "app/drawlib/bitmaps/VwTwain.h"
#include "app/printing/TvqSupport.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/editor/frame/EditBar.h"
#include "app/editor/dialogs/FileOpenDlg.h"
#include "app/editor/view/LbxView.h"
#include "app/editor/frame/MainFrm.h"
#include "app/editor/view/PictureImporter.h"
#include "app/res/resource.h"
#include "app/shell/SDIDocTemplate.h"
#include "app/shell/SplashWnd.h"
#include "platform/framework/documents/Document.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/types/WinError.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/files/SpecialFolders.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/frames/CmdUI.h"
#include "platform/ui/application/DropFiles.h"
#include "platform/ui/controlclasses/RichEditCtrl.h"
#include "platform/ui/application/WaitCursor.h"

namespace {

// The browser as the picture importer's chooser. The background sheet
// works on a copy of the importer's background, since "No Background"
// deletes the one it holds; after OK the copy goes back to the importer.
int BrowseForImporter(CWnd* parent, CPictureImporter::Request* request, CString* path) {
  CViewerSheet sheet(request->caption, parent);
  if (sheet.GetKind() == CViewerSheet::kTemplateSheet) {
    for (const auto& form : CLbxApp::GetCurrent()->m_listForms) sheet.m_arrForms.push_back(form.get());
  }
  if (request->background != nullptr) {
    sheet.m_pBackground = static_cast<CRODurevBackGround*>(request->background->Clone(0));
  }
  if (request->preview != nullptr) {
    auto preview = std::make_unique<CDIB>();
    if (preview->Copy(*request->preview)) sheet.m_pCurrentPicture = std::move(preview);
  }
  const bool accepted = sheet.DoModal() == IDOK;
  std::unique_ptr<CRODurevBackGround> copy(sheet.m_pBackground);
  sheet.m_pBackground = nullptr;
  if (!accepted) return CPictureImporter::kCancelled;
  *path = sheet.m_strPath;
  switch (sheet.m_nResult) {
    case CViewerSheet::kAccepted:
      if (sheet.GetKind() != CViewerSheet::kBackgroundSheet) return CPictureImporter::kFile;
      if (copy == nullptr) return CPictureImporter::kNoBackground;
      request->chosen = copy.release();
      return CPictureImporter::kFile;
    case CViewerSheet::kAdjust:
      return CPictureImporter::kFileToAdjust;
    case CViewerSheet::kTwain:
      request->chosen = copy.release();
      return CPictureImporter::kScan;
    default:
      return CPictureImporter::kCancelled;
  }
}

constexpr LPCSTR kOlderKey = "Software\\MIRSOL\\ONDIX Kavelo\\%s";
constexpr DWORD kOlderValueBytes = 1024;
constexpr UINT kInstancePollMs = 250;

TemplateChooser g_templateChooser = nullptr;

CString Formatted(LPCSTR format, int i) {
  CString text;
  text.Format(format, i);
  return text;
}

// The value of the older key: its type and at most 1024 bytes.
bool ReadOlderValue(LPCSTR section, LPCSTR value, DWORD* type, std::vector<BYTE>* data) {
  CString path;
  path.Format(kOlderKey, section);
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  data->assign(kOlderValueBytes, 0);
  DWORD bytes = kOlderValueBytes;
  const LSTATUS status = RegQueryValueExA(key, value, nullptr, type, data->data(), &bytes);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return false;
  data->resize(bytes);
  return true;
}

}  // namespace

TemplateChooser SetTemplateChooser(TemplateChooser chooser) {
  TemplateChooser previous = g_templateChooser;
  g_templateChooser = chooser;
  return previous;
}

void CLbxCommandLineInfo::ParseParam(LPCTSTR param, BOOL flag, BOOL last) {
  if (flag || param == nullptr || *param == '/' || *param == '\0') {
    CCommandLineInfo::ParseParam(param, flag, last);
    return;
  }
  // The program changes to its own folder while it starts.
  char absolute[PATH_MAX] = {};
  if (::realpath(param, absolute) != nullptr) {
    CCommandLineInfo::ParseParam(absolute, flag, last);
    return;
  }
  char current[PATH_MAX] = {};
  const CString joined = ::getcwd(current, sizeof current) != nullptr ? CString(current) + "/" + param : CString(param);
  CCommandLineInfo::ParseParam(joined, flag, last);
}

BEGIN_MESSAGE_MAP(CLbxWinApp, CLbxShellApp)
ON_COMMAND(ID_FILE_NEW, &CLbxWinApp::OnFileNew)
ON_COMMAND(ID_NEW_AFTER_SPLASH, &CLbxWinApp::OnNewAfterSplash)
ON_COMMAND(ID_FILE_OPEN, &CLbxWinApp::OnFileOpen)
ON_COMMAND(ID_FILE_TEMPLATE, &CLbxWinApp::OnFileTemplate)
ON_UPDATE_COMMAND_UI(ID_FILE_TEMPLATE, &CLbxWinApp::OnUpdateFileTemplate)
ON_COMMAND(ID_FILE_PRINT_SETUP, &CLbxWinApp::OnFilePrintSetup)
ON_COMMAND(ID_APP_ABOUT, &CLbxWinApp::OnAppAbout)
END_MESSAGE_MAP()

CLbxWinApp::CLbxWinApp() = default;

CLbxWinApp::~CLbxWinApp() = default;

CLbxDoc* CLbxWinApp::ActiveDocument() const {
  auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  return frame != nullptr ? dynamic_cast<CLbxDoc*>(frame->GetActiveDocument()) : nullptr;
}

CMainFrame* CLbxWinApp::MainFrame() const { return dynamic_cast<CMainFrame*>(m_pMainWnd); }

BOOL CLbxWinApp::InitInstance() {
  // The command line is read once, before the program changes to its own
  // folder: a file named relative to the folder it was started in is found
  // there.
  CLbxCommandLineInfo info;
  ParseCommandLine(info);
  // One program per user: a later start brings the first one forward and
  // hands it the file it was given.
  std::vector<std::string> files;
  if (!info.m_strFileName.IsEmpty()) files.emplace_back(info.m_strFileName.str());
  switch (m_instance.Claim(kInstanceName, files)) {
    case CSingleInstance::Outcome::kFirst:
      break;
    case CSingleInstance::Outcome::kRunning:
      // Handing the files over was this start's whole work: it ends at
      // once, with success, and leaves the settings to the program that
      // runs (it read none of them, so it writes none back).
      m_bHandedOver = TRUE;
      ::PostQuitMessage(0);
      return TRUE;
    case CSingleInstance::Outcome::kFailed:
      std::fprintf(stderr, "kavelo: cannot start: %s\n", m_instance.Problem().c_str());
      return FALSE;
  }

  CSplashWnd::EnableSplashScreen(info.m_bShowSplash);
  UpdatePrinterMetrics(m_strPrinterName.IsEmpty());
  // The text sheet's text box needs the rich-edit library; the program does
  // not start without it.
  if (!AfxInitRichEdit2()) return FALSE;
  m_hRichEdit = LoadLibraryA("RICHED20.DLL");
  if (m_hRichEdit == nullptr) return FALSE;
  // The complex-script module lays out text; without it text lays out
  // plainly.
  BindComplexScripts();
  // File > Template chooses through the template browser, whose background
  // sheet edits with the attribute sheets' pages.
  SetTemplateChooser(ChooseTemplate);
  SetBackgroundSheetParts(AttributeSheetParts());
  // Pictures and backgrounds are chosen through the browser too.
  CPictureImporter::SetBrowser(BrowseForImporter);

  UseRegistry(kCompany, kProfileName);
  MigrateOlderSettings();
  m_nTrayUser = static_cast<int>(GetProfileInt("Printings", "TrayUser", m_nTrayUser));
  m_nBore = static_cast<int>(GetProfileInt("Printings", "Bore", m_nBore));
  m_nExternal = static_cast<int>(GetProfileInt("Printings", "External", m_nExternal));
  m_nShowPrtMode = static_cast<int>(GetProfileInt("Printings", "ShowPrtMode", m_nShowPrtMode));
  m_bSaveThumbnail = static_cast<BOOL>(GetProfileInt("Config", "SaveThumbnail", m_bSaveThumbnail));
  m_nSmallImageType = static_cast<int>(GetProfileInt("Config", "SmallImageType", m_nSmallImageType));
  if (m_nSmallImageType == 0) {
    m_nWorkingPictureSize = 0;
  } else if (m_nSmallImageType == 2) {
    m_nWorkingPictureSize = static_cast<int>(GetProfileInt("Config", "SmallImageSize", 2300));
  } else {
    m_nWorkingPictureSize = 2300;
  }
  m_nSheetType = StartingSheetType(CLbxApp::m_profile);
  LoadStdProfileSettings(4);
  SelectStartupPrinter();

  // Folders: the data folder is per user, the documents folder may be
  // missing.
  char appData[MAX_PATH] = {};
  m_strDataFolder = SHGetSpecialFolderPathA(nullptr, appData, CSIDL_APPDATA, TRUE) ? MakeDataFolder(appData)
                                                                                     : m_strProgramFolder;
  char documents[MAX_PATH] = {};
  m_strDocumentsFolder = SHGetSpecialFolderPathA(nullptr, documents, CSIDL_PERSONAL, FALSE) ? documents : "";

  ChangeToProgramFolder();
  std::string sheetFailure;
  if (!LoadFormDefinitions(&sheetFailure)) TellUnreadableSheetDefinitions(sheetFailure);
  SetColorPattern(-1);

  m_pDocTemplate = new CSDIDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CLbxDoc), RUNTIME_CLASS(CMainFrame),
                                       RUNTIME_CLASS(CLbxView));
  AddDocTemplate(m_pDocTemplate);

  // Help: the program's name with the extension chm (its pages lie in the
  // folder of that name with "-help").
  if (m_strHelpFilePath.GetLength() >= 3) {
    m_strHelpFilePath = m_strHelpFilePath.Left(m_strHelpFilePath.GetLength() - 3) + "chm";
  }

  EnableShellOpen();
  RegisterShellFileTypes(TRUE);

  if (info.m_nShellCommand == CCommandLineInfo::FileNew) {
    m_nCommandAfterSplash = ID_NEW_AFTER_SPLASH;
  } else if (info.m_nShellCommand != CCommandLineInfo::FileOpen) {
    if (!info.m_strFileName.IsEmpty()) {
      info.m_nShellCommand = CCommandLineInfo::FileOpen;
    } else {
      info.m_nShellCommand = CCommandLineInfo::FileNew;
      m_nCommandAfterSplash = ID_NEW_AFTER_SPLASH;
    }
  }
  // A file on the command line that does not open leaves a new label in
  // its place: the program goes on whenever it has its window.
  ProcessShellCommand(info);
  if (m_pMainWnd == nullptr) return FALSE;
  ::DragAcceptFiles(m_pMainWnd->m_hWnd, TRUE);
  // Scanning needs a source manager in the Windows folder.
  m_bTwainAvailable = CVwTwain::IsAvailable();
  CVwTwain::SetIdentity("Lbx", m_pMainWnd->m_hWnd);
  if (info.m_nShellCommand != CCommandLineInfo::FileNew) m_bNewWithoutDialog = FALSE;
  m_bStartingUp = FALSE;
  ::SetPropA(m_pMainWnd->m_hWnd, kInstanceName, reinterpret_cast<HANDLE>(1));
  ::SetTimer(m_pMainWnd->m_hWnd, kInstanceTimer, kInstancePollMs, &CLbxWinApp::OnInstanceTimer);
  return TRUE;
}

void CLbxWinApp::OnInstanceTimer(HWND, UINT, UINT_PTR, DWORD) {
  auto* app = dynamic_cast<CLbxWinApp*>(AfxGetApp());
  if (app != nullptr) app->AnswerLaterStarts();
}

void CLbxWinApp::AnswerLaterStarts() {
  std::vector<std::string> files;
  if (m_instance.TakeRaiseRequest(&files)) {
    RaiseMainWindow();
    m_laterFiles.insert(m_laterFiles.end(), files.begin(), files.end());
  }
  // The timer fires in a dialog's or message's loop too. A file opened
  // there would replace the label that the dialog edits or the question
  // asks about, under it: it waits for the answer. Opening one may ask a
  // question in turn, under which the next waits.
  while (!m_laterFiles.empty()) {
    CMainFrame* frame = MainFrame();
    if (frame == nullptr || frame->InModalState()) return;
    const std::string file = std::move(m_laterFiles.front());
    m_laterFiles.pop_front();
    // The file is opened as the start it was given to would have opened
    // it: a picture makes a new disc label with it as the background.
    m_bStartingUp = TRUE;
    OpenDocumentFile(file.c_str());
    m_bStartingUp = FALSE;
  }
}

void CLbxWinApp::RaiseMainWindow() {
  // The window that carries the property is the program's main window.
  HWND found = nullptr;
  ::EnumWindows(
      [](HWND hwnd, LPARAM data) -> BOOL {
        if (::GetPropA(hwnd, kInstanceName) == nullptr) return TRUE;
        *reinterpret_cast<HWND*>(data) = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  if (found == nullptr) return;
  if (::IsIconic(found)) ::ShowWindow(found, SW_RESTORE);
  ::SetForegroundWindow(::GetLastActivePopup(found));
}

int CLbxWinApp::ExitInstance() {
  if (!m_bHandedOver) {
    WriteProfileInt("Printings", "Tray", m_nTray);
    WriteProfileInt("Printings", "TrayUser", m_nTrayUser);
    WriteProfileInt("Printings", "Bore", m_nBore);
    WriteProfileInt("Printings", "External", m_nExternal);
    WriteProfileInt("Printings", "ShowPrtMode", m_nShowPrtMode);
  }
  DeleteFaces();
  for (INT_PTR i = 0; i < m_arrFaceViews.GetSize(); ++i) delete m_arrFaceViews[i];
  m_arrFaceViews.RemoveAll();
  m_listForms.clear();
  ReleaseScriptEntryPoints(&m_script);
  CVwTwain::CloseAll();
  if (m_hRichEdit != nullptr) FreeLibrary(m_hRichEdit);
  m_hRichEdit = nullptr;
  return CLbxShellApp::ExitInstance();
}

BOOL CLbxWinApp::PreTranslateMessage(MSG* msg) {
  if (CSplashWnd::PreTranslateAppMessage(msg)) return TRUE;
  if (FilterGraphicsPaletteMessage(msg)) return TRUE;
  return CLbxShellApp::PreTranslateMessage(msg);
}

int CLbxWinApp::ReadOlderProfileInt(LPCSTR section, LPCSTR value, int defaultValue) const {
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!ReadOlderValue(section, value, &type, &data)) return defaultValue;
  if (type == REG_DWORD && data.size() >= 4) {
    return static_cast<int>(data[0] | data[1] << 8 | data[2] << 16 | static_cast<DWORD>(data[3]) << 24);
  }
  if (type == REG_SZ && std::find(data.begin(), data.end(), 0) != data.end()) {
    const char* text = reinterpret_cast<const char*>(data.data());
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end != text && *end == '\0') return static_cast<int>(number);
  }
  return defaultValue;
}

CString CLbxWinApp::ReadOlderProfileString(LPCSTR section, LPCSTR value, LPCSTR defaultValue) const {
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!ReadOlderValue(section, value, &type, &data) || type != REG_SZ ||
      std::find(data.begin(), data.end(), 0) == data.end()) {
    return CString(defaultValue);
  }
  return CString(reinterpret_cast<const char*>(data.data()));
}

void CLbxWinApp::MigrateOlderSettings() {
  if (GetProfileInt("Printings", "RecentInfo", 0) != 0) return;
  WriteProfileInt("Printings", "RecentInfo", 1);
  constexpr LPCSTR section = "Printings";
  WriteProfileInt(section, "Bore", ReadOlderProfileInt(section, "Bore", m_nBore));
  WriteProfileInt(section, "External", ReadOlderProfileInt(section, "External", m_nExternal));
  WriteProfileInt(section, "PrintCardinality", ReadOlderProfileInt(section, "PrintCardinality", 0));
  for (int i = 0; i < 10; ++i) {
    const CString inner = Formatted("LblInfInner%02d", i);
    const CString outer = Formatted("LblInfOuter%02d", i);
    const int innerValue = ReadOlderProfileInt(section, inner, -1);
    const int outerValue = ReadOlderProfileInt(section, outer, -1);
    if (innerValue == -1 || outerValue == -1) continue;
    WriteProfileInt(section, inner, innerValue);
    WriteProfileInt(section, outer, outerValue);
    const CString name = Formatted("LblInfName%02d", i);
    WriteProfileString(section, name, ReadOlderProfileString(section, name, ""));
  }
  CStringList printers;
  GetPrinterList(&printers, FALSE);
  for (POSITION pos = printers.GetHeadPosition(); pos != nullptr;) {
    const CString& printer = printers.GetNext(pos);
    std::string keyH;
    std::string keyV;
    GetPrinterModelRow(printer, nullptr, nullptr, &keyH, &keyV);
    const int h = ReadOlderProfileInt(section, keyH.c_str(), 255);
    const int v = ReadOlderProfileInt(section, keyV.c_str(), 255);
    if (h == 255 || v == 255) continue;
    WriteProfileInt(section, keyH.c_str(), h);
    WriteProfileInt(section, keyV.c_str(), v);
  }
}

CString CLbxWinApp::MakeDataFolder(const CString& base) const {
  const CString company = SetTrailingSeparator(base, TRUE) + "Ondix";
  if (::mkdir(company, 0700) != 0 && errno != EEXIST) return m_strProgramFolder;
  const CString folder = company + "/" + CLbxApp::m_profile.GetProfileName().c_str();
  if (::mkdir(folder, 0700) != 0 && errno != EEXIST) return m_strProgramFolder;
  struct stat info {};
  return ::stat(folder, &info) == 0 && S_ISDIR(info.st_mode) ? folder : m_strProgramFolder;
}

void CLbxWinApp::ChangeToProgramFolder() {
  if (!m_strProgramFolder.IsEmpty()) (void)::chdir(m_strProgramFolder);
}

void CLbxWinApp::OnFileNew() { NewLabelDocument(); }

void CLbxWinApp::OnNewAfterSplash() { OnFileNew(); }

BOOL CLbxWinApp::NewLabelDocument() {
  if (m_pMainWnd == nullptr) return m_pDocTemplate != nullptr && m_pDocTemplate->OpenDocumentFile(nullptr) != nullptr;
  if (CLbxDoc* current = ActiveDocument()) m_pNewForm = &current->sheet;
  ChangeToProgramFolder();
  CSelectTypeDlg typeDialog(m_pMainWnd);
  CSelectFormDlg formDialog(m_listForms, m_pMainWnd);
  formDialog.m_pForm = m_pNewForm;
  int kind = 1;
  if (m_bNewWithoutDialog) {
    m_bNewWithoutDialog = FALSE;
  } else {
    if (typeDialog.DoModal() != IDOK) return FALSE;
    kind = typeDialog.m_nKind;
    if (kind == kLabelJacket && formDialog.DoModal() != IDOK) return FALSE;
  }
  if (kind == kLabelJacket) {
    m_pNewForm = formDialog.m_pForm;
    m_nJacketPart = formDialog.m_nLabel;
  } else {
    m_pNewForm = nullptr;
    m_nJacketPart = 0;
  }
  CDocument* made = m_pDocTemplate != nullptr ? m_pDocTemplate->OpenDocumentFile(nullptr) : nullptr;
  if (made == nullptr) return FALSE;
  m_nLabelKind = kind;
  if (CMainFrame* frame = MainFrame()) frame->UpdateSizePane();
  return TRUE;
}

void CLbxWinApp::OnFileOpen() {
  CFileOpenDlg dialog(m_pMainWnd);
  if (dialog.DoModal() != IDOK) return;
  const CString path = SetTrailingSeparator(dialog.m_strFolder, TRUE) + dialog.m_strFileName;
  CLbxDoc* current = ActiveDocument();
  const bool again = current != nullptr && current->GetPathName() == path;
  BOOL changed = FALSE;
  if (again) {
    // The same file is read again rather than merely shown. Its changes
    // are asked about by its own name, and kept in it, before the path
    // goes: Cancel (or a save that failed) leaves the label as it is, and
    // after No the file is read as it is on disk, without a second
    // question about a label that no longer has a name.
    if (!current->SaveModified()) return;
    changed = current->IsModified();
    current->SetModifiedFlag(FALSE);
    current->ClearPathName();
  }
  m_bStartingUp = FALSE;
  const bool opened = OpenDocumentFile(path) != nullptr;
  // A file that could not be read again leaves the label as it was, and
  // it keeps its name and its unsaved changes.
  if (again && !opened && ActiveDocument() == current && current->GetPathName().IsEmpty()) {
    current->SetPathName(path, FALSE);
    current->SetModifiedFlag(changed);
  }
  if (CLbxDoc* shown = ActiveDocument()) shown->UpdateAllViews(nullptr);
}

CDocument* CLbxWinApp::OpenDocumentFile(LPCTSTR lpszPath) {
  const CString path(lpszPath != nullptr ? lpszPath : "");
  if (IsLabelDocumentFile(path)) {
    CDocument* opened = CLbxShellApp::OpenDocumentFile(path);
    auto* doc = dynamic_cast<CLbxDoc*>(opened);
    if (doc == nullptr) {
      // The failure has been told. With no label on the screen (a start
      // on that file has no window yet) a fresh disc label takes its place.
      CMainFrame* frame = MainFrame();
      if (frame == nullptr || frame->m_pView == nullptr || frame->m_pView->GetCurrentContainer() == nullptr) {
        m_bNewWithoutDialog = TRUE;
        OnFileNew();
      }
      return nullptr;
    }
    if (IsOlderDocumentFile(path)) {
      doc->SetModifiedFlag(TRUE);
      doc->DetachFromOlderFile();
    }
    FinishOpenedDocument(doc);
    return doc;
  }
  if (!m_bStartingUp) {
    WarnAboutFile(path, IDS_NOT_LABEL_DOCUMENT, "This is not an Ondix Kavelo file.");
    return nullptr;
  }
  return OpenPictureAsLabel(path);
}

CDocument* CLbxWinApp::OpenPictureAsLabel(CString path) {
  if (path.GetLength() >= 4 && path.Right(4).CompareNoCase(".TXT") == 0) {
    std::ifstream list(static_cast<LPCSTR>(path));
    std::string first;
    if (list && std::getline(list, first)) {
      if (!first.empty() && first.back() == '\r') first.pop_back();
      path = first.c_str();
    }
  }
  // A disc label, made without asking its kind; the label shown stays
  // when the question about its changes is cancelled.
  m_bNewWithoutDialog = TRUE;
  if (!NewLabelDocument()) return nullptr;
  CLbxDoc* doc = ActiveDocument();
  if (doc == nullptr) return nullptr;
  CMainFrame* frame = MainFrame();
  CLbxView* view = frame != nullptr ? frame->m_pView : nullptr;
  auto background = std::make_unique<CRODurevBackGround>();
  int resolution = 3;
  int colour = 11;
  if (view != nullptr && background->LoadImageFile(path, &resolution, &colour)) {
    const DRECT rect = doc->GetViewLabelRect(view);
    if (CVwPartsContainer* container = view->GetCurrentContainer()) {
      container->SetBackground(background.release());
      container->SetBackgroundRect(&rect);
    }
    doc->SetModifiedFlag(TRUE);
  } else {
    background.reset();
    WarnAboutFile(path, IDS_CANNOT_LOAD_IMAGE, "Could not load image.");
    doc->SetModifiedFlag(FALSE);
  }
  FinishOpenedDocument(doc);
  return doc;
}

void CLbxWinApp::WarnAboutFile(const CString& path, UINT messageId, LPCSTR fallback) {
  // The main window waits for the message: the document it shows stays as
  // it is until the message is answered.
  const WString message =
      CDocument::DisplayName(path) + u"\n" + AnsiToWide(AfxLoadStringOr(messageId, fallback).GetString());
  ::MessageBoxW(m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : nullptr, message.c_str(),
                AnsiToWide(m_strAppName.GetString()).c_str(), MB_OK | MB_ICONWARNING | MB_TOPMOST);
}

void CLbxWinApp::TellUnreadableSheetDefinitions(const std::string& failure) {
  WString message = AnsiToWide(AfxLoadStringOr(IDS_SHEET_DEFINITIONS_UNREADABLE,
                                               "The sheet definitions cannot be read, and labels are made without "
                                               "them:\n%1")
                                   .GetString());
  // The failure names the file, as a person reads its name.
  if (const auto at = message.find(u"%1"); at != WString::npos) {
    message.replace(at, 2, CDocument::DisplayName(failure.c_str()));
  }
  ::MessageBoxW(nullptr, message.c_str(), AnsiToWide(m_strAppName.GetString()).c_str(), MB_OK | MB_ICONWARNING);
}

void CLbxWinApp::FinishOpenedDocument(CLbxDoc* doc) {
  TakeOpenedLabel(doc, TRUE);
  for (const auto& container : doc->containers) doc->RefreshBackgroundCache(container.get());
  if (CMainFrame* frame = MainFrame()) frame->UpdateSizePane();
}

void CLbxWinApp::OnUpdateFileTemplate(CCmdUI* cmdUI) {
  CMainFrame* frame = MainFrame();
  cmdUI->Enable(g_templateChooser != nullptr && frame != nullptr && frame->m_pView != nullptr &&
                frame->m_pView->GetCurrentContainer() != nullptr);
}

void CLbxWinApp::OnFileTemplate() {
  CMainFrame* frame = MainFrame();
  CLbxDoc* doc = ActiveDocument();
  if (frame == nullptr || frame->m_pView == nullptr || frame->m_pView->GetCurrentContainer() == nullptr ||
      doc == nullptr || m_arrFaces.GetSize() == 0 || g_templateChooser == nullptr) {
    return;
  }
  CLbxView* view = frame->m_pView;
  // Nothing stays edited, selected or half drawn while the document is
  // replaced.
  view->FinishInPlaceEdit();
  view->DeselectAll();
  if (CVwTool* tool = view->GetToolManager()->GetCurrentTool()) tool->End(1, view->GetCurrentContainer(), 0);
  frame->m_wndEditBar.SelectTool(ID_FILE_TEMPLATE);
  CString file;
  const FORMDATA* form = nullptr;
  int label = 0;
  if (g_templateChooser(&doc->sheet, m_nJacketPart, &file, &form, &label) && form != nullptr) {
    // Copies of the labels are kept when the template is for this layout.
    const CSheetDefinition& ours = doc->sheet.definition;
    std::vector<std::unique_ptr<CVwPartsContainer>> kept;
    if (form->definition.groupName == ours.groupName && form->definition.companyName == ours.companyName &&
        form->definition.productName == ours.productName && ours.GetLabelCount() > 1) {
      for (const auto& container : doc->containers) {
        auto copy = std::make_unique<CVwPartsContainer>(doc);
        doc->CopyContainer(copy.get(), container.get(), FALSE);
        kept.push_back(std::move(copy));
      }
    }
    auto source = std::make_unique<CLbxTempDoc>();
    if (source->LoadTemplate(file)) {
      int kind = kLabelDisc;
      int part = 0;
      if (form->definition.groupName == sheet_group::kLabel) {
        m_pNewForm = nullptr;
      } else {
        m_pNewForm = form;
        kind = kLabelJacket;
        part = label;
      }
      m_bTemplateReplaces = kept.empty();
      CDocument* made = m_pDocTemplate->OpenDocumentFile(nullptr);
      m_bTemplateReplaces = FALSE;
      auto* fresh = dynamic_cast<CLbxDoc*>(made);
      if (fresh != nullptr) {
        m_nLabelKind = kind;
        m_nJacketPart = part;
        CVwPartsContainer* templateLabel = source->GetLabelContainer(0);
        if (!kept.empty()) {
          const int chosen = label == 0 ? 0 : 1;
          if (CVwPartsContainer* target = fresh->GetLabelContainer(chosen)) {
            fresh->CopyContainer(target, templateLabel, TRUE);
          }
          if (CVwPartsContainer* other = fresh->GetLabelContainer(1 - chosen); other != nullptr && kept.size() > 1) {
            fresh->CopyContainer(other, kept[static_cast<std::size_t>(1 - chosen)].get(), TRUE);
          }
        } else {
          const int target = label != 0 && form->definition.GetLabelCount() > 1 ? 1 : 0;
          if (CVwPartsContainer* into = fresh->GetLabelContainer(target)) {
            fresh->CopyContainer(into, templateLabel, TRUE);
          }
        }
        fresh->FitBackgroundsToLabels();
        fresh->SetModifiedFlag(TRUE);
      }
    }
    if (CLbxDoc* now = ActiveDocument()) {
      view->SetCurrentContainer(now->GetLabelContainer(m_nJacketPart));
      view->UpdateScrollSizes(TRUE, nullptr);
      frame->UpdateSizePane();
    }
  }
  view->EndEditAndSelectTool();
  frame->m_wndEditBar.SelectTool(ID_TOOL_SELECTION);
}

// Printer Settings: the printer set-up dialog on the current printer, its
// settings in a wrapper of their own. The printer chosen becomes current
// with what was set, the disc label is placed for the tray again, and the
// printer's metrics are read anew.
void CLbxWinApp::OnFilePrintSetup() {
  CPrintSetupDlg dialog(TRUE, CPrintDialog::kDefaultFlags, m_pMainWnd);
  CVwTvq tvq;
  tvq.OpenFromPrintDialog(nullptr, nullptr);
  dialog.m_pTvq = &tvq;
  if (DoPrintDialog(&dialog) != IDOK) return;
  if (tvq.IsSupportedPrinter()) SetCurrentPrinter(&tvq);
  // Only a disc label is placed by the tray and the diameters.
  CLbxDoc* doc = ActiveDocument();
  if (doc != nullptr && m_nLabelKind == kLabelDisc) {
    ApplyDiscDiameters(&doc->sheet, -1, -1, -1);
    doc->UpdateAllViews(nullptr);
  }
  UpdatePrinterMetrics(FALSE);
}

void CLbxWinApp::OnAppAbout() {
  CAboutDlg dialog(m_pMainWnd);
  dialog.DoModal();
}
