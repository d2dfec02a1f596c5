// The HDC calls: each finds the context behind the handle and forwards.
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"
#include "platform/gdi/devicecontext/DeviceContext.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/api/GdiObjectTable.h"
#include "platform/gdi/devices/RasterDevice.h"

namespace {

// Runs f on the context behind hdc and passes its result through, or returns failure when the
// handle resolves to nothing. R is deduced from the failure argument alone and f's result is
// converted to it, so that argument's type fixes the return type. A bare nullptr would deduce
// std::nullptr_t, which is why callers that return handles cast it. f receives a reference, so the
// lambdas need no null check on the context.
template <class R, class F>
R WithDc(HDC hdc, R failure, F&& f) {
  DeviceContext* dc = DcFromHandle(hdc);
  if (!dc) {
    // The last error is set here only for a failed lookup. A failure value that comes back from f
    // leaves the last error as f left it, so the two cases can be told apart.
    SetLastError(ERROR_INVALID_HANDLE);
    return failure;
  }
  return f(*dc);
}

}  // namespace

// Builds a memory context that takes its capabilities from hdc, or from a default 1024 x 768
// display when hdc is null. The device is moved into the context and the context into the object
// table, so the table owns both and the caller holds only a handle, to be released with DeleteDC.
HDC CreateCompatibleDC(HDC hdc) {
  DeviceCaps caps = DeviceCaps::Display(1024, 768);
  if (hdc) {
    DeviceContext* reference = DcFromHandle(hdc);
    // A non-null handle that resolves to nothing fails here instead of falling back to the display
    // defaults. This path does not go through WithDc, so no last error is set by it.
    if (!reference) return nullptr;
    // The capabilities are copied out of the reference device, so the new context does not depend
    // on the reference staying alive.
    caps = reference->Device().Caps();
  }
  // The memory context's surface is the bitmap selected into it; it starts
  // with the stock 1 x 1 monochrome bitmap.
  auto device = std::make_unique<RasterDevice>(static_cast<BitmapObject*>(nullptr), caps);
  auto dc = std::make_unique<DeviceContext>(std::move(device), true);
  return static_cast<HDC>(GdiObjectTable::Instance().Add(std::move(dc)));
}

BOOL DeleteDC(HDC hdc) {
  // The lookup comes first so that Destroy runs only on a handle that resolves to a context.
  // Otherwise the table is left untouched and FALSE is returned.
  if (!DcFromHandle(hdc)) return FALSE;
  GdiObjectTable::Instance().Destroy(hdc);
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  // The same nullptr stands for an unknown context and for whatever Select reports as null. On
  // success callers normally keep the returned handle, in GDI the previously selected object, to
  // select it back later.
  return WithDc(hdc, static_cast<HGDIOBJ>(nullptr), [&](DeviceContext& dc) { return dc.Select(object); });
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  return WithDc(hdc, static_cast<HGDIOBJ>(nullptr), [&](DeviceContext& dc) { return dc.CurrentObject(type); });
}

// The unnamed last parameter, the force-background flag of the Win32 signature, is ignored: the
// palette is selected the same way for TRUE and FALSE.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
  return WithDc(hdc, static_cast<HPALETTE>(nullptr), [&](DeviceContext& dc) { return dc.SelectPalette(palette); });
}

// True-colour surfaces have no hardware palette to realise.
UINT RealizePalette(HDC hdc) {
  // A valid context reports 0 entries remapped, which is a success, so a bad handle needs the
  // distinct value GDI_ERROR.
  return WithDc(hdc, static_cast<UINT>(GDI_ERROR), [](DeviceContext&) { return 0u; });
}

// In GDI a successful save returns a positive level that RestoreDC accepts, which leaves 0 free to
// mean failure.
int SaveDC(HDC hdc) {
  return WithDc(hdc, 0, [](DeviceContext& dc) { return dc.SaveDC(); });
}
// The level is passed on unchanged. By GDI's convention a positive value names a level returned by
// SaveDC, and a negative one counts back from the current state, -1 being the latest save.
BOOL RestoreDC(HDC hdc, int level) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.RestoreDC(level); });
}
int GetDeviceCaps(HDC hdc, int index) {
  return WithDc(hdc, 0, [&](DeviceContext& dc) { return dc.GetDeviceCaps(index); });
}

