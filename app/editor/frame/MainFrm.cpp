/*
 * Builds the main window with its bars, rulers and status panes, and routes commands between them,
 * the application and the current view. Creation loads the window placement, fonts and palettes
 * before the bars that show them; closing stores placement, guides and palettes again. The font
 * bar works both ways: UpdateFontBar shows what the selection shares, or the defaults for new
 * text, and the font, size and colour handlers write to the same two places. Label size and jacket
 * part live in the application object, so handlers that change them also refresh the view and the
 * size pane.
 */
#include "app/editor/frame/MainFrm.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/document/faces/TextStyleMerger.h"
#include "app/drawlib/bitmaps/VwTwain.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "app/printing/dialogs/LabelSetDlg.h"
#include "app/editor/dialogs/ChangeColorDlg.h"
#include "app/editor/dialogs/ChangeLabelDlg.h"
#include "app/editor/view/LbxView.h"
#include "app/editor/dialogs/OptionDlg.h"
#include "app/drawlib/geometry/Geometry.h"
#include "app/res/resource.h"
#include "app/sheets/palette/PaletteConfigDlg.h"
#include "app/sheets/palette/PaletteDialog.h"
#include "app/sheets/palette/UserPalette.h"
#include "app/sheets/shared/PageSupport.h"
#include "app/sheets/text/FontStylePage.h"
#include "app/shell/ShellApp.h"
#include "app/shell/SplashWnd.h"
#include "platform/base/types/MulDiv.h"
#include "platform/framework/documents/Document.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/resources/AfxResource.h"
#include "platform/ui/frames/CmdUI.h"
#include "platform/ui/frames/Menu.h"
#include "platform/ui/controlclasses/ComboBox.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/window/HtmlHelp.h"
#include "platform/ui/resources/IconResources.h"
#include "platform/ui/frames/PaintDC.h"
#include "platform/ui/window/StandardCursor.h"
#include "platform/ui/application/WaitCursor.h"

IMPLEMENT_DYNCREATE(CMainFrame, CSDIFrameWnd)

namespace {

// The order fixes the pane numbers that OnCreate uses, from 0 for the blank pane to 7 for the
// last.
constexpr UINT kIndicators[] = {ID_INDICATOR_BLANK, ID_INDICATOR_PART, ID_INDICATOR_POINTER, ID_INDICATOR_ZOOM,
                                ID_INDICATOR_SIZE,  ID_INDICATOR_CAPS, ID_INDICATOR_NUM,     ID_INDICATOR_SCRL};
// Widths of panes 1 to 4. Pane 0 stretches instead, and panes 5 to 7 keep the width they are
// created with.
constexpr int kPaneWidths[] = {240, 100, 40, 180};
constexpr LPCSTR kPlacementSection = "Settings";
constexpr LPCSTR kPlacementEntry = "WindowsPosition";

}  // namespace

// Reads the ten comma-separated numbers that FormatWindowPlacement writes, in the same order. The
// caller's structure is written only on success, so it is untouched when the answer is FALSE.
BOOL ParseWindowPlacement(const CString& text, WINDOWPLACEMENT* placement) {
  WINDOWPLACEMENT p{};
  p.length = sizeof p;
  const int fields =
      std::sscanf(text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &p.flags, &p.showCmd, &p.ptMinPosition.x,
                  &p.ptMinPosition.y, &p.ptMaxPosition.x, &p.ptMaxPosition.y, &p.rcNormalPosition.left,
                  &p.rcNormalPosition.top, &p.rcNormalPosition.right, &p.rcNormalPosition.bottom);
  // An empty text, as when nothing is stored yet, also ends here, since sscanf then returns EOF
  // rather than 10.
  if (fields != 10) return FALSE;
  // A window stored as minimised comes back in its normal state, so the program does not start out
  // of sight.
  if (p.showCmd == SW_SHOWMINIMIZED) p.showCmd = SW_SHOWNORMAL;
  *placement = p;
  return TRUE;
}

// The field order must match the scan in ParseWindowPlacement. The length field is left out
// because the parser sets it itself.
CString FormatWindowPlacement(const WINDOWPLACEMENT& p) {
  CString text;
  text.Format("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd, static_cast<int>(p.ptMinPosition.x),
              static_cast<int>(p.ptMinPosition.y), static_cast<int>(p.ptMaxPosition.x),
              static_cast<int>(p.ptMaxPosition.y), static_cast<int>(p.rcNormalPosition.left),
              static_cast<int>(p.rcNormalPosition.top), static_cast<int>(p.rcNormalPosition.right),
              static_cast<int>(p.rcNormalPosition.bottom));
  return text;
}

