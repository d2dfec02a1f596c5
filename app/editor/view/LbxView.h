#pragma once
// CLbxView: the editing view. It shows the sheet of the open label
// document on an 800 x 800 mm page (logical units of 0.1 mm, the page's
// centre at the origin) at the zoom of its mode, and edits the parts of one
// label, the current face, through the drawing library's tool manager and
// its own event sink. Its work is split by concern:
//   LbxView.cpp           settings, mapping, zoom, scrolling, paint, status
//   LbxViewPrint.cpp      the printer's mapping and the print job's page
//   LbxViewInput.cpp      mouse, keys, wheel, context menu, timer
//   LbxViewCommands.cpp   the view's commands and their update rules
//   LbxViewArrange.cpp    order, alignment and distribution of the selection
//   LbxViewImport.cpp     importing text, pictures, backgrounds and scans
//   LbxViewText.cpp       text styles and attributes of the selection
//   LbxViewClipboard.cpp  copy, cut and paste
//   LbxViewGuides.cpp     guides and grid: drawing, snapping, dragging

#include <memory>
#include <vector>

#include "app/document/label/LbxViewLink.h"
#include "app/drawlib/geometry/Geometry.h"
#include "app/drawlib/tools/VwToolManager.h"
#include "app/editor/view/LbxEvent.h"
#include "app/editor/view/LbxViewSurface.h"
#include "platform/ui/frames/ScrollView.h"

class CDIB;
class CLbxDoc;
class CRODurevBackGround;
class CRodurevTextParts;
class CVwPartsContainer;
class CMenu;

class CLbxView : public CScrollView, public CLbxViewLink {
  DECLARE_DYNCREATE(CLbxView)

 public:
  // The zoom table, in the order of the commands 32784 to 32791.
  static constexpr double kZoomTable[8] = {25, 50, 75, 100, 150, 200, 300, 400};
  // The page: logical units (0.1 mm) from its centre to each edge.
  static constexpr int kPageHalf = 4000;
  enum ZoomMode { kFixedZoom = 0, kFitWidth = 1, kFitHeight = 2, kFitInWindow = 3 };
  // The private clipboard format of parts.
  static constexpr LPCSTR kClipboardFormat = "KaveloParts";

  // Pages printed, labels drawn by the current paint, label frames drawn.
  struct DrawCounters {
    int pages = 0;
    int labels = 0;
    int frames = 0;
  };
  // The guide being dragged: which list, its value when the drag began and
  // the sizing cursor.
  struct GuideDrag {
    int horizontal = 0;
    double value = 0.0;
    HCURSOR cursor = nullptr;
  };
  struct GridSettings {
    int display = 0;
    int snap = 0;
    int pitch = 100;  // 0.1 mm
    int type = 0;     // 0 lines, 1 crosses, 2 dots
    COLORREF colour = 0;
    int skip = 0;
  };

  CLbxView();
  ~CLbxView() override;

  CLbxDoc* GetDocument() const;
  CVwToolManager* GetToolManager() { return &m_toolManager; }
  CLbxEvent* GetEvent() { return &m_event; }
  CVwPartsContainer* GetCurrentFace() const { return m_pCurrent; }

  // Zoom and scrolling.
  double GetZoomPercent();
  void ShowZoomText(double percent);
  void SetZoomPreset(UINT id);
  void FitInWindow();
  BOOL ZoomIn(const DPOINT* centre);
  BOOL ZoomOut(const DPOINT* centre);
  void UpdateScrollSizes(BOOL centre, const DPOINT* point);
  int GetZoomMode() const { return m_nZoomMode; }
  double GetFixedZoom() const { return m_dZoom; }
  void LoadViewSettings();

  // Logical units and view client pixels (or, without `scrolled`, pixels
  // of the whole scroll area), through the screen's mapping.
  DPOINT LogicalToDevice(DPOINT point, BOOL scrolled = TRUE);
  DPOINT DeviceToLogical(DPOINT point);

  // Status texts: the selection's place and size, the pointer's position
  // with the rulers' markers.
  void ShowSelectionText();
  void TrackPointer(int x, int y);
  void ForgetRulerMark(BOOL horizontal);

  // Drawing counters for the document's drawing (screen or printer).
  DrawCounters& GetDrawCounters(BOOL printing) { return printing ? m_printerCounters : m_screenCounters; }