// A COLORREF colour uses the low 24 bits, so CLR_INVALID (0xFFFFFFFF) cannot be confused with an
// RGB value. Black is 0, which rules out 0 as the failure value for the colour calls.
COLORREF SetTextColor(HDC hdc, COLORREF c) {
  return WithDc(hdc, CLR_INVALID, [&](DeviceContext& dc) { return dc.SetTextColor(c); });
}
COLORREF GetTextColor(HDC hdc) {
  // Getters like this one read the field straight from State(), while setters go through a method
  // of the context.
  return WithDc(hdc, CLR_INVALID, [](DeviceContext& dc) { return dc.State().textColor; });
}
COLORREF SetBkColor(HDC hdc, COLORREF c) {
  return WithDc(hdc, CLR_INVALID, [&](DeviceContext& dc) { return dc.SetBkColor(c); });
}
COLORREF GetBkColor(HDC hdc) {
  return WithDc(hdc, CLR_INVALID, [](DeviceContext& dc) { return dc.State().bkColor; });
}
// The mode calls can fail with 0 because GDI numbers these modes from 1: TRANSPARENT, R2_BLACK,
// ALTERNATE, BLACKONWHITE and MM_TEXT are all 1.
int SetBkMode(HDC hdc, int mode) {
  return WithDc(hdc, 0, [&](DeviceContext& dc) { return dc.SetBkMode(mode); });
}
int GetBkMode(HDC hdc) {
  return WithDc(hdc, 0, [](DeviceContext& dc) { return dc.State().bkMode; });
}
int SetROP2(HDC hdc, int rop2) {
  return WithDc(hdc, 0, [&](DeviceContext& dc) { return dc.SetROP2(rop2); });
}
int GetROP2(HDC hdc) {
  return WithDc(hdc, 0, [](DeviceContext& dc) { return dc.State().rop2; });
}
int SetPolyFillMode(HDC hdc, int mode) {
  return WithDc(hdc, 0, [&](DeviceContext& dc) { return dc.SetPolyFillMode(mode); });
}
int GetPolyFillMode(HDC hdc) {
  return WithDc(hdc, 0, [](DeviceContext& dc) { return dc.State().polyFillMode; });
}
int SetStretchBltMode(HDC hdc, int mode) {
  return WithDc(hdc, 0, [&](DeviceContext& dc) { return dc.SetStretchBltMode(mode); });
}
int SetICMMode(HDC hdc, int mode) {
  return WithDc(hdc, 0, [&](DeviceContext& dc) { return dc.SetICMMode(mode); });
}
int GetStretchBltMode(HDC hdc) {
  return WithDc(hdc, 0, [](DeviceContext& dc) { return dc.State().stretchMode; });
}
// Moves the brush origin and hands back the old one. previous is optional: it is written only when
// non-null, after the change, and stays untouched if the handle is bad. The other origin and
// extent setters follow the same pattern.
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* previous) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    POINT old = dc.SetBrushOrg(POINT{x, y});
    if (previous) *previous = old;
    return TRUE;
  });
}
BOOL GetBrushOrgEx(HDC hdc, POINT* org) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    // A null org is not an error: nothing is written and the call still returns TRUE. The other
    // getters that fill a POINT or SIZE behave the same way.
    if (org) *org = dc.State().brushOrg;
    return TRUE;
  });
}
// Alignment 0 is a real setting (TA_LEFT, TA_TOP and TA_NOUPDATECP are all 0), so failure has to
// be GDI_ERROR and not 0.
UINT SetTextAlign(HDC hdc, UINT align) {
  return WithDc(hdc, static_cast<UINT>(GDI_ERROR), [&](DeviceContext& dc) { return dc.SetTextAlign(align); });
}
UINT GetTextAlign(HDC hdc) {
  return WithDc(hdc, static_cast<UINT>(GDI_ERROR), [](DeviceContext& dc) { return dc.State().textAlign; });
}
int SetTextCharacterExtra(HDC hdc, int extra) {
  // Zero and small negative spacings are ordinary results, so the failure value is the lowest int,
  // 0x80000000. The literal is unsigned, and the cast makes R int to match the lambda's result.
  return WithDc(hdc, static_cast<int>(0x80000000), [&](DeviceContext& dc) { return dc.SetTextCharacterExtra(extra); });
}
int GetTextCharacterExtra(HDC hdc) {
  return WithDc(hdc, static_cast<int>(0x80000000), [](DeviceContext& dc) { return dc.State().charExtra; });
}
int SetArcDirection(HDC hdc, int direction) {
  return WithDc(hdc, 0, [&](DeviceContext& dc) { return dc.SetArcDirection(direction); });
}
int GetArcDirection(HDC hdc) {
  return WithDc(hdc, 0, [](DeviceContext& dc) { return dc.State().arcDirection; });
}
BOOL SetMiterLimit(HDC hdc, FLOAT limit, FLOAT* previous) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    // A miter limit is the ratio of miter length to line width, which cannot go below 1. A limit
    // of 0.5 returns FALSE before the state is touched, so previous is not written either; exactly
    // 1.0 is accepted.
    if (limit < 1.0f) return FALSE;
    float old = dc.SetMiterLimit(limit);
    if (previous) *previous = old;
    return TRUE;
  });
}
COLORREF SetDCPenColor(HDC hdc, COLORREF c) {
  return WithDc(hdc, CLR_INVALID, [&](DeviceContext& dc) { return dc.SetDCPenColor(c); });
}
COLORREF SetDCBrushColor(HDC hdc, COLORREF c) {
  return WithDc(hdc, CLR_INVALID, [&](DeviceContext& dc) { return dc.SetDCBrushColor(c); });
}
BOOL GetCurrentPositionEx(HDC hdc, POINT* point) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    if (point) *point = dc.State().currentPos;
    return TRUE;
  });
}

