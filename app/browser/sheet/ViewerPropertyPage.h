#pragma once
// CViewerPropertyPage: the base of every page of the browser sheet (album,
// file, collage and template pages). Each page's dialog holds a frame
// (control 1685) whose inside the base turns into a grid of thumbnails
// with a vertical scroll bar, one cell per entry of the page's list. The
// base keeps the entries, the selection (several entries on a multi-select
// page, else at most the current one) and the enlarged preview that takes
// the grid's place; it hands the choice to its sheet. On the template
// sheet it also draws the sheet layout in frame 1075 and lets the user
// pick the face a template is meant for.
//
// The grid's frame has the keyboard for the grid: the arrow keys, Home, End,
// Page Up and Page Down move among the thumbnails, choosing as they go on a
// page of one choice, and Space chooses (or, on a multi-select page, adds or
// takes away) the thumbnail with the focus mark; Enter is the sheet's OK. On
// the template sheet the face frame's keys pick the face.
//
// The grid's geometry is CThumbnailGrid's; the page's state changes go
// through the operations here and end in the sheet's UpdateButtons.

#include <memory>
#include <vector>

#include "app/browser/albums/AlbumInfo.h"
#include "app/browser/sheet/ThumbnailGrid.h"
#include "app/browser/albums/ThumbnailList.h"
#include "platform/ui/controlclasses/ComboBox.h"
#include "platform/ui/dialogs/ChoiceFrame.h"
#include "platform/ui/dialogs/PropertyPage.h"
#include "platform/ui/controlclasses/ScrollBar.h"

class CDIB;
class CViewerSheet;
class CWMF;
struct FORMDATA;

class CViewerPropertyPage : public CPropertyPage {
  DECLARE_DYNCREATE(CViewerPropertyPage)
 public:
  // The profile section of the browser's settings.
  static constexpr const char* kProfileSection = "Viewer";
  // The recent-folder lists of the combo box 1468.
  static constexpr int kRecentFolders = 1;
  static constexpr int kRecentCollageFolders = 2;
  static constexpr int kRecentCount = 5;

  explicit CViewerPropertyPage(UINT templateId = 0);
  ~CViewerPropertyPage() override;

  // The page's own operations, each overridable by a kind of page.
  virtual void ResetView();
  virtual void TogglePreview();
  virtual void EndPreview();
  virtual void OnFaceChanged();
  // Tells the sheet the selection count, the current entry's metafile flag
  // (picture sheet only), the preview state and the page. The collage page
  // builds a collage first when asked.
  virtual void NotifySelection(int build = 0);
  virtual void SetThumbnailSize(int width, int height);
  virtual void OnPreviewCommand();
  virtual void OnAdjustCommand();
  // Fills the list from the pictures of the folder (which ends in '/');
  // FALSE for pages that cannot (those show folders through their caches
  // or album files only).
  virtual BOOL BuildEntries(const CString& folder);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  // The sheet's OK on the picture and template sheets: accepts the current
  // entry and closes the sheet.
  void OnOK() override;
  // The sheet applies nothing through the pages.
  BOOL OnApply() override { return TRUE; }

  // The inside of frame 1685 in client pixels, deflated by 2, with or
  // without the scroll bar's strip at its right.
  void GetGridRect(RECT* rect, BOOL withScrollBar) const;
  void InvalidateGrid(BOOL erase);
  // The inside of frame 1075 (the face chooser, the collage's small
  // preview), deflated by 2.
  void GetFaceFrameRect(RECT* rect) const;
  void InvalidateFaceFrame(BOOL erase);
  void Relayout(BOOL force);
  int HitTest(POINT point) const;
  void ClearEntries();
  // 1 picture, 2 background, 3 template; 0 outside a browser sheet.
  int GetSheetKind() const;
  void PaintGrid(CDC* dc);
  void DrawThumbnailLabel(CDC* dc, const RECT& rect, const CString& path);

  // Loads the picture or metafile of the path for the preview; TRUE when a
  // preview object now exists.
  BOOL LoadPreview(const CString& path);
  void FreePreview();
  // The current entry's path; empty on a multi-select page or without one.
  CString GetSelectedPath() const;
  // The sheet's candidate form of the label kind and (unless 0) the jacket
  // kind, or null.
  const FORMDATA* FindSheetForm(int kind, int subKind) const;
  // The rectangle deflated by 4, made square on its shorter side, centred.
  static RECT FitSquare(const RECT& rect);
  void PaintFaceFrame(CDC* dc);
  // The number of faces of the sheet definition the face frame shows; 0
  // when it shows none.
  int FaceCount() const;
  // The face becomes the one a template is chosen for (a click on it in
  // the face frame, or a key there).
  void ChooseFace(int face);
  // The face frame is a tab stop while there is more than one face to
  // choose from.
  void UpdateFaceChooser();
  // The recent-folder box holds folders' paths as a person reads them; what
  // goes in and comes out is the path on disk (FileNameItems.h).
  void AddRecentFolder(const CString& path);
  void ExchangeRecentList(int listKind, BOOL save);
  // The box's entry, or empty outside its list.
  CString RecentFolder(int index) const;
  // The entry that is the folder, or -1.
  int FindRecentFolder(const CString& folder) const;
  // Fills the box from the list's profile values and takes its first folder
  // for the page's, or `fallback` (then put in the box) when it has none.
  void StartInRecentFolder(int listKind, const CString& fallback);

