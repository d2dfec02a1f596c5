/*
 * Wraps a device context behind two handles: m_hDC receives the drawing and m_hAttribDC answers
 * questions about colours, modes and mapping. Attach makes them the same, and the SetAttribDC and
 * SetOutputDC family can split them. State changes such as colours, mapping, selection and
 * clipping then go to both contexts so that they stay in step, and the attribute context's answer
 * is returned. A CDC deletes its output context when destroyed unless Detach was called first.
 * Wrappers from FromHandle are temporary, kept per thread until DeleteTempMap.
 */
#include "platform/gdi/devicecontext/DC.h"

#include <cstdlib>
#include <map>
#include <memory>

#include "platform/base/types/MulDiv.h"
#include "platform/gdi/devicecontext/DeviceContext.h"

namespace {

// One map per thread, so no lock is needed and a wrapper is not shared between threads by the map.
// Holding the wrappers by pointer keeps their addresses fixed while the map grows.
std::map<HDC, std::unique_ptr<CDC>>& TemporaryDcs() {
  thread_local std::map<HDC, std::unique_ptr<CDC>> map;
  return map;
}

// Lets the typed SelectObject overloads take a null object, which becomes a null handle.
HGDIOBJ HandleOf(const CGdiObject* object) { return object ? object->m_hObject : nullptr; }

}  // namespace

// Deletes the output context only; a different attribute context is merely forgotten. Code that
// borrows a handle must call Detach before the CDC goes away.
CDC::~CDC() {
  if (m_hDC) ::DeleteDC(Detach());
}

// Refuses null and then keeps the handles already held. A handle held before is overwritten
// without being deleted, so the object should be empty when this is called.
BOOL CDC::Attach(HDC hdc) {
  if (!hdc) return FALSE;
  m_hDC = hdc;
  m_hAttribDC = hdc;
  return TRUE;
}

// Hands the output context back to the caller, who is then responsible for it. Both handles are
// cleared, so an attribute context of its own has to be remembered by whoever set it.
HDC CDC::Detach() {
  HDC hdc = m_hDC;
  m_hDC = nullptr;
  m_hAttribDC = nullptr;
  return hdc;
}

// These four change one handle and leave the other alone, and none of them deletes a context. Once
// the handles differ, the setters below make two calls instead of one.
void CDC::SetAttribDC(HDC hdc) { m_hAttribDC = hdc; }
void CDC::SetOutputDC(HDC hdc) { m_hDC = hdc; }
void CDC::ReleaseAttribDC() { m_hAttribDC = nullptr; }
void CDC::ReleaseOutputDC() { m_hDC = nullptr; }

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  // Detaching first clears the handles, so the destructor does not delete the same context a
  // second time.
  return ::DeleteDC(Detach());
}

// Without a source context a null handle is passed on, which asks for a context compatible with
// the screen. If creation fails, Attach sees null and answers FALSE.
BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

// Answers the same wrapper for the same handle until DeleteTempMap runs on this thread. The map
// keeps ownership: callers must not delete the pointer or hold on to it beyond that.
CDC* CDC::FromHandle(HDC hdc) {
  if (!hdc) return nullptr;
  auto& map = TemporaryDcs();
  auto it = map.find(hdc);
  if (it != map.end()) return it->second.get();
  auto dc = std::make_unique<CDC>();
  dc->Attach(hdc);
  // Taken before the move, which leaves dc empty.
  CDC* result = dc.get();
  map[hdc] = std::move(dc);
  return result;
}

void CDC::DeleteTempMap() {
  // Temporaries never delete the context they wrap.
  for (auto& entry : TemporaryDcs()) entry.second->Detach();
  // Clearing destroys the wrappers. They hold null handles by now, so their destructors delete no
  // context; without the detaching loop each would delete a context it only borrowed.
  TemporaryDcs().clear();
}

int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }

// With one context this is its own save level. When a separate output context was saved as well,
// the answer is -1, because the two may stand at different depths: levels 3 and 1 have no common
// number, but -1 means the latest save in both. Zero means nothing was saved.
int CDC::SaveDC() {
  int level = 0;
  if (m_hAttribDC) level = ::SaveDC(m_hAttribDC);
  if (m_hDC != m_hAttribDC && ::SaveDC(m_hDC) != 0) level = -1;
  return level;
}

// Passes the same level to both contexts, so with split handles use the relative value that SaveDC
// returned. The result is true only if every call made succeeded.
BOOL CDC::RestoreDC(int level) {
  BOOL ok = TRUE;
  if (m_hDC != m_hAttribDC) ok = ::RestoreDC(m_hDC, level);
  // The call stands before "&& ok" so that the attribute context is restored even when the output
  // context failed.
  if (m_hAttribDC) ok = ::RestoreDC(m_hAttribDC, level) && ok;
  return ok;
}

// The comparison matters when both handles are equal: selecting twice into one context would
// answer the new object as the previous one, and the caller could not put the old one back. With
// split handles the attribute context's previous object is returned.
HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
  HGDIOBJ previous = nullptr;
  if (m_hDC != m_hAttribDC) previous = ::SelectObject(m_hDC, object);
  if (m_hAttribDC) previous = ::SelectObject(m_hAttribDC, object);
  return previous;
}

// The typed overloads unwrap the argument, select it through the handle version and wrap the
// previous handle again. The wrapper comes from FromHandle, so it serves for selecting the old
// object back, not for owning it.
CPen* CDC::SelectObject(CPen* pen) { return static_cast<CPen*>(CGdiObject::FromHandle(SelectObject(HandleOf(pen)))); }
CBrush* CDC::SelectObject(CBrush* brush) {
  return static_cast<CBrush*>(CGdiObject::FromHandle(SelectObject(HandleOf(brush))));
}
CFont* CDC::SelectObject(CFont* font) {
  return static_cast<CFont*>(CGdiObject::FromHandle(SelectObject(HandleOf(font))));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return static_cast<CBitmap*>(CGdiObject::FromHandle(SelectObject(HandleOf(bitmap))));
}
// Selecting a region answers a region kind, not a handle, so the value is turned back into a
// number rather than wrapped.
int CDC::SelectObject(CRgn* rgn) {
  return static_cast<int>(reinterpret_cast<LONG_PTR>(SelectObject(HandleOf(rgn))));
}
CGdiObject* CDC::SelectObject(CGdiObject* object) { return CGdiObject::FromHandle(SelectObject(HandleOf(object))); }
CGdiObject* CDC::SelectStockObject(int index) {
  HGDIOBJ stock = ::GetStockObject(index);
  // An index without a stock object is caught here, so null is never selected.
  return stock ? CGdiObject::FromHandle(SelectObject(stock)) : nullptr;
}

// Palettes are selected and realized on the output context alone, unlike pens, brushes and fonts.
CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
  HPALETTE handle = palette ? static_cast<HPALETTE>(palette->m_hObject) : nullptr;
  return CPalette::FromHandle(::SelectPalette(m_hDC, handle, forceBackground));
}
UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }

// The current objects are read from the output context, whereas colours and modes below are read
// from the attribute context.
CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN))); }
CBrush* CDC::GetCurrentBrush() const {
  return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }
CBitmap* CDC::GetCurrentBitmap() const {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}
CPalette* CDC::GetCurrentPalette() const {
  return CPalette::FromHandle(static_cast<HPALETTE>(::GetCurrentObject(m_hDC, OBJ_PAL)));
}

// Setters change both contexts and answer the attribute context's value.
#define KAVELO_SET_BOTH(call)                        \
  decltype(call(m_hDC)) result{};                    \
  if (m_hDC != m_hAttribDC) result = call(m_hDC);    \
  if (m_hAttribDC) result = call(m_hAttribDC);       \
  return result

