#pragma once
// CLbxWinApp: the program's application object. It starts the program (one
// running per user, settings and their migration, folders, the sheet
// definitions, the document template, the command line and the splash),
// opens what it is given by the rules of label documents, older documents
// and pictures, owns File New, File Open, File > Template, Printer Setup and
// About, and stores the print settings when it ends.

#include <deque>
#include <string>

#include "app/shell/ShellApp.h"
#include "app/shell/SingleInstance.h"
#include "platform/ui/application/CommandLineInfo.h"

class CCmdUI;
class CLbxDoc;
class CMainFrame;
struct FORMDATA;

// The template browser of File > Template: the template file, the form it
// is for and the label chosen; FALSE on Cancel. Start-up installs the
// browser's; without one File > Template is disabled.
using TemplateChooser = BOOL (*)(const FORMDATA* current, int label, CString* file, const FORMDATA** form,
                                 int* chosenLabel);
TemplateChooser SetTemplateChooser(TemplateChooser chooser);

// The command line of the program: the framework's switches; a file given
// by a relative path is taken from the folder the program was started in.
class CLbxCommandLineInfo : public CCommandLineInfo {
 public:
  void ParseParam(LPCTSTR param, BOOL flag, BOOL last) override;
};

class CLbxWinApp : public CLbxShellApp {
 public:
  // The name of the running program's lock and of its main window's
  // property.
  static constexpr const char* kInstanceName = "Global\\Ondix Kavelo V2";
  static constexpr UINT kInstanceTimer = 0x4B56;
  CLbxWinApp();
  ~CLbxWinApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  CDocument* OpenDocumentFile(LPCTSTR path) override;

  // Settings of the older product, copied once per user.
  void MigrateOlderSettings();
  int ReadOlderProfileInt(LPCSTR section, LPCSTR value, int defaultValue) const;
  CString ReadOlderProfileString(LPCSTR section, LPCSTR value, LPCSTR defaultValue) const;
  // base/Ondix/<profile name>, made when missing; the program folder when
  // it cannot be made.
  CString MakeDataFolder(const CString& base) const;
  void ChangeToProgramFolder();
  // The open label document and the main frame, or null.
  CLbxDoc* ActiveDocument() const;
  CMainFrame* MainFrame() const;
  // Brings the main window (or its open dialog) to the front, restoring it
  // when minimised: what a later start asks for.
  void RaiseMainWindow();
  // What later starts asked since the last call: the window comes forward
  // at once, and the files they were given are opened one after the other
  // once no dialog, message or question waits for an answer (nor a print
  // job holds the window); until then they wait, in the order they came.
  void AnswerLaterStarts();

  CSingleInstance m_instance;

 protected:
  void OnFileNew();
  void OnNewAfterSplash();
  void OnFileOpen();
  void OnFileTemplate();
  void OnFilePrintSetup();
  void OnAppAbout();
  void OnUpdateFileTemplate(CCmdUI* cmdUI);
  // File New: before the main window exists, a disc label at once; with
  // it, the kind, for a jacket the layout, then the new document. FALSE
  // when no new document was made.
  BOOL NewLabelDocument();
  // A path given to a start that is no label document: a new disc label
  // with the picture (or the picture named by a ".TXT" file) as background.
  CDocument* OpenPictureAsLabel(CString path);
  // A warning that names the file it is about, held by the main window
  // (when there is one) until it is answered.
  void WarnAboutFile(const CString& path, UINT messageId, LPCSTR fallback);
  // Says that the sheet definitions are there but cannot be read (the
  // failure in the tools' words, naming the file and why); the program goes
  // on without them, as it does when there are none.
  void TellUnreadableSheetDefinitions(const std::string& failure);
  // The document's kind and jacket paper after it was opened or made.
  void FinishOpenedDocument(CLbxDoc* doc);
  static void OnInstanceTimer(HWND hwnd, UINT message, UINT_PTR id, DWORD time);

  // Files that later starts handed over and that are not opened yet.
  std::deque<std::string> m_laterFiles;
  // This start found the program running and handed it its files.
  BOOL m_bHandedOver = FALSE;

  DECLARE_MESSAGE_MAP()
};
