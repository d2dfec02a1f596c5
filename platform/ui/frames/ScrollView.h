#pragma once
// CScrollView: a view larger than its window. It keeps the total size of
// what it shows (in the logical units of its mapping mode), shows scroll
// bars when that does not fit, scrolls by lines, pages, the thumb and the
// mouse wheel, and moves the viewport origin in OnPrepareDC so that OnDraw
// draws in document coordinates.

#include "platform/ui/frames/View.h"

constexpr int WHEEL_DELTA = 120;

class CScrollView : public CView {
  DECLARE_DYNAMIC(CScrollView)

 public:
  CScrollView();
  ~CScrollView() override;

  // A page and a line of sizeDefault are a tenth of the total and of the
  // page.
  static const CSize sizeDefault;
  void SetScrollSizes(int mapMode, SIZE total, const SIZE& page = sizeDefault, const SIZE& line = sizeDefault);
  int GetMapMode() const { return m_nMapMode; }
  CSize GetTotalSize() const { return m_totalLog; }
  // The scroll position in logical units, and in device units.
  CPoint GetScrollPosition() const;
  CPoint GetDeviceScrollPosition() const;
  void ScrollToPosition(POINT logical);

  void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;

  // Scrolls by a scroll-bar code (low byte horizontal, high byte vertical;
  // 0xFF for none); FALSE when nothing moved.
  virtual BOOL OnScroll(UINT scrollCode, UINT pos, BOOL doScroll = TRUE);
  virtual BOOL OnScrollBy(CSize size, BOOL doScroll = TRUE);

 protected:
  // Shows or hides the bars and sets their ranges for the present client
  // size, keeping the position inside the new range.
  void UpdateBars();
  void ScrollToDevicePosition(POINT device);
  CSize LogicalToDevice(SIZE size) const;

  void OnSize(UINT type, int cx, int cy);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint pt);

  int m_nMapMode = 0;
  CSize m_totalLog;
  CSize m_totalDev;
  CSize m_pageDev;
  CSize m_lineDev;
  bool m_insideUpdate = false;

  DECLARE_MESSAGE_MAP()
};
