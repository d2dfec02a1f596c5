// Painting of the ink meter: a tank with scale marks drawn off screen,
// filled to the level it shows (one ink, or the segments of a cartridge),
// with the warning icon and the percent text where they fit, copied over
// the parent's background with the key colour RGB(0, 128, 128) left out.

#include <algorithm>
#include <cstdio>

#include "driver/ui/pages/controls/InkMeter.h"
#include "driver/ui/pages/controls/TransparentBitmap.h"
#include "platform/base/types/MulDiv.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/text/output/GdiText.h"
#include "platform/ui/window/WinUser.h"

namespace {

// KindColour and SegmentsOf hand out no colour equal to this one, so ink survives the keyed copy
// in PaintInkMeter. A new ink colour must differ from it too.
constexpr COLORREF kKey = RGB(0, 128, 128);

// DrawInkMeterFrame fills this once per paint and the later steps only read it. A smaller level
// means more ink, since y grows downward, and level lies between bodyTop and bodyBottom.
struct Geometry {
  RECT r;          // the narrowed client rectangle, the lid's left and right applied
  LONG u;          // depth unit
  LONG f;          // fill height
  LONG bodyTop;
  LONG bodyBottom;
  LONG level;      // level line y
};

// In these modes s->scale shortens the tank to a percentage of the height, which leaves free rows
// above it (layoutFlag 1) or below it for the icon and the text.
bool IsScaledMode(LONG mode) { return (mode >= 13 && mode <= 16) || mode == 18; }

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void FillWith(HDC dc, const RECT& rect, HBRUSH brush) {
  if (rect.right > rect.left && rect.bottom > rect.top) FillRect(dc, &rect, brush);
}

// LineTo leaves out the end point, so a horizontal line from x1 to x2 covers x1 to x2 - 1.
void Line(HDC dc, COLORREF colour, LONG x1, LONG y1, LONG x2, LONG y2) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ previous = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, previous);
  DeleteObject(pen);
}