int SetMapMode(HDC hdc, int mode) {
  return WithDc(hdc, 0, [&](DeviceContext& dc) { return dc.SetMapMode(mode); });
}
int GetMapMode(HDC hdc) {
  return WithDc(hdc, 0, [](DeviceContext& dc) { return dc.State().mapMode; });
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* previous) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    POINT old = dc.SetWindowOrg(x, y);
    if (previous) *previous = old;
    return TRUE;
  });
}
BOOL GetWindowOrgEx(HDC hdc, POINT* org) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    if (org) *org = dc.State().windowOrg;
    return TRUE;
  });
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    POINT old = dc.SetViewportOrg(x, y);
    if (previous) *previous = old;
    return TRUE;
  });
}
BOOL GetViewportOrgEx(HDC hdc, POINT* org) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    if (org) *org = dc.State().viewportOrg;
    return TRUE;
  });
}
BOOL SetWindowExtEx(HDC hdc, int cx, int cy, SIZE* previous) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    // The extents are the two sides of the mapping ratio, and a zero would end up as a divisor:
    // the window extent when going from logical to device units, the viewport extent when going
    // back. Negative extents pass, since they flip an axis. A refused call changes nothing and
    // leaves previous unwritten.
    if (cx == 0 || cy == 0) return FALSE;
    SIZE old = dc.SetWindowExt(cx, cy);
    if (previous) *previous = old;
    return TRUE;
  });
}
BOOL GetWindowExtEx(HDC hdc, SIZE* ext) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    if (ext) *ext = dc.State().windowExt;
    return TRUE;
  });
}
BOOL SetViewportExtEx(HDC hdc, int cx, int cy, SIZE* previous) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    // Same rule as for the window extent; here the zero would be the divisor when DPtoLP converts
    // back to logical units.
    if (cx == 0 || cy == 0) return FALSE;
    SIZE old = dc.SetViewportExt(cx, cy);
    if (previous) *previous = old;
    return TRUE;
  });
}
BOOL GetViewportExtEx(HDC hdc, SIZE* ext) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    if (ext) *ext = dc.State().viewportExt;
    return TRUE;
  });
}
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* previous) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    // The deltas are added by the context itself, and the origin it returns is the one from before
    // the move.
    POINT old = dc.OffsetWindowOrg(dx, dy);
    if (previous) *previous = old;
    return TRUE;
  });
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* previous) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    POINT old = dc.OffsetViewportOrg(dx, dy);
    if (previous) *previous = old;
    return TRUE;
  });
}
BOOL ScaleViewportExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, SIZE* previous) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    // Both denominators are checked before the context divides by them, so a call with one bad
    // axis does not scale the other one.
    if (xDenom == 0 || yDenom == 0) return FALSE;
    SIZE old = dc.ScaleViewportExt(xNum, xDenom, yNum, yDenom);
    if (previous) *previous = old;
    return TRUE;
  });
}
BOOL ScaleWindowExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, SIZE* previous) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    if (xDenom == 0 || yDenom == 0) return FALSE;
    SIZE old = dc.ScaleWindowExt(xNum, xDenom, yNum, yDenom);
    if (previous) *previous = old;
    return TRUE;
  });
}
// Converts the points in place, so the caller's logical coordinates are overwritten.
BOOL LPtoDP(HDC hdc, POINT* points, int count) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    // A null array is refused only when there is something to convert: null with count 0 returns
    // TRUE, null with count 2 returns FALSE. A negative count skips the loop and also returns
    // TRUE.
    if (!points && count > 0) return FALSE;
    for (int i = 0; i < count; ++i) points[i] = dc.LogicalToDevice(points[i]);
    return TRUE;
  });
}
// The inverse of LPtoDP, with the same in-place and null rules. CFont::CreatePointFontIndirect
// uses it to turn a pixel height into logical units.
BOOL DPtoLP(HDC hdc, POINT* points, int count) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    if (!points && count > 0) return FALSE;
    for (int i = 0; i < count; ++i) points[i] = dc.DeviceToLogical(points[i]);
    return TRUE;
  });
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
  // Unlike the origin setters, previous goes to the context as a pointer, so writing the old
  // position is left to MoveTo.
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.MoveTo(x, y, previous); });
}
BOOL LineTo(HDC hdc, int x, int y) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.LineTo(x, y); });
}
BOOL Polyline(HDC hdc, const POINT* points, int count) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.Polyline(points, count); });
}
BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count) {
  // The Win32 signature counts in DWORD and the context in int, so the count is narrowed here, as
  // it is in the other DWORD-counted calls below.
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.PolylineTo(points, static_cast<int>(count)); });
}
BOOL PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD polylines) {
  return WithDc(hdc, FALSE,
                [&](DeviceContext& dc) { return dc.PolyPolyline(points, counts, static_cast<int>(polylines)); });
}
BOOL PolyBezier(HDC hdc, const POINT* points, DWORD count) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.PolyBezier(points, static_cast<int>(count)); });
}
BOOL PolyBezierTo(HDC hdc, const POINT* points, DWORD count) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.PolyBezierTo(points, static_cast<int>(count)); });
}
// The first four values bound the ellipse, and the last two pairs are points whose directions from
// its centre mark where the arc starts and ends. ArcTo, Pie and Chord take the same arguments.
BOOL Arc(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.Arc(l, t, r, b, x1, y1, x2, y2); });
}
BOOL ArcTo(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.ArcTo(l, t, r, b, x1, y1, x2, y2); });
}
BOOL Polygon(HDC hdc, const POINT* points, int count) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.Polygon(points, count); });
}
BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.PolyPolygon(points, counts, polygons); });
}
BOOL Rectangle(HDC hdc, int l, int t, int r, int b) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.Rectangle(l, t, r, b); });
}
BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int w, int h) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.RoundRect(l, t, r, b, w, h); });
}
BOOL Ellipse(HDC hdc, int l, int t, int r, int b) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.Ellipse(l, t, r, b); });
}
BOOL Pie(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.Pie(l, t, r, b, x1, y1, x2, y2); });
}
BOOL Chord(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.Chord(l, t, r, b, x1, y1, x2, y2); });
}
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  // The context takes the rectangle by dereference, so a null must be caught first. The test also
  // precedes the handle lookup, so a null rectangle returns 0 without setting the last error, even
  // when hdc is bad too. The other rectangle calls use the same order.
  if (!rect) return 0;
  return WithDc(hdc, 0, [&](DeviceContext& dc) { return dc.FillRect(*rect, brush); });
}
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!rect) return 0;
  return WithDc(hdc, 0, [&](DeviceContext& dc) { return dc.FrameRect(*rect, brush); });
}
BOOL InvertRect(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.InvertRect(*rect); });
}
BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.DrawFocusRect(*rect); });
}
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.PatBlt(x, y, w, h, rop); });
}
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.FillRgn(rgn, brush); });
}
BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int w, int h) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.FrameRgn(rgn, brush, w, h); });
}
BOOL InvertRgn(HDC hdc, HRGN rgn) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.InvertRgn(rgn); });
}
BOOL PaintRgn(HDC hdc, HRGN rgn) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.PaintRgn(rgn); });
}
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  return WithDc(hdc, CLR_INVALID, [&](DeviceContext& dc) { return dc.SetPixel(x, y, color); });
}
// Reduces SetPixel to success or failure by comparing with CLR_INVALID. Testing for non-zero would
// be wrong, because setting a black pixel can return 0.
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }
COLORREF GetPixel(HDC hdc, int x, int y) {
  return WithDc(hdc, CLR_INVALID, [&](DeviceContext& dc) { return dc.GetPixel(x, y); });
}