// Centres a window of 85 percent of the area in each direction, with the menu height added to the
// given height.
WINDOWPLACEMENT DefaultWindowPlacement(int fullWidth, int fullHeight, int menuHeight) {
  WINDOWPLACEMENT p{};
  p.length = sizeof p;
  p.flags = 0;
  p.showCmd = SW_SHOWNORMAL;
  p.ptMinPosition = POINT{-1, -1};
  p.ptMaxPosition = POINT{-1, -1};
  const int cx = fullWidth;
  const int cy = fullHeight + menuHeight;
  // For a width of 1920, w is 1632, left is (1920 - 1632) / 2 = 144 and right is 1776. For a
  // height of 1000 and a menu of 20, h is 867, top is 76 and bottom is 943.
  const int w = MulDiv(cx, 85, 100);
  const int h = MulDiv(cy, 85, 100);
  p.rcNormalPosition.left = (cx - w) / 2;
  p.rcNormalPosition.top = (cy - h) / 2;
  p.rcNormalPosition.right = p.rcNormalPosition.left + w;
  p.rcNormalPosition.bottom = p.rcNormalPosition.top + h;
  return p;
}

// Showing and hiding the sub tools share one handler, which toggles. The size box runs
// UpdateFontBar when it loses the keyboard, and Enter arrives here as IDOK.
BEGIN_MESSAGE_MAP(CMainFrame, CSDIFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_FONTCHANGE()
ON_WM_INITMENU()
ON_WM_EXITSIZEMOVE()
ON_COMMAND(ID_PALETTE_SETTINGS, &CMainFrame::OnPaletteSettings)
ON_COMMAND(ID_TWAIN_SETTINGS, &CMainFrame::OnTwainSettings)
ON_COMMAND(ID_DIAMETER_SETTINGS, &CMainFrame::OnDiameterSettings)
ON_UPDATE_COMMAND_UI(ID_DIAMETER_SETTINGS, &CMainFrame::OnUpdateDiameterSettings)
ON_COMMAND(ID_OPTIONS, &CMainFrame::OnOptions)
ON_COMMAND_RANGE(ID_ZOOM_25, ID_ZOOM_400, &CMainFrame::OnZoom)
ON_UPDATE_COMMAND_UI_RANGE(ID_ZOOM_25, ID_ZOOM_400, &CMainFrame::OnUpdateZoom)
ON_COMMAND(ID_FIT_IN_WINDOW, &CMainFrame::OnFitInWindow)
ON_UPDATE_COMMAND_UI(ID_FIT_IN_WINDOW, &CMainFrame::OnUpdateFitInWindow)
ON_COMMAND(ID_DISPLAY_COLOR, &CMainFrame::OnDisplayColor)
ON_COMMAND(ID_EDITING_FACE, &CMainFrame::OnEditingFace)
ON_UPDATE_COMMAND_UI(ID_EDITING_FACE, &CMainFrame::OnUpdateEditingFace)
ON_COMMAND(ID_SHOW_SUB_TOOLS, &CMainFrame::OnShowSubTools)
ON_COMMAND(ID_HIDE_SUB_TOOLS, &CMainFrame::OnShowSubTools)
ON_COMMAND(ID_TOOL_GRAPHICS, &CMainFrame::OnGraphics)
ON_COMMAND(IDOK, &CMainFrame::OnEnter)
ON_CBN_SELENDOK(ID_FONT_NAME, &CMainFrame::OnFontNameChosen)
ON_CBN_SELENDOK(ID_FONT_SIZE, &CMainFrame::OnFontSizeChosen)
ON_CBN_DROPDOWN(ID_FONT_SIZE, &CMainFrame::OnFontSizeDropDown)
ON_CBN_KILLFOCUS(ID_FONT_SIZE, &CMainFrame::UpdateFontBar)
ON_COMMAND(ID_TEXT_COLOR, &CMainFrame::OnTextColor)
ON_UPDATE_COMMAND_UI(ID_TEXT_COLOR, &CMainFrame::OnUpdateAlways)
ON_UPDATE_COMMAND_UI(ID_FONT_NAME, &CMainFrame::OnUpdateAlways)
ON_UPDATE_COMMAND_UI(ID_FONT_SIZE, &CMainFrame::OnUpdateFontSize)
ON_UPDATE_COMMAND_UI(ID_PALETTE_SETTINGS, &CMainFrame::OnUpdateAlways)
ON_UPDATE_COMMAND_UI(ID_SHOW_SUB_TOOLS, &CMainFrame::OnUpdateAlways)
ON_UPDATE_COMMAND_UI(ID_HIDE_SUB_TOOLS, &CMainFrame::OnUpdateAlways)
ON_UPDATE_COMMAND_UI(ID_TOOL_GRAPHICS, &CMainFrame::OnUpdateAlways)
ON_UPDATE_COMMAND_UI_RANGE(ID_INDICATOR_BLANK, ID_INDICATOR_SIZE, &CMainFrame::OnUpdateAlways)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() {
  // The stored defaults are read before the application is given their address.
  ExchangeDefaultAttributes(FALSE);
  // New documents take the frame's defaults while it exists.
  CLbxApp::GetCurrent()->m_pFrameDefaults = &m_defaultAttributes;
}

CMainFrame::~CMainFrame() {
  // The bars' windows go while the frame's members are still alive, because the two font boxes are
  // subclassed children of the sub bar.
  for (CControlBar* bar : {static_cast<CControlBar*>(&m_wndMainBar), static_cast<CControlBar*>(&m_wndSubBar),
                           static_cast<CControlBar*>(&m_wndEditBar)}) {
    if (bar->m_hWnd != nullptr && ::IsWindow(bar->m_hWnd)) bar->DestroyWindow();
  }
  ExchangeDefaultAttributes(TRUE);
  CLbxApp* app = CLbxApp::GetCurrent();
  // The application holds plain pointers into this frame. Each is cleared only if it still points
  // to this frame's object, so a value set by someone else stays.
  if (app->m_pFrameDefaults == &m_defaultAttributes) app->m_pFrameDefaults = nullptr;
  if (app->m_pFontList == m_fontList.get()) app->m_pFontList = nullptr;
}

// Copies the part defaults between the application's storage and this frame. The constructor reads
// and the destructor writes, so a change to m_defaultAttributes is stored when the frame is
// destroyed.
void CMainFrame::ExchangeDefaultAttributes(BOOL write) {
  CLbxApp* app = CLbxApp::GetCurrent();
  if (write) {
    WritePartDefaults(*app, m_defaultAttributes);
  } else {
    m_defaultAttributes = ReadPartDefaults(*app);
  }
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& cs) {
  if (!CSDIFrameWnd::PreCreateWindow(cs)) return FALSE;
  // The frame's face never covers its bars and view.
  cs.style |= WS_CLIPCHILDREN;
  // Without CS_DBLCLKS the window would receive no double-click messages.
  cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                     static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)),
                                     ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME)));
  return TRUE;
}