void Shape(HDC dc, COLORREF colour, std::initializer_list<POINT> points) {
  HBRUSH brush = CreateSolidBrush(colour);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  Polygon(dc, points.begin(), static_cast<int>(points.size()));
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

// An 8 x 8 brush of alternating pixels: the colour and black, or (inverse)
// the colour and its inverse.
HBRUSH CheckerBrush(HDC dc, COLORREF colour, bool inverse) {
  // dc must hold a colour bitmap by now, as the 8 x 8 bitmap takes its format; PaintInkMeter
  // selects one before it draws. The returned brush belongs to the caller.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 8);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  // The mask clears the top byte, which is no part of an RGB value: RGB(192, 192, 192) gives
  // RGB(63, 63, 63).
  const COLORREF other = inverse ? (~colour & 0xFFFFFF) : RGB(0, 0, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) SetPixelV(memory, x, y, ((x + y) & 1) == 0 ? colour : other);
  SelectObject(memory, previous);
  DeleteDC(memory);
  HBRUSH brush = CreatePatternBrush(bitmap);
  DeleteObject(bitmap);
  return brush;
}
HBRUSH CreateCheckerBrush(HDC dc, COLORREF colour) { return CheckerBrush(dc, colour, false); }
HBRUSH CreateInverseCheckerBrush(HDC dc, COLORREF colour) { return CheckerBrush(dc, colour, true); }

COLORREF KindColour(const InkMeterState* s) {
  switch (s->kind) {
    case 1: return s->mode == 18 && s->kind1Grey ? RGB(192, 192, 192) : RGB(0, 0, 0);
    case 2: return RGB(0, 255, 255);
    case 3: return RGB(255, 0, 255);
    case 4: return RGB(255, 255, 0);
    case 5: return RGB(128, 255, 255);
    case 6: return RGB(255, 128, 255);
    case 7: return RGB(128, 128, 0);
    case 8: return RGB(128, 128, 128);
    case 9: return RGB(255, 0, 80);
    case 10: return RGB(80, 0, 255);
    case 11: return RGB(192, 192, 192);
    case 12: return RGB(196, 196, 196);
    default: return RGB(0, 0, 0);
  }
}

// The frame: unit, scale marks and lid, and where the body and the level
// line lie.
Geometry DrawInkMeterFrame(HDC dc, InkMeterState* s, const RECT& client, COLORREF markPen) {
  // For a client of 70 x 100 in an unscaled mode u is min(11, 11) = 11, the lid takes 3 * 11 / 2 =
  // 16 rows and f is 100 - 16 - 2 = 82. A displayed level of 25 puts the level line at 75 * 82 /
  // 100 + 16 = 77.
  Geometry g{};
  g.r = client;
  const LONG width = client.right - client.left, height = client.bottom - client.top;
  g.u = std::max<LONG>(1, std::min(height / 10 + 1, width / 7 + 1));
  const LONG u = g.u;
  if ((s->mode >= 0 && s->mode <= 3) || s->mode == 19) {
    g.r.left += width / 4;
    g.r.right -= width / 4;
  }
  const LONG e = g.r.bottom - g.r.top - 3 * u / 2 - 2;
  g.f = e;
  s->unusedTop = 0;
  if (IsScaledMode(s->mode)) {
    // With e = 82 and scale 50, f and unusedTop are both 41. The shift must come before the level,
    // marks and lid, which are all computed from the moved rectangle.
    g.f = e * s->scale / 100;
    s->unusedTop = e - g.f;
    if (s->layoutFlag == 1) OffsetRect(&g.r, 0, s->unusedTop);
  }
  g.level = (100 - InkMeterDisplayedLevel(s)) * g.f / 100 + 3 * u / 2 + g.r.top;
  // With f = 82 the five marks lie 0, 20, 41, 61 and 82 rows below the lid. They use the left edge
  // before it moves by 5, so they stand beside the tank.
  for (LONG k = 0; k <= 4; ++k) {
    const LONG y = g.r.top + 3 * u / 2 + k * 25 * g.f / 100;
    Line(dc, markPen, g.r.left + 1, y, g.r.left + 5, y);
    if (!s->enabled) Line(dc, GetSysColor(COLOR_BTNHIGHLIGHT), g.r.left + 2, y + 1, g.r.left + 6, y + 1);
  }
  g.r.left += 5;
  g.r.right -= 2;
  const LONG left = g.r.left, right = g.r.right, top = g.r.top;
  // The lid: top face, front face, side face and its lit edges.
  Shape(dc, GetSysColor(COLOR_BTNFACE), {{left + u, top}, {right, top}, {right - u, top + u}, {left, top + u}});
  RECT front{left, top + u, right - u + 1, top + u + 6 * u / 10 + 1};
  Fill(dc, front, GetSysColor(COLOR_BTNFACE));
  Shape(dc, GetSysColor(COLOR_BTNSHADOW), {{right - u, top + u}, {right, top}, {right, top + u / 2}, {right - u, top + 3 * u / 2}});
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  Line(dc, light, left, top + u, right - u, top + u);
  Line(dc, light, right - u, top + u, right, top);
  Line(dc, light, right - u, top + u, right - u, top + 3 * u / 2);
  g.bodyTop = top + 3 * u / 2;
  g.bodyBottom = IsScaledMode(s->mode) ? top + (g.r.bottom - top - 2) * s->scale / 100 - 1 : g.r.bottom - 3;
  // A displayed level of 0 at f = 82 gives 82 + 16 = 98, one row past the body's bottom of 97; the
  // clamp brings it back so that the filled rectangle does not turn inside out.
  g.level = std::clamp(g.level, g.bodyTop, g.bodyBottom);
  return g;
}

// The body's side face, edges, drop shadow and cut corner.
void DrawBodyFrame(HDC dc, const InkMeterState* s, const Geometry& g) {
  // Runs after the ink and the empty part are filled, so its edges lie over them. The side face is
  // split at the level, button face above and shadow below, and slants by u / 2 to match the lid.
  const LONG u = g.u, left = g.r.left, right = g.r.right;
  const LONG top = g.bodyTop, bottom = g.bodyBottom;
  const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  Shape(dc, face, {{right - u, top}, {right, top - u / 2}, {right, g.level - u / 2}, {right - u, g.level}});
  Shape(dc, shadow, {{right - u, g.level}, {right, g.level - u / 2}, {right, bottom - u / 2}, {right - u, bottom}});
  Line(dc, RGB(255, 255, 255), right - u, top, right - u, g.level);
  Line(dc, light, right - u, g.level, right - u, bottom);
  Line(dc, shadow, left, top, left, bottom);
  Line(dc, shadow, left, top, right - u, top);
  Line(dc, shadow, right - u, g.level, right, g.level - u / 2);
  Line(dc, shadow, right - u, bottom, right, bottom - u / 2);
  Line(dc, shadow, left + 1, bottom + 1, right - u + 1, bottom + 1);
  Line(dc, shadow, left + 2, bottom + 2, right - u + 2, bottom + 2);
  SetPixelV(dc, left, bottom, s->opaque ? face : s->background);
}

// Owns both bitmaps. A copy would delete the handles twice, so results are handed over by
// swapping; the bitmaps must also be out of any DC when this is destroyed.
struct Icon {
  HBITMAP bitmap = nullptr;
  HBITMAP mask = nullptr;
  LONG width = 0, height = 0;
  ~Icon() {
    if (bitmap) DeleteObject(bitmap);
    if (mask) DeleteObject(mask);
  }
};

LONG IconBaseId(const InkMeterState* s) {
  switch (s->mode) {
    case 2: case 7: case 11: case 15: return 15000;
    case 3: case 8: case 12: case 16: return 15001;
    case 18: case 19: case 20: return s->iconVariant == 0 ? 15000 : 15001;
    default: return 0;
  }
}

// The first of the icon's four sizes that fits; false without a bitmap.
bool ChooseIcon(const InkMeterState* s, LONG maxWidth, LONG maxHeight, Icon* icon) {
  // Tries base, base + 4, base + 8 and base + 12 in that order, with the mask at the bitmap's id +
  // 2: 15004 goes with 15006. The first that fits wins, so the order of the resources decides. A
  // missing bitmap ends the search, and a negative maxHeight means no height limit.
  const LONG base = IconBaseId(s);
  if (!s->module || base == 0) return false;
  for (LONG id = base; id <= base + 12; id += 4) {
    HBITMAP bitmap = LoadBitmapW(s->module, MAKEINTRESOURCEW(id));
    if (!bitmap) return false;
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    if (info.bmWidth <= maxWidth && (maxHeight < 0 || info.bmHeight <= maxHeight)) {
      HBITMAP mask = LoadBitmapW(s->module, MAKEINTRESOURCEW(id + 2));
      if (!mask) {
        DeleteObject(bitmap);
        return false;
      }
      icon->bitmap = bitmap;
      icon->mask = mask;
      icon->width = info.bmWidth;
      icon->height = info.bmHeight;
      return true;
    }
    DeleteObject(bitmap);
  }
  return false;
}

bool IsWideMode(LONG mode) { return mode == 2 || mode == 7 || mode == 11 || mode == 15; }

// Where the icon and the percent text go (PlaceInkMeterIconAndText); false
// when even the icon alone does not fit.
bool PlaceIconAndText(InkMeterState* s, const Geometry& g, const RECT& K, Icon* icon, bool* withText) {
  // B is the body and K the area to stay within. The text needs 15 rows: inside the empty part of
  // the body (case 0), below a shortened tank (case 1) or above one that was moved down (case 2).
  // Unscaled modes reach only case 0, since there K.bottom is B.bottom + 1 and unusedTop is 0.
  const RECT B{g.r.left, g.bodyTop, g.r.right, g.bodyBottom};
  const LONG u = g.u, L = g.level;
  const bool wide = IsWideMode(s->mode);
  *withText = false;
  // The first pass limits the icon by width alone; the second asks for one that also leaves 17
  // rows for the text. When neither can be placed, or the text is off, the icon is tried alone
  // further down.
  for (int attempt = 0; attempt < 2 && s->textFlag; ++attempt) {
    Icon candidate;
    if (!ChooseIcon(s, B.right, attempt == 0 ? -1 : K.bottom - B.top - 17, &candidate)) break;
    const LONG S = attempt == 0 ? candidate.width : candidate.height;
    bool placed = false;
    if (L - (B.top + 2) > 14) {
      s->textY = B.top + 2;
      s->iconY = wide ? B.top + 17 : B.top + 2;
      placed = s->iconY + S < K.bottom;
      if (s->layoutFlag) s->iconY = K.bottom - S;
      s->placementCase = 0;
    } else if (!s->layoutFlag && K.bottom - B.bottom > 14) {
      s->textY = K.bottom - 15;
      s->placementCase = 1;
      // Icon and text do not both fit below the body's top, so they are stacked upward from the
      // bottom: 15 rows of text, the icon above. This counts only if the text stays clear of the
      // body.
      if (K.bottom - B.top - 2 < S + 15) {
        s->iconY = K.bottom - S - 15;
        placed = s->iconY >= K.top && K.bottom - 17 >= B.bottom;
      } else {
        s->iconY = B.top + 2;
        const LONG E = B.top + S + 2;
        // The 30 rows push the icon down by one text height and hold the text after it. With B.top
        // = 16 and S = 32, E is 50; from K.bottom = 80 on, the icon can take 33..65 and the text
        // 65..80.
        const bool roomy = K.bottom >= E + 30;
        if (E < B.bottom) {
          s->textY = E;
          if (roomy && wide) {
            s->textY = E + 15;
            s->iconY = B.top + 17;
          }
        } else {
          s->textY = B.bottom + 3;
          if (roomy && wide) {
            s->iconY = B.top + 17;
            s->textY = std::max(B.bottom + 3, E + 15);
          }
        }
        placed = true;
      }
    } else if (s->layoutFlag && s->unusedTop > 14 && S + 15 <= K.bottom - K.top) {
      s->iconY = K.bottom - S;
      s->textY = 0;
      // B.top - 3 * u / 2 is the top of the lid. With u = 11 and unusedTop = 41, 41 > 33 holds and
      // the text starts at row 18; with less room it sits 15 rows above the lid or the icon,
      // whichever is higher.
      if (S + 3 * u / 2 + 17 < K.bottom) {
        if (s->unusedTop > 3 * u / 2 + 17)
          s->textY = 3 * u / 2 + 2;
        else
          s->textY = B.top - 3 * u / 2 < K.bottom - S ? B.top - 3 * u / 2 - 15 : K.bottom - S - 15;
      }
      s->placementCase = 2;
      placed = true;
    }
    if (placed) {
      std::swap(icon->bitmap, candidate.bitmap);
      std::swap(icon->mask, candidate.mask);
      icon->width = candidate.width;
      icon->height = candidate.height;
      s->iconSize = S;
      *withText = true;
      return true;
    }
  }
  // The icon alone.
  Icon candidate;
  if (!ChooseIcon(s, B.right, -1, &candidate)) return false;
  const LONG S = candidate.width;
  if (S > K.bottom - K.top) return false;
  // An icon too tall to start below the lid goes to row 0; with 15 spare rows it can be lowered
  // past the text row. layoutFlag overrides both and puts it at the bottom.
  if (K.bottom - B.top - 2 >= S) {
    s->iconY = B.top + 2;
    if (!s->layoutFlag && K.bottom - K.top - (B.top + 2) - 15 >= S) {
      const bool flagged = s->mode >= 18 && s->mode <= 20 && s->iconFlag;
      if (s->textFlag != 0 && !flagged)
        s->iconY = B.top + 17;
      else if (S < K.bottom - u - 15)
        s->iconY = K.top + 3 * u / 2 + 15;
    }
  } else {
    s->iconY = 0;
  }
  if (s->layoutFlag) s->iconY = K.bottom - S;
  s->iconSize = S;
  std::swap(icon->bitmap, candidate.bitmap);
  std::swap(icon->mask, candidate.mask);
  icon->width = candidate.width;
  icon->height = candidate.height;
  return true;
}

void DrawPercentText(HDC dc, InkMeterState* s, const Geometry& g, const RECT& client) {
  WCHAR text[16];
  char narrow[16];
  std::snprintf(narrow, sizeof narrow, "%d%%", static_cast<int>(InkMeterDisplayedLevel(s)));
  int n = 0;
  for (; narrow[n]; ++n) text[n] = static_cast<WCHAR>(narrow[n]);
  text[n] = 0;
  const bool inside = s->placementCase == 0;
  RECT strip = inside ? RECT{7, s->textY, 7 + (g.r.right - g.u - 6), s->textY + 15}
                      : RECT{client.left, s->textY, client.right, s->textY + 15};
  lstrcpyW(s->faceName, u"Arial");
  HFONT font = nullptr;
  // Tries sizes from 9 points down until the text fits, deleting each rejected font before the
  // next is made. At 96 dpi 9 points give MulDiv(9, 96, 72) = 12 pixels. If even 1 point is too
  // large that font is still used, and pointSize, by then 0, is set back to 1.
  for (s->pointSize = 9; s->pointSize >= 1; --s->pointSize) {
    if (font) DeleteObject(font);
    font = CreateFontW(-MulDiv(s->pointSize, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                       ANSI_CHARSET, OUT_TT_PRECIS, 0, 0, VARIABLE_PITCH | FF_SWISS, s->faceName);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text, n, &size);
    SelectObject(dc, previous);
    if (size.cx <= strip.right - strip.left && size.cy <= 15) break;
  }
  if (s->pointSize < 1) s->pointSize = 1;
  Fill(dc, strip, inside ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
  HGDIOBJ previous = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextW(dc, text, n, &strip, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  SelectObject(dc, previous);
  DeleteObject(font);
}

bool ShowsIcon(const InkMeterState* s) {
  switch (s->mode) {
    case 2: case 3: case 7: case 8: case 11: case 12: case 15: case 16: return true;
    case 18: case 19: case 20: return s->iconFlag != 0;
    default: return false;
  }
}

void DrawIconAndText(HDC dc, InkMeterState* s, const Geometry& g, const RECT& client) {
  if (!s->enabled || !ShowsIcon(s)) return;
  RECT K = client;
  K.bottom -= 2;
  Icon icon;
  bool withText = false;
  if (!PlaceIconAndText(s, g, K, &icon, &withText)) return;
  s->iconId = IconBaseId(s);
  const LONG S = s->iconSize;
  const LONG x = g.r.right - S;
  LONG y = s->iconY;
  // iconY counts only in scaled modes; the others put the icon just under the lid, or 15 rows
  // lower to leave a text row. For them the placement still decides the icon's size and whether
  // the text is drawn.
  if (!IsScaledMode(s->mode)) {
    y = 3 * g.u / 2 + 2;
    if (s->textFlag && (s->mode == 11 || (s->mode == 7 && (s->kind == 2 || s->kind == 3)))) y += 15;
  }
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(memory, icon.mask);
  // MERGEPAINT ORs the inverted mask in, so black mask pixels turn white and white ones keep the
  // picture. SRCAND then lays the icon's colours on the white area, which is why the mask has to
  // come first.
  BitBlt(dc, x, y, icon.width, icon.height, memory, 0, 0, MERGEPAINT);
  SelectObject(memory, icon.bitmap);
  BitBlt(dc, x, y, icon.width, icon.height, memory, 0, 0, SRCAND);
  SelectObject(memory, previous);
  DeleteDC(memory);
  const bool textMode = s->mode == 11 || s->mode == 15 || (s->mode == 7 && InkMeterModeGroup(s) == 2);
  if (textMode && s->textFlag && withText) DrawPercentText(dc, s, g, client);
}

void DrawInkMeterBar(HDC dc, InkMeterState* s, const RECT& client) {
  const bool flaggedMode = s->mode == 18 || s->mode == 19;
  const Geometry g = DrawInkMeterFrame(dc, s, client, flaggedMode ? RGB(255, 255, 255) : GetSysColor(COLOR_WINDOWTEXT));
  s->levelLineY = g.level;
  const RECT filled{g.r.left, g.level, g.r.right - g.u, g.bodyBottom};
  const RECT empty{g.r.left, g.bodyTop, g.r.right - g.u, g.level};
  const bool kindColours = (s->mode >= 9 && s->mode <= 16) || s->mode == 18;
  if (!s->enabled) {
    Fill(dc, filled, GetSysColor(COLOR_BTNFACE));
  } else if (flaggedMode) {
    const COLORREF colour = KindColour(s);
    // A black kind 1 in the plain checker would be black on black; the inverse brush pairs these
    // colours with their complement so that the pattern shows.
    const bool inverse = s->kind == 1 || s->kind == 7 || s->kind == 8 || s->kind == 11;
    HBRUSH brush = inverse ? CreateInverseCheckerBrush(dc, colour) : CreateCheckerBrush(dc, colour);
    FillWith(dc, filled, brush);
    DeleteObject(brush);
  } else if (s->kind == 11 && kindColours) {
    // A grey ramp instead of a flat fill, lighter toward the bottom: at 21 rows the top row is 255
    // - 20 * 63 / 21 = 195 and the last one 255, 3 more per row.
    const LONG height = std::max<LONG>(1, filled.bottom - filled.top);
    for (LONG row = 0; row < filled.bottom - filled.top; ++row) {
      const LONG grey = 255 - (filled.bottom - filled.top - 1 - row) * 63 / height;
      Line(dc, RGB(grey, grey, grey), filled.left, filled.top + row, filled.right, filled.top + row);
    }
  } else {
    Fill(dc, filled, kindColours ? KindColour(s) : RGB(0, 0, 0));
  }
  if (!s->enabled) {
    Fill(dc, empty, GetSysColor(COLOR_BTNFACE));
  } else if (flaggedMode) {
    HBRUSH brush = CreateCheckerBrush(dc, RGB(255, 255, 255));
    FillWith(dc, empty, brush);
    DeleteObject(brush);
  } else {
    Fill(dc, empty, RGB(255, 255, 255));
  }
  Line(dc, GetSysColor(COLOR_BTNFACE), g.r.left, g.level, g.r.right - g.u, g.level);
  DrawBodyFrame(dc, s, g);
  DrawIconAndText(dc, s, g, client);
}

struct Segments {
  int count;
  int share;  // percent of the body width; 0 for zero-width segments
  bool lastToEdge;
  COLORREF colours[6];
};

Segments SegmentsOf(LONG kind) {
  switch (kind) {
    case 2: return {2, 50, false, {RGB(0, 255, 255), RGB(128, 255, 255)}};
    case 3: return {2, 50, false, {RGB(255, 0, 255), RGB(255, 128, 255)}};
    // 3 * 34 is 102 percent, as is 6 * 17 for kind 7, so lastToEdge ends the last segment at the
    // body's edge: at a width of 60 kind 7 would otherwise reach 61.
    case 4: return {3, 34, true, {RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 255, 0)}};
    case 5: return {4, 25, false, {RGB(0, 255, 255), RGB(255, 255, 0), RGB(0, 0, 0), RGB(255, 0, 255)}};
    case 6:
      return {5, 20, false,
              {RGB(0, 255, 255), RGB(128, 255, 255), RGB(255, 0, 255), RGB(255, 128, 255), RGB(255, 255, 0)}};
    case 7:
      return {6, 17, true,
              {RGB(0, 255, 255), RGB(128, 255, 255), RGB(255, 0, 255), RGB(255, 128, 255), RGB(128, 128, 0),
               RGB(255, 255, 0)}};
    case 8: return {4, 25, false, {RGB(0, 0, 0), RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 0)}};
    default: return {0, 0, false, {}};
  }
}

void DrawInkMeterSegments(HDC dc, InkMeterState* s, const RECT& client) {
  const Geometry g = DrawInkMeterFrame(dc, s, client, s->mode == 20 ? RGB(255, 255, 255) : GetSysColor(COLOR_WINDOWTEXT));
  s->levelLineY = g.level;
  const Segments segments = SegmentsOf(s->kind);
  const LONG left = g.r.left, width = g.r.right - g.u - g.r.left;
  const RECT empty{left, g.bodyTop, left + width, g.level};
  if (s->mode == 20 && s->enabled) {
    HBRUSH brush = CreateCheckerBrush(dc, RGB(255, 255, 255));
    FillWith(dc, empty, brush);
    DeleteObject(brush);
  } else {
    Fill(dc, empty, s->enabled ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
  }
  for (int i = 0; i < segments.count; ++i) {
    // Both ends are computed from the left edge, not from the previous segment, so rounding does
    // not add up and neighbours share a boundary.
    const LONG x0 = left + width * segments.share * i / 100;
    LONG x1 = left + width * segments.share * (i + 1) / 100;
    if (segments.lastToEdge && i == segments.count - 1) x1 = left + width;
    const RECT part{x0, g.level, x1, g.bodyBottom};
    const COLORREF colour = segments.colours[i];
    if (!s->enabled) {
      Fill(dc, part, GetSysColor(COLOR_BTNFACE));
    } else if (s->mode == 20) {
      const bool inverse = colour == RGB(128, 128, 0) || colour == RGB(0, 0, 0);
      HBRUSH brush = inverse ? CreateInverseCheckerBrush(dc, colour) : CreateCheckerBrush(dc, colour);
      FillWith(dc, part, brush);
      DeleteObject(brush);
    } else {
      Fill(dc, part, colour);
    }
    Line(dc, GetSysColor(COLOR_BTNFACE), x0, g.level, x1, g.level);
    Line(dc, GetSysColor(COLOR_BTNHIGHLIGHT), x1 - 1, g.level, x1 - 1, g.bodyBottom);
    Line(dc, GetSysColor(COLOR_BTNSHADOW), x0, g.level, x0, g.bodyBottom);
    Line(dc, GetSysColor(COLOR_WINDOWTEXT), x1 - 1, g.bodyBottom, x1 - 1, g.bodyBottom + 1);
  }
  DrawBodyFrame(dc, s, g);
  DrawIconAndText(dc, s, g, client);
}

}  // namespace

void PaintInkMeter(HWND window, HDC target, InkMeterState* s) {
  RECT client{};
  GetClientRect(window, &client);
  const LONG width = client.right - client.left, height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;
  HDC dc = CreateCompatibleDC(target);
  // Made from target, not dc: a new memory DC holds a 1 x 1 monochrome bitmap, and a bitmap
  // compatible with it would have no colour.
  HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
  HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
  Fill(dc, client, s->background);
  if (s->mode != 4 && s->mode != 17) {
    if ((s->mode >= 5 && s->mode <= 8) || s->mode == 20)
      DrawInkMeterSegments(dc, s, client);
    else
      DrawInkMeterBar(dc, s, client);
  }
  // The palette has to be selected and realized before the copy; the old one is put back
  // afterwards so that target does not keep this control's palette.
  HPALETTE previousPalette = s->palette ? SelectPalette(target, s->palette, TRUE) : nullptr;
  if (s->palette) RealizePalette(target);
  if (s->opaque)
    BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  else
    DrawTransparentBitmap(target, 0, 0, dc, width, height, kKey);
  if (s->palette) SelectPalette(target, previousPalette, TRUE);
  SelectObject(dc, previousBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
