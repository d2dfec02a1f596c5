/*
 * Wraps GDI handles in C++ objects whose destructor frees them. The Create methods call the
 * matching global API function and pass the result to Attach, so a null handle comes back as
 * FALSE, and the query methods hand m_hObject to the API. FromHandle takes another path: it
 * returns a temporary wrapper from a per-thread map, which refers to a handle it does not own.
 * Such a pointer stays valid until DeleteTempMap clears the map of that thread.
 */
#include "platform/gdi/api/GdiObject.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/gdi/devicecontext/DC.h"

// The temporary wrappers of FromHandle, one per handle, per thread.
class CGdiTemporaries {
 public:
  // The map is created on a thread's first use and destroyed when the thread ends. A wrapper found
  // on one thread is unknown to the others, so its pointer should not be kept beyond the thread
  // that asked for it.
  static std::map<HGDIOBJ, std::unique_ptr<CGdiObject>>& Map() {
    thread_local std::map<HGDIOBJ, std::unique_ptr<CGdiObject>> map;
    return map;
  }
  // Returns the wrapper for a handle, creating it on the first request. Asking again for the same
  // handle gives the same pointer until the map is cleared. Null handles and kinds without a class
  // here give nullptr, and nothing is stored for them.
  static CGdiObject* Wrap(HGDIOBJ handle) {
    if (!handle) return nullptr;
    auto& map = Map();
    auto it = map.find(handle);
    if (it != map.end()) return it->second.get();
    std::unique_ptr<CGdiObject> wrapper;
    // The class must match the kind of handle, because CPen::FromHandle and its siblings downcast
    // the result with an unchecked static_cast. Both pen kinds share CPen.
    switch (::GetObjectType(handle)) {
      case OBJ_PEN:
      case OBJ_EXTPEN: wrapper = std::make_unique<CPen>(); break;
      case OBJ_BRUSH: wrapper = std::make_unique<CBrush>(); break;
      case OBJ_FONT: wrapper = std::make_unique<CFont>(); break;
      case OBJ_BITMAP: wrapper = std::make_unique<CBitmap>(); break;
      case OBJ_REGION: wrapper = std::make_unique<CRgn>(); break;
      case OBJ_PAL: wrapper = std::make_unique<CPalette>(); break;
      default: return nullptr;
    }
    wrapper->m_hObject = handle;
    // Marks the handle as borrowed. Without it, clearing the map would delete objects that other
    // code still uses.
    wrapper->m_temporary = true;
    // The raw pointer is taken before the move, which leaves wrapper empty. The object itself
    // stays at the same heap address while the map grows.
    CGdiObject* result = wrapper.get();
    map[handle] = std::move(wrapper);
    return result;
  }
};

CGdiObject::~CGdiObject() {
  if (!m_temporary) DeleteObject();
}

// Takes over a handle. A null is refused and leaves the current one in place, so a failed Create
// does not lose it. Otherwise the new handle overwrites whatever was held, so an object that
// already owns one needs DeleteObject or Detach first.
BOOL CGdiObject::Attach(HGDIOBJ object) {
  if (!object) return FALSE;
  m_hObject = object;
  return TRUE;
}

// Gives up the handle without deleting it; from here on the caller is responsible for it.
HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ object = m_hObject;
  m_hObject = nullptr;
  return object;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detach empties the member before the API call, so even if the deletion fails the destructor
  // will not try the same handle again.
  return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int size, void* buffer) const { return ::GetObjectA(m_hObject, size, buffer); }
UINT CGdiObject::GetObjectType() const { return ::GetObjectType(m_hObject); }

BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }
BOOL CGdiObject::UnrealizeObject() { return ::UnrealizeObject(m_hObject); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) { return CGdiTemporaries::Wrap(object); }
// Destroys the calling thread's wrappers but not their handles. Pointers obtained earlier from
// FromHandle dangle afterwards.
void CGdiObject::DeleteTempMap() { CGdiTemporaries::Map().clear(); }

