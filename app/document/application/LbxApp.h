#pragma once
// The application object of the label designer: the state the whole
// application shares. The parts read the version of the document being
// read, the label kind and the print gamma from it; the document keeps its
// faces here and reads the sheet definitions, the disc diameters and the
// tray; the print dialogs and start-up write the rest.
//
// There is one application in the program. Code that runs without one
// (command-line tools, most tests) reads the values of a freshly started
// application through GetCurrent.

#include <string>

#include "app/document/application/ScriptEntryPoints.h"
#include "app/document/sheetdefinitions/SheetDefinitionFile.h"
#include "app/drawlib/geometry/Geometry.h"
#include "platform/base/types/WinTypes.h"
#include "platform/framework/collections/ObArray.h"
#include "platform/framework/collections/StringList.h"
#include "platform/system/files/ProfileStore.h"

class CLbxDoc;
struct PART_DEFAULTS;
class CTestPrintDoc;
class CVwFontList;
class CVwTvq;

class CLbxApp {
 public:
  // Document versions of the label file format; readers convert older
  // blocks, writers always write the newest layout.
  static constexpr int kVersion256 = 256;
  static constexpr int kVersion767 = 767;
  static constexpr int kVersion768 = 768;
  static constexpr int kVersion1024 = 1024;
  static constexpr int kVersion1025 = 1025;
  static constexpr int kVersionCurrent = 1280;

  // Platform families of the operating-system version record.
  static constexpr DWORD kPlatformWin9x = 1;
  static constexpr DWORD kPlatformNT = 2;

  // The kind of the open document.
  static constexpr int kLabelDisc = 1;
  static constexpr int kLabelJacket = 2;

  // The object made becomes the current application until it is destroyed.
  CLbxApp();
  ~CLbxApp();
  CLbxApp(const CLbxApp&) = delete;
  CLbxApp& operator=(const CLbxApp&) = delete;

  static CLbxApp* GetCurrent();

  // The designer keeps its settings in the user's registry under
  // "Software\<kCompany>\<kProfileName>". A tool that prints as the
  // designer does reads the designer's print settings from there, through
  // DesignerProfile, and writes nothing there.
  static constexpr LPCSTR kCompany = "ONDIX";
  static constexpr LPCSTR kProfileName = "Kavelo";
  static CProfileStore DesignerProfile();
  // Why the designer's settings cannot be read ("cannot read the designer's
  // print settings in FILE: REASON"), empty while they can: a value that
  // cannot be read comes back as its default, so the store says it.
  static std::string DesignerSettingsFailure();

