/*
 * Paints a millimetre scale and keeps it in step with the view. OnUpdateCmdUI reads the label's
 * rectangle and the scroll position, stores them in the scale members and invalidates the bar when
 * they change; DoPaint and DrawScale later draw from those stored numbers. ChooseRulerSteps and
 * LayOutRuler do the arithmetic without touching a window. As long as the stored label length is
 * zero, the background is painted without a scale.
 */
#include "app/editor/frame/RulerBar.h"

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/editor/view/LbxView.h"
#include "app/editor/frame/MainFrm.h"
#include "app/res/resource.h"
#include "platform/base/types/MulDiv.h"
#include "platform/framework/documents/Document.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/gdi/api/LogFont.h"
#include "platform/ui/frames/PaintDC.h"
#include "platform/ui/window/StandardCursor.h"

namespace {

// Thickness in pixels. The line ends in DoPaint and the tick ends in DrawScale are fixed numbers
// that fit these, so they have to change together.
constexpr int kHorizontalHeight = 20;
constexpr int kVerticalWidth = 19;

}  // namespace

RulerSteps ChooseRulerSteps(int labelLength, int labelMm, int otherLength, int otherMm, bool vertical) {
  const int m = std::max(labelMm, otherMm);
  // Pixels per 10 mm along the ruler. A horizontal ruler with 120 mm over 480 pixels gives 40, not
  // above 45 but above 22, so ticks come at 2, 10 and 20 mm; zoomed to 600 pixels it gives 50 and
  // the steps become 1, 5 and 10 mm.
  const int s = MulDiv(labelLength, 10, labelMm);
  const int first = vertical ? MulDiv(otherLength, 10, otherMm) : s;
  if (m < 100 || first > 45) return RulerSteps{0, 1, 5, 10, 'A'};
  if (s > 22) return RulerSteps{0, 2, 10, 20, 'B'};
  if (s > 11) return RulerSteps{0, 5, 25, 50, 'C'};
  return RulerSteps{1, 10, 50, 100, 'D'};
}

RulerMarks LayOutRuler(const RulerSteps& steps, int origin, int labelLength, int labelMm, int first, int last,
                       int scroll, int textWidth) {
  RulerMarks marks;
  // Each mark is scaled from zero instead of adding up a rounded step, so rounding errors do not
  // grow along the scale.
  const auto p = [&](int n) { return MulDiv(labelLength, n, labelMm); };
  const auto ticks = [&](int k, std::vector<int>* out) {
    // Steps under 5 pixels are left out: with 400 pixels for 90 mm, 1 mm gives 4 and is dropped,
    // while 5 mm gives 22 and stays. The test also guarantees that the positions advance, which
    // the loops need in order to end.
    if (k <= 0 || p(k) < 5) return;
    for (int n = 0; origin + p(n) < last + scroll; n += k) out->push_back(origin + p(n));
    for (int n = k; origin - p(n) > first + scroll; n += k) out->push_back(origin - p(n));
  };
  ticks(steps.finest, &marks.finest);
  ticks(steps.shortStep, &marks.shorts);
  ticks(steps.middle, &marks.middles);
  ticks(steps.longStep, &marks.longs);
  const int k = steps.longStep;
  // Where the numbers would run into each other, only the zero at the centre is kept.
  if (p(k) < textWidth + 2) {
    marks.labels.emplace_back(origin, 0);
    return marks;
  }
  for (int n = 0; origin + p(n) < last + scroll; n += k) marks.labels.emplace_back(origin + p(n), n);
  for (int n = k; origin - p(n) > first + scroll; n += k) marks.labels.emplace_back(origin - p(n), -n);
  return marks;
}

BEGIN_MESSAGE_MAP(CRulerBar, CControlBar)
ON_WM_LBUTTONDOWN()
ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CRulerBar::CRulerBar(bool vertical) : m_bVertical(vertical) {
  if (vertical) {
    SetBorders(2, 0, 0, 0);
  } else {
    SetBorders(21, 0, 3, 0);
  }
}

CRulerBar::~CRulerBar() = default;

BOOL CRulerBar::Create(CWnd* parent, DWORD style, UINT id) {
  LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_BTNFACE));
  return CreateBar(0, cls, style | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), parent, id);
}

// Null unless the parent is the main frame itself and its view is set, so callers test the result.
CLbxView* CRulerBar::View() const {
  auto* frame = dynamic_cast<CMainFrame*>(GetParent());
  return frame != nullptr ? frame->m_pView : nullptr;
}