  // Thumbnails for the document's preview and the face dialog, and the
  // preview of a background for its browser; the caller owns them.
  std::unique_ptr<CDIB> RenderFaceThumbnail(CVwPartsContainer* face, int maxWidth, int maxHeight);
  std::unique_ptr<CDIB> RenderSheetThumbnail(int maxWidth, int maxHeight, int mode);
  std::unique_ptr<CDIB> RenderBackgroundPreview(CRODurevBackGround* background);

  void SetDocumentModified();
  // Ends in-place editing of the face (a part that wants to go is removed).
  void FinishInPlaceEdit();
  // Deselects every part, taking its handles off the screen.
  void DeselectAll();
  void NotifyInPlaceEditor();
  // Ends in-place editing and makes the select tool current.
  void EndEditAndSelectTool();
  // A menu pops up: a tool other than the select tool ends.
  void EndToolForMenu();

  // Selection queries (FALSE without a face).
  BOOL CheckSelectionCount(int n);
  BOOL SelectionHasLocked();
  BOOL SelectionHasExcluded();
  BOOL SelectionHasFigures();
  BOOL SelectionAcceptsTextStyle(BOOL disc, BOOL art, BOOL notDistorted, BOOL notArc);
  // Attribute changes of the selection, also used by the main frame's
  // font bar.
  void SetPartAttribute(CVwParts* part, int id, INT_PTR value, int extra);
  void ApplyFontName(LPCSTR name);
  void ApplyFontSize(double points);
  void ApplyTextColour(COLORREF colour);
  COLORREF GetCommonArtTextColour();
  CString GetCommonFontSizeText();
  CString GetCommonFontName();

  // Arranging the selection.
  void AlignSelectionToLabel(BOOL horizontal);
  void DistributeSelection(BOOL horizontal);
  void StartGraphicsTool(UINT id);
  void ImportText();
  void ImportPicture();
  void ImportBackground();
  void ImportScan();

  // Guides and grid.
  void LoadGuides();
  void SaveGuides();
  void DrawGrid(CDC* dc);
  void DrawGuides(CDC* dc);
  BOOL SnapPointToGuides(DPOINT* point);
  BOOL SnapPointToGrid(DPOINT* point);
  BOOL SnapOffsetToGuides(DPOINT* offset, const DRECT& moved);
  BOOL SnapOffsetToGrid(DPOINT* offset, const DRECT& moved);
  void SnapKeyStep(DPOINT* offset, const DRECT& frame, int mode);
  BOOL HitTestGuide(DPOINT point, GuideDrag* record);
  GuideDrag* BeginGuideDrag(DPOINT point);
  void TrackGuideDrag(GuideDrag* record, DPOINT point);
  void EndGuideDrag(GuideDrag* record, DPOINT point);
  void DrawGuideFeedback(const GuideDrag& record, double value);
  void MoveOrDeleteGuide(DPOINT drop, const GuideDrag& record);
  const GridSettings& GetGrid() const { return m_grid; }
  void SetGrid(const GridSettings& grid) { m_grid = grid; }
  BOOL SnapsToGuides() const { return m_bSnapToGuides; }
  void SetSnapToGuides(BOOL on) { m_bSnapToGuides = on; }

  // The clipboard.
  UINT GetClipboardFormatId() const { return m_nClipboardFormat; }
  DPOINT GetPastePosition() const { return m_ptPaste; }
  BOOL IsPasteRestart() const { return m_bPasteRestart; }

  // CLbxViewLink.
  CLbxDrawSink* GetDrawSink() override { return &m_event; }
  CVwPartsContainer* GetCurrentContainer() override { return m_pCurrent; }
  // The label shown changes: the selection text is that of its parts.
  void SetCurrentContainer(CVwPartsContainer* container) override;
  BOOL ShowsOutlinesOnly() override { return FALSE; }
  int GetHighlightedLabel() override { return -1; }
  void ResetDrawCounter(CDC* dc) override;
  void CountDrawnLabel(CDC* dc, BOOL printed) override;
  void ClearUndoRedo() override { m_event.ClearUndoRedo(); }
  void InvalidateView() override;
  // The edit bar shows the command as its current tool.
  void SetCurrentTool(UINT id) override;

  // The framework's view.
  void OnDraw(CDC* dc) override;
  void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;

