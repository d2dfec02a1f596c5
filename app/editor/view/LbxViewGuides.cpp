// Guides and grid: the guide lines the rulers add and the grid counted
// from the page centre, both drawn over the face on screen and never
// printed; what the tools move snaps to them, and guides are dragged to a
// new place or off the view.

#include <algorithm>
#include <cmath>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/editor/dialogs/GridDialog.h"
#include "app/editor/view/LbxView.h"
#include "app/editor/frame/MainFrm.h"
#include "app/res/resource.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/ui/frames/CmdUI.h"
#include "platform/ui/frames/PaintDC.h"

namespace {

// Keeps guides as logical coordinates in two lists, one of y values and one of x values, and the
// grid as settings in m_grid; both are stored in the profile section named here. Guide tests
// convert to device pixels through m_event, so their reach feels the same at each zoom, while grid
// snapping is worked out in logical units. A guide drag runs through BeginGuideDrag,
// TrackGuideDrag and EndGuideDrag, which share one GuideDrag record and draw the moving line in
// XOR mode. Those drawings must pair up: a second one at the same place erases the first.
constexpr LPCSTR kConfig = "Config";
// Snapping reaches this far in screen pixels (strictly less); a guide is
// hit for a drag within its own distance.
constexpr double kSnapPixels = 12;
// Strictly less here too: a guide 9 pixels away is hit, one 10 pixels away is not.
constexpr double kHitPixels = 10;

// The integer nearest to q, halves away from zero.
double Nearest(double q) { return static_cast<double>(RoundHalfAway(q)); }

// Local to this file through the unnamed namespace; the command file has its own copy, so a change
// here does not reach that one. Null without a window or when the frame is of another class.
CMainFrame* FrameOf(const CWnd* view) {
  return view->m_hWnd != nullptr ? dynamic_cast<CMainFrame*>(view->GetParentFrame()) : nullptr;
}

}  // namespace

// A list that already holds guides is left alone, so calling this twice does not double them. A
// missing count reads as 0 and loads nothing; a missing entry reads as 0 and gives a guide at 0.
void CLbxView::LoadGuides() {
  CLbxApp* app = CLbxApp::GetCurrent();
  const auto load = [&](std::vector<double>& guides, LPCSTR count, LPCSTR entry) {
    if (!guides.empty()) return;
    const int n = static_cast<int>(app->GetProfileInt(kConfig, count, 0));
    for (int i = 0; i < n; ++i) {
      CString key;
      key.Format(entry, i);
      // Guides can lie at negative coordinates, while GetProfileInt returns an unsigned value in
      // MFC; the cast to int brings -50 back as -50 and not as a huge number.
      guides.push_back(static_cast<int>(app->GetProfileInt(kConfig, key, 0)));
    }
  };
  load(m_horizontalGuides, "HorzCount", "HorzLine%d");
  load(m_verticalGuides, "VertCount", "VertLine%d");
}

// Positions are cut to whole units, so 12.7 is stored as 12 and comes back as 12.
void CLbxView::SaveGuides() {
  CLbxApp* app = CLbxApp::GetCurrent();
  const auto save = [&](const std::vector<double>& guides, LPCSTR count, LPCSTR entry) {
    // The count decides what LoadGuides reads. Going from three guides to two leaves the old third
    // entry in the profile, but it is no longer looked at.
    app->WriteProfileInt(kConfig, count, static_cast<int>(guides.size()));
    for (size_t i = 0; i < guides.size(); ++i) {
      CString key;
      key.Format(entry, static_cast<int>(i));
      app->WriteProfileInt(kConfig, key, static_cast<int>(guides[i]));
    }
  };
  save(m_horizontalGuides, "HorzCount", "HorzLine%d");
  save(m_verticalGuides, "VertCount", "VertLine%d");
}