  // The folder (any form) through the cache file of that name, or rebuilt
  // with BuildEntries and cached; FALSE when it cannot be rebuilt.
  BOOL LoadFolderWithCache(const CString& folder, LPCSTR cacheName);
  // A folder of the user's: from its "Thumbs.cv3" when it has one, else
  // through its album file.
  void LoadPictureFolder(const CString& folder);
  // A change to another folder (an empty one or the current one changes
  // nothing): it becomes current and tops the recent list, the preview
  // ends, the folder loads and the grid is redrawn.
  void ChangeFolder(const CString& folder);
  // The folder chosen in the recent-folder box, when one is.
  void ChangeToRecentFolder();
  // The note under the grid, on pages that have one: why the current
  // entry's picture cannot be shown, else which of the folder's cannot.
  void ShowPictureNote();
  // When the current entry stands for a picture that cannot be read, says
  // so in a message box and answers TRUE (the choice is not taken).
  BOOL ExplainUnreadableChoice();

  // State, for the sheet and the pages.
  const CThumbnailList& Entries() const { return m_entries; }
  const std::vector<int>& Selection() const { return m_arrSelection; }
  int GetCurrentIndex() const { return m_nCurrent; }
  // The entry with the keyboard's focus mark: the one the keys last went
  // to, else the current one, else the first shown; -1 without entries.
  int GetKeyboardEntry() const;
  BOOL IsPreviewMode() const { return m_bPreview; }
  BOOL IsMultiSelect() const { return m_bMultiSelect; }
  const CThumbnailGrid& Grid() const { return m_grid; }
  const CDIB* GetPreviewBitmap() const { return m_pPreviewBitmap.get(); }
  int GetFaceIndex() const { return m_nFaceIndex; }
  int GetFaceKind() const { return m_nFaceKind; }
  int GetFaceSubKind() const { return m_nFaceSubKind; }

  // The folder the grid shows, on the pages that show a user's folders.
  CString m_strFolder;

 protected:
  CViewerSheet* GetSheet() const;
  // The current entry, or null.
  CAlbumObj* CurrentEntry() const { return m_entries.GetAt(m_nCurrent); }
  // A click on a thumbnail: the entry becomes current and is selected
  // (or, on a multi-select page, toggled in the selection).
  void ClickEntry(int index);
  void SetScrollPosition(int position, BOOL erase);
  // Scrolls the grid so that the entry's row is wholly shown.
  void ScrollIntoView(int index);
  // A key the grid's frame took.
  void OnGridKey(UINT key);
  void UpdateScrollBar();
  void DeleteAlbums();

  void OnPaint();
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnDestroy();

  BOOL m_bMultiSelect = FALSE;
  // A folder's pictures that cannot be read are shown as such (the file
  // page) rather than left out.
  BOOL m_bKeepUnreadable = FALSE;
  std::vector<int> m_arrSelection;
  // Template page: label kind and jacket kind of the sheet definition
  // shown (-1 for none), and the face chosen on it.
  int m_nFaceKind = -1;
  int m_nFaceSubKind = -1;
  int m_nFaceIndex = 0;
  BOOL m_bPreview = FALSE;
  const CAlbumObj* m_pPreviewEntry = nullptr;
  std::unique_ptr<CDIB> m_pPreviewBitmap;
  std::unique_ptr<CWMF> m_pPreviewMetafile;
  // Album page and template page: the album tree's roots.
  std::vector<std::unique_ptr<CAlbumInfo>> m_albums;
  CThumbnailList m_entries;
  int m_nCurrent = -1;
  // The entry the keys went to last, or -1.
  int m_nKeyEntry = -1;
  CThumbnailGrid m_grid;
  CScrollBar m_wndScroll;
  // The frames of the grid (1685) and, on the template sheet, of the face
  // chooser (1075), which have the keyboard for them.
  CChoiceFrame m_wndGridFrame;
  CChoiceFrame m_wndFaceFrame;
  // The recent-folder box 1468 of the pages that have one.
  CComboBox m_comboRecent;
  BOOL m_bInitialized = FALSE;

  DECLARE_MESSAGE_MAP()
};