void CMainFrame::LoadWindowPlacement(WINDOWPLACEMENT* placement) {
  CLbxApp* app = CLbxApp::GetCurrent();
  // A missing or malformed entry falls through to the centred default built from the current
  // screen metrics.
  if (ParseWindowPlacement(app->GetProfileString(kPlacementSection, kPlacementEntry, ""), placement)) return;
  *placement = DefaultWindowPlacement(::GetSystemMetrics(SM_CXFULLSCREEN), ::GetSystemMetrics(SM_CYFULLSCREEN),
                                      ::GetSystemMetrics(SM_CYMENU));
}

void CMainFrame::SaveWindowPlacement(const WINDOWPLACEMENT& placement) {
  CLbxApp::GetCurrent()->WriteProfileString(kPlacementSection, kPlacementEntry, FormatWindowPlacement(placement));
}

// Replaces the font list as a whole. The font name box is not refilled here, so a caller with a
// box on screen has to do that afterwards.
void CMainFrame::RebuildFontList() {
  auto list = std::make_unique<CVwFontList>();
  CClientDC dc(this);
  list->Enumerate(&dc);
  CLbxApp* app = CLbxApp::GetCurrent();
  // The move frees the old list, which the application may still point to, so its pointer is
  // renewed at once.
  m_fontList = std::move(list);
  app->m_pFontList = m_fontList.get();
}

// Null until CreateToolBars has subclassed the box, which is why the callers check the result.
CComboBox* CMainFrame::FontNameBox() { return m_fontNames.m_hWnd ? &m_fontNames : nullptr; }

CComboBox* CMainFrame::FontSizeBox() { return m_fontSizes.m_hWnd ? &m_fontSizes : nullptr; }

