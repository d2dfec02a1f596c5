/*
 * Wraps a context handle so that drawing, state and document calls become members of one object. A
 * context is first attached or created, then objects, attributes and mapping are set, and later
 * drawing uses whatever is in effect at that moment. Many setters return the former value so that
 * a caller can put it back; SaveDC and RestoreDC do this for the state as a whole. The virtual
 * members are the ones a derived class can replace for callers that hold a CDC pointer.
 */
#pragma once
// CDC, the framework's device-context wrapper. It holds an output context
// (m_hDC, where drawing goes) and an attribute context (m_hAttribDC, which
// answers queries and conversions); setters apply to both. Usually the two
// are the same handle. Contexts made elsewhere (window, client and paint
// contexts, printer contexts) are wrapped with Attach or FromHandle.

#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/api/GdiObject.h"

// Declared only, since the text members take these by pointer; code that reads their fields needs
// the full definitions.
struct TEXTMETRICA;
struct ABC;
struct GLYPHMETRICS;
struct MAT2;

class CDC {
 public:
  CDC() = default;
  // Deletes the context when it still holds one (Detach first to keep it).
  virtual ~CDC();
  // A copy would hold the same handle, and both destructors would delete it.
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
  BOOL m_bPrinting = FALSE;

  // Gives the output handle alone. A GDI setter called with it leaves a separate attribute context
  // unchanged, so queries and measurements could then disagree with what is drawn.
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  BOOL Attach(HDC hdc);
  HDC Detach();
  virtual void SetAttribDC(HDC hdc);
  virtual void SetOutputDC(HDC hdc);
  virtual void ReleaseAttribDC();
  virtual void ReleaseOutputDC();
  BOOL DeleteDC();
  BOOL CreateCompatibleDC(CDC* dc);
  // A temporary wrapper of a context made elsewhere; freed by DeleteTempMap.
  static CDC* FromHandle(HDC hdc);
  // Don't keep a pointer from FromHandle past this call; keep the HDC and ask for a wrapper again.
  static void DeleteTempMap();

  BOOL IsPrinting() const { return m_bPrinting; }
  int GetDeviceCaps(int index) const;
  virtual int SaveDC();
  // Takes the number SaveDC returned, or a negative count back from now: -1 undoes the latest
  // save. Restoring an outer level also discards the saves made after it.
  virtual BOOL RestoreDC(int level);

  // Objects.
  CPen* SelectObject(CPen* pen);
  // The pointer's static type picks the overload, so a bare nullptr is ambiguous. Keep the former
  // object and select it back before the new one is destroyed.
  CBrush* SelectObject(CBrush* brush);
  // The one virtual overload. A class overriding it hides the other SelectObject overloads unless
  // it adds a using-declaration.
  virtual CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  // Answers an int instead of the former region, so there is nothing to select back.
  int SelectObject(CRgn* rgn);
  CGdiObject* SelectObject(CGdiObject* object);
  HGDIOBJ SelectObject(HGDIOBJ object);
  virtual CGdiObject* SelectStockObject(int index);
  CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
  UINT RealizePalette();
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;
  CPalette* GetCurrentPalette() const;

  // Attributes.
  virtual COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  virtual COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  int SetBkMode(int mode);
  int GetBkMode() const;
  int SetROP2(int rop2);
  int GetROP2() const;
  int SetPolyFillMode(int mode);
  int GetPolyFillMode() const;
  int SetStretchBltMode(int mode);
  int GetStretchBltMode() const;
  POINT SetBrushOrg(int x, int y);
  POINT SetBrushOrg(POINT point);
  POINT GetBrushOrg() const;
  UINT SetTextAlign(UINT align);
  UINT GetTextAlign() const;
  int SetTextCharacterExtra(int extra);
  int GetTextCharacterExtra() const;
  int SetArcDirection(int direction);
  int GetArcDirection() const;
  POINT GetCurrentPosition() const;

  // Mapping.
  virtual int SetMapMode(int mode);
  int GetMapMode() const;
  virtual POINT SetViewportOrg(int x, int y);
  POINT SetViewportOrg(POINT point);
  virtual POINT OffsetViewportOrg(int dx, int dy);
  POINT GetViewportOrg() const;
  // Extents can be changed only in MM_ISOTROPIC and MM_ANISOTROPIC, so set the map mode first. In
  // MM_ISOTROPIC set the window extent before this one, because the viewport extent is what gets
  // adjusted to keep both axes in equal units.
  virtual SIZE SetViewportExt(int cx, int cy);
  SIZE SetViewportExt(SIZE size);
  // Each extent is multiplied by its numerator, then divided by its denominator, which must not be
  // zero: 300 with 2 and 3 becomes 200.
  virtual SIZE ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
  SIZE GetViewportExt() const;
  POINT SetWindowOrg(int x, int y);
  POINT SetWindowOrg(POINT point);
  POINT OffsetWindowOrg(int dx, int dy);
  POINT GetWindowOrg() const;
  virtual SIZE SetWindowExt(int cx, int cy);
  SIZE SetWindowExt(SIZE size);
  virtual SIZE ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
  SIZE GetWindowExt() const;
  // Subtracts the window origin, scales by viewport extent over window extent, then adds the
  // viewport origin. With origins 100 and 10 and extents 1000 and 500, x = 300 gives 200 * 500 /
  // 1000 + 10 = 110.
  void LPtoDP(POINT* points, int count = 1) const;
  void LPtoDP(RECT* rect) const;
  // Sizes scale by the extents alone (no origins), rounded as MulDiv does.
  void LPtoDP(SIZE* size) const;
  void DPtoLP(POINT* points, int count = 1) const;
  void DPtoLP(RECT* rect) const;
  // Rounding makes a round trip inexact: with window extent 1000 and viewport extent 96, a width
  // of 6 becomes 1 pixel (0.576), which comes back as 10 (10.4).
  void DPtoLP(SIZE* size) const;

