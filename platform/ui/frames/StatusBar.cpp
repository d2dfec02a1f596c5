/*
 * Shows a row of text panes along a frame and keeps them in step with command handlers. The panes
 * in m_panes hold id, style, width and text; pane rectangles are not stored but worked out by
 * PaneRects whenever they are needed, so painting and invalidating agree. OnUpdateCmdUI lets the
 * target's handlers change panes through a CStatusCmdUI, whose calls come back as SetPaneStyle and
 * SetPaneText. These compare or invalidate, and DoPaint draws the outcome.
 */
#include "platform/ui/frames/StatusBar.h"

#include <algorithm>

#include "platform/gdi/api/GdiConstants.h"
#include "platform/gdi/text/output/GdiText.h"
#include "platform/ui/frames/CmdUI.h"
#include "platform/ui/frames/FrameWnd.h"
#include "platform/ui/frames/PaintDC.h"

namespace {

// Each pane's text sits inside a sunken edge with a little room.
constexpr int kPaneEdge = 4;
// Lies between neighbouring panes only, so three panes have two gaps.
constexpr int kPaneGap = 2;
constexpr int kTextInset = 3;

// The same font measures and draws the text, so widths from TextWidth hold when painting. Stock
// fonts belong to the system and are not deleted.
HFONT BarFont() {
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  return font ? font : static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
}

// An indicator pane asking its update handler.
class CStatusCmdUI : public CCmdUI {
 public:
  // Must be set before any update call, since the overrides use it unchecked; OnUpdateCmdUI does
  // so.
  CStatusBar* bar = nullptr;
  void Enable(BOOL on) override {
    m_bEnableChanged = TRUE;
    const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
    const UINT wanted = on ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
    // Handlers are asked again and again, and SetPaneStyle invalidates the whole bar, so an
    // unchanged style must not get that far.
    if (wanted != style) bar->SetPaneStyle(static_cast<int>(m_nIndex), wanted);
  }
  // A checked pane is shown raised: DoPaint swaps the two edge colours for SBPS_POPOUT.
  void SetCheck(int check) override {
    const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
    const UINT wanted = check ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT);
    if (wanted != style) bar->SetPaneStyle(static_cast<int>(m_nIndex), wanted);
  }
  void SetText(LPCTSTR text) override { bar->SetPaneText(static_cast<int>(m_nIndex), text); }
};

}  // namespace

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

CStatusBar::CStatusBar() {
  m_cxLeftBorder = 0;
  m_cxRightBorder = 0;
  m_cyTopBorder = 2;
  m_cyBottomBorder = 0;
}

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
  if (!CreateBar(0, nullptr, style, CRect(0, 0, 0, 0), parent, id)) return FALSE;
  SetFont(BarFont(), FALSE);
  return TRUE;
}

int CStatusBar::TextWidth(const CString& text) const {
  CClientDC dc(const_cast<CStatusBar*>(this));
  HGDIOBJ old = SelectObject(dc.m_hDC, BarFont());
  const SIZE extent = dc.GetTextExtent(text, text.GetLength());
  // The old font goes back in before dc's destructor releases the context.
  SelectObject(dc.m_hDC, old);
  return extent.cx;
}

// Replaces all panes; a negative count leaves none. An id of 0 makes a pane without text or
// command. If a string is missing, the call stops with FALSE: panes before it stay filled in and
// later ones keep their defaults.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  m_panes.assign(static_cast<size_t>(std::max(count, 0)), Pane{});
  for (int i = 0; i < count; ++i) {
    Pane& pane = m_panes[static_cast<size_t>(i)];
    pane.id = ids ? ids[i] : 0;
    if (pane.id != 0) {
      if (!pane.text.LoadString(pane.id)) return FALSE;
      pane.width = TextWidth(pane.text);
    }
  }
  Invalidate();
  return TRUE;
}