// GDI expects BeginPath, then the drawing calls, then EndPath. Filling, stroking, clipping to the
// path or converting it works on a finished path, so those calls come after EndPath.
BOOL BeginPath(HDC hdc) {
  return WithDc(hdc, FALSE, [](DeviceContext& dc) { return dc.BeginPath(); });
}
BOOL EndPath(HDC hdc) {
  return WithDc(hdc, FALSE, [](DeviceContext& dc) { return dc.EndPath(); });
}
BOOL AbortPath(HDC hdc) {
  return WithDc(hdc, FALSE, [](DeviceContext& dc) { return dc.AbortPath(); });
}
BOOL CloseFigure(HDC hdc) {
  return WithDc(hdc, FALSE, [](DeviceContext& dc) { return dc.CloseFigure(); });
}
BOOL FillPath(HDC hdc) {
  return WithDc(hdc, FALSE, [](DeviceContext& dc) { return dc.FillPath(); });
}
BOOL StrokePath(HDC hdc) {
  return WithDc(hdc, FALSE, [](DeviceContext& dc) { return dc.StrokePath(); });
}
BOOL StrokeAndFillPath(HDC hdc) {
  return WithDc(hdc, FALSE, [](DeviceContext& dc) { return dc.StrokeAndFillPath(); });
}
BOOL FlattenPath(HDC hdc) {
  return WithDc(hdc, FALSE, [](DeviceContext& dc) { return dc.FlattenPath(); });
}
int GetPath(HDC hdc, POINT* points, BYTE* types, int size) {
  // An empty path has 0 points, so failure is -1. GDI also lets a caller pass size 0 to learn the
  // point count before allocating the arrays.
  return WithDc(hdc, -1, [&](DeviceContext& dc) { return dc.GetPath(points, types, size); });
}
BOOL SelectClipPath(HDC hdc, int mode) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.SelectClipPath(mode); });
}
// The returned region is a new object that belongs to the caller; CRgn::CreateFromPath attaches it
// to a wrapper that deletes it later.
HRGN PathToRegion(HDC hdc) {
  return WithDc(hdc, static_cast<HRGN>(nullptr), [](DeviceContext& dc) { return dc.PathToRegion(); });
}