// A constructor cannot return the result of CreatePen, so a failure shows only in no handle having
// been attached.
CPen::CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
CPen* CPen::FromHandle(HPEN pen) { return static_cast<CPen*>(CGdiObject::FromHandle(pen)); }
BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
BOOL CPen::CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount, const DWORD* styles) {
  return Attach(::ExtCreatePen(static_cast<DWORD>(style), static_cast<DWORD>(width), brush,
                               static_cast<DWORD>(styleCount), styles));
}
BOOL CPen::CreatePenIndirect(const LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }
int CPen::GetLogPen(LOGPEN* pen) const { return ::GetObjectA(m_hObject, sizeof(LOGPEN), pen); }
int CPen::GetExtLogPen(EXTLOGPEN* pen) const { return ::GetObjectA(m_hObject, sizeof(EXTLOGPEN), pen); }

CBrush::CBrush(COLORREF color) { CreateSolidBrush(color); }
CBrush::CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
CBrush* CBrush::FromHandle(HBRUSH brush) { return static_cast<CBrush*>(CGdiObject::FromHandle(brush)); }
BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
  // The null test short-circuits, so a missing bitmap gives FALSE without reaching the API.
  return bitmap && Attach(::CreatePatternBrush(static_cast<HBITMAP>(bitmap->m_hObject)));
}
BOOL CBrush::CreateDIBPatternBrush(const void* packedDib, UINT usage) {
  return Attach(::CreateDIBPatternBrushPt(packedDib, usage));
}
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }
int CBrush::GetLogBrush(LOGBRUSH* brush) const { return ::GetObjectA(m_hObject, sizeof(LOGBRUSH), brush); }

CFont* CFont::FromHandle(HFONT font) { return static_cast<CFont*>(CGdiObject::FromHandle(font)); }
BOOL CFont::CreateFontIndirect(const LOGFONTA* font) { return Attach(::CreateFontIndirectA(font)); }
BOOL CFont::CreateFontIndirect(const LOGFONTW* font) { return Attach(::CreateFontIndirectW(font)); }
BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCSTR face) {
  return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                              outPrecision, clipPrecision, quality, pitchAndFamily, face));
}
// pointSize is in tenths of a point, so 120 means 12 pt. It travels in lfHeight until
// CreatePointFontIndirect converts it.
BOOL CFont::CreatePointFont(int pointSize, LPCSTR face, CDC* dc) {
  LOGFONTA font{};
  // The structure starts zeroed, and charset 0 is ANSI_CHARSET, so the default has to be set
  // explicitly.
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfHeight = pointSize;
  // Stops one short of LF_FACESIZE, so the zeroed last element always terminates the name. Longer
  // names are cut, and a null face leaves the name empty.
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) font.lfFaceName[i] = face[i];
  return CreatePointFontIndirect(&font, dc);
}
BOOL CFont::CreatePointFontIndirect(const LOGFONTA* font, CDC* dc) {
  if (!font) return FALSE;
  // lfHeight holds tenths of a point: pixels at the context's resolution,
  // then logical units (a size, so origins do not matter).
  HDC hdc = dc ? dc->m_hAttribDC : nullptr;
  // Without a context the height is worked out for 96 dpi and stays in pixels.
  const int dpi = hdc ? ::GetDeviceCaps(hdc, LOGPIXELSY) : 96;
  // 720 is 72 points per inch times ten. A height of 120 at 96 dpi gives 120 * 96 / 720 = 16
  // pixels, and so an lfHeight of -16 when no further conversion applies.
  POINT points[2] = {{0, 0}, {0, static_cast<LONG>(std::lround(font->lfHeight * dpi / 720.0))}};
  // Both ends of the height are converted so that the subtraction cancels the origin. In a mapping
  // mode with y pointing up the difference changes sign, which the abs below absorbs.
  if (hdc) ::DPtoLP(hdc, points, 2);
  LOGFONTA scaled = *font;
  // A negative height asks for the em height, as a point size means.
  scaled.lfHeight = -std::abs(points[1].y - points[0].y);
  return CreateFontIndirect(&scaled);
}
int CFont::GetLogFont(LOGFONTA* font) const { return ::GetObjectA(m_hObject, sizeof(LOGFONTA), font); }
int CFont::GetLogFont(LOGFONTW* font) const { return ::GetObjectW(m_hObject, sizeof(LOGFONTW), font); }

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(bitmap)); }
BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPixel, const void* bits) {
  return Attach(::CreateBitmap(width, height, planes, bitsPixel, bits));
}
BOOL CBitmap::CreateBitmapIndirect(const BITMAP* bitmap) {
  // bmWidthBytes is not passed on, so bmBits must already have the row layout that CreateBitmap
  // expects.
  return bitmap && CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel,
                                bitmap->bmBits);
}
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  // GDI gives the bitmap the format of the context's own surface. A fresh memory context holds a
  // monochrome bitmap, so pass the context of the real target to get colour.
  return dc && Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}