  // The profile ("Settings", "Config", "Printings", "UseFolderList"
  // sections), as the framework's application object offers it.
  UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) const;
  CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = nullptr) const;
  BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
  BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);

  // Reads "Kavelo.sft" of the program folder into m_listForms (emptied
  // first); jacket definitions that are no template take the jacket paper's
  // portrait size, whatever size the file gives them. A missing file
  // leaves the list empty. So does one that is there but cannot be read
  // (a folder, a file that may not be read, a read that fails on the way),
  // which answers false with "cannot read PATH: REASON" in `error`.
  bool LoadFormDefinitions(std::string* error = nullptr);
  // A copy of the first "Label" definition with every label a disc of the
  // outer diameter placed on the tray's centre, with a hole of the inner
  // diameter as one more decoration. Diameters in millimetres; -1 for any
  // argument takes m_nTray, m_nExternal or m_nBore. Without a "Label"
  // definition out is left as it is.
  void ApplyDiscDiameters(FORMDATA* out, int tray = -1, int outer = -1, int inner = -1) const;
  // The centre of the disc in a tray (0 "Tray 1", any other "Tray 2") on
  // the sheet, in tenths of a millimetre.
  static DPOINT TrayDiscCentre(int tray);
  // The first jacket definition of the kind (0 standard, 1 standard with
  // back cover, 2 double fold; others count as 0); out is unchanged when the
  // list has none.
  void FindJacketForm(FORMDATA* out, int kind) const;
  // Width and height of the jacket paper in tenths of a millimetre:
  // Letter for sheet types 1 and 2, A4 otherwise; swapped for landscape.
  DPOINT GetJacketPaperSize(BOOL portrait) const;
  // A jacket sheet that is no template of a size of its own takes the
  // jacket paper; other sheets are left as they are.
  void FitJacketToPaper(FORMDATA* form, BOOL portrait) const;
  // The user's paper for jackets, at once: the jacket layouts and the open
  // jacket document take it (the profile is the caller's to write).
  void SetSheetType(int sheetType);
  // The jackets' paper until the user chooses one in the Options: Letter
  // (1) where the paper locale's paper is Letter, A4 (0) elsewhere.
  static int RegionSheetType();
  // The jackets' paper the designer starts with: the one the profile keeps
  // ("Config" / "SheetType"), the region's where it keeps none.
  static int StartingSheetType(const CProfileStore& profile);
  // An opened document becomes the open label: its kind is the label kind,
  // and a jacket is laid on the jacket paper, as the designer opens it
  // (a tool that draws the label as saved leaves it on its own paper).
  void TakeOpenedLabel(CLbxDoc* doc, BOOL onJacketPaper);
  // Loads the test-print sample n ("Sample1.kvt" for 1, "Sample2.kvt"
  // otherwise) from the program folder into m_pSampleDoc, placed for the
  // current tray (sample 2 always for a 116 mm disc with a 43 mm hole).
  // FALSE, with m_pSampleDoc null, when the sample cannot be read.
  BOOL LoadSampleDocument(int n);
  // Deletes the faces of the open document and their face views.
  void DeleteFaces();

  // Display colours: the view's background from pattern `index` of six
  // (-1: the profile's Config/ColorPattern; outside 0 to 5: pattern 1);
  // grid, guides and rulers have the same colours in every pattern.
  void SetColorPattern(int index);
  static constexpr COLORREF kViewBackPatterns[6] = {0xE2CFC5, 0xF2C3AC, 0xFFFFFF, 0xEBEBEB, 0xC0C0C0, 0x808080};

  // Printers and their print-position offsets (LbxAppPrinters.cpp).
  // The installed printers, all or only those the printer-settings
  // interface serves; FALSE for a null list or when none is installed.
  BOOL GetPrinterList(CStringList* list, BOOL all) const;
  // The metrics of the current printer (the framework's; m_strPrinterName
  // where no framework application runs; with `useDefault` the system's
  // default printer first becomes current), read from its device context;
  // nothing changes when none can be made.
  void UpdatePrinterMetrics(BOOL useDefault);
  // Chooses the printer to print on at start-up: the last one used, the
  // default one, or the first that opens; TRUE when a supported one was
  // made current.
  BOOL SelectStartupPrinter();
  // Makes the printer the wrapper is bound to the framework's current
  // printer, with the wrapper's settings; FALSE (nothing changed) for a
  // printer it does not support, when the blocks cannot be made or when
  // there is no framework application to hold them.
  BOOL SetCurrentPrinter(CVwTvq* tvq);
  // The offsets of a printer (0.1 mm), clamped to its model's range, which
  // goes to minimum and maximum (each may be null); FALSE for no name.
  BOOL GetPrintPositionOffset(LPCSTR printer, int offsets[2], int* minimum, int* maximum);
  // Stores both offsets when both lie in the model's range; else FALSE.
  BOOL SetPrintPositionOffset(LPCSTR printer, int horizontal, int vertical);
  // Before a disc label prints: TRUE at once for other documents, a test
  // print, an inner diameter above 40 mm or after the Test Print button
  // (which is forgotten then); else the user confirms the drying notice.
  BOOL ConfirmInnerDiameter();
  // The paper of a jacket form for the sheet type, turned for landscape
  // forms.
  void ApplyJacketPaper(FORMDATA* form) const;

  // Faces of the open document (CChildDoc, owned), their count and the
  // number (from 1) of the face shown.
  int m_nFaceCount = 1;
  int m_nCurrentFace = 1;
  CObArray m_arrFaces;
  // Faces of the test-print sample while it is loaded (CChildDoc, owned).
  CObArray m_arrTestFaces;
  // One small view-state object per face (CChildView, owned).
  CObArray m_arrFaceViews;
  // The open label document (set by the document).
  CLbxDoc* m_pDocument = nullptr;
  // Platform family of the system the application runs on.
  DWORD m_dwPlatformId = kPlatformNT;
  // Folder of the executable (ExecutableFolder: never the current folder):
  // the sheet definitions and samples live there.
  CString m_strProgramFolder;
  // The definition the next new document uses; null for a disc label.
  const FORMDATA* m_pNewForm = nullptr;
  // Inner and outer disc diameter in millimetres and the tray used for
  // printing (0 "Tray 1", 1 "Tray 2"), and the tray the user chose last.
  // The diameters a disc can have: a document's are held to them when it
  // opens.
  static constexpr int kInnerDiameterMin = 18;
  static constexpr int kInnerDiameterMax = 50;
  static constexpr int kOuterDiameterMin = 70;
  static constexpr int kOuterDiameterMax = 120;
  int m_nBore = 43;
  int m_nExternal = 116;
  int m_nTray = 1;
  int m_nTrayUser = 1;
  int m_nShowPrtMode = 1;
  // The printer printed on and its metrics; offsets and sizes in 0.1 mm.
  CString m_strPrinterName;
  BOOL m_bPrinterMetrics = FALSE;
  int m_nPrinterDpiX = 0;
  int m_nPrinterDpiY = 0;
  int m_nPrinterOffsetX = 0;
  int m_nPrinterOffsetY = 0;
  int m_nPrintableWidth = 0;
  int m_nPrintableHeight = 0;
  // The version of the document being read: set by the label document's
  // Serialize from the file header before any face or part is read.
  int m_nDocVersion = kVersionCurrent;
  // Index of the label of the face that the view shows.
  int m_nJacketPart = 0;
  // Set only while the reader shows that a file is no label document.
  BOOL m_bReadErrorShown = FALSE;
  // Gamma applied to colours drawn on a printer (print density).
  double m_dPrintGamma = 1.0;
  // The loaded test-print sample.
  CTestPrintDoc* m_pSampleDoc = nullptr;
  // Test print: 0 none, 1 sample 1 enlarged by steps, 2 sample 2 in one
  // colour (m_crTestPrint).
  int m_nTestPrintMode = 0;
  COLORREF m_crTestPrint = 0;
  // Set by the Test Print button of the label print dialog and while a
  // sample loads; the next inner-diameter confirmation clears it. While it
  // is set the parts container does not convert narrow disc-label text.
  BOOL m_bSkipInnerCheck = FALSE;
  // The TrueType families of the screen, which the text parts make their
  // fonts from; owned by the main window, which fills it when it is created
  // and again when the installed fonts change. Null until then: a face that
  // no list holds makes no font.
  CVwFontList* m_pFontList = nullptr;
  // Display colours of the view's background, its grid and guides, and the
  // rulers.
  COLORREF m_crViewBack = 0xF2C3AC;
  COLORREF m_crGrid = 0xD0D0D0;
  COLORREF m_crGuide = 0xFF0000;
  COLORREF m_crRuler = 0xD8D8D8;
  // Config/PrintFrame as the view read it: label frames are printed.
  int m_bPrintFrame = 0;
  // The sheet definitions read at start-up.
  FormList m_listForms;
  // The user's documents folder, where Save As starts when no other folder
  // can be written, and the per-user data folder (the user palette).
  CString m_strDocumentsFolder;
  CString m_strDataFolder;
  // Set while a document of the older product is read; the parts container
  // converts what it loads.
  BOOL m_bOlderProduct = FALSE;
  // Set only while File > Template makes a document that carries nothing
  // over: the save prompt then begins with its own question.
  BOOL m_bTemplateReplaces = FALSE;
  // Longest side in pixels of a picture part's working picture; 0 turns the
  // reduction off. Set from the picture limit (Config/SmallImageType 0 none,
  // 1 standard, 2 custom of Config/SmallImageSize) and the thumbnail flag.
  int m_nWorkingPictureSize = 2300;
  int m_nSmallImageType = 1;
  BOOL m_bSaveThumbnail = TRUE;
  // The kind of the open document: 1 a disc label, 2 a jacket.
  int m_nLabelKind = kLabelDisc;
  // Paper of jacket forms: 0 A4, 1 Letter, 2 as the printer's paper size.
  int m_nSheetType = 1;
  // The main window's current defaults for new parts, which new documents
  // copy; null while there is no main window (the profile then gives them).
  const PART_DEFAULTS* m_pFrameDefaults = nullptr;

  CProfileStore m_profile;
  // The rich-edit library the text sheet's text box uses, loaded by
  // start-up (which fails without it) and freed when the program ends.
  HMODULE m_hRichEdit = nullptr;
  // The complex-script module and its entry points; none until start-up
  // binds them with BindComplexScripts. The application frees the module
  // when it ends.
  SCRIPT_ENTRY_POINTS m_script;
  // Loads "USP10.DLL" and binds its eight entry points (start-up calls it
  // once, right after the rich-edit library).
  void BindComplexScripts();

 private:
  struct Unregistered {};
  explicit CLbxApp(Unregistered);
  static CLbxApp* s_pCurrent;
};