// Draws the part of the grid that falls into the client area, in logical units, so the device
// context must already carry the view's mapping. A pitch of 0 or less ends it at once; it would
// otherwise divide by zero further down.
void CLbxView::DrawGrid(CDC* dc) {
  if (!m_grid.display || m_hWnd == nullptr || m_grid.pitch <= 0) return;
  CRect client;
  GetClientRect(&client);
  DRECT area{static_cast<double>(client.left), static_cast<double>(client.top), static_cast<double>(client.right),
             static_cast<double>(client.bottom)};
  m_event.RectDPtoLP(&area);
  const int l = static_cast<int>(area.left);
  const int t = static_cast<int>(area.top);
  const int r = static_cast<int>(area.right);
  const int b = static_cast<int>(area.bottom);
  int step = m_grid.pitch;
  // Thins out a grid that is too dense on screen by taking the first multiple of the pitch at
  // least 10 pixels wide. With a pitch of 50 that covers 5 pixels, i = 2 gives a step of 100 and
  // 10 pixels. If ten pitches are still too narrow, the step stays at ten.
  if (m_grid.skip) {
    for (int i = 1; i <= 10; ++i) {
      step = m_grid.pitch * i;
      DPOINT size{static_cast<double>(step), static_cast<double>(step)};
      m_event.SizeLPtoDP(&size);
      if (size.x >= 10) break;
    }
  }
  // Finds where to start, as a multiple of step counted from 0, so grid lines keep their place
  // while the view scrolls. The sign matters because % follows the dividend: with step 10, edge 25
  // gives 25 + 10 - 5 = 30, and edge -25 gives -25 + 5 = -20.
  const auto first = [step](int edge) { return edge < 0 ? edge - edge % step : edge + step - edge % step; };
  const int x0 = first(l);
  const int y0 = first(t);
  // Width 0 gives a pen one pixel wide at whatever zoom.
  CPen pen(PS_SOLID, 0, m_grid.colour);
  CPen* oldPen = dc->SelectObject(&pen);
  if (m_grid.type == 0) {
    for (int x = x0; x < r; x += step) {
      dc->MoveTo(x, t);
      dc->LineTo(x, b);
    }
    for (int y = y0; y < b; y += step) {
      dc->MoveTo(l, y);
      dc->LineTo(r, y);
    }
  } else if (m_grid.type == 1) {
    // Crosses, sized in pixels and converted back, so they hardly change with the zoom. LineTo
    // leaves out its end point, so going 2 back and 3 forward gives an arm of five pixels centred
    // on the crossing.
    DPOINT a{2, 2};
    DPOINT c{3, 3};
    m_event.SizeDPtoLP(&a);
    m_event.SizeDPtoLP(&c);
    for (int x = x0; x < r; x += step) {
      for (int y = y0; y < b; y += step) {
        dc->MoveTo(x, y - static_cast<int>(a.y));
        dc->LineTo(x, y + static_cast<int>(c.y));
        dc->MoveTo(x - static_cast<int>(a.x), y);
        dc->LineTo(x + static_cast<int>(c.x), y);
      }
    }
  } else {
    const int zoom = static_cast<int>(GetZoomPercent());
    // The dot radius is in logical units and shrinks as the zoom grows, held between 2 and 6. At
    // 100 percent it is 3, at 50 percent 6, and at 200 percent the quotient 1 is raised to 2. A
    // zoom of 0 takes 6 and avoids the division.
    const int radius = std::clamp(zoom > 0 ? 300 / zoom : 6, 2, 6);
    CBrush brush(m_grid.colour);
    CBrush* oldBrush = dc->SelectObject(&brush);
    for (int x = x0; x < r; x += step) {
      for (int y = y0; y < b; y += step) dc->Ellipse(x - radius, y - radius, x + radius, y + radius);
    }
    dc->SelectObject(oldBrush);
  }
  // The old pen goes back before the local one is destroyed, because GDI objects must not be
  // deleted while selected. The brush above follows the same rule.
  dc->SelectObject(oldPen);
}

// Guides span the client area from edge to edge, so its corners are converted to logical units
// first. The background mode and the pen are put back at the end for whatever is drawn next with
// the same context.
void CLbxView::DrawGuides(CDC* dc) {
  if (m_hWnd == nullptr || (m_horizontalGuides.empty() && m_verticalGuides.empty())) return;
  CRect client;
  GetClientRect(&client);
  DRECT area{static_cast<double>(client.left), static_cast<double>(client.top), static_cast<double>(client.right),
             static_cast<double>(client.bottom)};
  m_event.RectDPtoLP(&area);
  const int mode = dc->SetBkMode(TRANSPARENT);
  CPen pen(PS_SOLID, 0, m_crGuide);
  CPen* old = dc->SelectObject(&pen);
  for (const double y : m_horizontalGuides) {
    dc->MoveTo(static_cast<int>(area.left), static_cast<int>(y));
    dc->LineTo(static_cast<int>(area.right), static_cast<int>(y));
  }
  for (const double x : m_verticalGuides) {
    dc->MoveTo(static_cast<int>(x), static_cast<int>(area.top));
    dc->LineTo(static_cast<int>(x), static_cast<int>(area.bottom));
  }
  dc->SelectObject(old);
  dc->SetBkMode(mode);
}

