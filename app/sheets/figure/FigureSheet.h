#pragma once
// CFigureSheet: the sheet of lines, figures, polygons and Bezier curves:
// the Lines page and (unless the parts are lines only) the Fill Color page
// over one pen, arrow, fill and shape record, for one part, for several
// selected parts or for the document's defaults. The owner fills the
// records (through CFigAttrMerger), adds the pages (the Lines page first,
// the position page last) and after OK hands the carried state and the
// records back to the merger.

#include "app/sheets/figure/FigAttrMerger.h"
#include "app/sheets/figure/FigLinePage.h"
#include "app/sheets/figure/FigPaintPage.h"
#include "app/sheets/shared/PSheet.h"

class CVwImageItem;

class CFigureSheet : public CPSheet {
 public:
  explicit CFigureSheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  explicit CFigureSheet(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);

  void AddLinePage();
  void AddPaintPage();

  // Which fields hold values; every field until the owner copies a
  // merger's state in.
  FIG_MERGE_STATE m_state = FreshMergeState();
  FIG_PEN m_pen{};
  FIG_ARROW m_arrow{};
  FIG_FILL m_fill{};
  FIG_SHAPE m_shape{};
  // The fill picture of the part (not owned), or null.
  CVwImageItem* m_pFillImage = nullptr;
  // The common closed flag of polygons and Bezier curves and the common arc
  // kind (-1: none or mixed).
  int m_nClosed = -1;
  int m_nArcKind = -1;
  int m_nKinds = 0;

  CFigLinePage m_linePage;
  CFigPaintPage m_paintPage;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