  // Printing (LbxViewPrinting.cpp): File > Print runs the print dialog of
  // the label kind, and a job prints one page: the sheet, or the test-print
  // sample the dialog chose, into the printer's context.
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  // The framework's preparation with the label or jacket print dialog in
  // place of its own; FALSE when there is nothing to print on.
  BOOL PreparePrintJob(CPrintInfo* info);
  // Print Preview: the prepared job's page in the preview dialog.
  void OnFilePrintPreview();
  void OnInitialUpdate() override;
  void OnUpdate(CDocumentView* sender, LPARAM hint, CObject* hintObject) override;
  BOOL IsSelected(const CObject* object) const;


  // Input (public so that scripts and the tests can play it as the window
  // delivers it).
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnCaptureChanged(CWnd* window);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnContextMenu(CWnd* window, CPoint point);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  void OnTimer(UINT_PTR id);
  int GetWheelScrollLines();
  // The context menu as it would pop up now.
  void BuildContextMenu(CMenu* menu);

  // The view's settings.
  COLORREF m_crBack = 0xF2C3AC;
  int m_bContinueParts = 0;
  int m_nUndoDepth = 1;
  // Guides the rulers add: horizontal ones at a y, vertical ones at an x.
  std::vector<double> m_horizontalGuides;
  std::vector<double> m_verticalGuides;
  COLORREF m_crGuide = 0xFF0000;
  // The last known text-style switches of the selection.
  int m_bBold = 0;
  int m_bItalic = 0;
  int m_bUnderline = 0;
  int m_bShadow = 0;

 protected:
  BOOL OnEraseBkgnd(CDC* dc);
  // The printed page's mapping: 0.1 mm, the sheet on the paper's top-left
  // corner, moved by the printer's print-position offsets; page 2 ends the
  // job.
  void PrepareDCForPrinter(CDC* dc, CPrintInfo* info);
  // The printed page: the test-print sample, or the document's sheet.
  void PrintSheet(CDC* dc);
  // The label or jacket print dialog on the job's print dialog; FALSE on
  // Cancel.
  BOOL RunPrintDialog(CPrintInfo* info);
  // Whether the job may go on: TRUE when every label that prints lies on
  // the printable area of the job's page as the printed mapping puts it;
  // otherwise when the user, told that the page cuts the label (a sheet
  // laid out Portrait on a page set to Landscape, say), prints anyway.
  BOOL ConfirmLabelsOnPage(HDC printer);
  void OnSize(UINT type, int cx, int cy);
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  void OnSetFocus(CWnd* old);
  void OnDestroy();
  void RepostMouseMove(UINT flags);
  // The screen's pixels per inch.
  static CSize ScreenDpi();
  DPOINT ToLogical(CPoint point);
  void DrawLabelFrames(CDC* dc, BOOL filled);
  // The sink's handle half size, doubled, for the smallest new text or
  // picture frame.
  BOOL FrameTooSmall(CRodurevTextParts* text, CVwParts* part, DPOINT release);
  // The follow-ups of a released creation drag (new text, new picture).
  BOOL OpenTextSheet(CRodurevTextParts* part);
  void FinishNewPicture(CVwParts* frame, DPOINT release);
  void TakeSelectionTextStyle(UINT id, int* state);