// Returning -1 makes the window's creation fail. The status bar and the tool bars are required in
// this sense; the rulers are not.
int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CSDIFrameWnd::OnCreate(cs) == -1) return -1;
  // The placement is only loaded into the application object here, not applied to the window.
  if (CLbxShellApp* app = CLbxShellApp::Get()) LoadWindowPlacement(&app->m_wpMainFrame);
  // The font list has to exist before CreateToolBars, which fills the name box from it and skips
  // the box when there is no list.
  RebuildFontList();
  LoadPalettes();
  LoadPaletteFile();

  if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(kIndicators, 8)) return -1;
  m_wndStatusBar.SetPaneStyle(0, SBPS_NOBORDERS | SBPS_STRETCH);
  for (int i = 1; i <= 4; ++i) {
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    // The pane's id and style are read first, so that SetPaneInfo changes the width alone.
    m_wndStatusBar.GetPaneInfo(i, id, style, width);
    m_wndStatusBar.SetPaneInfo(i, id, style, kPaneWidths[i - 1]);
  }
  if (!CreateToolBars()) return -1;

  const DWORD rulerStyle = WS_CHILD | CBRS_HIDE_INPLACE | (m_bRulersVisible ? WS_VISIBLE : 0);
  if (!m_wndHorRuler.Create(this, rulerStyle | CBRS_TOP, kHorRulerId) ||
      !m_wndVerRuler.Create(this, rulerStyle | CBRS_LEFT, kVerRulerId)) {
    // Without its rulers the frame still opens, but the remaining steps, the splash screen among
    // them, are left out.
    return 0;
  }
  // Both rulers end up shown, whatever the flag said when their style was chosen.
  m_bRulersVisible = TRUE;
  ShowControlBar(&m_wndHorRuler, TRUE, FALSE);
  ShowControlBar(&m_wndVerRuler, TRUE, FALSE);

  CLbxShellApp* app = CLbxShellApp::Get();
  if (app != nullptr && app->m_bNewWithoutDialog) CSplashWnd::ShowSplashScreen(this);
  return 0;
}

// Creates the three bars and prepares the font boxes. A bar that cannot be made ends the work with
// FALSE, which OnCreate turns into a failed creation.
BOOL CMainFrame::CreateToolBars() {
  constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_HIDE_INPLACE | CBRS_SIZE_DYNAMIC;
  if (!m_wndMainBar.Create(this, IDD_MAIN_BAR, kStyle | CBRS_TOP, kMainBarId)) return FALSE;
  if (!m_wndSubBar.Create(this, IDD_SUB_BAR, kStyle | CBRS_TOP, kSubBarId)) return FALSE;
  // The boxes are controls of the sub bar's template, so the bar's window must exist before they
  // can be subclassed.
  m_fontNames.SubclassDlgItem(ID_FONT_NAME, &m_wndSubBar);
  m_fontSizes.SubclassDlgItem(ID_FONT_SIZE, &m_wndSubBar);
  if (!m_wndEditBar.Create(this, IDD_EDIT_BAR, kStyle | CBRS_LEFT, kEditBarId)) return FALSE;
  // Stock fonts belong to the system, so the handle is never deleted here.
  HGDIOBJ font = ::GetStockObject(DEFAULT_GUI_FONT);
  if (font == nullptr) font = ::GetStockObject(ANSI_VAR_FONT);
  for (CWnd* box : {FontNameBox(), FontSizeBox()}) {
    if (box != nullptr) box->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  if (CWnd* names = FontNameBox(); names != nullptr && m_fontList) m_fontList->FillComboBox(names->m_hWnd);
  if (CWnd* sizes = FontSizeBox()) FillFontSizeComboBox(sizes->m_hWnd);
  return TRUE;
}

// A step apart from creating the bars: the edit bar makes its graphics palette here, with the main
// window as parent.
void CMainFrame::ActivateToolBars() {
  m_wndMainBar.Activate();
  m_wndSubBar.Activate();
  m_wndEditBar.Activate();
}

void CMainFrame::OnClose() {
  // The placement is read and stored before the base class handles the close, while the window
  // still exists. The view's guides are saved ahead of it for the same reason.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (::GetWindowPlacement(m_hWnd, &placement)) {
    placement.flags = 0;
    SaveWindowPlacement(placement);
  }
  if (m_pView != nullptr) m_pView->SaveGuides();
  SavePalettes();
  CSDIFrameWnd::OnClose();
}

// Fonts were installed or removed: the list is enumerated anew and both boxes are refilled from
// the new state.
void CMainFrame::OnFontChange() {
  Default();
  RebuildFontList();
  if (CWnd* names = FontNameBox(); names != nullptr && m_fontList) m_fontList->FillComboBox(names->m_hWnd);
  if (CWnd* sizes = FontSizeBox()) FillFontSizeComboBox(sizes->m_hWnd);
}

void CMainFrame::OnInitMenu(CMenu* menu) { CSDIFrameWnd::OnInitMenu(menu); }

// The sub bar is repainted once the user has finished moving or sizing the window.
void CMainFrame::OnExitSizeMove() { m_wndSubBar.Invalidate(TRUE); }

void CMainFrame::SetPaneText(int pane, LPCTSTR text) {
  // Text sent before the status bar has a window is dropped.
  if (m_wndStatusBar.m_hWnd != nullptr) m_wndStatusBar.SetPaneText(pane, text);
}