// Pattern for the setters that use the macro: the lambda holds the arguments, and the macro runs
// it once per distinct context. Its decltype only names the result type and calls nothing. With no
// context at all the result is the type's zero value.
COLORREF CDC::SetTextColor(COLORREF color) {
  auto call = [&](HDC h) { return ::SetTextColor(h, color); };
  KAVELO_SET_BOTH(call);
}
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
COLORREF CDC::SetBkColor(COLORREF color) {
  auto call = [&](HDC h) { return ::SetBkColor(h, color); };
  KAVELO_SET_BOTH(call);
}
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
int CDC::SetBkMode(int mode) {
  auto call = [&](HDC h) { return ::SetBkMode(h, mode); };
  KAVELO_SET_BOTH(call);
}
int CDC::GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
int CDC::SetROP2(int rop2) {
  auto call = [&](HDC h) { return ::SetROP2(h, rop2); };
  KAVELO_SET_BOTH(call);
}
int CDC::GetROP2() const { return ::GetROP2(m_hAttribDC); }
int CDC::SetPolyFillMode(int mode) {
  auto call = [&](HDC h) { return ::SetPolyFillMode(h, mode); };
  KAVELO_SET_BOTH(call);
}
int CDC::GetPolyFillMode() const { return ::GetPolyFillMode(m_hAttribDC); }
int CDC::SetStretchBltMode(int mode) {
  auto call = [&](HDC h) { return ::SetStretchBltMode(h, mode); };
  KAVELO_SET_BOTH(call);
}
int CDC::GetStretchBltMode() const { return ::GetStretchBltMode(m_hAttribDC); }
// Works on the output context only, as does GetBrushOrg. The previous origin starts as (0, 0), so
// that is the answer if the call does not fill it in.
POINT CDC::SetBrushOrg(int x, int y) {
  POINT previous{0, 0};
  ::SetBrushOrgEx(m_hDC, x, y, &previous);
  return previous;
}
POINT CDC::SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }
POINT CDC::GetBrushOrg() const {
  POINT org{0, 0};
  ::GetBrushOrgEx(m_hDC, &org);
  return org;
}
UINT CDC::SetTextAlign(UINT align) {
  auto call = [&](HDC h) { return ::SetTextAlign(h, align); };
  KAVELO_SET_BOTH(call);
}
UINT CDC::GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
int CDC::SetTextCharacterExtra(int extra) {
  auto call = [&](HDC h) { return ::SetTextCharacterExtra(h, extra); };
  KAVELO_SET_BOTH(call);
}
int CDC::GetTextCharacterExtra() const { return ::GetTextCharacterExtra(m_hAttribDC); }
int CDC::SetArcDirection(int direction) {
  auto call = [&](HDC h) { return ::SetArcDirection(h, direction); };
  KAVELO_SET_BOTH(call);
}
int CDC::GetArcDirection() const { return ::GetArcDirection(m_hAttribDC); }
// Read from the attribute context, which is why MoveTo and LineTo take care to move that one too.
POINT CDC::GetCurrentPosition() const {
  POINT point{0, 0};
  ::GetCurrentPositionEx(m_hAttribDC, &point);
  return point;
}

int CDC::SetMapMode(int mode) {
  auto call = [&](HDC h) { return ::SetMapMode(h, mode); };
  KAVELO_SET_BOTH(call);
}
int CDC::GetMapMode() const { return ::GetMapMode(m_hAttribDC); }

