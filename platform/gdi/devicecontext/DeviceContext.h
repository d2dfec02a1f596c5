#pragma once
// The object behind an HDC: the drawing state of the drawing calls
// (mapping, selected objects, colours and modes, clip region, path, current
// position), a stack of saved states, and the device it draws on. The HDC
// functions in Gdi.h are thin wrappers over these members.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/devicecontext/DcDevice.h"
#include "platform/gdi/api/GdiObjectKinds.h"

struct PathPoint {
  DevicePoint point;  // device pixels
  BYTE type;          // PT_MOVETO, PT_LINETO or PT_BEZIERTO, with PT_CLOSEFIGURE
};

struct DcState {
  int mapMode = MM_TEXT;
  POINT windowOrg{0, 0};
  POINT viewportOrg{0, 0};
  SIZE windowExt{1, 1};
  SIZE viewportExt{1, 1};
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;
  HPALETTE palette = nullptr;
  COLORREF textColor = 0;
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  // Colour management by the system (ICM_ON) or not (ICM_OFF): a state
  // callers ask and set; drawing is the same either way.
  int icmMode = ICM_OFF;
  POINT brushOrg{0, 0};
  UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  int charExtra = 0;
  int arcDirection = AD_COUNTERCLOCKWISE;
  float miterLimit = 10.0f;
  POINT currentPos{0, 0};
  COLORREF dcPenColor = 0;
  COLORREF dcBrushColor = RGB(255, 255, 255);
  std::optional<Region> clip;  // device pixels; none: the whole surface
  // Path: open between BeginPath and EndPath, closed after EndPath.
  enum class PathState { None, Open, Closed };
  PathState pathState = PathState::None;
  std::vector<PathPoint> path;
};

class DeviceContext : public GdiObject {
 public:
  // memory: a memory context (OBJ_MEMDC) drawing into a selected bitmap.
  DeviceContext(std::unique_ptr<DcDevice> device, bool memory);
  ~DeviceContext() override;

  HDC Handle() const;
  DcDevice& Device() const { return *m_device; }
  const DcState& State() const { return m_state; }
  bool IsMemory() const { return m_type == OBJ_MEMDC; }
  // The bitmap a memory context draws into.
  BitmapObject* SelectedBitmap() const;

  // State stack.
  int SaveDC();
  BOOL RestoreDC(int level);

  // Objects.
  HGDIOBJ Select(HGDIOBJ object);
  HGDIOBJ CurrentObject(UINT type) const;
  HPALETTE SelectPalette(HPALETTE palette);

  // Attributes (each answers the previous value).
  COLORREF SetTextColor(COLORREF c);
  COLORREF SetBkColor(COLORREF c);
  int SetBkMode(int mode);
  int SetROP2(int rop2);
  int SetPolyFillMode(int mode);
  int SetStretchBltMode(int mode);
  int SetICMMode(int mode);
  POINT SetBrushOrg(POINT org);
  UINT SetTextAlign(UINT align);
  int SetTextCharacterExtra(int extra);
  int SetArcDirection(int direction);
  float SetMiterLimit(float limit);
  COLORREF SetDCPenColor(COLORREF c);
  COLORREF SetDCBrushColor(COLORREF c);
  int GetDeviceCaps(int index) const;

  // Mapping.
  int SetMapMode(int mode);
  POINT SetWindowOrg(int x, int y);
  POINT SetViewportOrg(int x, int y);
  SIZE SetWindowExt(int cx, int cy);
  SIZE SetViewportExt(int cx, int cy);
  POINT OffsetWindowOrg(int dx, int dy);
  POINT OffsetViewportOrg(int dx, int dy);
  SIZE ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
  SIZE ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
  POINT LogicalToDevice(POINT p) const;
  POINT DeviceToLogical(POINT p) const;
  DevicePoint LogicalToDeviceExact(double x, double y) const;
  DevicePoint DeviceToLogicalExact(double x, double y) const;
  // Device pixels per logical unit, signed.
  double ScaleX() const;
  double ScaleY() const;

