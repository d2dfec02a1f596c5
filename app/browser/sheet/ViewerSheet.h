#pragma once
// CViewerSheet: the browser, a modal sheet through which the picture
// importer lets the user choose a picture for a new picture part (kind 1,
// caption 33349), a picture or other fill for a face's background (kind 2,
// caption 33344) or a label template (kind 3, caption 33352). In place of
// the sheet's button row it has a column of its own beside the pages: OK,
// Cancel, the kind's buttons, "Preview"/"List", the thumbnail-size slider
// and "TWAIN".
//
// The caller sets the kind's inputs, runs DoModal and on IDOK reads:
//   picture sheet     result 1 (insert m_strPath), 2 (insert it and open the
//                     picture adjustment) or 3 (acquire through TWAIN);
//   background sheet  result 1 (m_pBackground, possibly null after "No
//                     Background", becomes the face's background; the
//                     caller then owns it) or 3 (TWAIN into it);
//   template sheet    result 1 with m_strPath, m_pForm and m_nFace.

#include <memory>
#include <vector>

#include "app/browser/sheet/ViewerAlbumPage.h"
#include "app/browser/sheet/ViewerArrangePage.h"
#include "app/browser/sheet/ViewerFolderPage.h"
#include "app/browser/sheet/ViewerTemplatePage.h"
#include "app/sheets/background/BackGroundPageHost.h"
#include "platform/ui/controlclasses/Button.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "platform/ui/controlclasses/SliderCtrl.h"
#include "platform/ui/controlclasses/Static.h"

class CDIB;
class CRODurevBackGround;
struct FORMDATA;

// The background sheet hosts the attribute sheets' colour and gradation
// pages, which find the background they edit through CBackGroundPageHost.
class CViewerSheet : public CPropertySheet, public CBackGroundPageHost {
 public:
  enum Kind { kNoKind = 0, kPictureSheet = 1, kBackgroundSheet = 2, kTemplateSheet = 3 };
  enum Result { kNoResult = 0, kAccepted = 1, kAdjust = 2, kTwain = 3 };
  // The settings it keeps in the profile section "Viewer".
  static constexpr const char* kSizeEntry = "ThumbSizePos";
  static constexpr const char* kPicturePageEntry = "Illust";
  static constexpr int kDefaultSizePosition = 50;

  explicit CViewerSheet(UINT captionId, CWnd* parent = nullptr, UINT firstPage = 0);
  ~CViewerSheet() override;

  // Enables the column's controls for the active page: n entries selected,
  // v the page's value (the current entry is a metafile; on the collage
  // page, a collage exists).
  void UpdateButtons(int count, int value, BOOL preview, CPropertyPage* page) override;
  CRODurevBackGround* GetBackGround() override { return m_pBackground; }
  // 2 x slider position + 50 pixels, both ways.
  SIZE GetThumbnailSize() const;
  // Accepts the sheet's current choice (IDOK and a double click reach it).
  virtual void OnOK();
  // Help context 98386, 98385 or 98310 by kind; FALSE for a sheet of no
  // kind, which has no help.
  BOOL ShowHelp() override;
  int GetKind() const { return m_nKind; }
  int GetSizePosition() const { return m_nSizePos; }

  BOOL OnInitDialog() override;

  // Results and the kind's inputs (see above).
  int m_nResult = kNoResult;
  CString m_strPath;
  CRODurevBackGround* m_pBackground = nullptr;
  // Background sheet: a 128 x 128 rendering of the face's background; the
  // sheet owns it once given.
  std::unique_ptr<CDIB> m_pCurrentPicture;
  // Background sheet: the background had a picture when the sheet opened
  // and no other has been applied since.
  BOOL m_bKeepPicture = FALSE;
  // The collage last given to the background (the collage page's; not
  // owned), so that OK does not apply it twice.
  const CDIB* m_pLastCollage = nullptr;
  // Template sheet: the sheet definitions a template may use, and in and
  // out the chosen one and its face.
  std::vector<const FORMDATA*> m_arrForms;
  const FORMDATA* m_pForm = nullptr;
  int m_nFace = 0;

  CViewerAlbumPage m_pageAlbum;
  CViewerFolderPage m_pageFolder;
  CViewerArrangePage m_pageArrange;
  CViewerTemplatePage m_pageTemplate;
  // Background sheet: the attribute sheets' colour and gradation pages.
  std::unique_ptr<CPropertyPage> m_pColorPage;
  std::unique_ptr<CPropertyPage> m_pGradationPage;

 protected:
  void LayoutExtraControls();
  // The active browser page's choice (its collage, or its selected file)
  // given to the background, unless it is the one given last; FALSE when
  // the file chosen does not load (the background then holds no picture).
  BOOL ApplyToBackground();
  BOOL IsBackgroundFillPage(const CPropertyPage* page) const;
  CViewerPropertyPage* ActiveBrowserPage() const;
  void OnNoBackground();
  void OnBackgroundOptions();
  void OnAdjust();
  void OnPreview();
  void OnTwain();
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnPaint();
  void OnHelp() { ShowHelp(); }
  BOOL OnHelpInfo(HELPINFO* info);
  void OnDestroy();

  int m_nKind = kNoKind;
  BOOL m_bButtonsReady = FALSE;
  int m_nSizePos = kDefaultSizePosition;
  int m_nInitialPage = -1;
  CButton m_btnAdjust;
  CButton m_btnNoBackground;
  CButton m_btnOptions;
  CButton m_btnPreview;
  CButton m_groupSize;
  CStatic m_textSmaller;
  CStatic m_textLarger;
  CSliderCtrl m_sliderSize;
  CButton m_btnTwain;
  CStatic m_frameCurrent;

  DECLARE_MESSAGE_MAP()
};
