#pragma once
// The application object of the label designer, as far as the drawing
// library and the text parts read it. The parts reach it as the current
// application and only read these fields; the document, the print dialogs and
// start-up write them.

#include "app/document/ScriptEntryPoints.h"
#include "platform/base/WinTypes.h"

class CVwFontList;

class CLbxApp {
 public:
  // Document versions of the label file format; readers convert older
  // blocks, writers always write the newest layout.
  static constexpr int kVersion256 = 256;
  static constexpr int kVersion768 = 768;
  static constexpr int kVersion1024 = 1024;
  static constexpr int kVersionCurrent = 1280;

  // Platform families of the operating-system version record.
  static constexpr DWORD kPlatformWin9x = 1;
  static constexpr DWORD kPlatformNT = 2;

  // The object made becomes the current application until it is destroyed
  // (there is one in the program; tests make their own).
  CLbxApp();
  ~CLbxApp();
  CLbxApp(const CLbxApp&) = delete;
  CLbxApp& operator=(const CLbxApp&) = delete;

  // The current application. Code running without one (command-line tools,
  // tests) reads the values of a freshly started application.
  static CLbxApp* GetCurrent();

  // The version of the document being read: set by the label document's
  // Serialize from the file header before any face or part is read.
  int m_nDocVersion = kVersionCurrent;
  // Set while a document of the older product is read; the parts container
  // converts what it loads.
  BOOL m_bOlderProduct = FALSE;
  // Set by the Test Print command once its dialog is confirmed, cleared when
  // the inner diameter is confirmed; holds back the conversion of narrow
  // disc-label text parts on load.
  BOOL m_bTestPrint = FALSE;
  // Gamma applied to pictures drawn on a printer (print density).
  double m_dPrintGamma = 1.0;
  // Platform field of the version record: kPlatformWin9x or kPlatformNT.
  DWORD m_dwPlatformId = kPlatformNT;
  // Longest side in pixels of a picture part's working picture; 0 turns the
  // reduction off.
  int m_nWorkingPictureSize = 2300;
  // The kind of the open document: 1 a disc label, 2 a jacket.
  static constexpr int kLabelDisc = 1;
  static constexpr int kLabelJacket = 2;
  int m_nLabelKind = kLabelDisc;
  // The TrueType families of the screen, which the text parts make their
  // fonts from; owned by the main window, which fills it when it is created
  // and again when the installed fonts change. Null until then: a face that
  // no list holds makes no font.
  CVwFontList* m_pFontList = nullptr;
  // The complex-script module and its entry points; none until start-up
  // binds them with BindComplexScripts. The application frees the module
  // when it ends.
  SCRIPT_ENTRY_POINTS m_script;
  // Loads "USP10.DLL" and binds its seven entry points (start-up calls it
  // once, right after the rich-edit library).
  void BindComplexScripts();

 private:
  struct Unregistered {};
  explicit CLbxApp(Unregistered) {}
  static CLbxApp* s_pCurrent;
};