// A disc shows its inner and outer diameters from the application; another label shows the width
// and height of the view's current container.
void CMainFrame::UpdateSizePane() {
  CLbxApp* app = CLbxApp::GetCurrent();
  CString text;
  if (app->m_nLabelKind == CLbxApp::kLabelDisc) {
    text.Format(AfxLoadStringOr(IDS_DISC_SIZE_PANE, "In=%d mm, Out=%d mm"), app->m_nBore, app->m_nExternal);
  } else {
    CLbxDoc* doc = m_pView != nullptr ? m_pView->GetDocument() : nullptr;
    // Sizes come in tenths of a millimetre, so 1200 is shown as 120 mm. Without a document the
    // pane shows 0 by 0.
    const DPOINT size = doc != nullptr ? doc->GetLabelSize(m_pView->GetCurrentContainer()) : DPOINT{0, 0};
    text.Format(AfxLoadStringOr(IDS_LABEL_SIZE_PANE, "W=%d mm, H=%d mm"), RoundHalfAway(size.x / 10.0),
                RoundHalfAway(size.y / 10.0));
  }
  if (m_wndStatusBar.m_hWnd == nullptr) return;
  m_wndStatusBar.SetPaneText(kSizePane, text);
  // Paints the pane at once instead of waiting for the next paint message.
  if (m_wndStatusBar.IsWindowVisible()) m_wndStatusBar.UpdateWindow();
}

namespace {

// One value of the font bar taken together with the art texts' common
// one: an empty (or -1) value takes theirs, a different one is not common.
template <typename T>
void MergeWith(T* value, const T& art, const T& none) {
  // A size of 10 against 12 gives none, and so does 10 against an empty art value, since the two
  // differ.
  if (*value == none) {
    *value = art;
  } else if (*value != art) {
    *value = none;
  }
}

}  // namespace

// Fills the name, size and colour controls in three steps: the document's defaults, then the
// selected disc-label texts, then the selected art texts. It also runs when the size box loses the
// keyboard, so a size typed but not confirmed is replaced by the one in force.
void CMainFrame::UpdateFontBar() {
  CLbxDoc* doc = m_pView != nullptr ? m_pView->GetDocument() : nullptr;
  if (doc == nullptr) return;
  // The selected disc-label texts' style, or the one new text gets.
  CTextStyleMerger merger(m_pView->GetEvent(), m_pView->GetCurrentContainer());
  merger.Reset();
  TEXTSTYLE style = doc->defaults.style;
  // The first flag asks about disc-label texts and the second, used further down, about art texts.
  const BOOL fromSelection = m_pView->GetCurrentContainer() != nullptr &&
                             m_pView->SelectionAcceptsTextStyle(TRUE, FALSE, FALSE, FALSE);
  if (fromSelection) merger.Collect(style);
  CString size = merger.commonSize ? FontSizeText(style.size) : CString();
  CString face = merger.commonFace ? CString(style.face) : CString();
  COLORREF colour = merger.commonColour ? CTextStyleMerger::ColourOf(style.fill) : static_cast<COLORREF>(-1);
  BOOL commonFace = merger.commonFace;
  BOOL commonSize = merger.commonSize;
  if (m_pView->GetCurrentContainer() != nullptr && m_pView->SelectionAcceptsTextStyle(FALSE, TRUE, FALSE, FALSE)) {
    // Art texts: the defaults do not count, what they share does.
    if (!fromSelection) {
      // Emptied, the three values simply take the art texts' common ones in MergeWith. Left
      // filled, a default of 10 would turn an art size of 12 into no common size.
      size.Empty();
      face.Empty();
      colour = static_cast<COLORREF>(-1);
    }
    MergeWith(&size, m_pView->GetCommonFontSizeText(), CString());
    MergeWith(&face, m_pView->GetCommonFontName(), CString());
    MergeWith(&colour, m_pView->GetCommonArtTextColour(), static_cast<COLORREF>(-1));
    // The merge may have found or lost a common value, so the flags are taken again from the
    // results.
    commonFace = !face.IsEmpty();
    commonSize = !size.IsEmpty();
  }
  if (auto* names = FontNameBox()) {
    // The search starts at the top of the list. A face that is not listed leaves the box without a
    // selection rather than showing the previous face.
    if (!commonFace || names->SelectString(-1, face) == CB_ERR) names->SetCurSel(-1);
  }
  if (auto* sizes = FontSizeBox()) {
    if (commonSize) {
      // Set as text rather than as a list choice, so that a size missing from the list can be
      // shown too.
      sizes->SetWindowText(size);
    } else {
      sizes->SetCurSel(-1);
      sizes->SetWindowText("");
    }
  }
  // A colour of -1 stands for no common colour.
  m_wndSubBar.SetTextColor(colour);
}