int SelectClipRgn(HDC hdc, HRGN rgn) {
  // The clip calls return a region kind, where NULLREGION, SIMPLEREGION and COMPLEXREGION are 1 to
  // 3 and ERROR is 0. An empty clip is therefore a success, not a failure.
  return WithDc(hdc, static_cast<int>(ERROR), [&](DeviceContext& dc) { return dc.SelectClipRgn(rgn); });
}
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
  return WithDc(hdc, static_cast<int>(ERROR), [&](DeviceContext& dc) { return dc.ExtSelectClipRgn(rgn, mode); });
}
int IntersectClipRect(HDC hdc, int l, int t, int r, int b) {
  return WithDc(hdc, static_cast<int>(ERROR), [&](DeviceContext& dc) { return dc.IntersectClipRect(l, t, r, b); });
}
int ExcludeClipRect(HDC hdc, int l, int t, int r, int b) {
  return WithDc(hdc, static_cast<int>(ERROR), [&](DeviceContext& dc) { return dc.ExcludeClipRect(l, t, r, b); });
}
int OffsetClipRgn(HDC hdc, int dx, int dy) {
  return WithDc(hdc, static_cast<int>(ERROR), [&](DeviceContext& dc) { return dc.OffsetClipRgn(dx, dy); });
}
int GetClipBox(HDC hdc, RECT* rect) {
  return WithDc(hdc, static_cast<int>(ERROR), [&](DeviceContext& dc) { return dc.GetClipBox(rect); });
}
int GetClipRgn(HDC hdc, HRGN rgn) {
  // GetClipRgn answers 1 when there is a clip region and 0 when there is none, so a bad handle
  // needs -1.
  return WithDc(hdc, -1, [&](DeviceContext& dc) { return dc.GetClipRgn(rgn); });
}
BOOL PtVisible(HDC hdc, int x, int y) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.PtVisible(x, y); });
}
BOOL RectVisible(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.RectVisible(*rect); });
}