  // Commands (LbxViewCommands.cpp and beside it).
  void OnCancelTool();
  void OnEditClear();
  void OnUpdateEditClear(CCmdUI* cmdUI);
  void OnEditUndo();
  void OnUpdateEditUndo(CCmdUI* cmdUI);
  void OnEditRedo();
  void OnUpdateEditRedo(CCmdUI* cmdUI);
  void OnEditSelectAll();
  void OnUpdateEditSelectAll(CCmdUI* cmdUI);
  void OnToolSelection();
  void OnUpdateToolSelection(CCmdUI* cmdUI);
  void OnOrder(UINT id);
  void OnUpdateOrder(CCmdUI* cmdUI);
  void OnFlip(UINT id);
  void OnUpdateFlip(CCmdUI* cmdUI);
  void OnRotate90(UINT id);
  void OnUpdateRotate90(CCmdUI* cmdUI);
  void OnFreeRotate();
  void OnUpdateFreeRotate(CCmdUI* cmdUI);
  void OnUndoRotation();
  void OnUpdateUndoRotation(CCmdUI* cmdUI);
  void OnStandardRatio();
  void OnUpdateStandardRatio(CCmdUI* cmdUI);
  void OnAlign(UINT id);
  void OnUpdateAlign(CCmdUI* cmdUI);
  void OnDistribute(UINT id);
  void OnUpdateDistribute(CCmdUI* cmdUI);
  void OnTextStyle(UINT id);
  void OnUpdateTextStyle(CCmdUI* cmdUI);
  void OnTextAlign(UINT id);
  void OnUpdateTextAlign(CCmdUI* cmdUI);
  void OnTextDirection(UINT id);
  void OnUpdateTextDirection(CCmdUI* cmdUI);
  void OnBlurSettings();
  void OnUpdateBlurSettings(CCmdUI* cmdUI);
  void OnImportBackground();
  void OnImportPicture();
  void OnUpdateImportPicture(CCmdUI* cmdUI);
  void OnImportText();
  void OnUpdateImportText(CCmdUI* cmdUI);
  void OnTwainInput();
  void OnGraphicsTool(UINT id);
  void OnUpdateGraphicsTool(CCmdUI* cmdUI);
  void OnEnlarge();
  void OnReduce();
  void OnEditText();
  void OnUpdateEditText(CCmdUI* cmdUI);
  // Properties of the one selected part, and line and fill of the selected
  // figures (or of the defaults for new ones), through the attribute sheets.
  void OnProperties();
  void OnUpdateProperties(CCmdUI* cmdUI);
  void OnLineAndFill();
  void OnUpdateLineAndFill(CCmdUI* cmdUI);
  void OnUpdateAlways(CCmdUI* cmdUI);
  void OnGridSettings();
  void OnSnapToGrid();
  void OnUpdateSnapToGrid(CCmdUI* cmdUI);
  void OnDisplayGrid();
  void OnUpdateDisplayGrid(CCmdUI* cmdUI);
  void OnClearGuides();
  void OnUpdateClearGuides(CCmdUI* cmdUI);
  void OnSnapToGuides();
  void OnUpdateSnapToGuides(CCmdUI* cmdUI);
  void OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  void OnUpdateEditCopy(CCmdUI* cmdUI);
  void OnUpdateEditPaste(CCmdUI* cmdUI);

 public:
  // Reads parts archived by Copy; the parts, or an empty list when the
  // bytes are not an archive of drawing parts (nothing is kept then).
  static std::vector<CVwParts*> ReadClipboardParts(const BYTE* bytes, size_t size, CLbxDoc* document);
  // The archive Copy puts on the clipboard for the parts, in movable
  // global memory; null on failure.
  static HGLOBAL WriteClipboardParts(const std::vector<CVwParts*>& parts);

 protected:
  // The picture part of a device-independent bitmap, sized to its natural
  // size (at most 400 units on its longer side) from its first point.
  static CVwParts* MakePicturePart(HGLOBAL dib, DPOINT at);
  // A picture's or metafile's size in pixels taken as logical units, its
  // longer side at most 400.
  static DPOINT PictureNaturalSize(CVwParts* part);
  static constexpr double kPictureSide = 400.0;

  CVwToolManager m_toolManager;
  CLbxEvent m_event;
  CLbxViewSurface m_surface{this};
  CVwPartsContainer* m_pCurrent = nullptr;
  DrawCounters m_screenCounters;
  DrawCounters m_printerCounters;
  BOOL m_bHorMarkShown = FALSE;
  BOOL m_bVerMarkShown = FALSE;
  int m_nLastX = -1000;
  int m_nLastY = -1000;
  BOOL m_bSnapToGuides = FALSE;
  GuideDrag m_guideDrag;
  GridSettings m_grid;
  int m_nZoomMode = kFitInWindow;
  double m_dZoom = 100.0;
  DPOINT m_ptPaste{0, 0};
  BOOL m_bPasteRestart = TRUE;
  UINT m_nClipboardFormat = 0;
  // A disc-label text's auto-size word kept while its sheet's result is
  // laid out.
  WORD m_wSavedAutoSize = 0;
  // Set while the button-up of a drag is handled: the dialogs it may open
  // (the text sheet, the picture browser, the block-size message) take the
  // mouse from the tool that the release then finishes.
  BOOL m_bFinishingDrag = FALSE;

  DECLARE_MESSAGE_MAP()
};
