/*
 * Works out which cells of a scrolling thumbnail grid show and where they lie, fits a picture into
 * a rectangle and shortens a label to a width. Relayout turns an area and an entry count into
 * columns, rows and a scroll range, and the other grid methods build on those stored numbers.
 * Before the first Relayout there are no columns, so HitTest finds nothing and ScrollTo cannot
 * leave 0. The last two functions keep no state; ShortenLabel takes the text measuring as a
 * callback, so nothing here needs a device context.
 */
#include "app/browser/sheet/ThumbnailGrid.h"

#include <algorithm>

#include "platform/base/types/MulDiv.h"

// The early return compares columns and rows alone, so a new entry count or current index in an
// area of the same size needs `force` to take effect.
BOOL CThumbnailGrid::Relayout(const RECT& area, int entryCount, int currentIndex, BOOL force) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  const int columns = std::max(1, width / CellWidth());
  // A row counts when at least half of it shows.
  const int rows = std::max(1, (height + CellHeight() / 2) / CellHeight());
  // With the default cell height of 178, a height of 445 gives 3 rows, the last one half visible,
  // but 2 full rows.
  const int fullRows = height / CellHeight();
  if (!force && columns == m_nColumns && rows == m_nRows) return FALSE;
  m_nColumns = columns;
  m_nRows = rows;
  m_nFullRows = fullRows;
  // The row steps that bring the last row fully into view.
  const int totalRows = (entryCount + columns - 1) / columns;
  // Ten entries in 3 columns make 4 rows; with 2 full rows the position runs from 0 to 2.
  m_nScrollMax = std::max(0, totalRows - fullRows);
  // An index of -1 (no current entry) counts as entry 0. Index 7 in 3 columns lies in row 2.
  m_nScrollPos = std::clamp(std::max(0, currentIndex) / columns, 0, m_nScrollMax);
  return TRUE;
}

int CThumbnailGrid::HitTest(const RECT& area, POINT point, int entryCount) const {
  if (point.x < area.left || point.x >= area.right || point.y < area.top || point.y >= area.bottom) return -1;
  if (m_nColumns <= 0) return -1;
  const int column = (point.x - area.left) / CellWidth();
  const int row = (point.y - area.top) / CellHeight();
  // The area may be wider or higher than the cells in it, so a point in the spare strip must not
  // wrap round to an entry of the next row.
  if (column >= m_nColumns || row >= m_nRows) return -1;
  const int index = FirstVisible() + column + m_nColumns * row;
  const RECT cell = CellRect(area, column, row);
  const bool inside = point.x >= cell.left && point.x < cell.right && point.y >= cell.top && point.y < cell.bottom;
  return index < entryCount && inside ? index : -1;
}

RECT CThumbnailGrid::CellRect(const RECT& area, int column, int row) const {
  const LONG left = area.left + column * CellWidth();
  const LONG top = area.top + row * CellHeight();
  return RECT{left, top, left + m_nThumbWidth + kCellMargin, top + m_nThumbHeight + kCellMargin};
}

BOOL CThumbnailGrid::ScrollTo(int position) {
  const int clamped = std::clamp(position, 0, m_nScrollMax);
  if (clamped == m_nScrollPos) return FALSE;
  m_nScrollPos = clamped;
  return TRUE;
}

RECT FitPictureInto(const RECT& area, int pictureWidth, int pictureHeight) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  // Keeps the divisions below from dividing by zero.
  if (pictureWidth <= 0 || pictureHeight <= 0) return area;
  // A 400 x 100 picture in a 200 x 100 area would be 400 wide at full height. That is too wide, so
  // the width becomes 200, the height 50 and the top margin 25.
  const int fullHeightWidth = MulDiv(height, pictureWidth, pictureHeight);
  const int fullWidthHeight = MulDiv(width, pictureHeight, pictureWidth);
  const int w = fullHeightWidth > width ? width : fullHeightWidth;
  const int h = fullHeightWidth > width ? fullWidthHeight : height;
  const LONG left = area.left + (width - w) / 2;
  const LONG top = area.top + (height - h) / 2;
  return RECT{left, top, left + w, top + h};
}

namespace {

bool IsPairEnd(WStringView text, std::size_t at) {
  return at > 0 && text[at] >= 0xDC00 && text[at] <= 0xDFFF && text[at - 1] >= 0xD800 && text[at - 1] <= 0xDBFF;
}

// The text without its last `count` characters, a surrogate pair counting
// as one.
WString WithoutLast(WStringView text, int count) {
  std::size_t end = text.size();
  // A pair takes two units off at once, so the cut never leaves half a character behind.
  for (int i = 0; i < count && end > 0; ++i) end -= IsPairEnd(text, end - 1) ? 2 : 1;
  return WString(text.substr(0, end));
}

int Characters(WStringView text) {
  int characters = 0;
  for (std::size_t at = 0; at < text.size(); ++at) characters += IsPairEnd(text, at) ? 0 : 1;
  return characters;
}

}  // namespace

// "Landscape" becomes "Lands...", then "Land...", and so on down to "...". Each pass drops four
// characters and adds three, so the loop ends even when `measure` never falls below the width.
WString ShortenLabel(WStringView text, int width, const std::function<int(WStringView)>& measure) {
  WString label(text);
  while (measure(label) >= width) {
    if (Characters(label) < 4) {
      if (label != u"...") label.clear();
      break;
    }
    label = WithoutLast(label, 4) + u"...";
  }
  return label;
}
