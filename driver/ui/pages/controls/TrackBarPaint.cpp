// Painting of the track bar: background, sunken channel, ticks, thumb face
// and outline, focus rectangle, all drawn off screen and copied at once.

#include "driver/ui/pages/controls/TrackBar.h"

#include "platform/gdi/api/Gdi.h"
#include "platform/ui/window/WinUser.h"

namespace {

// Owns the one pen it has created and keeps it selected until the next Use or its own destruction.
// Release puts the earlier pen back before deleting, since GDI does not delete a selected pen. The
// object must go before its device context does.
class PenLines {
 public:
  explicit PenLines(HDC dc) : dc_(dc) {}
  ~PenLines() { Release(); }
  void Use(COLORREF colour) {
    Release();
    pen_ = CreatePen(PS_SOLID, 1, colour);
    previous_ = SelectObject(dc_, pen_);
  }
  // LineTo leaves out the end point, so a line from top to top + 3 paints three pixels; callers
  // add one where the last pixel counts.
  void Line(LONG x1, LONG y1, LONG x2, LONG y2) {
    MoveToEx(dc_, x1, y1, nullptr);
    LineTo(dc_, x2, y2);
  }
  void Path(std::initializer_list<POINT> points) {
    auto it = points.begin();
    MoveToEx(dc_, it->x, it->y, nullptr);
    for (++it; it != points.end(); ++it) LineTo(dc_, it->x, it->y);
  }

 private:
  void Release() {
    if (!pen_) return;
    SelectObject(dc_, previous_);
    DeleteObject(pen_);
    pen_ = nullptr;
  }
  HDC dc_;
  HPEN pen_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

void DrawTicks(HDC dc, const TrackBarState* s, PenLines& pen) {
  const LONG top = s->trackY - s->o3 + 14;
  pen.Use(GetSysColor(COLOR_WINDOWTEXT));
  if (s->ticks == 1 && s->tickFrequency > 0) {
    // Ticks fall on multiples of the frequency, not on steps counted from the minimum: range 0 to
    // 10 with frequency 4 gives 0, 4 and 8. The maximum gets its longer tick below.
    for (LONG i = s->minimum; i < s->maximum; ++i)
      if (i % s->tickFrequency == 0) {
        const LONG x = TrackBarPositionToX(s, i);
        pen.Line(x, top, x, top + 3);
      }
  }
  for (LONG i : {s->minimum, s->maximum}) {
    const LONG x = TrackBarPositionToX(s, i);
    pen.Line(x, top, x, top + 4);
  }
  if (s->mark > 0) {
    const LONG x = TrackBarPositionToX(s, s->mark);
    pen.Line(x, top, x, top + 4);
  }
  (void)dc;
}

void DrawThumb(HDC dc, const TrackBarState* s, PenLines& pen) {
  const LONG x = s->thumbX, y = s->trackY;
  const LONG o1 = s->o1, o2 = s->o2, o3 = s->o3;
  // At rest the fill covers the four rows the channel takes, so the channel does not show through
  // the thumb.
  if (s->enabled && !s->dragging) {
    pen.Use(GetSysColor(COLOR_BTNFACE));
    for (LONG row = y - 1; row <= y + 2; ++row) pen.Line(x - 4 + o1, row, x + 4 - o1 + 1, row);
  } else {
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
    // Disabled or dragged, the thumb gets a chequerboard: the parity of px + py alternates along
    // both rows and columns.
    for (LONG py = y + o2 - 7; py < y + 7 - o1; ++py)
      for (LONG px = x - 4 + o1; px <= x + 4 - o1; ++px) SetPixelV(dc, px, py, ((px + py) & 1) ? light : face);
  }
  // The outlines overlap at their corners and the later colour wins: the window text path starts
  // on the same pixel as this highlight path.
  pen.Use(GetSysColor(COLOR_BTNHIGHLIGHT));
  pen.Path({{x + 5 - o1, y + o2 - 8}, {x - 5 + o1, y + o2 - 8}, {x - 5 + o1, y + 7 - o1}, {x, y + 12 - o3}});
  pen.Use(GetSysColor(COLOR_BTNFACE));
  pen.Path({{x + 4 - o1, y + o2 - 7}, {x - 4 + o1, y + o2 - 7}, {x - 4 + o1, y + 7 - o1}, {x, y + 11 - o3}});
  pen.Use(GetSysColor(COLOR_BTNSHADOW));
  pen.Path({{x + 4 - o1, y + o2 - 7}, {x + 4 - o1, y + 7 - o1}, {x - 1, y + 12 - o3}});
  pen.Use(GetSysColor(COLOR_WINDOWTEXT));
  pen.Path({{x + 5 - o1, y + o2 - 8}, {x + 5 - o1, y + 7 - o1}, {x - 1, y + 13 - o3}});
}

}  // namespace

void PaintTrackBar(HWND, HDC target, TrackBarState* s) {
  const RECT& c = s->client;
  const LONG width = c.right - c.left, height = c.bottom - c.top;
  if (width <= 0 || height <= 0) return;
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
  HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
  {
    HBRUSH background = CreateSolidBrush(RGB(0, 128, 128));
    FillRect(dc, &c, background);
    DeleteObject(background);
    PenLines pen(dc);
    const LONG y = s->trackY;
    // The channel is inset half a thumb at both ends, and the right end also gives up the
    // leftover. Client 0 to 200, thumb 10 and leftover 3 give 5 and 192.
    const LONG xa = c.left + s->thumbWidth / 2;
    const LONG xb = c.right - s->thumbWidth / 2 - s->leftover;
    pen.Use(GetSysColor(COLOR_BTNSHADOW));
    pen.Path({{xb, y - 1}, {xa, y - 1}, {xa, y + 2}});
    pen.Use(GetSysColor(COLOR_BTNHIGHLIGHT));
    pen.Line(xa, y + 2, xb + 1, y + 2);
    pen.Line(xb, y - 1, xb, y + 2);
    pen.Use(GetSysColor(COLOR_WINDOWTEXT));
    pen.Line(xa + 1, y, xb - 1, y);
    DrawTicks(dc, s, pen);
    DrawThumb(dc, s, pen);
  }
  // DrawFocusRect inverts pixels, so it needs the freshly painted buffer; a second pass over the
  // same pixels would erase it.
  if (s->focused) DrawFocusRect(dc, &c);
  BitBlt(target, c.left, c.top, width, height, dc, 0, 0, SRCCOPY);
  SelectObject(dc, previousBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