// The two axes snap independently, so a point near a crossing takes both values. The distance is
// measured in pixels but the guide's exact logical value is written. The first guide in reach
// wins, not the nearest: with guides at pixels 100 and 105, a point at 104 goes to the 100 one if
// that comes first.
BOOL CLbxView::SnapPointToGuides(DPOINT* point) {
  if (!m_bSnapToGuides || (m_horizontalGuides.empty() && m_verticalGuides.empty())) return FALSE;
  DPOINT device = *point;
  m_event.PointLPtoDP(&device);
  BOOL snapped = FALSE;
  for (const double y : m_horizontalGuides) {
    DPOINT guide{0, y};
    m_event.PointLPtoDP(&guide);
    if (guide.y - kSnapPixels < device.y && device.y < guide.y + kSnapPixels) {
      point->y = y;
      snapped = TRUE;
      break;
    }
  }
  for (const double x : m_verticalGuides) {
    DPOINT guide{x, 0};
    m_event.PointLPtoDP(&guide);
    if (guide.x - kSnapPixels < device.x && device.x < guide.x + kSnapPixels) {
      point->x = x;
      snapped = TRUE;
      break;
    }
  }
  return snapped;
}

// Snaps only while the grid is shown. With a pitch of 50, a point at 130, 120 becomes 150, 100,
// since 2.6 rounds to 3 and 2.4 to 2. TRUE means that grid snapping is active, even if the point
// already lay on the grid.
BOOL CLbxView::SnapPointToGrid(DPOINT* point) {
  if (!m_grid.display || !m_grid.snap || m_grid.pitch <= 0) return FALSE;
  const double p = m_grid.pitch;
  point->x = p * Nearest(point->x / p);
  point->y = p * Nearest(point->y / p);
  return TRUE;
}

// Corrects the offset so that an edge of the moved rectangle meets a guide. If a guide at y 200 is
// in reach of a top edge at 203, the offset shrinks by 3. For each guide the top or left edge is
// tried before the opposite one, and the first match ends the search on that axis, so at most one
// correction is added per axis.
BOOL CLbxView::SnapOffsetToGuides(DPOINT* offset, const DRECT& moved) {
  if (!m_bSnapToGuides || (m_horizontalGuides.empty() && m_verticalGuides.empty())) return FALSE;
  DRECT device = moved;
  m_event.RectLPtoDP(&device);
  BOOL changed = FALSE;
  const auto near = [](double guide, double edge) { return guide - kSnapPixels < edge && edge < guide + kSnapPixels; };
  for (const double y : m_horizontalGuides) {
    DPOINT guide{0, y};
    m_event.PointLPtoDP(&guide);
    if (near(guide.y, device.top)) {
      offset->y += y - moved.top;
    } else if (near(guide.y, device.bottom)) {
      offset->y += y - moved.bottom;
    } else {
      continue;
    }
    changed = TRUE;
    break;
  }
  for (const double x : m_verticalGuides) {
    DPOINT guide{x, 0};
    m_event.PointLPtoDP(&guide);
    if (near(guide.x, device.left)) {
      offset->x += x - moved.left;
    } else if (near(guide.x, device.right)) {
      offset->x += x - moved.right;
    } else {
      continue;
    }
    changed = TRUE;
    break;
  }
  return changed;
}

// An axis without movement is left alone, so a purely horizontal drag does not shift the part
// vertically.
BOOL CLbxView::SnapOffsetToGrid(DPOINT* offset, const DRECT& moved) {
  if (!m_grid.display || !m_grid.snap || m_grid.pitch <= 0) return FALSE;
  const double p = m_grid.pitch;
  const auto correction = [p](double edge) { return p * Nearest(edge / p) - edge; };
  BOOL changed = FALSE;
  if (offset->y != 0) {
    const double top = correction(moved.top);
    const double bottom = correction(moved.bottom);
    // The edge that needs the smaller correction wins, and a tie goes to the bottom. With a pitch
    // of 50, a top at 120 needs -20 and a bottom at 145 needs +5, so 5 is added.
    offset->y += std::fabs(bottom) > std::fabs(top) ? top : bottom;
    changed = TRUE;
  }
  if (offset->x != 0) {
    const double left = correction(moved.left);
    const double right = correction(moved.right);
    offset->x += std::fabs(right) > std::fabs(left) ? left : right;
    changed = TRUE;
  }
  return changed;
}