BOOL BitBlt(HDC hdc, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  // The source handle is looked up only once the destination is found. A source that does not
  // resolve reaches the context as a null pointer instead of failing here, since raster operations
  // such as PATCOPY need no source.
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.BitBlt(x, y, w, h, DcFromHandle(src), sx, sy, rop); });
}
BOOL StretchBlt(HDC hdc, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    return dc.StretchBlt(x, y, w, h, DcFromHandle(src), sx, sy, sw, sh, rop);
  });
}
int StretchDIBits(HDC hdc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop) {
  // GDI_ERROR has all 32 bits set, so callers see it as -1 in the int result. SetDIBitsToDevice
  // below reports a bad handle with 0 instead.
  return WithDc(hdc, GDI_ERROR, [&](DeviceContext& dc) {
    return dc.StretchDIBits(x, y, w, h, sx, sy, sw, sh, bits, info, usage, rop);
  });
}
int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD w, DWORD h, int sx, int sy, UINT startScan, UINT scans,
                      const void* bits, const BITMAPINFO* info, UINT usage) {
  return WithDc(hdc, 0, [&](DeviceContext& dc) {
    return dc.SetDIBitsToDevice(x, y, w, h, sx, sy, startScan, scans, bits, info, usage);
  });
}

// Passes the document name on as the bytes it was given, without conversion. A null info or a null
// name becomes an empty string, so the context is not handed a null pointer.
int StartDocA(HDC hdc, const DOCINFOA* info) {
  return WithDc(hdc, SP_ERROR, [&](DeviceContext& dc) {
    return dc.StartDoc(info && info->lpszDocName ? info->lpszDocName : "");
  });
}
int StartDocW(HDC hdc, const DOCINFOW* info) {
  return WithDc(hdc, SP_ERROR, [&](DeviceContext& dc) {
    // The context takes narrow text, so the UTF-16 name is converted to UTF-8. The fallback is
    // spelled std::string() so that both arms of the conditional have the same type.
    return dc.StartDoc(info && info->lpszDocName ? Utf16ToUtf8(WStringView(info->lpszDocName)) : std::string());
  });
}
// A print job runs StartDoc, then StartPage and EndPage around the drawing of one page at a time,
// then EndDoc, or AbortDoc to drop it.
int StartPage(HDC hdc) {
  return WithDc(hdc, SP_ERROR, [](DeviceContext& dc) { return dc.StartPage(); });
}
int EndPage(HDC hdc) {
  return WithDc(hdc, SP_ERROR, [](DeviceContext& dc) { return dc.EndPage(); });
}
int EndDoc(HDC hdc) {
  return WithDc(hdc, SP_ERROR, [](DeviceContext& dc) { return dc.EndDoc(); });
}
int AbortDoc(HDC hdc) {
  return WithDc(hdc, SP_ERROR, [](DeviceContext& dc) { return dc.AbortDoc(); });
}
int SetAbortProc(HDC hdc, ABORTPROC proc) {
  return WithDc(hdc, SP_ERROR, [&](DeviceContext& dc) {
    // Adapts the Win32 callback to a bool function. proc and hdc are captured by value because the
    // function object is kept beyond this call; capturing them by reference would leave it
    // dangling. The callback gets error code 0, and a non-zero answer becomes true, meaning carry
    // on. A null proc is stored as an empty std::function.
    dc.SetAbortProc(proc ? std::function<bool()>([proc, hdc] { return proc(hdc, 0) != FALSE; }) : nullptr);
    return 1;
  });
}
