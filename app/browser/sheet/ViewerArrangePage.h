#pragma once
// CViewerArrangePage: the " Collage " page of the background sheet
// (dialog 698). The user picks a folder of pictures, marks pictures in the
// grid (several at once), may tick "Auto Select" and clicks one of the ten
// patterns; the page then builds the collage at once: the pictures chosen,
// loaded under a progress dialog and drawn through the layout into a
// 1200 x 1200 bitmap whose uncovered area has a colour no picture uses.
// The collage shows in the small preview (frame 1075) and, on request,
// enlarged in place of the grid; the sheet's OK gives a copy of it to the
// face's background.
//
// The recent collage folders are the profile strings "RecentCollage01" to
// "RecentCollage05" in section "Viewer".

#include <functional>

#include "app/browser/collage/CollageLayouts.h"
#include "app/browser/sheet/ViewerPropertyPage.h"
#include "platform/ui/controlclasses/ImageList.h"
#include "platform/ui/controlclasses/ListCtrl.h"

class CViewerArrangePage : public CViewerPropertyPage {
  DECLARE_DYNCREATE(CViewerArrangePage)
 public:
  // Posted to the page with the pattern's index when a pattern is clicked.
  static constexpr UINT kPatternChosenMessage = WM_USER + 100;

  CViewerArrangePage();

  // A new collage of the chosen layout from the current folder, or null
  // (no pictures, no layout, nothing selected without Auto Select, a
  // picture that cannot be loaded, Cancel, no memory).
  CDIB* MakeCollage();
  // Fills the empty list with the collage's pictures in drawing order,
  // each loaded and reduced under a progress dialog; the number put in, 0
  // for none (and the list empty).
  int BuildCollagePictureList(CollagePictures& pictures);
  // Builds (with build 1) and shows the collage, then tells the sheet.
  void BuildAndShowCollage(int build);

  void NotifySelection(int build = 0) override;
  void TogglePreview() override;
  void EndPreview() override;

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // The collage (the page's preview bitmap), or null.
  const CDIB* GetCollage() const { return m_pPreviewBitmap.get(); }
  int GetLayout() const { return m_nLayout; }
  COLORREF GetKeyColor() const { return m_crKey; }
  // The generator of the random choices (the runtime library's by default).
  void SetRandomSource(std::function<int()> random) { m_random = std::move(random); }

  CListCtrl m_listPatterns;
  int m_bAutoSelect = 0;
  // The colour of the uncovered area of the last collage.
  COLORREF m_crKey = 0xFEFEFE;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnPaint();
  void OnDestroy();
  void OnSelchangeFolder();
  void OnDropdownFolder();
  void OnBrowse();
  void OnItemchangingPattern(NMHDR* header, LRESULT* result);
  void OnBegindragPattern(NMHDR* header, LRESULT* result);
  void OnClickPattern(NMHDR* header, LRESULT* result);
  void OnAutoSelect();
  LRESULT OnPatternChosen(WPARAM wParam, LPARAM lParam);
  // Enables the folder controls and shows the small preview outside
  // preview mode only.
  void UpdatePreviewControls();

  CImageList m_images;
  int m_nLayout = -1;
  std::function<int()> m_random;

  DECLARE_MESSAGE_MAP()
};
