#pragma once
// The rulers beside the label being edited: CHorRulerBar above the view,
// CVerRulerBar to its left. Their millimetre scales have their zero at the
// label's centre and steps that follow the zoom; the view marks the pointer
// in them, and a click in a ruler adds a guide line to the view.

#include <utility>
#include <vector>

#include "platform/ui/frames/ControlBar.h"

// The steps of a scale in millimetres (0: not drawn) and how far from the
// outer edge each kind of tick starts.
struct RulerSteps {
  int finest = 0;
  int shortStep = 0;
  int middle = 0;
  int longStep = 0;
  char kind = 'A';
};

// The steps for a label of `labelLength` pixels and `labelMm` millimetres
// along the ruler and `other...` across it. The vertical ruler takes its
// first test from the label's other extent.
RulerSteps ChooseRulerSteps(int labelLength, int labelMm, int otherLength, int otherMm, bool vertical);

// Where a scale's ticks and labels go, in ruler drawing positions.
struct RulerMarks {
  std::vector<int> finest, shorts, middles, longs;
  // Position and value of each number.
  std::vector<std::pair<int, int>> labels;
};

// The marks of a scale with its zero at `origin`, drawn between the pixels
// first and last of a ruler scrolled by `scroll`; numbers need `textWidth`
// pixels ("100") plus 2 between them.
RulerMarks LayOutRuler(const RulerSteps& steps, int origin, int labelLength, int labelMm, int first, int last,
                       int scroll, int textWidth);

class CLbxView;

class CRulerBar : public CControlBar {
 public:
  explicit CRulerBar(bool vertical);
  ~CRulerBar() override;

  using CWnd::Create;
  BOOL Create(CWnd* parent, DWORD style, UINT id);
  // Toggles the pointer marker at a view client position (twice: gone).
  void DrawPointerMark(int position);

  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
  void DoPaint(CDC* dc) override;

  // The scale as the last update computed it.
  int m_nScroll = 0;
  int m_nFirstPixel = 1;
  int m_nLastPixel = 0;
  int m_nOrigin = 0;
  int m_nLabelLength = 0;
  int m_nOtherLength = 0;
  int m_nLabelMm = 0;
  int m_nOtherMm = 0;
  int m_labelSize[2] = {0, 0};

 protected:
  CLbxView* View() const;
  void OnLButtonDown(UINT flags, CPoint point);
  void OnSysColorChange();
  void DrawScale(CDC* dc);

  const bool m_bVertical;

  DECLARE_MESSAGE_MAP()
};

class CHorRulerBar : public CRulerBar {
 public:
  CHorRulerBar() : CRulerBar(false) {}
};

class CVerRulerBar : public CRulerBar {
 public:
  CVerRulerBar() : CRulerBar(true) {}
};