// Turns a key step into the way to the next grid line. The sign of the offset gives the direction
// and its size is multiplied by the distance, so an offset of 1 or -1 ends up as exactly that
// distance. An offset of 0 leaves its axis unchanged.
void CLbxView::SnapKeyStep(DPOINT* offset, const DRECT& frame, int mode) {
  if (mode != 1 || !m_grid.display || !m_grid.snap || m_grid.pitch <= 0) return;
  const double p = m_grid.pitch;
  const auto distance = [p](double v, double direction) {
    // Rounding to five decimals keeps a tiny floating point error from dropping a value that lies
    // on a line to the line before it.
    const double quotient = std::round(v / p * 100000.0) / 100000.0;
    const double k = std::trunc(quotient);
    const bool offLine = std::fabs(v - k * p) >= 1;
    double target = 0;
    // trunc cuts toward zero, so k is the line below a positive value but above a negative one.
    // With a pitch of 50 and v = 130 going down, k = 2 is the target and the result is -30; v =
    // 100 lies on its line and goes on to 50. For v = -130, k is -2 and the target is -3, giving
    // -20.
    if (direction < 0) {
      target = quotient >= 0 && offLine ? k : k - 1;
    } else {
      target = quotient < 0 && offLine ? k : k + 1;
    }
    return target * p - v;
  };
  if (offset->x != 0) {
    const double d1 = distance(frame.left, offset->x);
    const double d2 = distance(frame.right, offset->x);
    // The nearer edge sets the step. With a pitch of 50, a left edge at 130 and a right edge at
    // 190 moving right need 20 and 10, so the step is 10 and the right edge lands on 200.
    offset->x *= std::min(std::fabs(d1), std::fabs(d2));
  }
  if (offset->y != 0) {
    const double d1 = distance(frame.top, offset->y);
    const double d2 = distance(frame.bottom, offset->y);
    offset->y *= std::min(std::fabs(d1), std::fabs(d2));
  }
}

// A null record asks just whether a guide is there. Horizontal guides are tried first, so at a
// crossing the horizontal one is taken. The cursors are shared system cursors and need not be
// destroyed.
BOOL CLbxView::HitTestGuide(DPOINT point, GuideDrag* record) {
  DPOINT device = point;
  m_event.PointLPtoDP(&device);
  for (const double y : m_horizontalGuides) {
    DPOINT guide{0, y};
    m_event.PointLPtoDP(&guide);
    if (guide.y - kHitPixels < device.y && device.y < guide.y + kHitPixels) {
      if (record != nullptr) *record = GuideDrag{1, y, ::LoadCursorW(nullptr, IDC_SIZENS)};
      return TRUE;
    }
  }
  for (const double x : m_verticalGuides) {
    DPOINT guide{x, 0};
    m_event.PointLPtoDP(&guide);
    if (guide.x - kHitPixels < device.x && device.x < guide.x + kHitPixels) {
      if (record != nullptr) *record = GuideDrag{0, x, ::LoadCursorW(nullptr, IDC_SIZEWE)};
      return TRUE;
    }
  }
  return FALSE;
}

// Returns the view's own record, which the next drag overwrites, or null when no guide is in
// reach. The first feedback line is drawn at the tool's last point because TrackGuideDrag begins
// by erasing the line there.
CLbxView::GuideDrag* CLbxView::BeginGuideDrag(DPOINT point) {
  if (!HitTestGuide(point, &m_guideDrag)) return nullptr;
  const DPOINT last = m_toolManager.GetCurrentTool()->GetLastPoint();
  DrawGuideFeedback(m_guideDrag, m_guideDrag.horizontal ? last.y : last.x);
  return &m_guideDrag;
}

