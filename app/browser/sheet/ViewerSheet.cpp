/*
 * Runs a modal property sheet whose caption selects one of three sets of pages, and turns the
 * user's choice into a result for the caller. The constructor adds the pages; OnInitDialog picks
 * the starting page, has the extra controls made and then lets UpdateButtons enable them. On the
 * background sheet, OK, the options and the adjustment go through ApplyToBackground, which moves
 * the active page's file or collage into m_pBackground. m_strPath, m_pLastCollage and
 * m_bKeepPicture record what the background already holds, so they must change together with it.
 * OnDestroy stores the slider position for the next sheet.
 */
#include "app/browser/sheet/ViewerSheet.h"

#include <strings.h>

#include "app/browser/albums/PictureFolder.h"
#include "app/browser/collage/BackgroundSheetParts.h"
#include "app/document/application/LbxApp.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/bitmaps/VwImageItem.h"
#include "app/res/resource.h"
#include "app/shell/ShellApp.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/ui/frames/FrameWnd.h"
#include "platform/ui/window/HtmlHelp.h"
#include "platform/ui/frames/PaintDC.h"
#include "platform/ui/application/WaitCursor.h"
#include "platform/ui/application/WinApp.h"

BEGIN_MESSAGE_MAP(CViewerSheet, CPropertySheet)
ON_COMMAND(IDOK, &CViewerSheet::OnOK)
ON_BN_CLICKED(IDC_NO_BACKGROUND, &CViewerSheet::OnNoBackground)
ON_BN_CLICKED(IDC_BACKGROUND_OPTIONS, &CViewerSheet::OnBackgroundOptions)
ON_BN_CLICKED(IDC_VIEWER_ADJUST, &CViewerSheet::OnAdjust)
ON_BN_CLICKED(IDC_VIEWER_PREVIEW, &CViewerSheet::OnPreview)
ON_BN_CLICKED(IDC_VIEWER_TWAIN, &CViewerSheet::OnTwain)
ON_COMMAND(ID_HELP, &CViewerSheet::OnHelp)
ON_WM_HSCROLL()
ON_WM_PAINT()
ON_WM_HELPINFO()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The source page a background remembers: none, or the browser page.
constexpr WORD kNoSourcePage = 0xFFFF;
constexpr int kHelpPicture = 98386;
constexpr int kHelpBackground = 98385;
constexpr int kHelpTemplate = 98310;
// Must agree with the upper end of the slider's range set in LayoutExtraControls.
constexpr int kMaxSizePosition = 100;

// The caption doubles as the selector of the kind. Any other caption gives kNoKind, a sheet that
// gets no pages from the constructor and has no help.
int KindOfCaption(UINT captionId) {
  switch (captionId) {
    case IDS_SELECT_PICTURE: return CViewerSheet::kPictureSheet;
    case IDS_SELECT_BACKGROUND: return CViewerSheet::kBackgroundSheet;
    case IDS_SELECT_TEMPLATE: return CViewerSheet::kTemplateSheet;
    default: return CViewerSheet::kNoKind;
  }
}

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

bool HoldsImage(const CRODurevBackGround* background) { return background && background->m_pFillImage; }

}  // namespace

CViewerSheet::CViewerSheet(UINT captionId, CWnd* parent, UINT firstPage)
    : CPropertySheet(LoadText(captionId), parent, firstPage), m_nKind(KindOfCaption(captionId)) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  switch (m_nKind) {
    case kPictureSheet:
      AddPage(&m_pageAlbum);
      AddPage(&m_pageFolder);
      break;
    case kBackgroundSheet: {
      // The order fixes the indexes album 0, folder 1 and arrange 2. OnOK stores the active index
      // in m_wSourcePage and OnInitDialog maps 1 and 2 back to pages, so a new page must not go in
      // front of these.
      AddPage(&m_pageAlbum);
      AddPage(&m_pageFolder);
      AddPage(&m_pageArrange);
      const BackgroundSheetParts& parts = GetBackgroundSheetParts();
      // Either factory may be absent, so both pointers can stay null. The gradation page is then
      // at index 4 or 3, depending on the colour page, which is why its index is looked up with
      // GetPageIndex.
      if (parts.newColorPage) m_pColorPage.reset(parts.newColorPage());
      if (parts.newGradationPage) m_pGradationPage.reset(parts.newGradationPage());
      if (m_pColorPage) AddPage(m_pColorPage.get());
      if (m_pGradationPage) AddPage(m_pGradationPage.get());
      break;
    }
    case kTemplateSheet:
      AddPage(&m_pageTemplate);
      break;
    default:
      break;
  }
  m_nSizePos = static_cast<int>(CLbxApp::GetCurrent()->GetProfileInt(CViewerPropertyPage::kProfileSection, kSizeEntry,
                                                                       kDefaultSizePosition));
  // A stored position outside the range becomes 0, not the default: 150 gives position 0 and
  // thumbnails of 50 pixels.
  if (m_nSizePos < 0 || m_nSizePos > kMaxSizePosition) m_nSizePos = 0;
}

