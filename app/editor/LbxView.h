#pragma once
// CLbxView: the frame's view of the label document. It shows the label
// being edited (the current face) centred on an 800 x 800 mm page at the
// zoom of its mode (fixed percent, fit width, fit height, fit in window),
// scrolls over that page, marks the pointer in the frame's rulers and keeps
// the guide lines that the rulers create. Editing the parts (tools,
// selection, commands) belongs to the editing view that builds on it.

#include <vector>

#include "app/document/LbxDrawSink.h"
#include "app/document/LbxViewLink.h"
#include "app/drawlib/geometry/Geometry.h"
#include "platform/ui/ScrollView.h"

class CLbxDoc;

class CLbxView : public CScrollView, public CLbxViewLink {
  DECLARE_DYNCREATE(CLbxView)

 public:
  // The zoom table, in the order of the commands 32784 to 32791.
  static constexpr double kZoomTable[8] = {25, 50, 75, 100, 150, 200, 300, 400};
  // The page: logical units (0.1 mm) from its centre to each edge.
  static constexpr int kPageHalf = 4000;
  enum ZoomMode { kFixedZoom = 0, kFitWidth = 1, kFitHeight = 2, kFitInWindow = 3 };

  CLbxView();
  ~CLbxView() override;

  CLbxDoc* GetDocument() const;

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
  // The display colours of the application.
  void LoadViewSettings();

  // Logical units (0.1 mm, page centre at 0) and view client pixels (or,
  // without `scrolled`, pixels of the whole scroll area).
  DPOINT LogicalToDevice(DPOINT point, BOOL scrolled = TRUE);
  DPOINT DeviceToLogical(DPOINT point);

  // The pointer position in the status bar and the rulers' markers.
  void TrackPointer(int x, int y);
  // The rulers repainted: their markers are gone.
  void ForgetRulerMark(BOOL horizontal);

  // Guides the rulers add: horizontal ones at a y, vertical ones at an x
  // (logical units).
  std::vector<double> m_horizontalGuides;
  std::vector<double> m_verticalGuides;
  void SaveGuides();

  // CLbxViewLink.
  CLbxDrawSink* GetDrawSink() override { return &m_sink; }
  CVwPartsContainer* GetCurrentContainer() override { return m_pCurrent; }
  void SetCurrentContainer(CVwPartsContainer* container) override { m_pCurrent = container; }
  BOOL ShowsOutlinesOnly() override { return FALSE; }
  int GetHighlightedLabel() override { return -1; }
  void ResetDrawCounter(CDC* dc) override;
  void CountDrawnLabel(CDC* dc, BOOL printed) override;
  void ClearUndoRedo() override {}
  void InvalidateView() override;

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
  void OnInitialUpdate() override;
  void OnUpdate(CDocumentView* sender, LPARAM hint, CObject* hintObject) override;

  // Labels drawn by the last paint (screen) and printed (printer), and the
  // pages printed.
  int m_nScreenLabels = 0;
  int m_nPrinterLabels = 0;
  int m_nPrinterPages = 0;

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
  void OnSize(UINT type, int cx, int cy);
  void OnMouseMove(UINT flags, CPoint point);
  // The screen's pixels per inch.
  static CSize ScreenDpi();

  CLbxDrawSink m_sink;
  CVwPartsContainer* m_pCurrent = nullptr;
  int m_nZoomMode = kFitInWindow;
  double m_dZoom = 100.0;
  COLORREF m_crBack = 0xF2C3AC;
  BOOL m_bHorMarkShown = FALSE;
  BOOL m_bVerMarkShown = FALSE;
  int m_nLastX = -1000;
  int m_nLastY = -1000;

  DECLARE_MESSAGE_MAP()
};
