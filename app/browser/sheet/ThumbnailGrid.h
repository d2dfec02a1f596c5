#pragma once
// The geometry of a browser page's thumbnail grid: cells of the thumbnail
// size with a margin and a label strip, as many columns as fit, the rows
// that are at least half visible, and a vertical scroll position in rows.
// Everything is in the page's client pixels; the area is the inside of
// the grid frame without the scroll bar, deflated by the grid's margin.

#include <functional>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

class CThumbnailGrid {
 public:
  // Space around the picture in a cell, and the label strip below it.
  static constexpr int kCellMargin = 12;
  static constexpr int kLabelStrip = 16;
  // The grid area lies this far inside the frame's inside.
  static constexpr int kGridInset = 4;

  void SetThumbnailSize(int width, int height) {
    m_nThumbWidth = width;
    m_nThumbHeight = height;
  }
  int ThumbWidth() const { return m_nThumbWidth; }
  int ThumbHeight() const { return m_nThumbHeight; }
  int CellWidth() const { return m_nThumbWidth + kCellMargin; }
  int CellHeight() const { return m_nThumbHeight + kCellMargin + kLabelStrip; }

  // Recomputes columns, rows and the scroll range for the area; unless
  // forced, nothing changes while columns and rows stay the same. The
  // position puts the current entry's row on top where it can. TRUE when
  // the layout was made anew.
  BOOL Relayout(const RECT& area, int entryCount, int currentIndex, BOOL force);
  // The entry whose picture cell (not its label strip) holds the point, or
  // -1.
  int HitTest(const RECT& area, POINT point, int entryCount) const;
  // The picture cell of a visible column and row (thumbnail + margin).
  RECT CellRect(const RECT& area, int column, int row) const;
  // Moves to a scroll position clamped to the range; TRUE when it changed.
  BOOL ScrollTo(int position);

  int Columns() const { return m_nColumns; }
  int Rows() const { return m_nRows; }
  int FullRows() const { return m_nFullRows; }
  int ScrollMax() const { return m_nScrollMax; }
  int ScrollPos() const { return m_nScrollPos; }
  int FirstVisible() const { return m_nColumns * m_nScrollPos; }

 private:
  int m_nThumbWidth = 150;
  int m_nThumbHeight = 150;
  int m_nColumns = 0;
  int m_nRows = 0;
  int m_nFullRows = 0;
  int m_nScrollMax = 0;
  int m_nScrollPos = 0;
};

// The rectangle a picture of this size is drawn in to fill the area as far
// as its proportions allow, centred (half the spare pixels, rounded down,
// on the left and top). Pictures smaller than the area are enlarged.
RECT FitPictureInto(const RECT& area, int pictureWidth, int pictureHeight);

// A label that fits the width: while it measures at least the width, its
// last four characters become "...", one character shorter each time (a
// character of two UTF-16 units is one). A label of fewer than four
// characters stops there: "..." stays, anything else becomes empty.
WString ShortenLabel(WStringView text, int width, const std::function<int(WStringView)>& measure);