void CLbxView::TrackGuideDrag(GuideDrag* record, DPOINT point) {
  if (record == nullptr) return;
  ::SetCursor(record->cursor);
  const DPOINT last = m_toolManager.GetCurrentTool()->GetLastPoint();
  // Drawing again at the last point erases the previous line, and the next call draws the new one.
  // The tool must therefore still hold the previous point when this runs; if it already held the
  // new one, the two drawings would cancel out.
  DrawGuideFeedback(*record, record->horizontal ? last.y : last.x);
  DrawGuideFeedback(*record, record->horizontal ? point.y : point.x);
}

void CLbxView::EndGuideDrag(GuideDrag* record, DPOINT point) {
  if (record == nullptr) return;
  // The guide is moved before the window is tested, so the list is right even when there is
  // nothing to repaint. The record still holds the old value, which the repaint below needs.
  MoveOrDeleteGuide(point, *record);
  if (m_hWnd == nullptr) return;
  CRect client;
  GetClientRect(&client);
  // The old line and the new one are repainted as thin bands.
  for (const double value : {record->value, record->horizontal ? point.y : point.x}) {
    DPOINT at = record->horizontal ? DPOINT{0, value} : DPOINT{value, 0};
    m_event.PointLPtoDP(&at);
    // The right and bottom of a CRect lie outside it, so a line at pixel 200 is covered by rows
    // 199 and 200.
    CRect band = record->horizontal ? CRect(client.left, static_cast<int>(at.y) - 1, client.right,
                                            static_cast<int>(at.y) + 1)
                                    : CRect(static_cast<int>(at.x) - 1, client.top, static_cast<int>(at.x) + 1,
                                            client.bottom);
    InvalidateRect(&band, TRUE);
  }
}