int CStatusBar::CommandToIndex(UINT id) const {
  for (size_t i = 0; i < m_panes.size(); ++i) {
    if (m_panes[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

UINT CStatusBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].id : 0;
}

// Example: an inside width of 400 with one stretching pane and fixed ones of 50 and 30. The fixed
// panes take 58 + 38, the gaps 4, and the stretching pane gets the other 300.
std::vector<CRect> CStatusBar::PaneRects() const {
  CRect inside;
  GetClientRect(&inside);
  CalcInsideRect(inside, TRUE);
  std::vector<CRect> rects(m_panes.size());
  int fixed = 0;
  int stretching = 0;
  for (const Pane& pane : m_panes) {
    if (pane.style & SBPS_STRETCH) {
      ++stretching;
    } else {
      fixed += pane.width + 2 * kPaneEdge;
    }
  }
  // The size is unsigned, so subtracting 1 from an empty list would wrap round; hence the test.
  fixed += kPaneGap * static_cast<int>(m_panes.empty() ? 0 : m_panes.size() - 1);
  // What the fixed panes leave goes to the stretching ones (the first takes
  // any rounding remainder).
  const int spare = std::max(0, inside.Width() - fixed);
  int x = inside.left;
  bool first = true;
  for (size_t i = 0; i < m_panes.size(); ++i) {
    const Pane& pane = m_panes[i];
    int width = pane.width + 2 * kPaneEdge;
    if (pane.style & SBPS_STRETCH) {
      // The division is reached only for a stretching pane, so the count is at least 1. A spare
      // width of 301 for two panes gives 151 and 150.
      width = spare / stretching + (first ? spare % stretching : 0);
      first = false;
    }
    rects[i] = CRect(x, inside.top, x + width, inside.bottom);
    x += width + kPaneGap;
  }
  return rects;
}

void CStatusBar::GetItemRect(int index, LPRECT rect) const {
  const std::vector<CRect> rects = PaneRects();
  *rect = index >= 0 && index < GetCount() ? rects[static_cast<size_t>(index)] : CRect();
}

// With an index out of range the three outputs keep the caller's values, so set them beforehand.
void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
  if (index < 0 || index >= GetCount()) return;
  const Pane& pane = m_panes[static_cast<size_t>(index)];
  id = pane.id;
  style = pane.style;
  width = pane.width;
}

// The width is that of the text alone, as PaneRects adds the edges. The pane's text is kept.
void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
  if (index < 0 || index >= GetCount()) return;
  Pane& pane = m_panes[static_cast<size_t>(index)];
  pane.id = id;
  pane.style = style;
  pane.width = width;
  // Widths change the place of every later pane.
  Invalidate();
}

UINT CStatusBar::GetPaneStyle(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style) {
  if (index < 0 || index >= GetCount()) return;
  m_panes[static_cast<size_t>(index)].style = style;
  Invalidate();
}

CString CStatusBar::GetPaneText(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].text : CString();
}

BOOL CStatusBar::SetPaneText(int index, LPCTSTR text, BOOL update) {
  if (index < 0 || index >= GetCount()) return FALSE;
  Pane& pane = m_panes[static_cast<size_t>(index)];
  const CString value = text ? text : "";
  if (pane.text == value) return TRUE;
  pane.text = value;
  // New text does not change the pane's width, so the other panes stay in place and one rectangle
  // is enough.
  InvalidatePane(index);
  // Paints at once instead of waiting for the next WM_PAINT, so text shows even while the caller
  // is busy.
  if (update) UpdateWindow();
  return TRUE;
}

void CStatusBar::InvalidatePane(int index) {
  CRect rect;
  GetItemRect(index, &rect);
  InvalidateRect(&rect, TRUE);
}

// One state object serves all panes in turn. The index must be set before DoUpdate because the
// overrides find their pane by it; panes with id 0 have no command to ask about.
void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  CStatusCmdUI state;
  state.bar = this;
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  for (int i = 0; i < GetCount(); ++i) {
    state.m_nID = m_panes[static_cast<size_t>(i)].id;
    if (state.m_nID == 0) continue;
    state.m_nIndex = static_cast<UINT>(i);
    state.DoUpdate(target, disableIfNoHandler);
  }
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL) {
  CClientDC dc(this);
  HGDIOBJ old = SelectObject(dc.m_hDC, BarFont());
  TEXTMETRICA metrics{};
  dc.GetTextMetrics(&metrics);
  SelectObject(dc.m_hDC, old);
  // Text 13 high gives 13 + 8 + 2 + 0 = 23 with the borders set in the constructor.
  return CSize(32767, metrics.tmHeight + 2 * kPaneEdge + m_cyTopBorder + m_cyBottomBorder);
}

void CStatusBar::DoPaint(CDC* dc) {
  CControlBar::DoPaint(dc);
  const std::vector<CRect> rects = PaneRects();
  // Saved after the base class has painted, so the restore at the end undoes only the font, colour
  // and mode set here.
  const int saved = dc->SaveDC();
  SelectObject(dc->m_hDC, BarFont());
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
  for (size_t i = 0; i < m_panes.size(); ++i) {
    const Pane& pane = m_panes[i];
    CRect rect = rects[i];
    if (!(pane.style & SBPS_NOBORDERS)) {
      const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
      const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
      dc->Draw3dRect(&rect, (pane.style & SBPS_POPOUT) ? light : shadow, (pane.style & SBPS_POPOUT) ? shadow : light);
    }
    // A disabled pane keeps its edge and its place but shows no text.
    if (pane.style & SBPS_DISABLED) continue;
    // The inset of 3 a side is less than the edge of 4 that PaneRects adds, so measured text fits
    // with 2 pixels over.
    rect.DeflateRect(kTextInset, 1);
    dc->DrawText(pane.text, pane.text.GetLength(), &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  dc->RestoreDC(saved);
}