BOOL CMainFrame::SizableTextSelected() {
  return m_pView != nullptr && m_pView->GetCurrentContainer() != nullptr &&
         m_pView->SelectionAcceptsTextStyle(TRUE, TRUE, TRUE, FALSE);
}

// Decides where the font handlers write: to the selected texts when this holds, otherwise to the
// document's defaults. It differs from SizableTextSelected only in the third flag.
BOOL CMainFrame::TextSelected() {
  return m_pView != nullptr && m_pView->GetCurrentContainer() != nullptr &&
         m_pView->SelectionAcceptsTextStyle(TRUE, TRUE, FALSE, FALSE);
}

void CMainFrame::OnUpdateFontSize(CCmdUI* cmdUI) {
  // Distorted disc-label text keeps the size its envelope gives it.
  const BOOL discText = m_pView != nullptr && m_pView->GetCurrentContainer() != nullptr &&
                        m_pView->SelectionAcceptsTextStyle(TRUE, FALSE, FALSE, FALSE);
  // With no disc text selected the box stays enabled, because a size chosen then goes to the art
  // texts or to the defaults.
  cmdUI->Enable(!discText || SizableTextSelected());
}

void CMainFrame::OnFontNameChosen() {
  auto* names = FontNameBox();
  // The document is taken only while m_pView is the active view; otherwise the choice is ignored.
  CLbxDoc* doc = m_pView != nullptr && GetActiveView() == m_pView ? m_pView->GetDocument() : nullptr;
  if (names == nullptr || doc == nullptr) return;
  const int selected = names->GetCurSel();
  if (selected < 0) return;
  CString face;
  names->GetLBText(selected, face);
  if (TextSelected()) {
    m_pView->ApplyFontName(face);
    UpdateFontBar();
  } else {
    // strncpy adds no terminator after 31 copied characters, so the zeroes written first supply
    // it. They also clear the rest of a longer old name.
    std::memset(doc->defaults.style.face, 0, sizeof doc->defaults.style.face);
    std::strncpy(doc->defaults.style.face, face, 31);
  }
  // The keyboard goes back to the view, so the next keys act on the label and not on the box.
  m_pView->SetFocus();
}

// Takes a size picked from the list or typed and confirmed with Enter, checks it, and gives it to
// the selected texts or to the defaults.
void CMainFrame::OnFontSizeChosen() {
  auto* sizes = FontSizeBox();
  if (sizes == nullptr || GetActiveView() == nullptr) return;
  CString text;
  const int selected = sizes->GetCurSel();
  // While a list choice is being reported the edit field may still hold the old text, so the
  // chosen item is read from the list itself.
  if (selected >= 0) {
    sizes->GetLBText(selected, text);
  } else {
    sizes->GetWindowText(text);
  }
  // A size that is not wholly a number (45a0, 10,5), or one outside 1 to
  // 999 points, is refused with Text Settings' message: the box shows the
  // size it had again and keeps the keyboard, its text selected, for the
  // next try.
  double x = 0;
  const bool number = ParseReal(text.str(), x) && x > 0 && x < 1000;
  // The size in tenths, cut off and not rounded: 12.5 gives 125 and 12.57 also gives 125. Input
  // that is no number gives 0, which the next check refuses.
  const int n = number ? static_cast<int>(x * 10) : 0;
  // The limits are 1 and 999 points in tenths. 0.5 gives 5 and 999.5 gives 9995, so both are
  // refused although they passed the first check.
  if (n < 10 || n > 9990) {
    AfxMessageBox(FontSizeRangeMessage());
    // The old size is put back before the text is selected, since replacing the text would lose
    // the selection.
    UpdateFontBar();
    sizes->SetFocus();
    sizes->SetEditSel(0, -1);
    return;
  }
  if (GetActiveView() != m_pView || m_pView == nullptr) return;
  // Texts and the defaults keep whole tenths of a point: a size typed finer
  // is shown as the tenths taken and said so, as Text Settings' size is,
  // where the box went to them without a word.
  const bool finer = !IsTenths(x, n);
  if (SizableTextSelected()) {
    // The selected texts take the size as typed, not rounded to tenths first.
    m_pView->ApplyFontSize(x);
    // Reads the size back from the texts, so the box shows what they now hold.
    UpdateFontBar();
  } else if (CLbxDoc* doc = m_pView->GetDocument()) {
    doc->defaults.style.size = n;
    // A size in whole tenths already matches the box; only a finer one, such as 12.57, has to be
    // shown anew.
    if (finer) UpdateFontBar();
  }
  if (finer) TellValueAdjusted();
  m_pView->SetFocus();
}

