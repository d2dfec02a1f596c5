#pragma once
// Where a test points at a picture browser page's entry: the middle of the
// entry's cell on the page's grid, in the page's client pixels, as the page
// lays its cells out from the first entry it shows.

#include "app/browser/sheet/ThumbnailGrid.h"
#include "app/browser/sheet/ViewerPropertyPage.h"
#include "platform/base/types/WinTypes.h"

namespace browsertest {

inline POINT EntryPoint(const CViewerPropertyPage& page, int index) {
  RECT area{};
  page.GetGridRect(&area, FALSE);
  InflateRect(&area, -CThumbnailGrid::kGridInset, -CThumbnailGrid::kGridInset);
  const CThumbnailGrid& grid = page.Grid();
  const int visible = index - grid.FirstVisible();
  const RECT cell = grid.CellRect(area, visible % grid.Columns(), visible / grid.Columns());
  return POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
}

}  // namespace browsertest