int CBitmap::GetBitmap(BITMAP* bitmap) const { return ::GetObjectA(m_hObject, sizeof(BITMAP), bitmap); }
DWORD CBitmap::GetBitmapBits(DWORD size, void* bits) const {
  return static_cast<DWORD>(::GetBitmapBits(static_cast<HBITMAP>(m_hObject), static_cast<LONG>(size), bits));
}
DWORD CBitmap::SetBitmapBits(DWORD size, const void* bits) {
  return static_cast<DWORD>(::SetBitmapBits(static_cast<HBITMAP>(m_hObject), size, bits));
}

CRgn* CRgn::FromHandle(HRGN rgn) { return static_cast<CRgn*>(CGdiObject::FromHandle(rgn)); }
BOOL CRgn::CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
BOOL CRgn::CreateRectRgnIndirect(const RECT* rect) { return Attach(::CreateRectRgnIndirect(rect)); }
BOOL CRgn::CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
BOOL CRgn::CreateEllipticRgnIndirect(const RECT* rect) { return Attach(::CreateEllipticRgnIndirect(rect)); }
BOOL CRgn::CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
}
BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  return Attach(::CreatePolygonRgn(points, count, fillMode));
}
BOOL CRgn::CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode) {
  return Attach(::CreatePolyPolygonRgn(points, counts, polygons, fillMode));
}
// Needs a path already closed with EndPath on dc. The wrapper then owns the new region.
BOOL CRgn::CreateFromPath(CDC* dc) { return dc && Attach(::PathToRegion(dc->m_hDC)); }
// The result is written into the region this object already holds, so one must be created first;
// an empty rectangle will do. A null operand is passed on as a null handle, which CopyRgn relies
// on because RGN_COPY reads only the first source.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  return ::CombineRgn(static_cast<HRGN>(m_hObject), a ? static_cast<HRGN>(a->m_hObject) : nullptr,
                      b ? static_cast<HRGN>(b->m_hObject) : nullptr, mode);
}
int CRgn::CopyRgn(const CRgn* source) { return CombineRgn(source, nullptr, RGN_COPY); }
BOOL CRgn::EqualRgn(const CRgn* other) const {
  return other && ::EqualRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(other->m_hObject));
}
int CRgn::OffsetRgn(int dx, int dy) { return ::OffsetRgn(static_cast<HRGN>(m_hObject), dx, dy); }
int CRgn::OffsetRgn(POINT offset) { return OffsetRgn(offset.x, offset.y); }
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
BOOL CRgn::PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
BOOL CRgn::RectInRegion(const RECT* rect) const { return ::RectInRegion(static_cast<HRGN>(m_hObject), rect); }
int CRgn::GetRgnBox(RECT* rect) const { return ::GetRgnBox(static_cast<HRGN>(m_hObject), rect); }
// Reshapes the existing region and keeps its handle, whereas CreateRectRgn attaches a new one.
void CRgn::SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(static_cast<HRGN>(m_hObject), l, t, r, b); }
void CRgn::SetRectRgn(const RECT* rect) {
  if (rect) SetRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

CPalette* CPalette::FromHandle(HPALETTE palette) {
  return static_cast<CPalette*>(CGdiObject::FromHandle(palette));
}
BOOL CPalette::CreatePalette(const LOGPALETTE* palette) { return Attach(::CreatePalette(palette)); }
int CPalette::GetEntryCount() const {
  // For a palette GetObject writes a WORD holding the number of entries. Starting from 0 makes the
  // answer 0 when nothing is written.
  WORD count = 0;
  ::GetObjectA(m_hObject, sizeof count, &count);
  return count;
}
UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const {
  return ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), start, count, entries);
}