  // Lines and figures.
  POINT MoveTo(int x, int y);
  POINT MoveTo(POINT point);
  // Starts at the current position and moves it to the end point, whose own pixel is not drawn.
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT point);
  BOOL Polyline(const POINT* points, int count);
  BOOL PolylineTo(const POINT* points, int count);
  // counts has one entry per polyline, and points holds their sum: counts {3, 4} with polylines =
  // 2 reads 7 points.
  BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylines);
  // Needs a start point plus three per curve, so 7 points for two curves; PolyBezierTo starts at
  // the current position and needs 6.
  BOOL PolyBezier(const POINT* points, int count);
  BOOL PolyBezierTo(const POINT* points, int count);
  BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
  BOOL Arc(const RECT* rect, POINT start, POINT end);
  BOOL ArcTo(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
  BOOL Polygon(const POINT* points, int count);
  BOOL PolyPolygon(const POINT* points, const INT* counts, int polygons);
  BOOL Rectangle(int l, int t, int r, int b);
  BOOL Rectangle(const RECT* rect);
  BOOL RoundRect(int l, int t, int r, int b, int w, int h);
  BOOL RoundRect(const RECT* rect, POINT corner);
  BOOL Ellipse(int l, int t, int r, int b);
  BOOL Ellipse(const RECT* rect);
  BOOL Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
  BOOL Pie(const RECT* rect, POINT start, POINT end);
  BOOL Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
  BOOL Chord(const RECT* rect, POINT start, POINT end);
  void FillRect(const RECT* rect, CBrush* brush);
  void FrameRect(const RECT* rect, CBrush* brush);
  void InvertRect(const RECT* rect);
  // Drawn by XOR, so a second call with the same rectangle erases it.
  void DrawFocusRect(const RECT* rect);
  void FillSolidRect(const RECT* rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop);
  BOOL FillRgn(CRgn* rgn, CBrush* brush);
  BOOL FrameRgn(CRgn* rgn, CBrush* brush, int w, int h);
  BOOL InvertRgn(CRgn* rgn);
  BOOL PaintRgn(CRgn* rgn);
  COLORREF SetPixel(int x, int y, COLORREF color);
  COLORREF SetPixel(POINT point, COLORREF color);
  BOOL SetPixelV(int x, int y, COLORREF color);
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT point) const;

  // Paths.
  BOOL BeginPath();
  BOOL EndPath();
  BOOL AbortPath();
  BOOL CloseFigure();
  // Uses up the path, so filling and then stroking needs StrokeAndFillPath instead of two calls.
  BOOL FillPath();
  BOOL StrokePath();
  BOOL StrokeAndFillPath();
  BOOL FlattenPath();
  // The two arrays run in parallel, and each needs room for count entries.
  int GetPath(POINT* points, BYTE* types, int count) const;
  BOOL SelectClipPath(int mode);

  // Clipping.
  virtual int SelectClipRgn(CRgn* rgn);
  int SelectClipRgn(CRgn* rgn, int mode);
  int IntersectClipRect(int l, int t, int r, int b);
  int IntersectClipRect(const RECT* rect);
  int ExcludeClipRect(int l, int t, int r, int b);
  int ExcludeClipRect(const RECT* rect);
  int OffsetClipRgn(int dx, int dy);
  virtual int GetClipBox(RECT* rect) const;
  BOOL PtVisible(int x, int y) const;
  BOOL RectVisible(const RECT* rect) const;

  // Text. These members are built by the text layer (platform/gdi/text,
  // library kavelo_gdi_text): code that calls them links that library.
  // Strings are narrow (the ANSI code page); a count of -1 reads up to the
  // terminating NUL. Drawing goes to the output context, measuring asks the
  // attribute context.
  BOOL TextOut(int x, int y, LPCSTR text, int count);
  BOOL TextOut(int x, int y, LPCSTR text);
  BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx);
  int DrawText(LPCSTR text, int count, RECT* rect, UINT format);
  int DrawText(LPCSTR text, RECT* rect, UINT format);
  SIZE GetTextExtent(LPCSTR text, int count) const;
  SIZE GetTextExtent(LPCSTR text) const;
  SIZE GetOutputTextExtent(LPCSTR text, int count) const;
  BOOL GetTextMetrics(TEXTMETRICA* metrics) const;
  BOOL GetOutputTextMetrics(TEXTMETRICA* metrics) const;
  int GetTextFace(int count, LPSTR face) const;
  // The range includes both ends, so widths needs last - first + 1 entries: 26 for 65 to 90.
  BOOL GetCharWidth(UINT first, UINT last, int* widths) const;
  BOOL GetCharABCWidths(UINT first, UINT last, ABC* widths) const;
  DWORD GetGlyphOutline(UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                        const MAT2* matrix) const;

  // Bitmaps.
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop);
  BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop);

  // Documents.
  int StartDoc(const DOCINFOA* info);
  int StartDoc(LPCSTR name);
  // Pages go between StartDoc and EndDoc, each closed by EndPage before the next begins.
  int StartPage();
  int EndPage();
  int EndDoc();
  int AbortDoc();
  // Set this before EndDoc, since a device may ask the procedure while the document's end waits.
  int SetAbortProc(ABORTPROC proc);
};