void CLbxView::DrawGuideFeedback(const GuideDrag& record, double value) {
  if (m_hWnd == nullptr) return;
  CClientDC dc(this);
  // Sets up the view's mapping on the new context, so the logical coordinates used below land in
  // the right place after scrolling or zooming.
  OnPrepareDC(&dc, nullptr);
  CRect client;
  GetClientRect(&client);
  DRECT area{static_cast<double>(client.left), static_cast<double>(client.top), static_cast<double>(client.right),
             static_cast<double>(client.bottom)};
  m_event.RectDPtoLP(&area);
  CPen pen(PS_DOT, 0, RGB(0, 0, 0));
  CPen* oldPen = dc.SelectObject(&pen);
  CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
  // XOR makes a second identical call restore the pixels, so the line can be moved without
  // repainting the view.
  const int rop = dc.SetROP2(R2_XORPEN);
  if (record.horizontal) {
    dc.MoveTo(static_cast<int>(area.left), static_cast<int>(value));
    dc.LineTo(static_cast<int>(area.right), static_cast<int>(value));
  } else {
    dc.MoveTo(static_cast<int>(value), static_cast<int>(area.top));
    dc.LineTo(static_cast<int>(value), static_cast<int>(area.bottom));
  }
  // The pen is declared after the context and so is destroyed before it; it has to be deselected
  // by then.
  dc.SetROP2(rop);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

void CLbxView::MoveOrDeleteGuide(DPOINT drop, const GuideDrag& record) {
  DPOINT device = drop;
  m_event.PointLPtoDP(&device);
  std::vector<double>& guides = record.horizontal ? m_horizontalGuides : m_verticalGuides;
  // Exact comparison of doubles works because record.value was copied from this list without any
  // arithmetic. If the guide is gone, for example after the list was cleared, nothing happens.
  const auto found = std::find(guides.begin(), guides.end(), record.value);
  if (found == guides.end()) return;
  const double deviceValue = record.horizontal ? device.y : device.x;
  // Tested in device pixels, so the view's edge counts and not the page origin, wherever the view
  // is scrolled. A horizontal guide dropped at pixel 0 or above is deleted; one dropped past the
  // bottom edge is kept.
  if (deviceValue > 0) {
    *found = record.horizontal ? drop.y : drop.x;
  } else {
    guides.erase(found);
  }
}

void CLbxView::OnGridSettings() {
  CMainFrame* frame = FrameOf(this);
  if (frame != nullptr && frame->m_wndEditBar.m_hWnd != nullptr) frame->m_wndEditBar.SelectTool(ID_GRID_SETTINGS);
  CGridDialog dialog(this);
  dialog.m_bDisplayGrid = m_grid.display;
  dialog.m_bSnapToGrid = m_grid.snap;
  // The dialog works in tenths of the stored pitch: 50 shows as 5 and is multiplied back after OK.
  dialog.m_nPitch = m_grid.pitch / 10;
  dialog.m_nPattern = m_grid.type != 0 ? 1 : 0;
  if (dialog.DoModal() == IDOK) {
    CLbxApp* app = CLbxApp::GetCurrent();
    // The pitch is written when it has changed, the other three settings after each OK. Cancel
    // leaves m_grid and the profile as they were.
    if (dialog.m_nPitch * 10 != m_grid.pitch) {
      m_grid.pitch = dialog.m_nPitch * 10;
      app->WriteProfileInt(kConfig, "GridPitch", m_grid.pitch);
      if (m_grid.display) InvalidateView();
    }
    m_grid.snap = dialog.m_bSnapToGrid;
    app->WriteProfileInt(kConfig, "GridFit", m_grid.snap);
    m_grid.display = dialog.m_bDisplayGrid;
    app->WriteProfileInt(kConfig, "GridUse", m_grid.display);
    m_grid.type = dialog.m_nPattern != 0 ? 1 : 0;
    app->WriteProfileInt(kConfig, "GridType", m_grid.type);
    InvalidateView();
  }
  if (frame != nullptr && frame->m_wndEditBar.m_hWnd != nullptr) frame->m_wndEditBar.SelectTool(ID_TOOL_SELECTION);
}

// Needs no repaint, since snapping changes nothing that is drawn. The new value goes into the
// profile at once.
void CLbxView::OnSnapToGrid() {
  if (m_pCurrent == nullptr) return;
  m_grid.snap = m_grid.snap ? 0 : 1;
  CLbxApp::GetCurrent()->WriteProfileInt(kConfig, "GridFit", m_grid.snap);
}

// Offered while the grid is shown, because the snap functions ignore the setting otherwise. The
// check mark keeps showing the stored value even when disabled.
void CLbxView::OnUpdateSnapToGrid(CCmdUI* cmdUI) {
  cmdUI->Enable(m_pCurrent != nullptr && m_grid.display);
  cmdUI->SetCheck(m_grid.snap ? 1 : 0);
}

void CLbxView::OnDisplayGrid() {
  m_grid.display = m_grid.display ? 0 : 1;
  CLbxApp::GetCurrent()->WriteProfileInt(kConfig, "GridUse", m_grid.display);
  InvalidateView();
}

// The main bar's button is latched apart from the menu state, once the bar has its window.
void CLbxView::OnUpdateDisplayGrid(CCmdUI* cmdUI) {
  cmdUI->Enable(TRUE);
  cmdUI->SetCheck(m_grid.display ? 1 : 0);
  if (CMainFrame* frame = FrameOf(this); frame != nullptr && frame->m_wndMainBar.m_hWnd != nullptr) {
    frame->m_wndMainBar.SetButtonLatched(ID_DISPLAY_GRID, m_grid.display);
  }
}

// Empties the lists in memory and leaves the profile alone. The stored guides remain until
// SaveGuides writes the new counts, and a LoadGuides before that would fill the empty lists again.
void CLbxView::OnClearGuides() {
  if (m_pCurrent == nullptr) return;
  m_horizontalGuides.clear();
  m_verticalGuides.clear();
  InvalidateView();
}

void CLbxView::OnUpdateClearGuides(CCmdUI* cmdUI) {
  cmdUI->Enable(m_pCurrent != nullptr && (!m_horizontalGuides.empty() || !m_verticalGuides.empty()));
}

void CLbxView::OnSnapToGuides() {
  if (m_pCurrent == nullptr) return;
  m_bSnapToGuides = m_bSnapToGuides ? 0 : 1;
  CLbxApp::GetCurrent()->WriteProfileInt(kConfig, "GuidelineUse", m_bSnapToGuides);
}

// Offered as soon as one guide of either direction exists; the check mark shows the setting
// regardless.
void CLbxView::OnUpdateSnapToGuides(CCmdUI* cmdUI) {
  cmdUI->Enable(m_pCurrent != nullptr && (!m_horizontalGuides.empty() || !m_verticalGuides.empty()));
  cmdUI->SetCheck(m_bSnapToGuides ? 1 : 0);
}