// Defined here because the header only declares CDIB, and destroying the unique_ptr to it needs
// the complete type.
CViewerSheet::~CViewerSheet() = default;

SIZE CViewerSheet::GetThumbnailSize() const {
  // Position 0 gives 50 pixels, the default 50 gives 150 and the maximum 100 gives 250.
  const LONG side = 2 * m_nSizePos + 50;
  return SIZE{side, side};
}

BOOL CViewerSheet::IsBackgroundFillPage(const CPropertyPage* page) const {
  // The test for a null page is needed because a missing colour or gradation page is also null and
  // would compare equal.
  return page && (page == m_pColorPage.get() || page == m_pGradationPage.get());
}

// Gives null when no page is active or the active one is not a CViewerPropertyPage, so callers
// test the result before using it.
CViewerPropertyPage* CViewerSheet::ActiveBrowserPage() const { return dynamic_cast<CViewerPropertyPage*>(GetActivePage()); }

BOOL CViewerSheet::OnInitDialog() {
  // -1 leaves the page the framework has chosen.
  int initial = -1;
  if (m_nKind == kPictureSheet) {
    // The entry holds the page index OnDestroy wrote: 1 is the folder page, and anything else
    // opens the album page.
    initial = CLbxApp::GetCurrent()->GetProfileInt(CViewerPropertyPage::kProfileSection, kPicturePageEntry, 0) == 1
                  ? GetPageIndex(&m_pageFolder)
                  : GetPageIndex(&m_pageAlbum);
  } else if (m_nKind == kBackgroundSheet && m_pBackground) {
    initial = 0;
    if (m_pBackground->m_wSourcePage != kNoSourcePage) {
      // The kind of paint decides the page: 0 the colour page, 2 the gradation page, 3 the page a
      // picture came from. When the colour or gradation page is missing, the first page is shown
      // instead.
      switch (m_pBackground->m_fill.paint.kind) {
        case 0:
          initial = m_pColorPage ? GetPageIndex(m_pColorPage.get()) : 0;
          break;
        case 2:
          initial = m_pGradationPage ? GetPageIndex(m_pGradationPage.get()) : 0;
          break;
        case 3:
          initial = m_pBackground->m_wSourcePage == 1   ? GetPageIndex(&m_pageFolder)
                    : m_pBackground->m_wSourcePage == 2 ? GetPageIndex(&m_pageArrange)
                                                        : GetPageIndex(&m_pageAlbum);
          // With this set, OK is enabled before anything is selected, and accepting then leaves
          // both the picture and its source page as they were.
          m_bKeepPicture = HoldsImage(m_pBackground);
          break;
        default:
          break;
      }
    }
  } else if (m_nKind == kTemplateSheet) {
    initial = 0;
  }
  // The framework gives the keyboard to the first control of the page it
  // shows and answers FALSE, which goes back to the dialog manager so that
  // the keyboard stays there (the page chosen below takes it in turn).
  const BOOL result = CPropertySheet::OnInitDialog();
  CWaitCursor wait;
  // Has to follow the base class's OnInitDialog, which makes the tab control and the buttons
  // measured there, and precede UpdateButtons, which works on the controls made there.
  LayoutExtraControls();
  TCITEMA item{TCIF_TEXT, 0, 0, nullptr, 0, -1, 0};
  CString first;
  if (m_nKind == kPictureSheet) first = LoadText(IDS_PICTURE_DATA);
  if (m_nKind == kBackgroundSheet) first = LoadText(IDS_BACKGROUND_DATA);
  if (!first.IsEmpty()) {
    // The structure's text pointer is not const although setting an item only reads it. The string
    // must live until the message returns.
    item.pszText = const_cast<LPSTR>(first.GetString());
    ::SendMessageW(GetTabControl(), TCM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  // The layout makes the TWAIN button for each kind, so the template sheet has to hide it.
  if (m_nKind == kTemplateSheet && m_btnTwain.m_hWnd) m_btnTwain.ShowWindow(SW_HIDE);
  if (initial >= 0) SetActivePage(initial);
  // Until now UpdateButtons returns at once, so calls made while the pages start up are dropped.
  // The call below sets the first state with nothing selected; a kept picture still enables OK on
  // the album page.
  m_bButtonsReady = TRUE;
  UpdateButtons(0, 0, FALSE, GetActivePage());
  return result;
}

// The branches compare the page's address, and a page that matches none of them is treated as the
// album or folder page. What value means depends on the branch taken.
void CViewerSheet::UpdateButtons(int count, int value, BOOL preview, CPropertyPage* page) {
  if (!m_bButtonsReady) return;
  const BOOL twain = CLbxShellApp::Get() ? CLbxShellApp::Get()->m_bTwainAvailable : FALSE;
  const BackgroundSheetParts& parts = GetBackgroundSheetParts();
  // On the background sheet 1529 opens the attribute sheets' image
  // adjustment, which must be there.
  const BOOL adjustable = m_nKind != kBackgroundSheet || parts.runImageAdjustment != nullptr;
  CWnd* ok = GetDlgItem(IDOK);
  // Controls this kind of sheet never created have no window and are skipped, so the branches
  // below need not ask for the kind.
  auto enable = [](CWnd& control, BOOL on) {
    if (control.m_hWnd) control.EnableWindow(on);
  };
  auto enableSize = [&](BOOL on) {
    enable(m_textSmaller, on);
    enable(m_textLarger, on);
    enable(m_sliderSize, on);
  };
  BOOL okOn = FALSE;
  if (!page) {
    enable(m_btnAdjust, FALSE);
    enable(m_btnPreview, FALSE);
    enableSize(TRUE);
    enable(m_btnTwain, twain);
  } else if (page == &m_pageTemplate) {
    okOn = count > 0;
    enable(m_btnPreview, count > 0);
    enableSize(!preview);
  } else if (IsBackgroundFillPage(page)) {
    okOn = TRUE;
    enable(m_btnAdjust, FALSE);
    enable(m_btnPreview, FALSE);
    enableSize(FALSE);
    enable(m_btnTwain, FALSE);
  } else if (page == &m_pageArrange) {
    // Here value tells whether a collage exists; count plays no part.
    okOn = value || m_bKeepPicture;
    enable(m_btnAdjust, (value || m_bKeepPicture) && adjustable);
    enable(m_btnPreview, value != 0);
    enableSize(!preview);
    enable(m_btnTwain, FALSE);
  } else {
    okOn = count > 0 || m_bKeepPicture;
    // A current entry that is a metafile blocks the adjustment: count 1 with value 0 enables it,
    // count 1 with value 1 does not unless a picture is being kept.
    enable(m_btnAdjust, ((count > 0 && !value) || m_bKeepPicture) && adjustable);
    enable(m_btnPreview, count > 0);
    enableSize(!preview);
    enable(m_btnTwain, twain);
  }
  if (ok) ok->EnableWindow(okOn);
  enable(m_btnNoBackground, TRUE);
  enable(m_btnOptions, parts.runOptions != nullptr);
  // The button names the view it switches to, so it reads as the list while the preview is
  // showing.
  if (m_btnPreview.m_hWnd) m_btnPreview.SetWindowText(LoadText(preview ? IDS_VIEWER_LIST : IDS_VIEWER_PREVIEW));
}

// TRUE also covers having nothing to apply, so a caller that needs a picture must test HoldsImage
// as well. Applying a collage clears the remembered path and applying a file clears the remembered
// collage, so going back to the earlier one applies it again.
BOOL CViewerSheet::ApplyToBackground() {
  CViewerPropertyPage* page = ActiveBrowserPage();
  if (!m_pBackground || !page) return TRUE;
  if (page == &m_pageArrange) {
    const CDIB* collage = m_pageArrange.GetCollage();
    // The comparison is by address, not by pixels.
    if (!collage || collage == m_pLastCollage) return TRUE;
    // Forgotten before the attempt, so that a copy or a SetImage that fails is tried again next
    // time.
    m_pLastCollage = nullptr;
    // The background gets a block of its own, because the page keeps its collage.
    CDIB copy;
    if (!copy.Copy(*collage)) return TRUE;
    // Detaching keeps the destructor of copy from freeing the block. It must be freed here if
    // SetImage refuses it, and must not be once SetImage has accepted it.
    HGLOBAL block = copy.Detach();
    if (!m_pBackground->SetImage(block)) {
      GlobalFree(block);
      return TRUE;
    }
    m_strPath.Empty();
    m_pLastCollage = collage;
    m_bKeepPicture = FALSE;
    return TRUE;
  }
  const CString path = page->GetSelectedPath();
  // Case is ignored, so Photo.bmp and PHOTO.BMP count as the same file and are not loaded twice.
  if (path.IsEmpty() || strcasecmp(path, m_strPath) == 0) return TRUE;
  // Cleared before loading; otherwise a failed load would leave the old path behind, and choosing
  // that file again would be skipped.
  m_strPath.Empty();
  if (!m_pBackground->SetImageFile(path)) return FALSE;
  m_strPath = path;
  m_pLastCollage = nullptr;
  m_bKeepPicture = FALSE;
  return TRUE;
}

void CViewerSheet::OnOK() {
  if (m_nKind == kPictureSheet || m_nKind == kTemplateSheet) {
    // For these two kinds the page's own OnOK takes over; this function sets neither the result
    // nor ends the dialog.
    if (CViewerPropertyPage* page = ActiveBrowserPage()) page->OnOK();
    return;
  }
  if (m_nKind != kBackgroundSheet || !m_pBackground) return;
  CPropertyPage* active = GetActivePage();
  if (IsBackgroundFillPage(active)) {
    // Any value but kNoSourcePage will do to make OnInitDialog look at the kind of paint and
    // reopen on the colour or gradation page.
    m_pBackground->m_wSourcePage = 0;
  } else if (CViewerPropertyPage* page = ActiveBrowserPage()) {
    if (page->ExplainUnreadableChoice()) return;
    // A picture that has gone or changed since its folder was shown is
    // said so.
    if (!ApplyToBackground()) {
      AfxMessageBox(CannotOpenPictureText(page->GetSelectedPath()).c_str(), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    // Nothing to show yet: the sheet stays open.
    if (!HoldsImage(m_pBackground)) return;
    // A kept picture retains its old source page, since the active page need not be the one it
    // came from.
    if (!m_bKeepPicture) m_pBackground->m_wSourcePage = static_cast<WORD>(GetActiveIndex());
  }
  m_nResult = kAccepted;
  EndDialog(IDOK);
}

void CViewerSheet::OnNoBackground() {
  // The sheet destroys the background it was given, so the caller must not use its earlier
  // pointer. Null together with kAccepted means that no background is wanted.
  delete m_pBackground;
  m_pBackground = nullptr;
  m_nResult = kAccepted;
  EndDialog(IDOK);
}

void CViewerSheet::OnBackgroundOptions() {
  const BackgroundSheetParts& parts = GetBackgroundSheetParts();
  if (!m_pBackground || !parts.runOptions) return;
  CPropertyPage* active = GetActivePage();
  if (IsBackgroundFillPage(active)) {
    // Forgetting both makes the next ApplyToBackground apply a file or collage even if it was the
    // last one given.
    m_strPath.Empty();
    m_pLastCollage = nullptr;
  } else if (CViewerPropertyPage* page = ActiveBrowserPage()) {
    ApplyToBackground();
    const bool nothingChosen = page == &m_pageArrange ? m_pageArrange.GetCollage() == nullptr
                                                      : page->GetSelectedPath().IsEmpty();
    // With nothing selected and no picture to keep, the background's picture is removed before the
    // options open. The path is forgotten too, or selecting the same file again would be taken as
    // already applied.
    if (nothingChosen && !m_bKeepPicture && m_pBackground->SetImage(nullptr)) {
      m_strPath.Empty();
      m_pLastCollage = nullptr;
    }
  }
  parts.runOptions(this, m_pBackground);
}

void CViewerSheet::OnAdjust() {
  if (m_nKind == kPictureSheet) {
    if (CViewerPropertyPage* page = ActiveBrowserPage()) page->OnAdjustCommand();
    return;
  }
  const BackgroundSheetParts& parts = GetBackgroundSheetParts();
  if (m_nKind != kBackgroundSheet || !m_pBackground || !parts.runImageAdjustment) return;
  // Applied first, so that the adjustment opens on the picture now selected and not on the
  // previous one.
  ApplyToBackground();
  if (!HoldsImage(m_pBackground)) return;
  // The sheet previews its block's adjustments on the picture as it is,
  // as the label applies them: the adjusted picture would show them twice.
  CDIB* picture = m_pBackground->m_pFillImage->GetWorkingDib();
  // The adjustment works on a copy, which is stored only when the call returns nonzero; otherwise
  // the background keeps its settings.
  IMAGE_ADJUST adjust = m_pBackground->m_adjust;
  if (parts.runImageAdjustment(this, picture, &adjust)) m_pBackground->m_adjust = adjust;
}

void CViewerSheet::OnPreview() {
  if (CViewerPropertyPage* page = ActiveBrowserPage()) page->OnPreviewCommand();
}

void CViewerSheet::OnTwain() {
  // Source page 0 makes a background with a picture reopen on the album page.
  if (m_nKind == kBackgroundSheet && m_pBackground) m_pBackground->m_wSourcePage = 0;
  m_nResult = kTwain;
  // The dialog ends with IDOK here too; m_nResult is what tells this case from an accepted choice.
  EndDialog(IDOK);
}

void CViewerSheet::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (bar && m_sliderSize.m_hWnd && bar->m_hWnd == m_sliderSize.m_hWnd) {
    // The position is read from the slider because pos carries it only for some scroll codes.
    // Repeated messages at an unchanged position do not resize the thumbnails again.
    const int position = m_sliderSize.GetPos();
    if (position != m_nSizePos) {
      m_nSizePos = position;
      if (CViewerPropertyPage* page = ActiveBrowserPage()) {
        const SIZE size = GetThumbnailSize();
        page->SetThumbnailSize(size.cx, size.cy);
      }
    }
  }
  CPropertySheet::OnHScroll(code, pos, bar);
}

void CViewerSheet::OnPaint() {
  // Constructed even when nothing is drawn: it validates the window, and without that WM_PAINT
  // would keep coming.
  CPaintDC dc(this);
  if (!m_frameCurrent.m_hWnd) return;
  RECT frame{};
  m_frameCurrent.GetWindowRect(&frame);
  ScreenToClient(&frame);
  // Leaves the frame's one-pixel black line uncovered.
  InflateRect(&frame, -1, -1);
  dc.FillSolidRect(&frame, RGB(255, 255, 255));
  if (!m_pCurrentPicture) return;
  // The picture goes into the largest centred square: in an area 110 wide and 90 high the side is
  // 90, with 10 pixels free at the left and right.
  const LONG side = std::min(frame.right - frame.left, frame.bottom - frame.top);
  const LONG left = (frame.left + frame.right - side) / 2;
  const LONG top = (frame.top + frame.bottom - side) / 2;
  RECT square{left, top, left + side, top + side};
  m_pCurrentPicture->Draw(&dc, &square, TRUE, FALSE);
}

BOOL CViewerSheet::ShowHelp() {
  const int context = m_nKind == kPictureSheet      ? kHelpPicture
                      : m_nKind == kBackgroundSheet ? kHelpBackground
                      : m_nKind == kTemplateSheet   ? kHelpTemplate
                                                    : 0;
  if (!context) return FALSE;
  CWinApp* app = AfxGetApp();
  auto* frame = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
  // Help opens through the application's main frame. Without such a frame nothing opens, yet the
  // request still counts as handled.
  if (frame) frame->HtmlHelp(static_cast<DWORD_PTR>(context), HH_HELP_CONTEXT);
  return TRUE;
}

BOOL CViewerSheet::OnHelpInfo(HELPINFO*) { return ShowHelp(); }

void CViewerSheet::OnDestroy() {
  CLbxApp* app = CLbxApp::GetCurrent();
  // Written before the base class handles the message, while the sheet still has its pages and can
  // tell the active one.
  if (m_nKind == kPictureSheet) app->WriteProfileInt(CViewerPropertyPage::kProfileSection, kPicturePageEntry, GetActiveIndex());
  app->WriteProfileInt(CViewerPropertyPage::kProfileSection, kSizeEntry, m_nSizePos);
  CPropertySheet::OnDestroy();
}