// Both calls write to the same variable and the attribute context goes second, so its old origin
// is the one returned. The other origin and extent setters follow the same order.
POINT CDC::SetViewportOrg(int x, int y) {
  POINT previous{0, 0};
  if (m_hDC != m_hAttribDC) ::SetViewportOrgEx(m_hDC, x, y, &previous);
  if (m_hAttribDC) ::SetViewportOrgEx(m_hAttribDC, x, y, &previous);
  return previous;
}
POINT CDC::SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
POINT CDC::OffsetViewportOrg(int dx, int dy) {
  POINT previous{0, 0};
  if (m_hDC != m_hAttribDC) ::OffsetViewportOrgEx(m_hDC, dx, dy, &previous);
  if (m_hAttribDC) ::OffsetViewportOrgEx(m_hAttribDC, dx, dy, &previous);
  return previous;
}
POINT CDC::GetViewportOrg() const {
  POINT org{0, 0};
  ::GetViewportOrgEx(m_hAttribDC, &org);
  return org;
}
SIZE CDC::SetViewportExt(int cx, int cy) {
  SIZE previous{0, 0};
  if (m_hDC != m_hAttribDC) ::SetViewportExtEx(m_hDC, cx, cy, &previous);
  if (m_hAttribDC) ::SetViewportExtEx(m_hAttribDC, cx, cy, &previous);
  return previous;
}
SIZE CDC::SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
// Both contexts are scaled by the same fractions, each from its own current extent. The extent
// returned is the one from before the scaling.
SIZE CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
  SIZE previous{0, 0};
  if (m_hDC != m_hAttribDC) ::ScaleViewportExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &previous);
  if (m_hAttribDC) ::ScaleViewportExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &previous);
  return previous;
}
SIZE CDC::GetViewportExt() const {
  SIZE ext{0, 0};
  ::GetViewportExtEx(m_hAttribDC, &ext);
  return ext;
}
POINT CDC::SetWindowOrg(int x, int y) {
  POINT previous{0, 0};
  if (m_hDC != m_hAttribDC) ::SetWindowOrgEx(m_hDC, x, y, &previous);
  if (m_hAttribDC) ::SetWindowOrgEx(m_hAttribDC, x, y, &previous);
  return previous;
}
POINT CDC::SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
POINT CDC::OffsetWindowOrg(int dx, int dy) {
  POINT previous{0, 0};
  if (m_hDC != m_hAttribDC) ::OffsetWindowOrgEx(m_hDC, dx, dy, &previous);
  if (m_hAttribDC) ::OffsetWindowOrgEx(m_hAttribDC, dx, dy, &previous);
  return previous;
}
POINT CDC::GetWindowOrg() const {
  POINT org{0, 0};
  ::GetWindowOrgEx(m_hAttribDC, &org);
  return org;
}
SIZE CDC::SetWindowExt(int cx, int cy) {
  SIZE previous{0, 0};
  if (m_hDC != m_hAttribDC) ::SetWindowExtEx(m_hDC, cx, cy, &previous);
  if (m_hAttribDC) ::SetWindowExtEx(m_hAttribDC, cx, cy, &previous);
  return previous;
}
SIZE CDC::SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
SIZE CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) {
  SIZE previous{0, 0};
  if (m_hDC != m_hAttribDC) ::ScaleWindowExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &previous);
  if (m_hAttribDC) ::ScaleWindowExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &previous);
  return previous;
}
SIZE CDC::GetWindowExt() const {
  SIZE ext{0, 0};
  ::GetWindowExtEx(m_hAttribDC, &ext);
  return ext;
}

void CDC::LPtoDP(POINT* points, int count) const { ::LPtoDP(m_hAttribDC, points, count); }
// A RECT is laid out as two points, left-top and right-bottom, so both corners are converted in
// one call. They are not sorted afterwards: a mapping that flips an axis leaves the edges
// reversed.
void CDC::LPtoDP(RECT* rect) const { ::LPtoDP(m_hAttribDC, reinterpret_cast<POINT*>(rect), 2); }
// A size has no position, so only the extents count and the origins are left out. With a window
// extent of 100 and a viewport extent of 200, a width of 30 becomes 60. Absolute extents keep a
// flipped axis from changing the sign of the size.
void CDC::LPtoDP(SIZE* size) const {
  SIZE window = GetWindowExt(), viewport = GetViewportExt();
  size->cx = MulDiv(size->cx, std::abs(viewport.cx), std::abs(window.cx));
  size->cy = MulDiv(size->cy, std::abs(viewport.cy), std::abs(window.cy));
}
void CDC::DPtoLP(POINT* points, int count) const { ::DPtoLP(m_hAttribDC, points, count); }
void CDC::DPtoLP(RECT* rect) const { ::DPtoLP(m_hAttribDC, reinterpret_cast<POINT*>(rect), 2); }
// The inverse of LPtoDP for sizes, with the two extents swapped: the width of 60 goes back to 30.
void CDC::DPtoLP(SIZE* size) const {
  SIZE window = GetWindowExt(), viewport = GetViewportExt();
  size->cx = MulDiv(size->cx, std::abs(window.cx), std::abs(viewport.cx));
  size->cy = MulDiv(size->cy, std::abs(window.cy), std::abs(viewport.cy));
}