void CMainFrame::OnFontSizeDropDown() {
  if (CWnd* sizes = FontSizeBox()) {
    CString text;
    sizes->GetWindowText(text);
    sizes->SetWindowText(text);
  }
}

// The keyboard is usually in the edit field inside the combo box, so the focused window's parent
// is compared as well. With the focus elsewhere, Enter does nothing here.
void CMainFrame::OnEnter() {
  CWnd* sizes = FontSizeBox();
  CWnd* focus = CWnd::GetFocus();
  if (sizes != nullptr && focus != nullptr && (focus == sizes || focus->GetParent() == sizes)) OnFontSizeChosen();
}

void CMainFrame::OnTextColor() {
  if (GetActiveView() == nullptr) return;
  CWnd* button = m_wndSubBar.GetDlgItem(ID_TEXT_COLOR);
  CPaletteDialog picker(button != nullptr ? button : this, this);
  const COLORREF before = m_wndSubBar.GetTextColor();
  picker.m_color = before;
  // Choosing the colour already shown counts as no choice, so neither the texts nor the defaults
  // are touched.
  if (picker.DoModal() != IDOK || picker.m_color == before) return;
  if (GetActiveView() == m_pView && m_pView != nullptr) {
    if (TextSelected()) {
      m_pView->ApplyTextColour(picker.m_color);
    } else if (CLbxDoc* doc = m_pView->GetDocument()) {
      doc->defaults.style.fill.faceColor = picker.m_color;
    }
  }
  // The bar is not read back from the selection here, so its colour is set directly.
  m_wndSubBar.SetTextColor(picker.m_color);
}

void CMainFrame::OnPaletteSettings() {
  CPaletteConfigDlg dialog(this);
  dialog.DoModal();
}

// Needs both the application object and a TWAIN driver found earlier; otherwise the user gets a
// message and no dialog.
void CMainFrame::OnTwainSettings() {
  CLbxShellApp* app = CLbxShellApp::Get();
  if (app == nullptr || !app->m_bTwainAvailable) {
    AfxMessageBox(AfxLoadStringOr(IDS_NO_TWAIN, "Cannot find TWAIN driver."), MB_OK);
    return;
  }
  // The source manager is open for the choice only.
  CVwTwain twain;
  if (!twain.OpenSourceManager()) {
    AfxMessageBox(AfxLoadStringOr(IDS_TWAIN_MANAGER_ERROR, "TWAIN Source Management Error"), MB_OK);
    return;
  }
  // The result is not looked at, so the manager is closed whether a source was chosen or not.
  twain.SelectSource();
  twain.CloseSourceManager();
}

void CMainFrame::OnUpdateDiameterSettings(CCmdUI* cmdUI) {
  cmdUI->Enable(CLbxApp::GetCurrent()->m_nLabelKind == CLbxApp::kLabelDisc);
}

// Edits the disc's two diameters and, on OK, rebuilds the sheet from them. The application object
// holds the values; the document's sheet is derived from them again.
void CMainFrame::OnDiameterSettings() {
  CLbxApp* app = CLbxApp::GetCurrent();
  m_wndEditBar.SelectTool(ID_DIAMETER_SETTINGS);
  CLabelSetDlg dialog(this);
  dialog.m_nInner = app->m_nBore;
  dialog.m_nOuter = app->m_nExternal;
  const BOOL accepted = dialog.DoModal() == IDOK;
  if (accepted) {
    // The diameters are stored with the label: other ones are a change to
    // save.
    const bool changed = dialog.m_nInner != app->m_nBore || dialog.m_nOuter != app->m_nExternal;
    app->m_nBore = dialog.m_nInner;
    app->m_nExternal = dialog.m_nOuter;
    CLbxDoc* doc = m_pView != nullptr ? m_pView->GetDocument() : nullptr;
    if (doc != nullptr) {
      // The old records are removed before the sheet is defined again with the new diameters. This
      // also happens when OK confirms the same values, but then the document is not marked as
      // modified.
      doc->sheet.definition.RemoveAllRecords();
      app->ApplyDiscDiameters(&doc->sheet, -1, -1, -1);
      doc->FitBackgroundsToLabels();
      // One flag per label, all set to 1. The count must be taken after the sheet is rebuilt: two
      // labels give two flags.
      doc->settings.labelPrintFlags.assign(static_cast<std::size_t>(doc->sheet.definition.GetLabelCount()), 1);
      doc->settings.selectLabels = 0;
      // The cache comes after the backgrounds have been fitted, so it is made from their new
      // sizes.
      if (m_pView->GetCurrentContainer() != nullptr) doc->RefreshBackgroundCache(m_pView->GetCurrentContainer());
      if (changed) doc->SetModifiedFlag(TRUE);
    }
  }
  // Runs after Cancel too, so the edit bar returns to Selection either way.
  m_wndEditBar.SelectTool(ID_TOOL_SELECTION);
  if (accepted && m_pView != nullptr) {
    // The label's new size changes the fitted zoom: the place scrolled to
    // at the old one would show the page beside the label.
    m_pView->UpdateScrollSizes(TRUE, nullptr);
    m_pView->Invalidate(TRUE);
    UpdateSizePane();
  }
}