CSize CRulerBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
  CSize size = CControlBar::CalcFixedLayout(stretch, horizontal);
  if (m_bVertical) {
    size.cx = kVerticalWidth;
  } else {
    size.cy = kHorizontalHeight;
  }
  return size;
}

// Runs with the framework's idle-time command updates, so the scale follows zoom, scrolling and a
// changed label without a call from the view.
void CRulerBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {
  CLbxView* view = View();
  CLbxDoc* doc = view != nullptr ? view->GetDocument() : nullptr;
  if (doc == nullptr || view->GetCurrentContainer() == nullptr) return;
  CRect client;
  GetClientRect(&client);
  m_nFirstPixel = 1;
  m_nLastPixel = (m_bVertical ? client.Height() : client.Width()) - 1;
  const DRECT label = doc->GetViewLabelRect(view);
  const DPOINT topLeft = view->LogicalToDevice(DPOINT{label.left, label.top}, FALSE);
  const DPOINT bottomRight = view->LogicalToDevice(DPOINT{label.right, label.bottom}, FALSE);
  const double width = bottomRight.x - topLeft.x;
  const double height = bottomRight.y - topLeft.y;
  // Logical units are tenths of a millimetre: a label 1200 units wide is 120 mm.
  const int widthMm = static_cast<int>((label.right - label.left) / 10);
  const int heightMm = static_cast<int>((label.bottom - label.top) / 10);
  int length = 0;
  if (m_bVertical) {
    m_nLabelMm = heightMm;
    m_nOtherMm = widthMm;
    m_nOtherLength = static_cast<int>(width);
    m_nOrigin = static_cast<int>(topLeft.y) - static_cast<int>(-0.5 * height) + 2;
    length = static_cast<int>(height);
  } else {
    m_nLabelMm = widthMm;
    m_nOtherMm = heightMm;
    m_nOtherLength = static_cast<int>(height);
    // Left edge plus half the width puts zero at the label's centre: 30 with a width of 480 gives
    // 270.
    m_nOrigin = static_cast<int>(topLeft.x) - static_cast<int>(-0.5 * width);
    length = static_cast<int>(width);
  }
  const DPOINT size = doc->GetLabelSize(view->GetCurrentContainer());
  const int key[2] = {static_cast<int>(size.x), static_cast<int>(size.y)};
  // The bar is invalidated only when the label's size, its length in pixels or, below, the scroll
  // position differs from the stored value; otherwise each idle update would cause another
  // repaint.
  if (key[0] != m_labelSize[0] || key[1] != m_labelSize[1] || length != m_nLabelLength) {
    m_labelSize[0] = key[0];
    m_labelSize[1] = key[1];
    m_nLabelLength = length;
    Invalidate(TRUE);
  }
  const CPoint scroll = view->GetDeviceScrollPosition();
  const int position = m_bVertical ? scroll.y : scroll.x;
  if (position != m_nScroll) {
    m_nScroll = position;
    Invalidate(TRUE);
  }
}

void CRulerBar::DoPaint(CDC* dc) {
  CControlBar::DoPaint(dc);
  if (CLbxApp::GetCurrent()->m_bReadErrorShown) return;
  const COLORREF rulerColor = CLbxApp::GetCurrent()->m_crRuler;
  CRect client;
  GetClientRect(&client);
  CRect inside = client;
  CalcInsideRect(inside, !m_bVertical);
  CPen shadow(PS_SOLID, 0, GetSysColor(COLOR_BTNSHADOW));
  CPen highlight(PS_SOLID, 0, GetSysColor(COLOR_BTNHIGHLIGHT));
  CPen* old = dc->SelectObject(&shadow);
  if (!m_bVertical) {
    const int w = client.Width();
    const int b = m_cxLeftBorder;
    dc->MoveTo(0, 1), dc->LineTo(0, 20);
    dc->MoveTo(b - 2, 1), dc->LineTo(b - 2, 20);
    dc->MoveTo(w - 2, 2), dc->LineTo(w - 2, 20);
    dc->SelectObject(&highlight);
    dc->MoveTo(1, 1), dc->LineTo(1, 20);
    dc->MoveTo(b - 1, 1), dc->LineTo(b - 1, 20);
    dc->MoveTo(w - 1, 1), dc->LineTo(w - 1, 20);
    dc->FillSolidRect(&inside, rulerColor);
    const CRect corner(2, inside.top, b - 2, inside.bottom + 1);
    dc->FillSolidRect(&corner, rulerColor);
  } else {
    const int h = client.Height();
    dc->MoveTo(0, 0), dc->LineTo(0, h - 1);
    dc->SelectObject(&highlight);
    dc->MoveTo(1, 1), dc->LineTo(1, h - 2);
    dc->FillSolidRect(&inside, rulerColor);
  }
  dc->SelectObject(old);
  const int saved = dc->SaveDC();
  // The clip rectangle is in client coordinates, so it has to be set before the origin moves.
  dc->IntersectClipRect(&inside);
  // Marks are laid out in unscrolled positions. With a scroll of 100, a mark at 270 in the
  // horizontal ruler lands on pixel 270 - 100 + 21 = 191.
  if (m_bVertical) {
    dc->SetViewportOrg(m_cxLeftBorder, m_cyTopBorder - m_nScroll);
  } else {
    dc->SetViewportOrg(m_cxLeftBorder - m_nScroll, m_cyTopBorder);
  }
  if (m_nLabelLength != 0) DrawScale(dc);
  dc->RestoreDC(saved);
  // The fill above has wiped the pointer mark. Since that mark is erased by drawing it a second
  // time, the view has to forget it, or the next erasing would leave a line.
  if (CLbxView* view = View()) view->ForgetRulerMark(!m_bVertical);
}