  // Lines and curves.
  BOOL MoveTo(int x, int y, POINT* previous);
  BOOL LineTo(int x, int y);
  BOOL Polyline(const POINT* points, int count);
  BOOL PolylineTo(const POINT* points, int count);
  BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylines);
  BOOL PolyBezier(const POINT* points, int count);
  BOOL PolyBezierTo(const POINT* points, int count);
  BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
  BOOL ArcTo(int l, int t, int r, int b, int x1, int y1, int x2, int y2);

  // Closed figures.
  BOOL Polygon(const POINT* points, int count);
  BOOL PolyPolygon(const POINT* points, const INT* counts, int polygons);
  BOOL Rectangle(int l, int t, int r, int b);
  BOOL RoundRect(int l, int t, int r, int b, int w, int h);
  BOOL Ellipse(int l, int t, int r, int b);
  BOOL Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
  BOOL Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2);

  // Areas.
  int FillRect(const RECT& rect, HBRUSH brush);
  int FrameRect(const RECT& rect, HBRUSH brush);
  BOOL InvertRect(const RECT& rect);
  // Paints the rectangle in one colour, leaving the background colour set
  // to it (as the framework's FillSolidRect does).
  void FillSolidRect(const RECT& rect, COLORREF color);
  BOOL DrawFocusRect(const RECT& rect);
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop);
  BOOL FillRgn(HRGN rgn, HBRUSH brush);
  BOOL FrameRgn(HRGN rgn, HBRUSH brush, int w, int h);
  BOOL InvertRgn(HRGN rgn);
  BOOL PaintRgn(HRGN rgn);
  COLORREF SetPixel(int x, int y, COLORREF color);
  COLORREF GetPixel(int x, int y);

  // Paths.
  BOOL BeginPath();
  BOOL EndPath();
  BOOL AbortPath();
  BOOL CloseFigure();
  BOOL FillPath();
  BOOL StrokePath();
  BOOL StrokeAndFillPath();
  BOOL FlattenPath();
  int GetPath(POINT* points, BYTE* types, int size) const;
  BOOL SelectClipPath(int mode);
  HRGN PathToRegion();
  // For the text layer: appends an outline (moves, lines and Beziers with
  // PT_* types) to the open path, in logical or device units.
  BOOL AddPathOutline(const DevicePoint* points, const BYTE* types, int count, bool logicalUnits);
  // For the text layer: fills device-unit polygons in one colour with the
  // context's raster operation and clip, outside any path.
  BOOL FillDeviceFigures(const DeviceFigures& figures, int fillMode, COLORREF color);
  // For the text layer: paints a coverage mask at device (x, y).
  BOOL PaintDeviceMask(int x, int y, const BYTE* coverage, int width, int height, int stride, COLORREF color);
  // For the text layer: paints a picture of premultiplied 0xAARRGGBB words
  // (a colour glyph) at device (x, y) over what lies there, within the clip.
  BOOL PaintDevicePicture(int x, int y, const uint32_t* pixels, int width, int height);
  // For the text layer: text output with TA_UPDATECP moves the current
  // position (logical units) without adding to an open path.
  void SetCurrentPosition(POINT p) { m_state.currentPos = p; }

  // Clipping.
  int SelectClipRgn(HRGN rgn);
  int ExtSelectClipRgn(HRGN rgn, int mode);
  int IntersectClipRect(int l, int t, int r, int b);
  int ExcludeClipRect(int l, int t, int r, int b);
  int OffsetClipRgn(int dx, int dy);
  int GetClipBox(RECT* rect) const;
  int GetClipRgn(HRGN rgn) const;
  BOOL PtVisible(int x, int y) const;
  BOOL RectVisible(const RECT& rect) const;
  // The part of the device the context may draw on at all, in device
  // pixels: what a window's context is given (its update area, less the
  // children it clips). The clip region the caller selects only narrows it;
  // selecting none, restoring a saved state or reading the clip region
  // leaves it as it is.
  void SetVisibleRegion(const Region& visible);
  // The clip in effect in device pixels (the surface when there is none).
  Region EffectiveClip() const;
  // The bounds of what drawing can reach: the surface within the clip.
  RECT VisibleBounds() const;

  // Bitmaps.
  BOOL BitBlt(int x, int y, int w, int h, DeviceContext* src, int sx, int sy, DWORD rop);
  BOOL StretchBlt(int x, int y, int w, int h, DeviceContext* src, int sx, int sy, int sw, int sh, DWORD rop);
  int StretchDIBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                    const BITMAPINFO* info, UINT usage, DWORD rop);
  int SetDIBitsToDevice(int x, int y, DWORD w, DWORD h, int sx, int sy, UINT startScan, UINT scans,
                        const void* bits, const BITMAPINFO* info, UINT usage);

  // Documents.
  int StartDoc(const std::string& name);
  int StartPage();
  int EndPage();
  int EndDoc();
  int AbortDoc();
  void SetAbortProc(std::function<bool()> keepPrinting);

  // Resolved objects for drawing (also used by the text layer).
  PenSpec CurrentPenSpec() const;
  PaintSource BrushSource(HBRUSH brush) const;
  COLORREF ResolveColor(COLORREF c) const;

  // Hands a call to a recording device (the text layer records its calls too).
  void RecordCall(const char* name, std::vector<LONG> logical, std::vector<LONG> device,
                  std::string detail = std::string()) const;

 private:
  struct Figure;
  std::vector<LONG> DevicePoints(const POINT* points, int count) const;
  std::vector<LONG> DeviceRect(int l, int t, int r, int b) const;
  // Draws with the context's raster operation, or with rop2 when given.
  void Draw(FigureDraw& figure, int rop2 = 0);
  // Fills a logical rectangle (right and bottom excluded) ignoring the
  // raster operation, as FillRect does.
  void PaintRect(const RECT& rect, const PaintSource& paint);
  // A region given in logical units, in device pixels.
  Region RegionToDevice(const Region& logical) const;
  const Region* ClipPointer() const;
  bool InPath() const { return m_state.pathState == DcState::PathState::Open; }
  void PathMoveTo(DevicePoint p);
  void PathLineTo(DevicePoint p);
  void PathAddFigure(const std::vector<DevicePoint>& points, const std::vector<BYTE>& types);
  DevicePoint DevPoint(POINT p) const;
  RECT NormalizedDeviceBox(int l, int t, int r, int b) const;
  BOOL DrawArcFigure(int kind, int l, int t, int r, int b, int x1, int y1, int x2, int y2);
  void SelectInto(HGDIOBJ& slot, HGDIOBJ object);
  DeviceFigures PathFigures(bool closeAll) const;
  BOOL StrokeFillPath(bool stroke, bool fill);
  BOOL DoBlt(int x, int y, int w, int h, const PixelView& source, int sx, int sy, int sw, int sh, DWORD rop,
             bool monoSource, COLORREF sourceBk = 0xFFFFFFFF);
  BOOL DoDeviceBlt(LONG dx, LONG dy, LONG dw, LONG dh, const PixelView& source, int sx, int sy, int sw, int sh,
                   DWORD rop, bool monoSource, COLORREF sourceBk = 0xFFFFFFFF);
  int ClipCombine(const Region& other, int mode);

  std::unique_ptr<DcDevice> m_device;
  DcState m_state;
  std::optional<Region> m_visible;
  // The caller's clip within the visible region, made when drawing asks.
  mutable std::optional<Region> m_combined;
  std::vector<DcState> m_saved;
};

// The context of an HDC, or null.
DeviceContext* DcFromHandle(HDC hdc);