void CMainFrame::OnOptions() {
  COptionDlg dialog(this);
  // A jacket on another paper is a sheet of another size.
  if (dialog.DoModal() == IDOK && m_pView != nullptr) m_pView->UpdateScrollSizes(FALSE, nullptr);
}

void CMainFrame::OnZoom(UINT id) {
  if (m_pView != nullptr) m_pView->SetZoomPreset(id);
}

void CMainFrame::OnUpdateZoom(CCmdUI* cmdUI) {
  cmdUI->Enable(TRUE);
  // The command ids must be consecutive and in the order of kZoomTable: ID_ZOOM_25 reads entry 0,
  // the next id entry 1. No preset is checked while the view fits the window.
  const bool on = m_pView != nullptr && m_pView->GetZoomMode() == CLbxView::kFixedZoom &&
                  m_pView->GetFixedZoom() == CLbxView::kZoomTable[cmdUI->m_nID - ID_ZOOM_25];
  cmdUI->SetCheck(on ? 1 : 0);
}

void CMainFrame::OnFitInWindow() {
  if (m_pView != nullptr) m_pView->FitInWindow();
}

void CMainFrame::OnUpdateFitInWindow(CCmdUI* cmdUI) {
  cmdUI->Enable(TRUE);
  const BOOL on = m_pView != nullptr && m_pView->GetZoomMode() == CLbxView::kFitInWindow;
  cmdUI->SetCheck(on ? 1 : 0);
  // The bar's button follows the view's zoom mode here. OnFitInWindow does not latch it, so this
  // update also releases it when a fixed zoom is chosen.
  if (m_wndMainBar.m_hWnd != nullptr) m_wndMainBar.SetButtonLatched(ID_FIT_IN_WINDOW, on);
}

void CMainFrame::OnDisplayColor() {
  CChangeColorDlg dialog(this);
  dialog.DoModal();
}

void CMainFrame::OnUpdateEditingFace(CCmdUI* cmdUI) {
  // Only a jacket has parts to choose between.
  cmdUI->Enable(CLbxApp::GetCurrent()->m_nLabelKind == CLbxApp::kLabelJacket);
}

void CMainFrame::OnEditingFace() {
  if (m_pView == nullptr) return;
  CChangeLabelDlg dialog(this);
  dialog.m_pView = m_pView;
  // The dialog opens on the part being edited now; Cancel leaves everything as it was.
  dialog.m_nSelected = CLbxApp::GetCurrent()->m_nJacketPart;
  if (dialog.DoModal() == IDOK) SelectEditingFace(dialog.m_nSelected);
}

// Makes another jacket part the edited one and fits it in the window. Choosing the current part
// again only clears the undo steps and repaints.
void CMainFrame::SelectEditingFace(int index) {
  if (m_pView == nullptr) return;
  CLbxApp* app = CLbxApp::GetCurrent();
  m_pView->ClearUndoRedo();
  if (index != app->m_nJacketPart) {
    app->m_nJacketPart = index;
    // The container is switched before the scroll sizes, the zoom and the size pane are worked
    // out, as UpdateSizePane reads the view's current container.
    if (CLbxDoc* doc = m_pView->GetDocument()) m_pView->SetCurrentContainer(doc->GetLabelContainer(index));
    m_pView->UpdateScrollSizes(FALSE, nullptr);
    m_pView->FitInWindow();
    UpdateSizePane();
  }
  m_pView->Invalidate(FALSE);
}

// Both the show and the hide command arrive here, and the bar itself switches to the other state.
void CMainFrame::OnShowSubTools() { m_wndSubBar.ToggleSubTools(); }

void CMainFrame::OnGraphics() { m_wndEditBar.ShowGraphicsPalette(); }

void CMainFrame::OnUpdateAlways(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }

void CMainFrame::HtmlHelp(DWORD_PTR data, UINT command) {
  // The help pages open in the desktop's browser, which may take a moment.
  CWaitCursor wait;
  CSDIFrameWnd::HtmlHelp(data, command);
}
