#pragma once
// CMainFrame: the program's one top-level window. Around the view it
// carries the status bar, the main, sub and edit bars and the two rulers;
// it keeps its placement in the profile ("Settings/WindowsPosition"), the
// attributes new parts start with while the program runs, and handles the
// frame's own commands (palette, scanner source, disc diameters, options,
// display colour, editing face, zoom, help) and the sub bar's font name,
// size and text colour.

#include <memory>

#include "app/document/faces/PartDefaults.h"
#include "app/editor/frame/EditBar.h"
#include "app/editor/frame/MainBar.h"
#include "app/editor/frame/RulerBar.h"
#include "app/editor/frame/SubBar.h"
#include "app/shell/SDIFrameWnd.h"
#include "platform/ui/controlclasses/ComboBox.h"
#include "platform/ui/frames/StatusBar.h"

class CLbxView;
class CVwFontList;

// The placement text "flags,show,minX,minY,maxX,maxY,left,top,right,bottom"
// and back; FALSE unless all ten fields are there. A placement stored
// while minimised comes back shown normal.
BOOL ParseWindowPlacement(const CString& text, WINDOWPLACEMENT* placement);
CString FormatWindowPlacement(const WINDOWPLACEMENT& placement);
// The first-start placement: 85 % of the full-screen client area (its
// height with one menu bar), centred.
WINDOWPLACEMENT DefaultWindowPlacement(int fullWidth, int fullHeight, int menuHeight);

class CMainFrame : public CSDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)

 public:
  enum StatusPane { kPromptPane = 0, kPartPane = 1, kPointerPane = 2, kZoomPane = 3, kSizePane = 4 };
  static constexpr UINT kMainBarId = 122;
  static constexpr UINT kSubBarId = 123;
  static constexpr UINT kEditBarId = 124;
  static constexpr UINT kHorRulerId = 127;
  static constexpr UINT kVerRulerId = 128;

  CMainFrame();
  ~CMainFrame() override;

  // Pane 4: the disc's diameters, or the label's size in millimetres.
  void UpdateSizePane();
  // The face, size and colour the selected texts share, or those a new
  // text gets, in the sub bar; also as the size box is left (Escape, a
  // click on the label), so that a size typed and never taken does not
  // stay in it.
  void UpdateFontBar();
  void SetPaneText(int pane, LPCTSTR text);
  // Makes a label of the document the one edited.
  void SelectEditingFace(int index);
  void ActivateToolBars() override;

  // The placement in "Settings/WindowsPosition", or the default one.
  void LoadWindowPlacement(WINDOWPLACEMENT* placement);
  void SaveWindowPlacement(const WINDOWPLACEMENT& placement);
  // Reads the default part attributes from the profile, or writes them.
  void ExchangeDefaultAttributes(BOOL write);

  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  void HtmlHelp(DWORD_PTR data, UINT command) override;

  CLbxView* m_pView = nullptr;
  CHorRulerBar m_wndHorRuler;
  CVerRulerBar m_wndVerRuler;
  BOOL m_bRulersVisible = FALSE;
  CStatusBar m_wndStatusBar;
  CMainBar m_wndMainBar;
  CSubBar m_wndSubBar;
  CEditBar m_wndEditBar;
  // The sub bar's combo boxes, subclassed when the bar is made.
  CComboBox m_fontNames;
  CComboBox m_fontSizes;
  PART_DEFAULTS m_defaultAttributes{};

 protected:
  BOOL CreateToolBars();
  void RebuildFontList();
  // The face and size combo boxes of the sub bar (null before it is made).
  CComboBox* FontNameBox();
  CComboBox* FontSizeBox();

  int OnCreate(LPCREATESTRUCT cs);
  void OnClose();
  void OnFontChange();
  void OnInitMenu(CMenu* menu);
  void OnExitSizeMove();

  void OnPaletteSettings();
  void OnTwainSettings();
  void OnDiameterSettings();
  void OnUpdateDiameterSettings(CCmdUI* cmdUI);
  void OnOptions();
  void OnZoom(UINT id);
  void OnUpdateZoom(CCmdUI* cmdUI);
  void OnFitInWindow();
  void OnUpdateFitInWindow(CCmdUI* cmdUI);
  void OnDisplayColor();
  void OnEditingFace();
  void OnUpdateEditingFace(CCmdUI* cmdUI);
  void OnShowSubTools();
  void OnGraphics();
  void OnEnter();
  void OnFontNameChosen();
  void OnFontSizeChosen();
  void OnFontSizeDropDown();
  void OnTextColor();
  void OnUpdateFontSize(CCmdUI* cmdUI);
  void OnUpdateAlways(CCmdUI* cmdUI);
  // Text selected that takes a face and colour (disc-label or art text),
  // and text that also takes a size (no distorted disc-label text first).
  BOOL TextSelected();
  BOOL SizableTextSelected();

  std::unique_ptr<CVwFontList> m_fontList;

  DECLARE_MESSAGE_MAP()
};