// Moves both contexts, so that lines start at the right place and GetCurrentPosition agrees.
POINT CDC::MoveTo(int x, int y) {
  POINT previous{0, 0};
  if (m_hDC != m_hAttribDC) ::MoveToEx(m_hDC, x, y, &previous);
  if (m_hAttribDC) ::MoveToEx(m_hAttribDC, x, y, &previous);
  return previous;
}
POINT CDC::MoveTo(POINT point) { return MoveTo(point.x, point.y); }
BOOL CDC::LineTo(int x, int y) {
  // A separate attribute context draws nothing, so its position is moved to the line's end by
  // hand. With a single context this must not happen: the line would start at its own end point
  // and vanish.
  if (m_hAttribDC && m_hAttribDC != m_hDC) ::MoveToEx(m_hAttribDC, x, y, nullptr);
  return ::LineTo(m_hDC, x, y);
}
BOOL CDC::LineTo(POINT point) { return LineTo(point.x, point.y); }
BOOL CDC::Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
BOOL CDC::PolylineTo(const POINT* points, int count) {
  return ::PolylineTo(m_hDC, points, static_cast<DWORD>(count));
}
BOOL CDC::PolyPolyline(const POINT* points, const DWORD* counts, int polylines) {
  return ::PolyPolyline(m_hDC, points, counts, static_cast<DWORD>(polylines));
}
BOOL CDC::PolyBezier(const POINT* points, int count) { return ::PolyBezier(m_hDC, points, static_cast<DWORD>(count)); }
BOOL CDC::PolyBezierTo(const POINT* points, int count) {
  return ::PolyBezierTo(m_hDC, points, static_cast<DWORD>(count));
}
BOOL CDC::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ::Arc(m_hDC, l, t, r, b, x1, y1, x2, y2);
}
// The overloads taking a rectangle read it without a check, so it must not be null. The same holds
// for Pie, Chord, Ellipse, Rectangle and RoundRect.
BOOL CDC::Arc(const RECT* rect, POINT start, POINT end) {
  return Arc(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y);
}
BOOL CDC::ArcTo(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ::ArcTo(m_hDC, l, t, r, b, x1, y1, x2, y2);
}
BOOL CDC::Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
BOOL CDC::PolyPolygon(const POINT* points, const INT* counts, int polygons) {
  return ::PolyPolygon(m_hDC, points, counts, polygons);
}
BOOL CDC::Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
BOOL CDC::Rectangle(const RECT* rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
BOOL CDC::RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
BOOL CDC::RoundRect(const RECT* rect, POINT corner) {
  return RoundRect(rect->left, rect->top, rect->right, rect->bottom, corner.x, corner.y);
}
BOOL CDC::Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
BOOL CDC::Ellipse(const RECT* rect) { return Ellipse(rect->left, rect->top, rect->right, rect->bottom); }
BOOL CDC::Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ::Pie(m_hDC, l, t, r, b, x1, y1, x2, y2);
}
BOOL CDC::Pie(const RECT* rect, POINT start, POINT end) {
  return Pie(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y);
}
BOOL CDC::Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ::Chord(m_hDC, l, t, r, b, x1, y1, x2, y2);
}
BOOL CDC::Chord(const RECT* rect, POINT start, POINT end) {
  return Chord(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y);
}
// A null brush is passed on as a null handle, while the rectangle goes through unchanged.
void CDC::FillRect(const RECT* rect, CBrush* brush) {
  ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr);
}
void CDC::FrameRect(const RECT* rect, CBrush* brush) {
  ::FrameRect(m_hDC, rect, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr);
}
void CDC::InvertRect(const RECT* rect) { ::InvertRect(m_hDC, rect); }
void CDC::DrawFocusRect(const RECT* rect) { ::DrawFocusRect(m_hDC, rect); }
void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
  // Goes straight to the context object and needs no brush to be created or selected. A handle
  // without a context behind it draws nothing.
  if (DeviceContext* dc = DcFromHandle(m_hDC)) dc->FillSolidRect(*rect, color);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  // Negative extents are let through and give a rectangle whose right or bottom edge comes first;
  // Draw3dRect makes use of this.
  RECT rect{x, y, x + cx, y + cy};
  FillSolidRect(&rect, color);
}
void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  // For x = 10, y = 10, cx = 20 and cy = 10, the top line covers x 10 to 28 and the left line y 10
  // to 18. Both stop one pixel short to leave the shared corners to the other colour.
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  // The extent of -1 reaches back inside the box: with the numbers above, from x = 30 to 29 here
  // and from y = 20 to 19 for the bottom line. These two run the full length and so own the
  // top-right and bottom-left corners.
  FillSolidRect(x + cx, y, -1, cy, bottomRight);
  FillSolidRect(x, y + cy, cx, -1, bottomRight);
}
BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
BOOL CDC::FillRgn(CRgn* rgn, CBrush* brush) {
  // A missing region or brush answers FALSE before any handle is read. The other region calls
  // check their wrappers the same way.
  return rgn && brush && ::FillRgn(m_hDC, static_cast<HRGN>(rgn->m_hObject), static_cast<HBRUSH>(brush->m_hObject));
}
BOOL CDC::FrameRgn(CRgn* rgn, CBrush* brush, int w, int h) {
  return rgn && brush &&
         ::FrameRgn(m_hDC, static_cast<HRGN>(rgn->m_hObject), static_cast<HBRUSH>(brush->m_hObject), w, h);
}
BOOL CDC::InvertRgn(CRgn* rgn) { return rgn && ::InvertRgn(m_hDC, static_cast<HRGN>(rgn->m_hObject)); }
BOOL CDC::PaintRgn(CRgn* rgn) { return rgn && ::PaintRgn(m_hDC, static_cast<HRGN>(rgn->m_hObject)); }
COLORREF CDC::SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
COLORREF CDC::SetPixel(POINT point, COLORREF color) { return SetPixel(point.x, point.y, color); }
BOOL CDC::SetPixelV(int x, int y, COLORREF color) { return ::SetPixelV(m_hDC, x, y, color); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::GetPixel(POINT point) const { return GetPixel(point.x, point.y); }

// A path is recorded between BeginPath and EndPath on the output context, and only a finished path
// can be filled, stroked or made into a clip region. Drawing calls made in between add to the path
// because they go to the same context.
BOOL CDC::BeginPath() { return ::BeginPath(m_hDC); }
BOOL CDC::EndPath() { return ::EndPath(m_hDC); }
BOOL CDC::AbortPath() { return ::AbortPath(m_hDC); }
BOOL CDC::CloseFigure() { return ::CloseFigure(m_hDC); }
BOOL CDC::FillPath() { return ::FillPath(m_hDC); }
BOOL CDC::StrokePath() { return ::StrokePath(m_hDC); }
BOOL CDC::StrokeAndFillPath() { return ::StrokeAndFillPath(m_hDC); }
BOOL CDC::FlattenPath() { return ::FlattenPath(m_hDC); }
int CDC::GetPath(POINT* points, BYTE* types, int count) const { return ::GetPath(m_hDC, points, types, count); }
BOOL CDC::SelectClipPath(int mode) { return ::SelectClipPath(m_hDC, mode); }

// A null region passes a null handle, which removes the clip region. The result starts as ERROR,
// so that is the answer when there is no context; otherwise the attribute context's region kind is
// returned.
int CDC::SelectClipRgn(CRgn* rgn) {
  HRGN handle = rgn ? static_cast<HRGN>(rgn->m_hObject) : nullptr;
  int result = ERROR;
  if (m_hDC != m_hAttribDC) result = ::SelectClipRgn(m_hDC, handle);
  if (m_hAttribDC) result = ::SelectClipRgn(m_hAttribDC, handle);
  return result;
}
// Combines the region with the present clip region as mode says, in both contexts, so that they
// keep clipping alike.
int CDC::SelectClipRgn(CRgn* rgn, int mode) {
  HRGN handle = rgn ? static_cast<HRGN>(rgn->m_hObject) : nullptr;
  int result = ERROR;
  if (m_hDC != m_hAttribDC) result = ::ExtSelectClipRgn(m_hDC, handle, mode);
  if (m_hAttribDC) result = ::ExtSelectClipRgn(m_hAttribDC, handle, mode);
  return result;
}
// The rectangle is handed to each context in logical units, so the clip regions match only while
// both use the same mapping.
int CDC::IntersectClipRect(int l, int t, int r, int b) {
  int result = ERROR;
  if (m_hDC != m_hAttribDC) result = ::IntersectClipRect(m_hDC, l, t, r, b);
  if (m_hAttribDC) result = ::IntersectClipRect(m_hAttribDC, l, t, r, b);
  return result;
}
int CDC::IntersectClipRect(const RECT* rect) {
  return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom);
}
int CDC::ExcludeClipRect(int l, int t, int r, int b) {
  int result = ERROR;
  if (m_hDC != m_hAttribDC) result = ::ExcludeClipRect(m_hDC, l, t, r, b);
  if (m_hAttribDC) result = ::ExcludeClipRect(m_hAttribDC, l, t, r, b);
  return result;
}
int CDC::ExcludeClipRect(const RECT* rect) { return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom); }
int CDC::OffsetClipRgn(int dx, int dy) {
  int result = ERROR;
  if (m_hDC != m_hAttribDC) result = ::OffsetClipRgn(m_hDC, dx, dy);
  if (m_hAttribDC) result = ::OffsetClipRgn(m_hAttribDC, dx, dy);
  return result;
}
// Clip questions go to the output context, where the drawing is really cut off.
int CDC::GetClipBox(RECT* rect) const { return ::GetClipBox(m_hDC, rect); }
BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::RectVisible(const RECT* rect) const { return ::RectVisible(m_hDC, rect); }

// Pixels are read from the source's output context, not its attribute context. A null source is
// allowed for raster operations that use only the destination and the brush.
BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
  return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
}
BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
  return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
}

int CDC::StartDoc(const DOCINFOA* info) { return ::StartDocA(m_hDC, info); }
int CDC::StartDoc(LPCSTR name) {
  // The record lives on the stack and borrows the name, so both are sure to exist only during the
  // StartDoc call. Null output and data type leave those choices to the default.
  DOCINFOA info{sizeof(DOCINFOA), name, nullptr, nullptr, 0};
  return StartDoc(&info);
}
// Printing runs in order: StartDoc, then StartPage and EndPage around the drawing of each page,
// then EndDoc, or AbortDoc to give the job up.
int CDC::StartPage() { return ::StartPage(m_hDC); }
int CDC::EndPage() { return ::EndPage(m_hDC); }
int CDC::EndDoc() { return ::EndDoc(m_hDC); }
int CDC::AbortDoc() { return ::AbortDoc(m_hDC); }
int CDC::SetAbortProc(ABORTPROC proc) { return ::SetAbortProc(m_hDC, proc); }