void CRulerBar::DrawScale(CDC* dc) {
  CFont font;
  const CString face = AfxLoadStringOr(IDS_ARIAL, "Arial");
  font.CreateFont(-10, 0, m_bVertical ? 900 : 0, m_bVertical ? 900 : 0, FW_NORMAL, FALSE, FALSE, FALSE,
                  SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
  CPen pen(PS_SOLID, 0, GetSysColor(COLOR_WINDOWTEXT));
  CFont* oldFont = dc->SelectObject(&font);
  CPen* oldPen = dc->SelectObject(&pen);
  dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  dc->SetBkMode(TRANSPARENT);
  const RulerSteps steps = ChooseRulerSteps(m_nLabelLength, m_nLabelMm, m_nOtherLength, m_nOtherMm, m_bVertical);
  const CSize text = dc->GetTextExtent("100", 3);
  const RulerMarks marks = LayOutRuler(steps, m_nOrigin, m_nLabelLength, m_nLabelMm, m_nFirstPixel, m_nLastPixel,
                                       m_nScroll, text.cx);
  // Ticks share one end line and differ in their start, which makes them 2, 4, 8 and 16 pixels
  // long; where steps coincide, the longest covers the others.
  const auto tick = [&](int position, int start) {
    if (m_bVertical) {
      dc->MoveTo(start, position);
      dc->LineTo(16, position);
    } else {
      dc->MoveTo(position, start + 2);
      dc->LineTo(position, 18);
    }
  };
  for (const int x : marks.finest) tick(x, 14);
  for (const int x : marks.shorts) tick(x, 12);
  for (const int x : marks.middles) tick(x, 8);
  for (const int x : marks.longs) tick(x, 0);
  for (const auto& [position, value] : marks.labels) {
    CString number;
    number.Format("%d", value);
    if (m_bVertical) {
      dc->TextOut(1, position - 2, number);
    } else {
      dc->TextOut(position + 3, 3, number);
    }
  }
  dc->SelectObject(oldPen);
  dc->SelectObject(oldFont);
}

void CRulerBar::DrawPointerMark(int position) {
  if (position < 0 || m_hWnd == nullptr) return;
  CClientDC dc(this);
  CPen pen(PS_DOT, 0, RGB(255, 255, 255));
  CPen* old = dc.SelectObject(&pen);
  // XOR with white inverts the pixels, so a second call at the same position restores them,
  // provided nothing was painted there in between.
  const int mode = dc.SetROP2(R2_XORPEN);
  if (m_bVertical) {
    dc.MoveTo(2, position + 1);
    dc.LineTo(18, position + 1);
  } else {
    dc.MoveTo(position + 20, 2);
    dc.LineTo(position + 20, 19);
  }
  dc.SetROP2(mode);
  dc.SelectObject(old);
}

void CRulerBar::OnLButtonDown(UINT flags, CPoint point) {
  if (CLbxView* view = View()) {
    // Only the coordinate across the ruler goes into the guide, less 50 logical units; where along
    // the ruler the click fell makes no difference.
    DPOINT logical = view->DeviceToLogical(DPOINT{static_cast<double>(point.x), static_cast<double>(point.y)});
    if (m_bVertical) {
      logical.x -= 50;
      view->m_verticalGuides.push_back(logical.x);
    } else {
      logical.y -= 50;
      view->m_horizontalGuides.push_back(logical.y);
    }
    view->Invalidate(FALSE);
  }
  CControlBar::OnLButtonDown(flags, point);
}

void CRulerBar::OnSysColorChange() {
  CControlBar::OnSysColorChange();
  Invalidate(TRUE);
}
